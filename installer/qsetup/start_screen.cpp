// The start screen: install, the installation guide, the medium's folder, exit.
#include <utility>

#include "commands.h"
#include "installer_app.h"
#include "resource.h"
#include "texts.h"

namespace rz::qsetup {
namespace {

namespace texts = installer::texts;

// ShellExecute reports success with a value above 32.
constexpr int kLastShellFailure = 32;

void InstallDriver(InstallerApp& app) {
  EnableWindow(GetDlgItem(app.wizard, IDC_WINDOWS_DRIVER), TRUE);
  EnableWindow(GetDlgItem(app.wizard, IDC_OPOS_DRIVER), TRUE);
  ShowWindow(app.start, SW_HIDE);
  ShowWindow(app.wizard, SW_SHOW);
}

void ReadGuide(InstallerApp& app) {
  if (app.system.ShellOpen(app.folders.guide) <= kLastShellFailure) {
    app.system.ShowBox(installer::BoxKind::kError, texts::kGuideNotOpened);
  }
}

void BrowseDirectory(InstallerApp& app) {
  // WindowsFolder() ends in a backslash, so the program name can follow directly.
  app.system.Start(app.system.WindowsFolder() + std::string(installer::kExplorer),
                   installer::ExplorerCommand(app.folders.mediumRoot));
}

HFONT TitleFont(HWND dialog) {
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading: 16 points at 96 dpi
  // give 16 * 96 / 72, rounded to 21 and so -21.
  font.lfHeight = -MulDiv(16, GetDeviceCaps(GetDC(dialog), LOGPIXELSY), 72);
  font.lfWeight = FW_BOLD;
  lstrcpyW(font.lfFaceName, L"Arial");
  return CreateFontIndirectW(&font);
}

}  // namespace

INT_PTR CALLBACK StartScreenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  InstallerApp* app = AppOf(dialog, message, lParam);
  // Static because WM_SETFONT does not copy the font: it must stay alive while the title control
  // uses it. There is room for one font, so for one start screen at a time.
  static HFONT title = nullptr;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowTextW(dialog, Wide(texts::kApplicationTitle).c_str());
      title = TitleFont(dialog);
      SendDlgItemMessageW(dialog, IDC_START_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(title), FALSE);
      SetDlgItemTextW(dialog, IDC_START_TITLE, Wide(texts::kStartTitle).c_str());
      return TRUE;
    case WM_COMMAND:
      if (app == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_INSTALL_DRIVER:
          InstallDriver(*app);
          return TRUE;
        case IDC_READ_GUIDE:
          ReadGuide(*app);
          return TRUE;
        case IDC_BROWSE_DIRECTORY:
          BrowseDirectory(*app);
          return TRUE;
        case IDC_EXIT:
        // Esc arrives as IDCANCEL by way of IsDialogMessageW in Run(), with a zero high word that
        // passes as BN_CLICKED.
        case IDCANCEL:
          // Ends the loop in Run() with exit code 0; the windows are destroyed later by
          // ~InstallerApp().
          PostQuitMessage(0);
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      PostQuitMessage(0);
      return TRUE;
    case WM_DESTROY:
      if (title != nullptr) DeleteObject(std::exchange(title, nullptr));
      return FALSE;
  }
  return FALSE;
}

}  // namespace rz::qsetup
