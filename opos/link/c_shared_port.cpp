/*
 * Opens a port through a separate sharing program and keeps a duplicate of its handle for this
 * process. Open writes the request into a named memory view, sends a window message, then reads
 * back the process id and handle the program left there. A successful new Open returns with the
 * creation mutex held, and ReleaseCreationLock must follow on the same thread. Closing gives up
 * the handle but keeps the view and mutexes until ReleaseObjects or a later Open replaces them.
 * The order is creation mutex first, then objectsLock_, which guards the members.
 */
#include "opos/link/c_shared_port.h"

#include <iterator>
#include <utility>
#include <vector>

#include "opos/link/shared_port_layout.h"
#include "win32/module_path.h"
#include "win32/unique_handle.h"

namespace rz::opos {
namespace sp = shared_port;

namespace {

void CloseIfSet(HANDLE handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// An abandoned mutex also belongs to the waiter: its former owner ended without releasing it, and
// it must be released like any other.
bool Obtained(DWORD wait) { return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED; }

}  // namespace

std::string SharedPortCommandLine(const std::string& programPath, const std::string& id) {
  // A quote inside either part would end its quoted argument early, so such input gives an empty
  // line, which the caller takes as failure.
  if (id.find('"') != std::string::npos || programPath.find('"') != std::string::npos) return {};
  return "\"" + programPath + "\" \"" + id + "\"";
}

win32::UniqueHandle StartSharedPortProcess(const std::string& id) {
  const std::string program = win32::FileBesideThisModuleAnsi(std::string(sp::kProgramName));
  std::string commandLine = SharedPortCommandLine(program, id);
  // The program needs its own test: an empty path would still give a line that is not empty,
  // consisting of two quotes and the id.
  if (program.empty() || commandLine.empty()) return {};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  startup.dwX = startup.dwY = startup.dwXSize = startup.dwYSize = static_cast<DWORD>(CW_USEDEFAULT);
  startup.dwXCountChars = 80;
  startup.dwYCountChars = 25;
  // CreateProcessA takes a non-const command line, so it gets a terminated copy of its own.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      nullptr, &startup, &process)) {
    return {};
  }
  CloseHandle(process.hThread);
  // The caller owns the process handle and can wait on it; closing it does not end the program.
  return win32::UniqueHandle(process.hProcess);
}

// Windows gives every process that registers the same string the same message number, which lets
// both sides agree on it without a fixed value.
CSharedPort::CSharedPort(LinkLog log) : messageId_(RegisterWindowMessageA(sp::kRegisteredMessage.data())),
                                        log_(log) {}

CSharedPort::~CSharedPort() {
  if (HasPort()) CloseWith(Notice::kOnce);
}

CSharedPort::Objects::~Objects() {
  if (view != nullptr) UnmapViewOfFile(view);
}

std::shared_ptr<CSharedPort::Objects> CSharedPort::CurrentObjects() {
  win32::Lock lock(objectsLock_);
  return objects_;
}

void CSharedPort::ReleaseObjects() {
  // Declared before the lock and therefore destroyed after it: if this was the last reference,
  // unmapping and closing run outside objectsLock_. Open relies on the same order for its `old`.
  std::shared_ptr<Objects> old;
  win32::Lock lock(objectsLock_);
  old.swap(objects_);
}

HANDLE CSharedPort::Open(const std::string& id, const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                         SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                         HANDLE templateFile, std::uint32_t modelNumber) {
  {
    win32::Lock lock(objectsLock_);
    // An open port is returned as it is; the arguments are ignored and the creation mutex is not
    // taken.
    if (HasPort()) return port_;
  }
  // Checked before anything is created, so this failure has nothing to undo.
  if (!sp::PortNameFits(portName)) {
    log_.Error("ポート名が長すぎます: " + portName);
    return INVALID_HANDLE_VALUE;
  }
  bool newMapping = false;
  std::shared_ptr<Objects> fresh = CreateObjects(id, portName, newMapping);
  if (fresh == nullptr) return INVALID_HANDLE_VALUE;
  const sp::Names names = sp::NamesFor(id, portName);
  const HWND window = FindOrStartSharingWindow(id, names.windowClass, names.windowTitle);
  if (window == nullptr) return FailOpen(*fresh);
  fresh->view = static_cast<std::uint8_t*>(MapViewOfFile(fresh->mapping.Get(), FILE_MAP_WRITE, 0, 0, sp::kViewSize));
  if (fresh->view == nullptr) return FailOpen(*fresh);
  // The request must be complete before the attach message goes out, because the message carries
  // no data besides its code.
  WriteOpenRequest(fresh->view, portName, desiredAccess, shareMode, security, creationDisposition,
                   flagsAndAttributes, templateFile, modelNumber, newMapping);
  const std::optional<Attached> attached = AttachAndDuplicate(window, fresh->view);
  if (!attached) return FailOpen(*fresh);
  // Everything exists: the new objects take the old ones' place, which go once no thread
  // holds them any more.
  std::shared_ptr<Objects> old;
  win32::Lock lock(objectsLock_);
  old = std::exchange(objects_, std::move(fresh));
  port_ = attached->port;
  sharingProcess_ = attached->process;
  shared_ = attached->shared;
  sharingWindow_ = window;
  portName_ = portName;
  return port_;
}

// The creation mutex (held on return), the locking mutex and the mapping of one Open.
std::shared_ptr<CSharedPort::Objects> CSharedPort::CreateObjects(const std::string& id, const std::string& portName,
                                                                 bool& newMapping) {
  const sp::Names names = sp::NamesFor(id, portName);
  auto fresh = std::make_shared<Objects>();
  // FALSE asks for no initial ownership, since that request has no effect when the mutex already
  // exists; the wait below takes it in both cases.
  fresh->creationMutex.Reset(CreateMutexA(nullptr, FALSE, names.creationMutex.c_str()));
  if (!fresh->creationMutex) return nullptr;
  WaitForSingleObject(fresh->creationMutex.Get(), INFINITE);
  fresh->lockingMutex.Reset(CreateMutexA(nullptr, FALSE, names.lockingMutex.c_str()));
  fresh->mapping.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(sp::kViewSize), names.mapping.c_str()));
  // True just for the call that really created the mapping. GetLastError must be read right here,
  // before another call can change it.
  newMapping = fresh->mapping && GetLastError() != ERROR_ALREADY_EXISTS;
  if (!fresh->mapping || !fresh->lockingMutex) {
    FailOpen(*fresh);
    return nullptr;
  }
  return fresh;
}

