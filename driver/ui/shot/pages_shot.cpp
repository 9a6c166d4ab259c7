// Renders every page and dialog of the driver's two property sheets to a bitmap file each, for
// people to look at: a printer of the driver package, each sheet opened as a host opens it, each
// page selected and printed into a bitmap, each dialog printed while it is open.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>

#include "driver_package.h"
#include "dialog_answers.h"
#include "message_box_answers.h"
#include "pump.h"
#include "sheet_host.h"

namespace {

using rz::ui::testing::SheetHost;

// The window as the screen shows it, into a 24-bit bitmap file.
bool WriteBitmap(HWND window, const std::wstring& file) {
  // The picture is copied from the screen, so the window and its children are painted at once;
  // otherwise the copy could show old content.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r{};
  GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // A positive height makes the rows run from bottom to top, as bitmap files store them, so the
  // pixels can be written out without turning them over.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  // GDI may still hold the copy in its batch, and the pixels are read directly from memory below.
  GdiFlush();
  // Rows are padded to a multiple of four bytes: a width of 101 needs 303 bytes and takes 304.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  // 0x4D42 is stored as the letters BM. At 24 bits there is no colour table, so the pixels start
  // right after the two headers.
  BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  header.bfSize = header.bfOffBits + stride * static_cast<DWORD>(height);
  bool ok = false;
  if (FILE* out = _wfopen(file.c_str(), L"wb")) {
    // The parts must be written in this order, and the result stays false if the file cannot be
    // opened or a part is cut short.
    ok = std::fwrite(&header, sizeof header, 1, out) == 1 &&
         std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
         std::fwrite(bits, stride * static_cast<DWORD>(height), 1, out) == 1;
    std::fclose(out);
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

// Lets pending messages run, so that a newly chosen page or panel is painted before it is shot.
void Settle() { rz::harness::PumpFor(300); }

// A dialog is shot once it has shown itself, then cancelled.
std::function<void(HWND)> g_shoot;

// The timer takes a plain function pointer, so its callback cannot capture anything and finds the
// function in g_shoot. One shot can be pending at a time, as a second call would replace the
// first. The timer fires from the dialog's own message loop, after it has opened.
void ShootLater(HWND dialog, std::function<void(HWND)> shoot) {
  g_shoot = std::move(shoot);
  SetTimer(dialog, 1, 700, [](HWND window, UINT, UINT_PTR id, DWORD) {
    // Timers repeat, so this one is stopped before the shot to keep it from firing again.
    KillTimer(window, id);
    g_shoot(window);
    // Posted rather than sent, so that this callback returns before the dialog starts to close.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
}

// Minimal procedure for a dialog shown without its real one: OK or Cancel ends it with the
// button's id. TRUE is returned for WM_INITDIALOG alone, which leaves the first focus and the
// other messages to the system.
INT_PTR CALLBACK EndOnButton(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
  }
  return message == WM_INITDIALOG;
}

// The Barcode page with the definition of each panel's kind chosen.
bool ShootBarcodePanels(SheetHost& sheet, const std::wstring& folder) {
  constexpr int kBarcodePage = 3, kList = 72;
  sheet.Select(kBarcodePage);
  HWND page = sheet.Page();
  bool ok = true;
  for (const auto& [name, panel] : {std::pair{L"CODE39", 12}, std::pair{L"QR Code", 13},
                                    std::pair{L"PDF417", 90}, std::pair{L"Data Matrix", 102},
                                    std::pair{L"MaxiCode", 1400}}) {
    const LRESULT at = SendDlgItemMessageW(page, kList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(name));
    SendDlgItemMessageW(page, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // Setting the selection by message raises no notification, so the page is told by hand, with
    // the list as sender, to switch its panel.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, kList)));
    Settle();
    // The shot stands before the && so that a failed file does not stop the remaining panels.
    ok = WriteBitmap(sheet.Window(),
                     folder + L"\\barcode-panel-" + std::to_wstring(panel) + L".bmp") && ok;
  }
  return ok;
}

// Each page of one sheet, then the dialogs `dialogs` opens over it.
bool ShootSheet(const rz::ui::testing::DriverPackage& package, SheetHost::Kind kind,
                const std::wstring& folder, const wchar_t* prefix,
                const std::function<bool(SheetHost&)>& dialogs) {
  SheetHost sheet(package, kind);
  if (!sheet.Window()) return false;
  // Brings the window to the top at the screen corner with its size kept, because whatever covers
  // it would end up in the picture.
  SetWindowPos(sheet.Window(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  bool ok = true;
  for (size_t i = 0; i < sheet.PageCount(); ++i) {
    sheet.Select(static_cast<int>(i));
    Settle();
    ok = WriteBitmap(sheet.Window(), folder + L"\\" + prefix + std::to_wstring(i) + L".bmp") && ok;
  }
  // The dialogs are shot even when a page failed; the failure still shows in the result.
  return dialogs(sheet) && ok;
}

}  // namespace

// Takes the output folder as its argument, which must exist because opening a file does not create
// it. Returns 2 without an argument, 1 if the setup or any picture failed, and 0 otherwise.
int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring folder = argv[1];
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  rz::ui::testing::DriverPackage package(L"RZ240");
  if (!package.Installed()) return 1;
  // Every bar-code kind, so that each panel can be shown.
  constexpr uint32_t kBarcodeKinds = 0x10 | 0x20 | 0x80 | 0x400 | 0x20000;
  if (!rz::ui::testing::WriteCapabilities(package, kBarcodeKinds, kBarcodeKinds)) return 1;
  // Set up before the first sheet opens, so that the answers are in place for its dialogs.
  rz::harness::DialogAnswers dialogs;
  rz::harness::MessageBoxAnswers boxes;  // none is drawn
  bool ok = ShootSheet(package, SheetHost::Kind::Document, folder, L"document-page-",
                       [&](SheetHost& sheet) {
                         sheet.Select(0);
                         bool shot = true;
                         for (const auto& [button, name] :
                              {std::pair{1200, L"dialog-1300"}, std::pair{28, L"dialog-10"}}) {
                           // Queued before the click that opens the dialog. The name is copied
                           // because the shot is taken by a timer, after this function has
                           // returned.
                           dialogs.Queue(0, [&, name = std::wstring(name)](HWND dialog) {
                             ShootLater(dialog, [&, name](HWND shown) {
                               shot = WriteBitmap(shown, folder + L"\\" + name + L".bmp") && shot;
                             });
                           });
                           rz::ui::testing::Click(sheet.Page(), button);
                         }
                         // The user-pattern dialog, as the Operation page opens it.
                         HMODULE resources = LoadLibraryExW(
                             package.PackageFile(L"VELDURES.DLL").c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
                         dialogs.Queue(0, [&](HWND dialog) {
                           ShootLater(dialog, [&](HWND shown) {
                             shot = WriteBitmap(shown, folder + L"\\dialog-107.bmp") && shot;
                           });
                         });
                         // Returns only once the dialog has ended, so its shot must be queued
                         // beforehand, and the resources can be freed right after.
                         DialogBoxParamW(resources, MAKEINTRESOURCEW(107), sheet.Window(),
                                         EndOnButton, 0);
                         FreeLibrary(resources);
                         return ShootBarcodePanels(sheet, folder) && shot;
                       });
  // The second sheet is opened even if the first one failed, as the call stands before the &&.
  ok = ShootSheet(package, SheetHost::Kind::Device, folder, L"device-page-",
                  [](SheetHost&) { return true; }) && ok;
  return ok ? 0 : 1;
}
