#pragma once
#include <windows.h>

namespace rz::monitor {
class SharedStatusBlock;
}

namespace rz::zenqstm {

// The status monitor's window (dialog 197) with its tray icon.
class StatusWindow {
 public:
  StatusWindow(HINSTANCE instance, monitor::SharedStatusBlock& block);

  // Creates the modeless dialog and shows it as the display mode asks; false when it could not
  // be created.
  bool Create();
  // Runs the message loop until the window ends.
  void Run();

  static constexpr UINT kTrayMessage = 0x8064;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void OnInit();
  void Refresh();
  void OnTimer();
  void Minimise();
  void ToTray();
  void Restore();
  void OnTray(LPARAM event);
  void ShowTrayMenu();
  void CancelJob();
  void ChooseDefaultButton();
  void Place();
  bool TrayIcon(DWORD action);
  void SetText(int control, const wchar_t* text);

  HINSTANCE instance_;
  monitor::SharedStatusBlock& block_;
  HWND dialog_ = nullptr;
  UINT taskbarCreated_ = 0;
  bool ended_ = false;
  bool initialised_ = false;
  bool inTray_ = false;
  bool checking_ = false;
  int displayMode_ = 0;       // as the block gave it at the start
  bool minimiseAsked_ = false;  // the block's display mode at the last refresh is 1
  int currentCode_ = 0;
  int previousCode_ = 0;
  int trayIconId_ = 0;
  int shownIcon_ = 0;
  wchar_t message_[2048] = {};
  wchar_t statusLine_[512] = {};
  wchar_t printerName_[512] = {};
  wchar_t portName_[512] = {};
  wchar_t title_[512] = {};
};

}  // namespace rz::zenqstm