// Every failure after the creation mutex was taken: the new objects go, none of them held;
// those of the previous Open stay.
HANDLE CSharedPort::FailOpen(Objects& fresh) {
  // Closing a mutex handle does not give up ownership. Without this release, others that have the
  // mutex open would be blocked until this thread ends.
  ReleaseMutex(fresh.creationMutex.Get());
  return INVALID_HANDLE_VALUE;
}

void CSharedPort::SetSharingWindowWait(SharingWindowWait wait) { windowWait_ = wait; }

HWND CSharedPort::FindOrStartSharingWindow(const std::string& id, const std::string& windowClass,
                                           const std::string& windowTitle) {
  // A running sharing program is reused. The search and the start both happen under the creation
  // mutex, so two openers using the same mutex name do not start it twice.
  HWND window = FindWindowA(windowClass.c_str(), windowTitle.c_str());
  if (window != nullptr) return window;
  const win32::UniqueHandle process = StartSharedPortProcess(id);
  if (!process) {
    log_.Error(LogText("RZSharedPort の起動に失敗しました。 = %lu", GetLastError()));
    return nullptr;
  }
  window = AwaitSharingWindow(process.Get(), windowClass, windowTitle);
  if (window == nullptr) log_.Error("RZSharedPort のウィンドウが見つかりません。");
  return window;
}

