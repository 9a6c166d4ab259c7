// PumpUntil delivers posted messages while it waits.
#include <gtest/gtest.h>

#include "pump.h"

namespace rz::harness {
namespace {

// Counts WM_APP messages in the int whose address is in the window's user data; that address has
// to be stored before the first one arrives.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PumpTest, DeliversPostedMessagesUntilTheConditionHolds) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"RzPumpTest";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"RzPumpTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  int count = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&count));

  // Posting from another thread, 50 ms apart, lets messages arrive while PumpUntil is already
  // waiting. The window procedure still runs on the test's thread, which created the window, so
  // count needs no lock.
  HANDLE poster = CreateThread(nullptr, 0, [](void* w) -> DWORD {
    for (int i = 0; i < 3; ++i) {
      Sleep(50);
      PostMessageW(static_cast<HWND>(w), WM_APP, 0, 0);
    }
    return 0;
  }, window, 0, nullptr);

  EXPECT_TRUE(PumpUntil([&] { return count == 3; }, 10000));
  // No fourth message is posted, so this wait runs into its limit.
  EXPECT_FALSE(PumpUntil([&] { return count == 4; }, 100));
  WaitForSingleObject(poster, INFINITE);
  CloseHandle(poster);
  DestroyWindow(window);
}

}  // namespace
}  // namespace rz::harness
