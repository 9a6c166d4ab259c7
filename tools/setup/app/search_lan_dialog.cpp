/*
 * Searches the LAN for printers on a worker thread, lists them, and leads to the setup of one
 * chosen printer or of all unregistered ones. StartSearch disables the buttons and starts the
 * worker, which fills the list itself but has message boxes shown by the dialog's thread. Its end
 * is reported by a posted message, and only then does the dialog accept another search. searching_
 * is changed on the dialog's thread alone.
 */
#include "search_lan_dialog.h"

#include <commctrl.h>

#include "device_registry.h"
#include "lan_printer_use.h"
#include "resource.h"
#include "setup_dialog.h"
#include "setup_messages.h"
#include "setup_title.h"

namespace rz::setup {
namespace {

// The worker's request for a message box on the dialog's thread: wParam the icon, lParam the text.
constexpr UINT kTellMessage = WM_APP + 1;
// Its arrival does not mean that the thread has ended: the worker still destroys its LanPrinterUse
// after posting it.
constexpr UINT kSearchEndedMessage = WM_APP + 2;
constexpr char kUnsetting[] = "Unsetting";

}  // namespace

CSearchLan::CSearchLan(SetupContext& context) : ModalDialog(context.instance, IDD_SEARCH_LAN), context_(context) {}

// The worker uses this object's members, so it must have finished before they are destroyed.
CSearchLan::~CSearchLan() { WaitForSearch(); }

void CSearchLan::OnInitDialog() {
  context_.title = SetupTitle("OCX Setup");
  SetWindowTextA(Window(), context_.title.c_str());
  list_.Attach(Item(IDC_LAN_LIST));
  const char* headers[] = {"IP Address", "Ethernet", "Device name"};
  const int extra[] = {80, 100, 130};
  for (int column = 0; column < 3; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    info.fmt = LVCFMT_LEFT;
    info.pszText = const_cast<char*>(headers[column]);
    // Each column is as wide as its header text plus a fixed allowance for the longer cell texts.
    info.cx = static_cast<int>(SendMessageA(list_.Window(), LVM_GETSTRINGWIDTHA, 0,
                                            reinterpret_cast<LPARAM>(headers[column]))) +
              extra[column];
    SendMessageA(list_.Window(), LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&info));
  }
  list_.DeleteAllRows();
  SetWindowLongA(list_.Window(), GWL_STYLE, GetWindowLongA(list_.Window(), GWL_STYLE) | LVS_SHOWSELALWAYS);
  SendMessageA(list_.Window(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  prefix_ = LanNamePrefix(context_.deviceCode);
  std::string explanation = ItemText(IDC_LAN_EXPLANATION);
  const std::size_t at = explanation.find("KM");
  // Only the first "KM" of the resource's text is replaced; a text without it stays as it is.
  if (at != std::string::npos) explanation.replace(at, 2, LanDisplayName(context_.deviceCode));
  SetItemText(IDC_LAN_EXPLANATION, explanation);
}

void CSearchLan::StartSearch() {
  if (searching_) return;
  for (int id : {IDOK, IDC_BATCH_SETTING, IDC_PRINTER_SETTING, IDCANCEL}) Enable(id, false);
  // The previous worker may still be releasing its library after reporting the end. It sends
  // nothing more to this thread by then, so waiting here cannot deadlock.
  WaitForSearch();
  searching_ = true;
  // Created suspended, so worker_ holds the handle before Search begins.
  worker_ = CreateThread(nullptr, 0, &CSearchLan::SearchThread, this, CREATE_SUSPENDED, nullptr);
  if (worker_ == nullptr) {
    searching_ = false;
    // No worker means no end message, so the buttons are enabled here.
    Enable(IDOK, true);
    Enable(IDCANCEL, true);
    return;
  }
  ResumeThread(worker_);
}

DWORD WINAPI CSearchLan::SearchThread(void* self) {
  static_cast<CSearchLan*>(self)->Search();
  return 0;
}

void CSearchLan::Search() {
  // These calls reach the controls as messages to the dialog's thread, which must therefore keep
  // handling messages and not wait for the worker while a search runs.
  SetItemText(IDC_CHOSEN_ADDRESS, "");
  list_.DeleteAllRows();
  LanPrinterUse lan(*context_.clock);
  if (!lan.Start()) {
    Tell(kDllReadFailed, MB_ICONEXCLAMATION);
    EnableAfterSearch();
    return;
  }
  std::vector<FoundPrinter> printers;
  switch (lan.Search(printers)) {
    // Ends without a message box, unlike a failed search.
    case LanPrinterUse::SearchResult::kNotOpened: break;
    case LanPrinterUse::SearchResult::kFailed: Tell(kDetectFailed, MB_ICONEXCLAMATION); break;
    case LanPrinterUse::SearchResult::kSearched:
      ListFoundPrinters(printers);
      if (printers.empty()) Tell(kPrinterNotFound, MB_ICONINFORMATION);
      else Enable(IDC_BATCH_SETTING, true);
      break;
  }
  EnableAfterSearch();
  // The library is cleaned up and freed as `lan` ends.
}

void CSearchLan::ListFoundPrinters(const std::vector<FoundPrinter>& printers) {
  // Rebuilt by each search that gets this far, so it matches the rows listed below, even when
  // there are none.
  context_.unregisteredLanAddresses.Clear();
  for (std::size_t i = 0; i < printers.size(); ++i) {
    const int row = list_.InsertRow(static_cast<int>(i), printers[i].address);
    list_.SetCell(row, 1, printers[i].ethernet);
    const std::string name = DeviceNameOf(printers[i].address);
    if (PrinterKeyExists(name)) {
      list_.SetCell(row, 2, name);
    } else {
      context_.unregisteredLanAddresses.Add(printers[i].address);
      list_.SetCell(row, 2, kUnsetting);
    }
  }
}

void CSearchLan::Tell(const char* text, UINT icon) const {
  // Sent, not posted: the worker pauses until the user has closed the box, and the text pointer
  // stays valid meanwhile.
  SendMessageA(Window(), kTellMessage, icon, reinterpret_cast<LPARAM>(text));
}

// Posted, not done here: a click taken while the worker waited on the dialog's thread could
// otherwise start a new search that waits for this worker.
void CSearchLan::EnableAfterSearch() { PostMessageA(Window(), kSearchEndedMessage, 0, 0); }

void CSearchLan::WaitForSearch() {
  if (worker_ == nullptr) return;
  WaitForSingleObject(worker_, INFINITE);
  CloseHandle(worker_);
  worker_ = nullptr;
}

bool CSearchLan::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSearchEndedMessage) {
    searching_ = false;
    Enable(IDOK, true);
    Enable(IDCANCEL, true);
    return true;
  }
  if (message == kTellMessage) {
    Message(reinterpret_cast<const char*>(lParam), context_.title, static_cast<UINT>(wParam));
    return true;
  }
  if (message == WM_DRAWITEM && wParam == IDC_LAN_LIST) {
    list_.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return true;
  }
  return false;
}

