// The test page (dialog 111): head pattern, buzzer, cutter and drawer checks.
#include <windows.h>

#include "resource_ids.h"
#include "test_commands.h"
#include "utility_app.h"
#include "wide_text.h"

namespace rz::utility {
namespace {

// Lets the user start single printer tests: a button click picks the test, its command bytes are
// built and sent, and a nonzero result is shown as a warning once the wait cursor is gone. The
// drawer is read from the radio buttons at the moment of sending. The dialog procedure stores the
// page in u.testPage first, because SetTestPageTexts writes to that handle and not to a parameter.
void RunTest(Utility& u, HWND page, PrinterTest test) {
  WaitCursor();
  const Bytes command = PrinterTestCommand(test, u.switches.errorAuto, IsDlgButtonChecked(page, IDC_DRAWER1) == BST_CHECKED);
  const int result = u.exchanges->SendToPrinter(14, command);
  ArrowCursor();
  if (result != 0) u.Show(kWarningStyle, L"", result, u.mainWindow);
}

}  // namespace

void SetTestPageTexts(Utility& u) {
  const std::pair<int, std::u16string_view> texts[] = {
      {IDC_TEST_TITLE, u"LABEL01"}, {IDC_HEAD_TEXT, u"LABEL02"},     {IDC_HEAD_TEST, u"BUTTUN01"},
      {IDC_BUZZER_TEXT, u"LABEL03"}, {IDC_BUZZER_TEST, u"BUTTUN02"}, {IDC_CUTTER_TEXT, u"LABEL04"},
      {IDC_CUTTER_TEST, u"BUTTUN03"}, {IDC_DRAWER_TEST, u"BUTTUN04"}, {IDC_DRAWER_TEXT, u"LABEL05"},
      {IDC_DRAWER1, u"BUTTUN05"},   {IDC_DRAWER2, u"BUTTUN06"}};
  for (const auto& [id, key] : texts) SetDlgItemTextW(u.testPage, id, Wide(u.Text(u"TestPrintDlg", key)).c_str());
  // Setting the texts again also puts the choice back to drawer 1.
  CheckRadioButton(u.testPage, IDC_DRAWER1, IDC_DRAWER2, IDC_DRAWER1);
}

INT_PTR CALLBACK TestPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  Utility& u = App();
  switch (message) {
    case WM_INITDIALOG:
      // Must come before SetTestPageTexts, which uses this handle.
      u.testPage = page;
      SetUiFont(page, u.uiFont);
      for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) SetUiFont(child, u.uiFont);
      SetTestPageTexts(u);
      SendDlgItemMessageW(page, IDC_TEST_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, MAKEINTRESOURCEW(32516))), 0);
      ShowWindow(GetDlgItem(page, IDC_TEST_ICON), SW_HIDE);
      ShowWindow(GetDlgItem(page, IDC_TEST_STATUS), SW_HIDE);
      UpdateWindow(page);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_HEAD_TEST: RunTest(u, page, PrinterTest::HeadPattern); return TRUE;
        case IDC_BUZZER_TEST: RunTest(u, page, PrinterTest::Buzzer); return TRUE;
        case IDC_CUTTER_TEST: RunTest(u, page, PrinterTest::Cutter); return TRUE;
        case IDC_DRAWER_TEST: RunTest(u, page, PrinterTest::Drawer); return TRUE;
        default: return FALSE;
      }
    case WM_SETCURSOR:
      // The high word is the mouse message behind the cursor request, so a press on the page
      // brings the main window forward. A dialog procedure hands back its result through
      // DWLP_MSGRESULT; TRUE ends the cursor handling.
      if (HIWORD(lParam) == WM_LBUTTONDOWN) {
        BringMainForward(u);
        UpdateWindow(u.mainWindow);
        SetWindowLongPtrW(page, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_SETREDRAW:
      // Returning TRUE keeps the default handling from changing the redraw state.
      UpdateWindow(page);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace rz::utility
