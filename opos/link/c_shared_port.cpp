#include "opos/link/c_shared_port.h"

#include <utility>
#include <vector>

#include "opos/link/shared_port_layout.h"
#include "win32/module_path.h"

namespace rz::opos {
namespace sp = shared_port;

namespace {

void CloseIfSet(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

// Releases and closes a creation mutex that this thread holds.
void ReleaseAndClose(HANDLE& mutex) {
  if (mutex == nullptr) return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  mutex = nullptr;
}

}  // namespace

std::string SharedPortCommandLine(const std::string& programPath, const std::string& id) {
  if (id.find('"') != std::string::npos || programPath.find('"') != std::string::npos) return {};
  return "\"" + programPath + "\" \"" + id + "\"";
}

BOOL StartSharedPortProcess(const std::string& id) {
  const std::string program = win32::FileBesideThisModuleAnsi(std::string(sp::kProgramName));
  std::string commandLine = SharedPortCommandLine(program, id);
  if (program.empty() || commandLine.empty()) return FALSE;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  startup.dwX = startup.dwY = startup.dwXSize = startup.dwYSize = static_cast<DWORD>(CW_USEDEFAULT);
  startup.dwXCountChars = 80;
  startup.dwYCountChars = 25;
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                      nullptr, &startup, &process)) {
    return FALSE;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

CSharedPort::CSharedPort(LinkLog log) : messageId_(RegisterWindowMessageA(sp::kRegisteredMessage.data())),
                                        log_(log) {}

CSharedPort::~CSharedPort() {
  if (IsOpen()) Close();
  ReleaseObjects();
}

void CSharedPort::ReleaseObjects() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  view_ = nullptr;
  CloseIfSet(mapping_);
  CloseIfSet(lockingMutex_);
  CloseIfSet(creationMutex_);
}

HANDLE CSharedPort::Open(const std::string& id, const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                         SECURITY_ATTRIBUTES* security, DWORD creationDisposition, DWORD flagsAndAttributes,
                         HANDLE templateFile, std::uint32_t modelNumber) {
  if (IsOpen()) return port_;
  if (!sp::PortNameFits(portName)) {
    log_.Error("ポート名が長すぎます: " + portName);
    return INVALID_HANDLE_VALUE;
  }
  const sp::Names names = sp::NamesFor(id, portName);
  HANDLE creation = CreateMutexA(nullptr, FALSE, names.creationMutex.c_str());
  if (creation == nullptr) return INVALID_HANDLE_VALUE;
  WaitForSingleObject(creation, INFINITE);
  HANDLE locking = CreateMutexA(nullptr, FALSE, names.lockingMutex.c_str());
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(sp::kViewSize), names.mapping.c_str());
  const bool newMapping = mapping != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  // The objects of the previous Open go now; the view stays usable until the new one is
  // mapped, and the mapping lives on because the new handle refers to it too.
  ReleaseObjects();
  creationMutex_ = creation;
  lockingMutex_ = locking;
  mapping_ = mapping;
  shared_ = 0;
  if (mapping_ == nullptr || lockingMutex_ == nullptr) {
    FailOpen();
    return INVALID_HANDLE_VALUE;
  }
  sharingWindow_ = FindOrStartSharingWindow(id, names.windowClass, names.windowTitle);
  if (sharingWindow_ == nullptr) {
    FailOpen();
    return INVALID_HANDLE_VALUE;
  }
  view_ = static_cast<std::uint8_t*>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, sp::kViewSize));
  if (view_ == nullptr) {
    FailOpen();
    return INVALID_HANDLE_VALUE;
  }
  portName_ = portName;
  WriteOpenRequest(portName, desiredAccess, shareMode, security, creationDisposition, flagsAndAttributes,
                   templateFile, modelNumber, newMapping);
  if (!AttachAndDuplicate()) {
    FailOpen();
    return INVALID_HANDLE_VALUE;
  }
  return port_;
}

HWND CSharedPort::FindOrStartSharingWindow(const std::string& id, const std::string& windowClass,
                                           const std::string& windowTitle) {
  HWND window = FindWindowA(windowClass.c_str(), windowTitle.c_str());
  if (window != nullptr) return window;
  if (!StartSharedPortProcess(id)) {
    log_.Error(LogText("RZSharedPort の起動に失敗しました。 = %lu", GetLastError()));
    return nullptr;
  }
  const ULONGLONG deadline = GetTickCount64() + kWindowWaitMs;
  while ((window = FindWindowA(windowClass.c_str(), windowTitle.c_str())) == nullptr) {
    if (GetTickCount64() >= deadline) {
      log_.Error("RZSharedPort のウィンドウが見つかりません。");
      return nullptr;
    }
    Sleep(10);
  }
  return window;
}