bool CSearchLan::OnNotify(NMHDR* header) {
  if (header->idFrom != IDC_LAN_LIST) return false;
  const bool rowChoice = header->code == NM_CLICK || header->code == NM_DBLCLK;
  // The rows are being filled while a search runs.
  if (rowChoice && searching_) return false;
  switch (header->code) {
    case NM_CLICK: OnRowChosen(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem); break;
    case NM_DBLCLK:
      OnRowChosen(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
      // A double click beside the rows has cleared the address, and then no dialog opens.
      if (!ItemText(IDC_CHOSEN_ADDRESS).empty()) OnPrinterSetting();
      break;
    case NM_SETFOCUS:
    case NM_KILLFOCUS: list_.OnFocusChange(); break;
    case LVN_COLUMNCLICK: list_.OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem); break;
    default: break;
  }
  return false;
}

void CSearchLan::OnRowChosen(int row) {
  // The row is -1 when the click hit no item; that clears the address and disables the setting
  // button.
  SetItemText(IDC_CHOSEN_ADDRESS, row >= 0 ? list_.Cell(row, 0) : "");
  Enable(IDC_PRINTER_SETTING, !ItemText(IDC_CHOSEN_ADDRESS).empty());
}

void CSearchLan::OnPrinterSetting() {
  const std::string address = ItemText(IDC_CHOSEN_ADDRESS);
  if (address.empty()) return;
  RunMainDialog(address);
}

void CSearchLan::OnBatchSetting() {
  if (Message(kBatchQuestion, context_.title, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  // Some printers may have been registered before the failure, so the names are refreshed in that
  // case too.
  if (!RegisterUnsetPrinters()) {
    Message(kSetupFailure, context_.title, MB_ICONEXCLAMATION);
    RefreshDeviceNames();
    return;
  }
  RunMainDialog("");
}

bool CSearchLan::RegisterUnsetPrinters() {
  CDeviceEntry model;
  // The settings read under "DEF" are the template; each new entry is a copy in which only the IP
  // address is changed.
  ReadDeviceEntry(DeviceNameOf("DEF"), "", model);
  bool written = true;
  for (int row = 0; row < list_.RowCount(); ++row) {
    const std::string address = list_.Cell(row, 0);
    const std::string name = DeviceNameOf(address);
    // Printers that are already registered keep their settings.
    if (PrinterKeyExists(name)) continue;
    CDeviceEntry entry = model;
    entry[kIPAddress] = address;
    if (WriteDeviceEntry(entry, context_.deviceCode, name, "", "")) list_.SetCell(row, 2, name);
    else written = false;
  }
  return written;
}

void CSearchLan::RunMainDialog(const std::string& lanAddress) {
  // Must be set before the dialog runs, as the context is how the address reaches it; the batch
  // path passes an empty one.
  context_.chosenLanAddress = lanAddress;
  CQRNPrinterSetupDlg setup(context_);
  if (setup.DoModal(Window()) == IDOK) {
    // After OK the list is emptied, so another search is needed to choose a printer again.
    Enable(IDC_PRINTER_SETTING, false);
    Enable(IDC_BATCH_SETTING, false);
    list_.DeleteAllRows();
    SetItemText(IDC_CHOSEN_ADDRESS, "");
  }
  context_.title = SetupTitle("OCX Setup");
  // Matters when the dialog was left without OK: the rows are still there, and a printer may have
  // been registered meanwhile.
  RefreshDeviceNames();
}

void CSearchLan::RefreshDeviceNames() const {
  for (int row = 0; row < list_.RowCount(); ++row) {
    const std::string name = DeviceNameOf(list_.Cell(row, 0));
    if (PrinterKeyExists(name)) list_.SetCell(row, 2, name);
  }
}

void CSearchLan::OnExit() {
  // The close box still arrives here while the Cancel button is disabled, so a running search has
  // to be tested for.
  if (searching_) return;
  if (Message(kSettingEnded, context_.title, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) End(IDCANCEL);
}

void CSearchLan::OnCommand(int id, int) {
  switch (id) {
    // IDOK starts a search here and does not close the dialog.
    case IDOK: StartSearch(); break;
    case IDCANCEL: OnExit(); break;
    case IDC_PRINTER_SETTING: OnPrinterSetting(); break;
    case IDC_BATCH_SETTING: OnBatchSetting(); break;
    default: break;
  }
}

}  // namespace rz::setup