// A program that runs but never shows its window would hold the creation mutex for good;
// one that has ended may have left because another start of it is under way, whose window
// then comes a moment later.
HWND CSharedPort::AwaitSharingWindow(HANDLE process, const std::string& windowClass,
                                     const std::string& windowTitle) {
  // Each turn looks for the window first and then pauses about 10 ms. Two limits apply: one from
  // the start while the process runs, another from the moment its end was noticed. With afterEndMs
  // at 2000, an end seen at tick 5000 gives up at tick 7000.
  const SharingWindowWait bounds = windowWait_;
  const ULONGLONG started = GetTickCount64();
  std::optional<ULONGLONG> ended;
  for (;;) {
    if (HWND window = FindWindowA(windowClass.c_str(), windowTitle.c_str())) return window;
    if (!ended) {
      // This wait is also the pause while the process runs. Anything but a timeout counts as
      // ended, after which Sleep takes over the pause.
      if (WaitForSingleObject(process, 10) != WAIT_TIMEOUT) {
        ended = GetTickCount64();
      } else if (GetTickCount64() - started >= bounds.whileRunningMs) {
        return nullptr;
      }
    } else if (GetTickCount64() - *ended >= bounds.afterEndMs) {
      return nullptr;
    } else {
      Sleep(10);
    }
  }
}

void CSharedPort::WriteOpenRequest(std::uint8_t* view, const std::string& portName, DWORD desiredAccess,
                                   DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile, std::uint32_t modelNumber,
                                   bool newMapping) {
  sp::WritePortName(view, portName);
  sp::WriteWord(view, sp::kDesiredAccess, desiredAccess);
  sp::WriteWord(view, sp::kShareMode, shareMode);
  sp::WriteWord(view, sp::kSecurityPointer, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(security)));
  // Without security attributes the pointer word is 0 and the three field words keep their earlier
  // contents.
  if (security != nullptr) {
    sp::WriteWord(view, sp::kSecurityFields, security->nLength);
    sp::WriteWord(view, sp::kSecurityFields + 4,
                  static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(security->lpSecurityDescriptor)));
    sp::WriteWord(view, sp::kSecurityFields + 8, static_cast<std::uint32_t>(security->bInheritHandle));
  }
  sp::WriteWord(view, sp::kCreationDisposition, creationDisposition);
  sp::WriteWord(view, sp::kFlagsAndAttributes, flagsAndAttributes);
  sp::WriteWord(view, sp::kTemplateFile, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(templateFile)));
  sp::WriteWord(view, sp::kModelNumber, modelNumber);
  // These words are shared state, not part of the request. They are zeroed for a new mapping
  // alone, so a later opener does not wipe what others have set.
  if (newMapping) {
    for (std::size_t offset : {sp::kDrawerState, sp::kReopenRequest, sp::kDrawer1Reset, sp::kDrawer2Reset}) {
      sp::WriteWord(view, offset, 0);
    }
  }
}