void CSharedPort::WriteOpenRequest(const std::string& portName, DWORD desiredAccess, DWORD shareMode,
                                   SECURITY_ATTRIBUTES* security, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile, std::uint32_t modelNumber,
                                   bool newMapping) {
  sp::WritePortName(view_, portName);
  sp::WriteWord(view_, sp::kDesiredAccess, desiredAccess);
  sp::WriteWord(view_, sp::kShareMode, shareMode);
  sp::WriteWord(view_, sp::kSecurityPointer,
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(security)));
  if (security != nullptr) {
    sp::WriteWord(view_, sp::kSecurityFields, security->nLength);
    sp::WriteWord(view_, sp::kSecurityFields + 4,
                  static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(security->lpSecurityDescriptor)));
    sp::WriteWord(view_, sp::kSecurityFields + 8, static_cast<std::uint32_t>(security->bInheritHandle));
  }
  sp::WriteWord(view_, sp::kCreationDisposition, creationDisposition);
  sp::WriteWord(view_, sp::kFlagsAndAttributes, flagsAndAttributes);
  sp::WriteWord(view_, sp::kTemplateFile, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(templateFile)));
  sp::WriteWord(view_, sp::kModelNumber, modelNumber);
  if (newMapping) {
    for (std::size_t offset : {sp::kDrawerState, sp::kReopenRequest, sp::kDrawer1Reset, sp::kDrawer2Reset}) {
      sp::WriteWord(view_, offset, 0);
    }
  }
}

bool CSharedPort::AttachAndDuplicate() {
  const LRESULT users = SendMessageA(sharingWindow_, messageId_, sp::kAttach, 0);
  const auto usersLogLine = [this, users] {
    return LogText("参照カウンタ:%d  プロセス:%d  ハンドル:%d", static_cast<int>(users),
                   static_cast<int>(reinterpret_cast<std::intptr_t>(sharingProcess_)),
                   static_cast<int>(sp::ReadWord(view_, sp::kPortHandle)));
  };
  if (static_cast<int>(users) < 0) {
    log_.Info(usersLogLine());
    return false;
  }
  if (users > 1) shared_ = 1;
  sharingProcess_ = OpenProcess(PROCESS_DUP_HANDLE, FALSE, sp::ReadWord(view_, sp::kProcessId));
  if (sharingProcess_ == nullptr) {
    log_.Info("プロセスハンドルの変換に失敗しました");
    return false;
  }
  HANDLE duplicate = nullptr;
  const HANDLE remote = ULongToHandle(sp::ReadWord(view_, sp::kPortHandle));
  if (!DuplicateHandle(sharingProcess_, remote, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    log_.Info("ファイルハンドルの変換に失敗しました");
    log_.Info(usersLogLine());
    return false;
  }
  port_ = duplicate;
  return true;
}

// Every failure after the creation mutex was taken: nothing stays open or held.
void CSharedPort::FailOpen() {
  CloseIfSet(sharingProcess_);
  if (view_ != nullptr) UnmapViewOfFile(view_);
  view_ = nullptr;
  CloseIfSet(mapping_);
  CloseIfSet(lockingMutex_);
  ReleaseAndClose(creationMutex_);
  shared_ = 0;
  port_ = INVALID_HANDLE_VALUE;
}

void CSharedPort::ReleaseCreationLock() {
  if (creationMutex_ != nullptr) ReleaseMutex(creationMutex_);
}

int CSharedPort::Close() { return CloseWith(Notice::kOnce); }
int CSharedPort::ForceClose() { return CloseWith(Notice::kUntilDropped); }
int CSharedPort::Detach() { return CloseWith(Notice::kNone); }

int CSharedPort::CloseWith(Notice notice) {
  if (!IsOpen()) return 0;
  WaitForSingleObject(creationMutex_, INFINITE);
  CloseIfSet(sharingProcess_);
  CloseHandle(port_);
  port_ = INVALID_HANDLE_VALUE;
  if (notice != Notice::kNone && view_ != nullptr) {
    sp::WritePortName(view_, portName_);
    LRESULT left = SendMessageA(sharingWindow_, messageId_, sp::kCloseNotice, 0);
    for (int repeat = 0; notice == Notice::kUntilDropped && left != 0 && repeat < kForceCloseRepeats; ++repeat) {
      left = SendMessageA(sharingWindow_, messageId_, sp::kCloseNotice, 0);
    }
  }
  shared_ = 0;
  ReleaseMutex(creationMutex_);
  return 1;
}

void CSharedPort::ClearResetFlag() {
  if (IsOpen() && view_ != nullptr) sp::WriteWord(view_, sp::kReopenRequest, 0);
}

std::uint32_t CSharedPort::GetResetFlag() {
  return IsOpen() && view_ != nullptr ? sp::ReadWord(view_, sp::kReopenRequest) : 0;
}

DWORD CSharedPort::Lock(DWORD timeoutMs) {
  if (lockingMutex_ == nullptr) return WAIT_FAILED;
  return WaitForSingleObject(lockingMutex_, timeoutMs);
}

void CSharedPort::Unlock() {
  if (lockingMutex_ != nullptr) ReleaseMutex(lockingMutex_);
}

int CSharedPort::IsShared() { return shared_; }

int CSharedPort::IsOpen() { return port_ != nullptr && port_ != INVALID_HANDLE_VALUE ? 1 : 0; }

HANDLE CSharedPort::GetHandle() { return port_; }

int CSharedPort::SetDrawerState(std::uint32_t value) {
  if (view_ == nullptr) return 0;
  sp::WriteWord(view_, sp::kDrawerState, value);
  return 1;
}

std::uint32_t CSharedPort::GetDrawerState() { return view_ == nullptr ? 0 : sp::ReadWord(view_, sp::kDrawerState); }

void CSharedPort::SetResetFlags(std::uint32_t value) {
  if (!IsOpen() || view_ == nullptr) return;
  sp::WriteWord(view_, sp::kDrawer1Reset, value);
  sp::WriteWord(view_, sp::kDrawer2Reset, value);
}

}  // namespace rz::opos
