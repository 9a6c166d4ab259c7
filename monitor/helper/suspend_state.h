#pragma once
#include <windows.h>

namespace rz::zenqop {

inline constexpr wchar_t kSuspendEventName[] = L"Global\\ZENQLMMonitor_Event_Suspend";
inline constexpr wchar_t kStatusKey[] = L"Software\\QRN\\tolvar";
inline constexpr wchar_t kStatusValue[] = L"SysStatus";
inline constexpr DWORD kSuspendingBit = 0x1;

// The system's suspend state as the language monitor reads it: bit 0 of "SysStatus" and the
// suspend event.
class SuspendState {
 public:
  explicit SuspendState(HANDLE event) : event_(event) {}

  // Writes "SysStatus" = 0 at start.
  void Start();
  // A power broadcast; false when its registry write failed (the caller tells the user).
  bool OnPowerBroadcast(WPARAM event);
  // After each message: a status the registry does not hold yet is written again.
  void RetryPendingWrite();

 private:
  bool Write(DWORD value);

  HANDLE event_;
  DWORD current_ = 0;
  DWORD previous_ = 0;
  DWORD stored_ = 0;  // what the registry holds, as far as this program knows
};

}  // namespace rz::zenqop
