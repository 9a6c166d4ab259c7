#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "lan_route.h"
#include "resource_ids.h"
#include "simulator_process.h"
#include "utility_run.h"
#include "wait_until.h"

namespace rz::utility {
namespace {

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

// Three LAN printers in the utility's list, the first one chosen.
class UtilityLanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      harness::SimulatorProcess::Options options;
      options.interfaceKind = "lan";
      options.extraArgs = {"--tcp", "0", "--asb", "off"};
      ASSERT_TRUE(sims[i].Start(options)) << sims[i].Error();
      routes[i] = std::make_unique<harness::LanRoute>(sims[i].ControlPort(), i);
      ASSERT_TRUE(routes[i]->IsValid());
      addresses[i] = std::wstring(routes[i]->Address().begin(), routes[i]->Address().end());
    }
    run.SetIni(L"PORT", L"PORTNAME", L"LAN");
    run.SetIni(L"IPADDRESSLIST", L"CNT", L"3");
    for (int i = 0; i < 3; ++i) {
      run.SetIni(L"IPADDRESSLIST", (L"IP_ADDRESS00" + std::to_wstring(i + 1)).c_str(), addresses[i]);
      run.SetIni(L"IPADDRESSLIST", (L"MACADDRESS00" + std::to_wstring(i + 1)).c_str(), L"00:00:5E:00:53:0" + std::to_wstring(i));
    }
    run.SetIni(L"LANPORT", L"LAN_NO", addresses[0]);
  }
  void TearDown() override {
    run.Close();
    for (auto& route : routes) route.reset();
    for (auto& sim : sims) sim.Stop();
  }
  void WaitUntilReady(int i) {
    harness::WaitUntil([&] { return sims[i].Query("status").find("restarting=0") != std::string::npos; }, 10000);
  }
  bool SettingsReached(int i) { return sims[i].ReceivedBytes().find("\x1D(E") != std::string::npos; }

  harness::SimulatorProcess sims[3];
  std::unique_ptr<harness::LanRoute> routes[3];
  std::wstring addresses[3];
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
  run.SelectCombo(print, 1351, 3);
  for (auto& sim : sims) sim.Control("clear");
  run.Click(setup, IDC_SEND);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(SettingsReached(i)) << "printer " << i + 1;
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
  EXPECT_FALSE(SettingsReached(2));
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
  ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  run.ClearBoxes();
  run.QueueAnswer(IDOK);
  run.Click(port, IDC_LAN_DELETE);
  ASSERT_EQ(run.Boxes().size(), 1u);
  EXPECT_NE(run.Boxes()[0].find(L"IP Address:\t" + addresses[1]), std::wstring::npos);
  EXPECT_EQ(ListView_GetItemCount(list), 2);

  // The search finds the deleted printer again (and lists none twice).
  run.ClearBoxes();
  run.Click(port, IDC_LAN_SEARCH);
  const std::vector<std::wstring> rows = Rows(list);
  for (const std::wstring& address : addresses) EXPECT_EQ(std::count(rows.begin(), rows.end(), address), 1);

  // A click on the address column sorts the list ascending, a second one descending.
  for (bool descending : {false, true}) {
    NMLISTVIEW click{};
    click.hdr = {list, IDC_LAN_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iSubItem = 0;
    SendMessageW(port, WM_NOTIFY, IDC_LAN_LIST, reinterpret_cast<LPARAM>(&click));
    const std::vector<std::wstring> sorted = Rows(list);
    EXPECT_TRUE(descending ? std::is_sorted(sorted.rbegin(), sorted.rend()) : std::is_sorted(sorted.begin(), sorted.end()));
  }

  // A typed address ending in 0 is refused before anything is sent; a listed one too.
  SendDlgItemMessageW(port, IDC_IP_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 0, 0));
  run.ClearBoxes();
  run.Click(port, IDC_LAN_ADD);
  EXPECT_TRUE(run.BoxSaid(L"invalid value"));
  const std::string first(addresses[0].begin(), addresses[0].end());
  unsigned a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(sscanf(first.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d), 4);
  SendDlgItemMessageW(port, IDC_IP_ADDRESS, IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
  run.ClearBoxes();
  run.Click(port, IDC_LAN_ADD);
  EXPECT_TRUE(run.BoxSaid(L"The same IP address is already in use."));

  run.ClearBoxes();
  run.Click(port, IDC_PORT_CANCEL);
  EXPECT_TRUE(harness::WaitUntil([&] { return run.PortDialog() == nullptr; }, 10000));
  EXPECT_TRUE(run.Boxes().empty()) << "Cancel after the first start asks nothing";
}

}  // namespace
}  // namespace rz::utility
