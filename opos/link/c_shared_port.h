#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "opos/link/link_log.h"

namespace rz::opos {

// The client of the port-sharing process RZSharedPort: the process opens a USB, serial or
// parallel port once and hands every attached service object a duplicate of its handle.
// Opens, reopens and closes of one sharing id and port are serialised across processes by
// the creation mutex; port I/O by the locking mutex. The 328-byte shared view carries the
// open request and the drawer-state and reset words.
class CSharedPort {
 public:
  explicit CSharedPort(LinkLog log = {});
  virtual ~CSharedPort();
  CSharedPort(const CSharedPort&) = delete;
  CSharedPort& operator=(const CSharedPort&) = delete;

  // The duplicated port handle, or INVALID_HANDLE_VALUE. On success the creation mutex is
  // still held: the caller sets the port up and then calls ReleaseCreationLock.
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

  // How long Open waits for the port-sharing window after starting the process.
  static constexpr DWORD kWindowWaitMs = 10000;
  // Close notices that ForceClose sends after the first at most.
  static constexpr int kForceCloseRepeats = 1000;

 private:
  enum class Notice { kOnce, kUntilDropped, kNone };
  int CloseWith(Notice notice);
  HWND FindOrStartSharingWindow(const std::string& id, const std::string& windowClass,
                                const std::string& windowTitle);
  void WriteOpenRequest(const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                        SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                        HANDLE templateFile, std::uint32_t modelNumber, bool newMapping);
  bool AttachAndDuplicate();
  // Gives up the view, the mapping and both mutexes of the last Open.
  void ReleaseObjects();
  void FailOpen();

  HANDLE mapping_ = nullptr;
  std::uint8_t* view_ = nullptr;
  HANDLE port_ = INVALID_HANDLE_VALUE;
  HANDLE sharingProcess_ = nullptr;
  std::int32_t shared_ = 0;
  HANDLE lockingMutex_ = nullptr;
  HANDLE creationMutex_ = nullptr;
  std::string portName_;
  UINT messageId_ = 0;
  HWND sharingWindow_ = nullptr;
  LinkLog log_;
};

// Starts the port-sharing program RZSharedPort.exe from the folder of this module, by its
// full path, with the quoted sharing id as its argument. Non-zero when the process was
// created; the caller does not wait for it.
BOOL StartSharedPortProcess(const std::string& id);

// The command line StartSharedPortProcess uses: the quoted program path, a space and the
// quoted id. Empty when the id holds a quote, which could not be passed as one argument.
std::string SharedPortCommandLine(const std::string& programPath, const std::string& id);

}  // namespace rz::opos
