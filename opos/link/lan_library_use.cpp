// Loading, counting and starting the LAN library, and the drawer-status memory.
#include "opos/link/c_comm_device_lan.h"

namespace rz::opos {
namespace {

constexpr LONG kDrawerMemorySize = 1024;

// The count of this process's initialised LAN link objects: the library is started by the
// first and cleaned up by the last, each process for its own copy. Changed only while the
// initialisation semaphore is held (or its wait has timed out: then under this lock alone).
win32::CriticalSection& ProcessUsersLock() {
  static win32::CriticalSection lock;
  return lock;
}
int g_processUsers = 0;

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

// Gives back one count; the count before it, or 0 when the release failed.
LONG ReleaseCount(win32::NamedSemaphore* semaphore) {
  LONG previous = 0;
  return semaphore != nullptr && semaphore->Release(1, &previous) ? previous : 0;
}

// Takes a count without waiting and gives it back at once: the count that was free, or 0.
LONG ProbeCount(win32::NamedSemaphore* semaphore) {
  if (semaphore == nullptr || semaphore->Wait(0) != win32::WaitResult::kObtained) return 0;
  return ReleaseCount(semaphore);
}

}  // namespace

// The counting scheme's semaphore and its name in the log lines.
struct CCommDeviceLAN::CountScheme {
  win32::NamedSemaphore* semaphore;
  const char* name;
  const char* fullMessage;
  const char* remainingFormat;
};

CCommDeviceLAN::CountScheme CCommDeviceLAN::Scheme() const {
  if (apartment_ == 0) {
    return {prtCount_.get(), "m_PRTCountSemaphore",
            " セマフォ獲得に失敗しました。デバイスが 255 以上接続されています。", " 残り通信DLLを使用可能なOCXの数 %d"};
  }
  return {pddSemaphore_.get(), "m_DLLInitPDDSemaphore",
          " セマフォ獲得に失敗しました。1プロセス当たり4つ以上のOCXが接続されています。",
          " 同プロセス内で、残り通信DLLを使用可能なOCXの数 %d"};
}

void CCommDeviceLAN::UndoInitialize(bool releaseInit) {
  pddSemaphore_.reset();
  library_.Unload();
  if (releaseInit) ReleaseInitSemaphore("KwDllInitialize");
}

// Bounded: a holder that died leaves the semaphore taken for good.
bool CCommDeviceLAN::TakeInitSemaphore(const char* method) {
  log_.Info(LogText(" %sで m_DLLInitSemaphore セマフォ獲得開始", method));
  const win32::WaitResult wait = dllInit_ ? dllInit_->Wait(initSemaphoreWaitMs_) : win32::WaitResult::kFailed;
  const bool held = win32::Holds(wait);
  log_.Info(LogText(" %sで m_DLLInitSemaphore セマフォ獲得終了 = %d", method, held ? 1 : 0));
  if (wait == win32::WaitResult::kTimeout) {
    log_.Error(LogText(" %sで m_DLLInitSemaphore セマフォ獲得がタイムアウトしました。", method));
  }
  return held;
}

void CCommDeviceLAN::ReleaseInitSemaphore(const char* method) {
  log_.Info(LogText(" %sで m_DLLInitSemaphore セマフォ解放開始", method));
  const bool released = dllInit_ && dllInit_->Release();
  log_.Info(LogText(" %sで m_DLLInitSemaphore セマフォ解放終了 = %d", method, released ? 1 : 0));
}

// Steps of the count: take one, give it back to read the count before (and the drawers'),
// start the library for this process's first user, take the count again.
bool CCommDeviceLAN::TakeUseCount() {
  const CountScheme scheme = Scheme();
  log_.Info(LogText(" KwDllInitializeで %s セマフォ獲得開始", scheme.name));
  const bool taken = scheme.semaphore != nullptr && scheme.semaphore->Wait(0) == win32::WaitResult::kObtained;
  log_.Info(LogText(" KwDllInitializeで %s セマフォ獲得終了 = %d", scheme.name, taken ? 1 : 0));
  if (!taken) {
    log_.Error(scheme.fullMessage);
    return false;
  }
  log_.Info(LogText(" KwDllInitializeで %s セマフォ の数を数えるため、一時的に解放開始", scheme.name));
  const LONG previous = ReleaseCount(scheme.semaphore);
  if (apartment_ == 0) {
    ProbeCount(drawer1Count_.get());
    ProbeCount(drawer2Count_.get());
  }
  log_.Info(LogText(" KwDllInitializeで %s セマフォ の数を数えるため、一時的に解放終了 = %d", scheme.name, 1));
  log_.Info(LogText(scheme.remainingFormat, static_cast<int>(previous)));
  {
    win32::Lock users(ProcessUsersLock());
    if (g_processUsers == 0) {
      log_.Info(" KwStartup関数で通信DLLの初期化を実行します。");
      if (library_.Functions().KwStartup(ThisModule()) == 0) {
        log_.Error(" 通信ライブラリの初期化(KwStartup)に失敗しました。");
        return false;
      }
    }
    ++g_processUsers;
  }
  log_.Info(LogText(" KwDllInitializeで %s セマフォ獲得開始", scheme.name));
  const bool again = scheme.semaphore->Wait(0) == win32::WaitResult::kObtained;
  log_.Info(LogText(" KwDllInitializeで %s セマフォ獲得終了 = %d", scheme.name, again ? 1 : 0));
  return true;
}

bool CCommDeviceLAN::KwDllInitialize() {
  log_.Info("CCommDeviceLAN::KwDllInitialize");
  const kwlink::KwLibrary::LoadResult loaded = library_.Load();
  if (loaded == kwlink::KwLibrary::LoadResult::kNotLoadable) {
    log_.Error(" KwLink32.dll のロードに失敗しました。");
    return false;
  }
  if (loaded == kwlink::KwLibrary::LoadResult::kIncomplete) {
    log_.Error(" DLL のエクスポート関数に失敗しました。");
    return false;
  }
  pddSemaphore_ = MakeSemaphore("PrinterDrawerInit20080911" + settings_->port, 3);
  apartment_ = settings_->apartment;
  if (!TakeInitSemaphore("KwDllInitialize")) {
    log_.Error(" DLL初期化のセマフォ獲得に失敗しました。");
    UndoInitialize(false);
    log_.Info("CCommDeviceLAN::KwDllInitialize Exit");
    return false;
  }
  if (!TakeUseCount()) {
    UndoInitialize(true);
    return false;
  }
  ReleaseInitSemaphore("KwDllInitialize");
  log_.Info("CCommDeviceLAN::KwDllInitialize Exit");
  return true;
}

// Gives back this object's count even when the initialisation semaphore could not be had:
// count semaphores are never waited on, and the count must not leak with the library.
bool CCommDeviceLAN::KwDllFree() {
  log_.Info("CCommDeviceLAN::KwDllFree");
  if (library_.IsLoaded()) {
    const bool held = TakeInitSemaphore("KwDllFree");
    const CountScheme scheme = Scheme();
    log_.Info(LogText(" KwDllFreeで %s セマフォ解放開始", scheme.name));
    const LONG previous = ReleaseCount(scheme.semaphore);
    log_.Info(LogText(" KwDllFreeで %s セマフォ解放終了 = %d", scheme.name, previous != 0 ? 1 : 0));
    if (previous != 0) {
      log_.Info(LogText(scheme.remainingFormat, static_cast<int>(previous)));
    } else {
      log_.Error(LogText(" KwDllFreeで %s セマフォ獲得エラー", scheme.name));
    }
    if (apartment_ == 0) {
      ProbeCount(drawer1Count_.get());
      ProbeCount(drawer2Count_.get());
    }
    {
      win32::Lock users(ProcessUsersLock());
      if (g_processUsers > 0 && --g_processUsers == 0) {
        log_.Info(" KwCleanupの実行開始.");
        const long cleaned = library_.Functions().KwCleanup();
        log_.Info(LogText(" KwCleanupの実行終了 = %d", static_cast<int>(cleaned)));
        if (cleaned == 0) log_.Error(" KwCleanupに失敗しました。");
      }
    }
    if (held) ReleaseInitSemaphore("KwDllFree");
  }
  pddSemaphore_.reset();
  if (library_.IsLoaded() && !library_.Unload()) log_.Error(" FreeLibraryに失敗しました。");
  log_.Info("CCommDeviceLAN::KwDllFree Exit");
  return true;
}

bool CCommDeviceLAN::CreateDrawerStatusMemory() {
  drawerMapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kDrawerMemorySize,
                                      "SharedMemoryForDrawerStatus20080918");
  if (drawerMapping_ != nullptr) {
    drawerView_ = MapViewOfFile(drawerMapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kDrawerMemorySize);
  }
  auto mutex = std::make_unique<win32::NamedMutex>("MappingDrawerStatus20080918");
  if (mutex->IsValid()) drawerMutex_ = std::move(mutex);
  return true;
}

bool CCommDeviceLAN::WriteDrawerStatus(bool open) {
  if (drawerView_ == nullptr || drawerMutex_ == nullptr) return true;
  const bool held = win32::Holds(drawerMutex_->Wait(INFINITE));
  const char text[2] = {open ? '1' : '0', '\0'};
  CopyMemory(drawerView_, text, sizeof text);
  if (held) drawerMutex_->Release();
  return true;
}

bool CCommDeviceLAN::ReleaseDrawerStatusMemory() {
  if (drawerView_ != nullptr) UnmapViewOfFile(drawerView_);
  if (drawerMapping_ != nullptr) CloseHandle(drawerMapping_);
  drawerView_ = nullptr;
  drawerMapping_ = nullptr;
  drawerMutex_.reset();
  return true;
}

}  // namespace rz::opos
