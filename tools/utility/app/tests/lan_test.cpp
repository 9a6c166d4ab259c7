/*
 * Drives the utility's windows against three simulated LAN printers and checks which of them
 * received which bytes. The fixture starts the simulators, gives each a route with its own address
 * and writes those addresses to the INI before the utility runs. Tests clear the recorded bytes,
 * click, then wait for expected bytes or look once, with a wait of 0, for bytes that must be
 * absent. The message boxes recorded by the run show what the user was asked or told. Some tests
 * switch a printer off to show where a run over the list stops.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <winsock2.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "file_dialog.h"
#include "lan_route.h"
#include "logo_page_ids.h"
#include "opos/translate/tests/test_bmp.h"
#include "resource_ids.h"
#include "simulator_process.h"
#include "utility_run.h"
#include "wait_until.h"

namespace rz::utility {
namespace {

// Reads the first column, since the zeroed item has subitem 0. Texts are cut at 63 characters.
std::vector<std::wstring> Rows(HWND list) {
  std::vector<std::wstring> rows;
  for (int i = 0; i < ListView_GetItemCount(list); ++i) {
    wchar_t text[64] = {};
    LVITEMW item{};
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
    rows.emplace_back(text);
  }
  return rows;
}

// Bytes to a printer's own TCP port, as another host would send them.
bool SendRaw(unsigned short port, const std::string& bytes) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  // send may take only part of the data, so the loop goes on from what was sent. A failed connect
  // skips it, and a failed send ends it with ok false.
  for (size_t sent = 0; ok && sent < bytes.size();) {
    const int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    ok = n > 0;
    sent += ok ? static_cast<size_t>(n) : 0;
  }
  closesocket(s);
  return ok;
}

// The NV graphics definition of an 8 x 8 one-colour logo.
std::string TinyLogoDefinition(uint8_t k1, uint8_t k2) {
  // The length 19, low byte first, counts the 11 parameter bytes after it and 8 image bytes, one
  // for each row of 8 dots.
  return ByteText({0x1D, 0x28, 0x4C, 19, 0, 0x30, 0x43, 0x30, k1, k2, 1, 8, 0, 8, 0, 0x31}) + std::string(8, '\xFF');
}

// The second byte differs from TinyLogoDefinition, so logos planted with SendRaw do not look like
// a registration by the utility.
const std::string kDefineCommand = ByteText({0x1D, 0x38, 0x4C});
std::string PrintCommand(uint16_t key) {
  // The key goes low byte first: 0x4241 becomes 0x41, 0x42. The announced length is 6 but only 4
  // bytes follow, so this is the start of a command to search for, not a whole one.
  return ByteText({0x1D, 0x28, 0x4C, 6, 0, 0x30, 0x45, key & 0xFF, key >> 8});
}

// Three LAN printers in the utility's list, the first one chosen.
class UtilityLanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      harness::SimulatorProcess::Options options;
      options.interfaceKind = "lan";
      options.extraArgs = {"--tcp", "0", "--asb", "off"};
      ASSERT_TRUE(sims[i].Start(options)) << sims[i].Error();
      // The route needs the control port, which exists only once the simulator has started.
      routes[i] = std::make_unique<harness::LanRoute>(sims[i].ControlPort(), i);
      ASSERT_TRUE(routes[i]->IsValid());
      addresses[i] = std::wstring(routes[i]->Address().begin(), routes[i]->Address().end());
    }
    run.SetIni(L"PORT", L"PORTNAME", L"LAN");
    run.SetIni(L"IPADDRESSLIST", L"CNT", L"3");
    for (int i = 0; i < 3; ++i) {
      // The INI entries count from 1: printer index 0 is IP_ADDRESS001.
      run.SetIni(L"IPADDRESSLIST", (L"IP_ADDRESS00" + std::to_wstring(i + 1)).c_str(), addresses[i]);
      run.SetIni(L"IPADDRESSLIST", (L"MACADDRESS00" + std::to_wstring(i + 1)).c_str(), L"00:00:5E:00:53:0" + std::to_wstring(i));
    }
    run.SetIni(L"LANPORT", L"LAN_NO", addresses[0]);
  }
  void TearDown() override {
    // The utility closes first, while its printers still answer. The file dialog hook may hold a
    // pointer to this fixture and must go before it does. The routes end before the simulators
    // they lead to.
    run.Close();
    SetFileDialogHook({});
    for (auto& route : routes) route.reset();
    for (auto& sim : sims) sim.Stop();
  }
  void WaitUntilReady(int i) {
    // A timeout is not reported here; it shows in the checks that follow.
    harness::WaitUntil([&] { return sims[i].Query("status").find("restarting=0") != std::string::npos; }, 10000);
  }
  // Whether printer i got `bytes`: waiting for them, or (`waitMs` 0) as it stands.
  bool Received(int i, const std::string& bytes, DWORD waitMs = 10000) { return SimulatorGot(sims[i], bytes, waitMs); }
  // Looks for the end of a settings send, so one that was cut short does not count.
  bool SettingsReached(int i, DWORD waitMs = 10000) { return Received(i, kSettingModeEnd, waitMs); }
  // Without this, bytes of an earlier step would satisfy Received or spoil a check that nothing
  // arrived.
  void ClearAll() {
    for (auto& sim : sims) sim.Control("clear");
  }
  // Starts with printer `current` chosen and shows the logo page with a logo file in its list.
  HWND StartOnLogoPage(int current) {
    // Replaces the choice made in SetUp, and has to be written before the utility starts.
    run.SetIni(L"LANPORT", L"LAN_NO", addresses[current]);
    opos::testing::BmpShape shape;
    shape.width = 64;
    shape.height = 16;
    shape.bitCount = 1;
    const auto bytes = opos::testing::MakeBmp(shape);
    logoPath = run.Folder() + L"\\logo.bmp";
    std::ofstream(std::string(logoPath.begin(), logoPath.end()), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Answers the file dialog with the logo's path, so no window waits for a user.
    SetFileDialogHook([this](const FileDialogRequest&) -> std::optional<std::wstring> { return logoPath; });
    run.Start();
    // Callers must check for nullptr before they use the page.
    if (!run.WaitForMainWindow() || !run.WaitForConnected()) return nullptr;
    run.Click(run.PageWith(IDC_LOGO_BUTTON), IDC_LOGO_BUTTON);
    HWND logo = run.PageWith(IDC_LOGO_REGISTER);
    if (logo) run.Click(logo, IDC_LOGO_ADD_FILE);
    return logo;
  }
  void PowerOff(int i) { ASSERT_EQ(sims[i].Control("power off").substr(0, 2), "OK"); }
  void PowerOn(int i) {
    // A failed ASSERT leaves only this helper; the test is marked as failed but its body goes on.
    ASSERT_EQ(sims[i].Control("power on").substr(0, 2), "OK");
    WaitUntilReady(i);
  }

  // Members are destroyed in reverse order: the run, then the routes, then the simulators.
  harness::SimulatorProcess sims[3];
  std::unique_ptr<harness::LanRoute> routes[3];
  std::wstring addresses[3];
  std::wstring logoPath;
  UtilityRun run;
};

TEST_F(UtilityLanTest, SendGoesToEveryPrinterStopsAtAFailureAndGetRefreshesTheScreen) {
  run.Start();
  ASSERT_TRUE(run.WaitForMainWindow());
  ASSERT_TRUE(run.WaitForConnected()) << "the start-up check found printer 1";
  EXPECT_EQ(run.PortDialog(), nullptr);
  HWND main = run.PageWith(IDC_PORT_NAME);
  EXPECT_EQ(run.Text(main, IDC_PORT_NAME), L" " + addresses[0]);
  HWND setup = run.PageWith(IDC_SEND);
  HWND interfacePage = run.PageWith(1470);
  EXPECT_FALSE(run.Enabled(interfacePage, 1470)) << "the interface page is off on the LAN";

  HWND print = run.PageWith(1351);
  run.ShowTab(2);
  // Index 3 differs from the 8 that Revert shows, so the checks below can tell the screen's own
  // values from those read from printer 1.
  run.SelectCombo(print, 1351, 3);
  for (auto& sim : sims) sim.Control("clear");
  run.Click(setup, IDC_SEND);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SettingsReached(i)) << "printer " << i + 1;
  // A printer restarts after taking settings, and Get needs printer 1 back.
  for (int i = 0; i < 3; ++i) WaitUntilReady(i);

  // Revert changes only the screen; Get reads printer 1 back into every page.
  run.Click(setup, IDC_REVERT);
  EXPECT_EQ(run.ComboSelection(print, 1351), 8);
  run.Click(setup, IDC_GET);
  EXPECT_EQ(run.ComboSelection(print, 1351), 3);

  // Printer 2 off: the send stops there, printer 3 gets nothing, printer 1 stays chosen.
  ASSERT_EQ(sims[1].Control("power off").substr(0, 2), "OK");
  for (auto& sim : sims) sim.Control("clear");
  run.ClearBoxes();
  run.Click(setup, IDC_SEND);
  EXPECT_TRUE(SettingsReached(0));
  // Looks once without waiting.
  EXPECT_FALSE(SettingsReached(2, 0));
  EXPECT_EQ(run.Boxes().size(), 2u) << "the question and one error";
  WaitUntilReady(0);
  run.ClearBoxes();
  run.Click(setup, IDC_GET);
  EXPECT_EQ(run.Boxes().size(), 1u) << "only the question: Get read printer 1";
}

TEST_F(UtilityLanTest, PortDialogSearchesAddsAndDeletesLanPrinters) {
  run.Start();
  ASSERT_TRUE(run.WaitForMainWindow());
  ASSERT_TRUE(run.WaitForConnected());
  run.PostClick(run.PageWith(IDC_PORT_BUTTON), IDC_PORT_BUTTON);
  HWND port = run.WaitForPortDialog();
  ASSERT_TRUE(port);
  HWND list = GetDlgItem(port, IDC_LAN_LIST);
  EXPECT_TRUE(IsWindowVisible(list)) << "an INI naming LAN opens the LAN controls";
  EXPECT_EQ(ListView_GetItemCount(list), 3);

  // Deleting asks about the row being deleted.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  // Row 1 is not the chosen printer, so its address in the question proves that the selected row
  // is meant.
  ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  run.ClearBoxes();
  // The answer must be queued before the click that brings up the question.
  run.QueueAnswer(IDOK);
  run.Click(port, IDC_LAN_DELETE);
  ASSERT_EQ(run.Boxes().size(), 1u);
  EXPECT_NE(run.Boxes()[0].find(L"IP Address:\t" + addresses[1]), std::wstring::npos);
  EXPECT_EQ(ListView_GetItemCount(list), 2);

  // The search finds the deleted printer again (and lists none twice).
  run.ClearBoxes();
  run.Click(port, IDC_LAN_SEARCH);
  const std::vector<std::wstring> rows = Rows(list);
  // Exactly 1 covers both cases: 0 would be a printer not found, 2 a duplicate.
  for (const std::wstring& address : addresses) EXPECT_EQ(std::count(rows.begin(), rows.end(), address), 1);

  // A click on the address column sorts the list ascending, a second one descending.
  for (bool descending : {false, true}) {
    NMLISTVIEW click{};
    click.hdr = {list, IDC_LAN_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iSubItem = 0;
    SendMessageW(port, WM_NOTIFY, IDC_LAN_LIST, reinterpret_cast<LPARAM>(&click));
    const std::vector<std::wstring> sorted = Rows(list);
    // Descending is checked as ascending from the back. Rows are compared as text.
    EXPECT_TRUE(descending ? std::is_sorted(sorted.rbegin(), sorted.rend()) : std::is_sorted(sorted.begin(), sorted.end()));
  }

  // A typed address ending in 0 is refused before anything is sent; a listed one too.
  SendDlgItemMessageW(port, IDC_IP_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 0));
  run.ClearBoxes();
  run.Click(port, IDC_LAN_ADD);
  EXPECT_TRUE(run.BoxSaid(L"invalid value"));
  const std::string first(addresses[0].begin(), addresses[0].end());
  unsigned a = 0, b = 0, c = 0, d = 0;
  // The address control takes a packed number, so the text is split into its four parts.
  ASSERT_EQ(sscanf(first.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4);
  SendDlgItemMessageW(port, IDC_IP_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
  run.ClearBoxes();
  run.Click(port, IDC_LAN_ADD);
  EXPECT_TRUE(run.BoxSaid(L"The same IP address is already in use.")) << ::testing::PrintToString(run.Boxes());

  run.ClearBoxes();
  run.Click(port, IDC_PORT_CANCEL);
  EXPECT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 10000));
  EXPECT_TRUE(run.Boxes().empty()) << "Cancel after the first start asks nothing";
}

// Register serves the other printers first and the chosen one last; Print goes in list order.
TEST_F(UtilityLanTest, LogoRunsServeThePrintersInTheirOrder) {
  // With index 1 chosen, Register should go to printers 1, 3 and then 2, and Print to 1, 2, 3.
  HWND logo = StartOnLogoPage(1);
  ASSERT_TRUE(logo);
  ASSERT_TRUE(run.Enabled(logo, IDC_LOGO_REGISTER));

  // Printer 3 off: printer 1 got the logo, the chosen printer 2 (last) nothing.
  PowerOff(2);
  ClearAll();
  run.ClearBoxes();
  run.Click(logo, IDC_LOGO_REGISTER);
  EXPECT_TRUE(Received(0, kDefineCommand));
  // Printer 3 fails before the chosen printer has its turn.
  EXPECT_FALSE(Received(1, kDefineCommand, 0));
  EXPECT_FALSE(run.BoxSaid(L"has finished successfully"));
  PowerOn(2);

  ClearAll();
  run.ClearBoxes();
  run.Click(logo, IDC_LOGO_REGISTER);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Received(i, kDefineCommand)) << "printer " << i + 1;
  EXPECT_TRUE(run.BoxSaid(L"Registration of the logo to the printer has finished successfully."));
  ASSERT_TRUE(run.Enabled(logo, IDC_LOGO_PRINT));

  // The chosen printer 2 off: printer 1 printed, printer 3 was not reached.
  PowerOff(1);
  ClearAll();
  run.Click(logo, IDC_LOGO_PRINT);
  // 0x2020 is the key under which the logo registered above is printed.
  EXPECT_TRUE(Received(0, PrintCommand(0x2020)));
  EXPECT_FALSE(Received(2, PrintCommand(0x2020), 0));
  PowerOn(1);
  for (int i = 0; i < 3; ++i) WaitUntilReady(i);

  // Print All reads each printer's own logos and prints them.
  ASSERT_TRUE(SendRaw(static_cast<unsigned short>(std::stoi(sims[2].Query("tcp-port"))), TinyLogoDefinition(0x41, 0x42)));
  ClearAll();
  run.ClearBoxes();
  run.Click(logo, IDC_LOGO_PRINT_ALL);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Received(i, PrintCommand(0x2020))) << "printer " << i + 1;
  EXPECT_TRUE(Received(2, PrintCommand(0x4241)));
  EXPECT_FALSE(Received(0, PrintCommand(0x4241), 0));
  EXPECT_EQ(run.Boxes().size(), 1u) << "only the question";
}

TEST_F(UtilityLanTest, RegisterIsRefusedOnAPrinterHolding255Logos) {
  sims[0].Query("nv-capacity 1000000");
  std::string definitions;
  // Gives 255 different keys: i = 89 is 0x21 0x7A, i = 90 starts again at 0x22 0x21, and i = 254
  // ends at 0x23 0x6B.
  for (int i = 0; i < 255; ++i) definitions += TinyLogoDefinition(static_cast<uint8_t>(0x21 + i / 90), static_cast<uint8_t>(0x21 + i % 90));
  ASSERT_TRUE(SendRaw(static_cast<unsigned short>(std::stoi(sims[0].Query("tcp-port"))), definitions));
  // The definitions must have been taken in before the utility starts and lists the logos. The
  // size check keeps stoi away from an empty answer.
  ASSERT_TRUE(harness::WaitUntil([&] { return sims[0].Query("commands").size() && std::stoi(sims[0].Query("commands")) >= 255; }, 10000));
  HWND logo = StartOnLogoPage(0);
  ASSERT_TRUE(logo);
  HWND registered = GetDlgItem(logo, IDC_LOGO_REGISTERED_LIST);
  EXPECT_EQ(ListView_GetItemCount(registered), 255);
  ClearAll();
  run.ClearBoxes();
  run.Click(logo, IDC_LOGO_REGISTER);
  ASSERT_EQ(run.Boxes().size(), 1u) << "no question before the refusal";
  EXPECT_TRUE(run.BoxSaid(L"There are more than 255 keycodes."));
  // The refusal has to come before a definition goes out to one of the three printers.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Received(i, kDefineCommand, 0));
}

}  // namespace
}  // namespace rz::utility