std::optional<CSharedPort::Attached> CSharedPort::AttachAndDuplicate(HWND window, const std::uint8_t* view) {
  // SendMessageA returns after the window has handled the request, so the view's process id and
  // handle words are read after this point. The result is the user count, negative on refusal.
  const LRESULT users = SendMessageA(window, messageId_, sp::kAttach, 0);
  Attached attached;
  const auto usersLogLine = [&] {
    return LogText("参照カウンタ:%d  プロセス:%d  ハンドル:%d", static_cast<int>(users),
                   static_cast<int>(reinterpret_cast<std::intptr_t>(attached.process)),
                   static_cast<int>(sp::ReadWord(view, sp::kPortHandle)));
  };
  if (static_cast<int>(users) < 0) {
    log_.Info(usersLogLine());
    return std::nullopt;
  }
  // A count of 1 is this process alone and gives 0; a count of 2 gives 1.
  attached.shared = users > 1 ? 1 : 0;
  attached.process = OpenProcess(PROCESS_DUP_HANDLE, FALSE, sp::ReadWord(view, sp::kProcessId));
  if (attached.process == nullptr) {
    log_.Info("プロセスハンドルの変換に失敗しました");
    return std::nullopt;
  }
  HANDLE duplicate = nullptr;
  // The handle value is valid in the sharing process alone, so it has to be duplicated into this
  // one. With DUPLICATE_SAME_ACCESS the access argument of 0 is ignored.
  const HANDLE remote = ULongToHandle(sp::ReadWord(view, sp::kPortHandle));
  if (!DuplicateHandle(attached.process, remote, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    log_.Info("ファイルハンドルの変換に失敗しました");
    log_.Info(usersLogLine());
    // `attached` is dropped on this path and does not close its raw handle, so it is closed here.
    CloseHandle(attached.process);
    return std::nullopt;
  }
  attached.port = duplicate;
  return attached;
}

void CSharedPort::ReleaseCreationLock() {
  // A mutex can be released just by the thread that owns it, so this belongs on the thread that
  // ran Open.
  if (const std::shared_ptr<Objects> objects = CurrentObjects()) ReleaseMutex(objects->creationMutex.Get());
}

int CSharedPort::Close() { return CloseWith(Notice::kOnce); }
int CSharedPort::ForceClose() { return CloseWith(Notice::kUntilDropped); }
int CSharedPort::Detach() { return CloseWith(Notice::kNone); }

int CSharedPort::CloseWith(Notice notice) {
  std::shared_ptr<Objects> objects;
  {
    win32::Lock lock(objectsLock_);
    if (!HasPort() || objects_ == nullptr) return 0;
    objects = objects_;
  }
  // Waited for without objectsLock_: an Open that holds this mutex takes objectsLock_ before it
  // finishes, so holding both in the opposite order could deadlock.
  WaitForSingleObject(objects->creationMutex.Get(), INFINITE);
  HANDLE port = INVALID_HANDLE_VALUE;
  HANDLE process = nullptr;
  HWND window = nullptr;
  std::string portName;
  {
    win32::Lock lock(objectsLock_);
    // Swapping the handle out under the lock lets a single thread close it; one that arrives later
    // finds no port and returns 0.
    port = std::exchange(port_, INVALID_HANDLE_VALUE);
    process = std::exchange(sharingProcess_, nullptr);
    shared_ = 0;
    window = sharingWindow_;
    portName = portName_;
  }
  if (port == INVALID_HANDLE_VALUE || port == nullptr) {  // another thread closed it meanwhile
    ReleaseMutex(objects->creationMutex.Get());
    return 0;
  }
  CloseIfSet(process);
  // The duplicate is closed before the notice, so this handle is already gone when the window
  // handles the message.
  CloseHandle(port);
  if (notice != Notice::kNone && objects->view != nullptr) {
    // The message carries no port name; the window gets it through the view.
    sp::WritePortName(objects->view, portName);
    LRESULT left = SendMessageA(window, messageId_, sp::kCloseNotice, 0);
    // If the window answers 2, 1, 0, the forced close sends three messages and stops. An answer
    // that never reaches 0 ends after kForceCloseRepeats further notices. An ordinary close sends
    // one, whatever the answer.
    for (int repeat = 0; notice == Notice::kUntilDropped && left != 0 && repeat < kForceCloseRepeats; ++repeat) {
      left = SendMessageA(window, messageId_, sp::kCloseNotice, 0);
    }
  }
  ReleaseMutex(objects->creationMutex.Get());
  return 1;
}

std::optional<std::uint32_t> CSharedPort::ReadViewWord(std::size_t offset, bool whileOpen) {
  win32::Lock lock(objectsLock_);
  // With `whileOpen` false the word can still be read after a close, because the objects outlive
  // the port.
  if (objects_ == nullptr || objects_->view == nullptr || (whileOpen && !HasPort())) return std::nullopt;
  return sp::ReadWord(objects_->view, offset);
}

bool CSharedPort::WriteViewWord(std::size_t offset, std::uint32_t value, bool whileOpen) {
  win32::Lock lock(objectsLock_);
  if (objects_ == nullptr || objects_->view == nullptr || (whileOpen && !HasPort())) return false;
  sp::WriteWord(objects_->view, offset, value);
  return true;
}

LRESULT CSharedPort::AskSharingWindow(WPARAM request) {
  HWND window = nullptr;
  {
    win32::Lock lock(objectsLock_);
    if (objects_ == nullptr || objects_->view == nullptr) return 0;
    sp::WritePortName(objects_->view, portName_);
    window = sharingWindow_;
  }
  // Sent after the lock is given back, since SendMessageA blocks until the window answers and
  // would hold up every other user of the members.
  return window == nullptr ? 0 : SendMessageA(window, messageId_, request, 0);
}

void CSharedPort::ClearResetFlag() { WriteViewWord(sp::kReopenRequest, 0, true); }

// 0 means either that no request is set or that no port is open.
std::uint32_t CSharedPort::GetResetFlag() { return ReadViewWord(sp::kReopenRequest, true).value_or(0); }

// The objects stay alive while this thread waits and holds the mutex, even when a reopen
// replaces them meanwhile; Unlock gives back the very mutex that was taken.
DWORD CSharedPort::Lock(DWORD timeoutMs) {
  const std::shared_ptr<Objects> objects = CurrentObjects();
  if (objects == nullptr || !objects->lockingMutex) return WAIT_FAILED;
  const DWORD wait = WaitForSingleObject(objects->lockingMutex.Get(), timeoutMs);
  if (Obtained(wait)) {
    win32::Lock lock(objectsLock_);
    // One entry is added per successful wait, so a thread that locks twice has two entries and
    // must call Unlock twice.
    locked_.emplace_back(GetCurrentThreadId(), objects);
  }
  return wait;
}

void CSharedPort::Unlock() {
  std::shared_ptr<Objects> objects;
  {
    win32::Lock lock(objectsLock_);
    const DWORD thread = GetCurrentThreadId();
    // Searched from the newest entry back, so nested locks of one thread are undone in reverse
    // order, even if a reopen came between them.
    for (auto entry = locked_.rbegin(); entry != locked_.rend(); ++entry) {
      if (entry->first != thread) continue;
      objects = std::move(entry->second);
      // A reverse iterator's base lies one past its element, so it is advanced first. For the last
      // of three entries, base() is index 3 and next(entry).base() is index 2, the entry itself.
      locked_.erase(std::next(entry).base());
      break;
    }
    // Without an entry for this thread the current objects are used; ReleaseMutex simply fails if
    // the thread does not own that mutex.
    if (objects == nullptr) objects = objects_;
  }
  if (objects != nullptr && objects->lockingMutex) ReleaseMutex(objects->lockingMutex.Get());
}

int CSharedPort::IsShared() {
  // The value dates from the attach and goes to 0 on close; it does not follow other users who
  // come or go in between.
  win32::Lock lock(objectsLock_);
  return shared_;
}

// Takes no lock itself, so callers hold objectsLock_ where other threads may be active.
bool CSharedPort::HasPort() const { return port_ != nullptr && port_ != INVALID_HANDLE_VALUE; }

int CSharedPort::IsOpen() {
  win32::Lock lock(objectsLock_);
  return HasPort() ? 1 : 0;
}

HANDLE CSharedPort::GetHandle() {
  win32::Lock lock(objectsLock_);
  return port_;
}

// Works without an open port as long as the view exists; 0 means there is no view to write to.
int CSharedPort::SetDrawerState(std::uint32_t value) { return WriteViewWord(sp::kDrawerState, value, false) ? 1 : 0; }

std::uint32_t CSharedPort::GetDrawerState() { return ReadViewWord(sp::kDrawerState, false).value_or(0); }

void CSharedPort::SetResetFlags(std::uint32_t value) {
  // WriteViewWord takes this lock again, which needs a re-entrant critical section. Holding it
  // across both writes keeps a close in this process from falling between them.
  win32::Lock lock(objectsLock_);
  if (!WriteViewWord(sp::kDrawer1Reset, value, true)) return;
  WriteViewWord(sp::kDrawer2Reset, value, true);
}

}  // namespace rz::opos
