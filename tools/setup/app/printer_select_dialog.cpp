/*
 * Offers the installed models and interfaces as radios and combines the chosen pair into the
 * device code kept in the shared context. That code selects the next dialog, and the selection is
 * hidden while it runs. The LAN search ends the selection whatever its result, while a main setup
 * that does not return IDOK brings it back.
 */
#include "printer_select_dialog.h"

#include <array>

#include "device_registry.h"
#include "resource.h"
#include "search_lan_dialog.h"
#include "setup_dialog.h"
#include "setup_messages.h"
#include "setup_title.h"

namespace rz::setup {
namespace {

// The radio of each model, by model number.
constexpr std::array<int, kModelCount> kModelRadios = {IDC_MODEL_KM730,    IDC_MODEL_KM520, IDC_MODEL_KM420,
                                                       IDC_MODEL_KM66D,    IDC_MODEL_QVLMT881,
                                                       IDC_MODEL_QVLMT882, IDC_MODEL_RZ240, IDC_MODEL_KM735,
                                                       IDC_MODEL_KM738};
// Indexed by the Interface value. OnOK casts the index back to the enum, so the order must match
// it.
constexpr std::array<int, kInterfaceCount> kInterfaceRadios = {IDC_IF_USB, IDC_IF_SERIAL, IDC_IF_PARALLEL,
                                                               IDC_IF_LAN};
// The four places of each row: those of KM-730, KM-520, KM-420 and KM-66D.
constexpr std::array<int, 4> kModelPlaces = {IDC_MODEL_KM730, IDC_MODEL_KM520, IDC_MODEL_KM420, IDC_MODEL_KM66D};

}  // namespace

CPrinterSelect::CPrinterSelect(SetupContext& context)
    : ModalDialog(context.instance, IDD_PRINTER_SELECT), context_(context) {}

void CPrinterSelect::OnInitDialog() {
  context_.title = SetupTitle("POS Printer Select");
  SetWindowTextA(Window(), context_.title.c_str());
  SetItemText(IDC_MODEL_KM730, "KM-730");
  SetItemText(IDC_MODEL_KM66D, "KM-66D");
  SetItemText(IDC_MODEL_RZ240, "RZ240");
  SetItemText(IDC_MODEL_KM738, "KM-738");
  const auto names = context_.printerNames();
  // When the printer names cannot be had, the scan runs on an empty list.
  const InstalledModels found = ScanInstalledModels(names.value_or(std::vector<std::string>{}));
  models_ = PlacedModels(found);
  interfaces_ = PlacedInterfaces(found);
  // PlaceRadios takes the first element of both lists, so an empty one has to end the dialog here.
  if (models_.empty() || interfaces_.empty()) {
    Message(kOcxNotInstalled, context_.title, MB_ICONQUESTION);
    End(IDCANCEL);
    return;
  }
  PlaceRadios();
  // With a single pair there is nothing to choose, so OK is issued for the user. It is posted so
  // that the next dialog opens after WM_INITDIALOG has returned, not inside it.
  if (models_.size() == 1 && interfaces_.size() == 1) PostMessageA(Window(), WM_COMMAND, IDOK, 0);
}

void CPrinterSelect::PlaceRadios() {
  RECT first, second, row2;
  auto place = [&](int id, RECT* r) {
    GetWindowRect(Item(id), r);
    // Two points convert the whole rectangle from screen to client coordinates, which positioning
    // a child control requires.
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(r), 2);
  };
  // The places are measured before arrange moves these same controls.
  place(kModelPlaces[0], &first);
  place(kModelPlaces[1], &second);
  place(IDC_IF_USB, &row2);
  // With places at 20 and 110 the step is 90, so a fifth radio lands at 20 + 4 * 90 = 380.
  const int step = second.left - first.left;
  // Radios beyond four continue at the row's spacing; the dialog widens to hold them.
  auto arrange = [&](const std::vector<int>& shown, const std::vector<int>& all, int top) {
    for (int id : all) Show(id, false);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      SetWindowPos(Item(shown[i]), nullptr, first.left + static_cast<int>(i) * step, top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      Show(shown[i], true);
    }
  };
  std::vector<int> modelIds, interfaceIds;
  for (Model m : models_) modelIds.push_back(kModelRadios[static_cast<int>(m)]);
  for (Interface i : interfaces_) interfaceIds.push_back(kInterfaceRadios[static_cast<int>(i)]);
  std::vector<int> allModels(kModelRadios.begin(), kModelRadios.end());
  // The spare radio belongs to no model number, but is hidden and unchecked with the others.
  allModels.push_back(IDC_MODEL_SPARE);
  arrange(modelIds, allModels, first.top);
  arrange(interfaceIds, {kInterfaceRadios.begin(), kInterfaceRadios.end()}, row2.top);
  // The code chosen before is checked again; else the first placed radio of each row.
  const int wantedModel = kModelRadios[static_cast<int>(ModelOf(context_.deviceCode))];
  const int wantedInterface = kInterfaceRadios[static_cast<int>(InterfaceOf(context_.deviceCode))];
  const bool modelShown = std::find(modelIds.begin(), modelIds.end(), wantedModel) != modelIds.end();
  const bool interfaceShown = std::find(interfaceIds.begin(), interfaceIds.end(), wantedInterface) != interfaceIds.end();
  // CheckDlgButton does not clear the rest of a group as a click on an automatic radio does, and
  // OnOK would take the last checked one.
  for (int id : allModels) CheckDlgButton(Window(), id, BST_UNCHECKED);
  for (int id : kInterfaceRadios) CheckDlgButton(Window(), id, BST_UNCHECKED);
  CheckDlgButton(Window(), modelShown ? wantedModel : modelIds.front(), BST_CHECKED);
  CheckDlgButton(Window(), interfaceShown ? wantedInterface : interfaceIds.front(), BST_CHECKED);
  // One step past the start of the last radio: five radios from 20 at a step of 90 give 470.
  const int right = first.left + static_cast<int>(std::max(modelIds.size(), interfaceIds.size())) * step;
  RECT client;
  GetClientRect(Window(), &client);
  if (right > client.right) {
    RECT window;
    GetWindowRect(Window(), &window);
    // Adds the missing client width to the window width, plus a right margin equal to the left
    // one. A window of 400 with a client area of 384 and right at 470 becomes 400 + 470 - 384 + 20
    // = 506.
    SetWindowPos(Window(), nullptr, 0, 0, window.right - window.left + right - client.right + first.left,
                 window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CPrinterSelect::OnOK() {
  int model = 0, iface = 0;
  for (int m = 0; m < kModelCount; ++m) {
    if (Checked(kModelRadios[m])) model = m;
  }
  for (int i = 0; i < kInterfaceCount; ++i) {
    if (Checked(kInterfaceRadios[i])) iface = i;
  }
  context_.deviceCode = MakeDeviceCode(static_cast<Model>(model), static_cast<Interface>(iface));
  ShowWindow(Window(), SW_HIDE);
  if (InterfaceOf(context_.deviceCode) == Interface::Lan) {
    CSearchLan search(context_);
    search.DoModal(Window());
    End(IDOK);
    return;
  }
  CQRNPrinterSetupDlg setup(context_);
  if (setup.DoModal(Window()) == IDOK) {
    End(IDOK);
    return;
  }
  // The title is shared through the context and other dialogs replace it, so it is set again
  // before the selection reappears.
  context_.title = SetupTitle("POS Printer Select");
  ShowWindow(Window(), SW_SHOW);
}

void CPrinterSelect::OnCommand(int id, int) {
  if (id == IDOK) OnOK();
  if (id == IDC_EXIT || id == IDCANCEL) End(IDCANCEL);
}

}  // namespace rz::setup
