#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "opos/link/link_log.h"
#include "win32/critical_section.h"
#include "win32/unique_handle.h"

namespace rz::opos {

// The client of the port-sharing process RZSharedPort: the process opens a USB, serial or
// parallel port once and hands every attached service object a duplicate of its handle.
// Opens, reopens and closes of one sharing id and port are serialised across processes by
// the creation mutex; port I/O by the locking mutex. The 328-byte shared view carries the
// open request and the drawer-state and reset words.
//
// The view, the mapping and both mutexes of one Open form one set of objects. A reopen builds
// its set whole before it replaces the old one under the objects lock; a thread that waits on
// or holds the old locking mutex keeps the old set alive until it has unlocked.
class CSharedPort {
 public:
  explicit CSharedPort(LinkLog log = {});
  virtual ~CSharedPort();
  CSharedPort(const CSharedPort&) = delete;
  CSharedPort& operator=(const CSharedPort&) = delete;

  // The duplicated port handle, or INVALID_HANDLE_VALUE. On success the creation mutex is
  // still held: the caller sets the port up and then calls ReleaseCreationLock. A failed
  // reopen keeps the objects of the previous Open.
  virtual HANDLE Open(const std::string& id, const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                      SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                      HANDLE templateFile, std::uint32_t modelNumber);
  virtual void ReleaseCreationLock();
  // 1 closed (one close notice sent), 0 was not open.
  virtual int Close();
  // As Close, repeating the close notice until the port-sharing process has dropped the port.
  virtual int ForceClose();
  // Closes this process's handles without telling the port-sharing process.
  virtual int Detach();
  virtual void ClearResetFlag();
  virtual std::uint32_t GetResetFlag();
  // The wait result on the locking mutex; -1 waits without limit.
  virtual DWORD Lock(DWORD timeoutMs);
  virtual void Unlock();
  virtual int IsShared();
  virtual int IsOpen();
  virtual HANDLE GetHandle();
  // Works while the port is closed, as long as a view is mapped.
  virtual int SetDrawerState(std::uint32_t value);
  virtual std::uint32_t GetDrawerState();
  virtual void SetResetFlags(std::uint32_t value);

  // Close notices that ForceClose sends after the first at most.
  static constexpr int kForceCloseRepeats = 1000;

  // How long Open looks for the window of the port-sharing program it started: while the
  // program runs, and after it has ended without one (it leaves at once when another start
  // of it for the same id is under way, whose window is then about to come).
  struct SharingWindowWait {
    DWORD whileRunningMs = 30000;
    DWORD afterEndMs = 10000;
  };
  void SetSharingWindowWait(SharingWindowWait wait);

 protected:
  // The objects of one Open; they are given up when the last user lets go of them.
  struct Objects {
    Objects() = default;
    Objects(const Objects&) = delete;
    Objects& operator=(const Objects&) = delete;
    ~Objects();
    win32::UniqueHandle creationMutex;
    win32::UniqueHandle lockingMutex;
    win32::UniqueHandle mapping;
    std::uint8_t* view = nullptr;
  };

  // A view word, or nothing when no view is mapped (and, with whileOpen, when the port is
  // closed). Both run under the objects lock, so the view cannot go while they use it.
  std::optional<std::uint32_t> ReadViewWord(std::size_t offset, bool whileOpen);
  bool WriteViewWord(std::size_t offset, std::uint32_t value, bool whileOpen);
  // Lets go of the objects of the last Open (they go once no thread holds them any more).
  void ReleaseObjects();
  // The sharing window's answer to a request about this port (named in the view first), sent
  // with lParam 0; 0 when no view is mapped.
  LRESULT AskSharingWindow(WPARAM request);

 private:
  enum class Notice { kOnce, kUntilDropped, kNone };
  struct Attached {
    HANDLE port = INVALID_HANDLE_VALUE;
    HANDLE process = nullptr;
    int shared = 0;
  };
  int CloseWith(Notice notice);
  // Under the objects lock.
  bool HasPort() const;
  std::shared_ptr<Objects> CurrentObjects();
  std::shared_ptr<Objects> CreateObjects(const std::string& id, const std::string& portName, bool& newMapping);
  HWND FindOrStartSharingWindow(const std::string& id, const std::string& windowClass,
                                const std::string& windowTitle);
  HWND AwaitSharingWindow(HANDLE process, const std::string& windowClass, const std::string& windowTitle);
  void WriteOpenRequest(std::uint8_t* view, const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                        SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                        HANDLE templateFile, std::uint32_t modelNumber, bool newMapping);
  std::optional<Attached> AttachAndDuplicate(HWND window, const std::uint8_t* view);
  HANDLE FailOpen(Objects& fresh);

  // Guards every field below and the use of the current view; held only briefly, never
  // across a wait.
  win32::CriticalSection objectsLock_;
  std::shared_ptr<Objects> objects_;
  // The objects whose locking mutex a thread holds, by thread id, one entry per Lock.
  std::vector<std::pair<DWORD, std::shared_ptr<Objects>>> locked_;
  HANDLE port_ = INVALID_HANDLE_VALUE;
  HANDLE sharingProcess_ = nullptr;
  std::int32_t shared_ = 0;
  std::string portName_;
  UINT messageId_ = 0;
  HWND sharingWindow_ = nullptr;
  SharingWindowWait windowWait_;
  LinkLog log_;
};

// Starts the port-sharing program RZSharedPort.exe from the folder of this module, by its
// full path, with the quoted sharing id as its argument. The process, or empty when it could not
// be created.
win32::UniqueHandle StartSharedPortProcess(const std::string& id);

// The command line StartSharedPortProcess uses: the quoted program path, a space and the
// quoted id. Empty when the id holds a quote, which could not be passed as one argument.
std::string SharedPortCommandLine(const std::string& programPath, const std::string& id);

}  // namespace rz::opos
