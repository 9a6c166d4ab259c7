// The paper layout dialog driven through its controls, alone over USB and from the main dialog
// of a serial KM-66D, with the simulator as the printer and one hook answering the boxes.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device_entries_lock.h"
#include "device_registry.h"
#include "dialog_driving.h"
#include "entry_seeder.h"
#include "lan_route.h"
#include "message_box_answers.h"
#include "paper_layout_dialog.h"
#include "resource.h"
#include "routed_printer.h"
#include "setup_dialog.h"
#include "setup_messages.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "win32/registry.h"
#include "win32/text.h"

namespace rz::setup {
namespace {

using namespace rz::setup::testing;

constexpr DeviceCode kKm66dUsb = MakeDeviceCode(Model::KM66D, Interface::Usb);
constexpr DeviceCode kKm66dSerial = MakeDeviceCode(Model::KM66D, Interface::Serial);
constexpr DeviceCode kKm66dParallel = MakeDeviceCode(Model::KM66D, Interface::Parallel);
constexpr DeviceCode kKm66dLan = MakeDeviceCode(Model::KM66D, Interface::Lan);
constexpr char kLayoutCaption[] = "Paper layout setting";

std::string Bytes(const usersetting::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A dialog run modally on this thread while `drive` acts on it from another.
template <typename Dialog>
INT_PTR RunDriven(Dialog& dialog, const std::function<void(HWND)>& drive) {
  // For a concrete dialog class this template is a better match than the RunDriven of
  // dialog_driving.h, which needs a conversion to ModalDialog&. Nothing here cancels a dialog left
  // open, so each drive has to close it or DoModal does not return.
  std::atomic<bool> done{false};
  std::thread driver([&] {
    harness::WaitUntil([&] { return done || (dialog.Window() && IsWindowVisible(dialog.Window())); });
    if (!done) drive(dialog.Window());
  });
  const INT_PTR result = dialog.DoModal(nullptr);
  done = true;
  driver.join();
  return result;
}

// Holds what the dialogs need around them: the lock on the device entries, the seeded entries, the
// simulated printer, the link to it and the box hook. The order of the members matters: the lock
// is built first and destroyed last, `sim_` refers into `printer_`, and `link_`, which uses the
// seam of `printer_`, goes before it. `link_` stays null until StartPrinter has run, so tests
// without a simulator make their own link.
class PaperLayoutDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
  }
  // FAIL leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test
  // as well.
  void StartPrinter(const std::string& kind) {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = kind;
    if (kind == "usb") options.usbSerialNumber = "7" + rz::testing::UniqueDigits(7);
    // The waits poll the ready line or the USB list through the control channel, a round trip
    // that a loaded machine stretches: a restart of 3 s cannot fall between two polls.
    options.extraArgs = {"--restart-ms", "3000"};
    if (kind == "lan") options.extraArgs = {"--tcp", "0"};
    if (!printer_.Start(options)) FAIL() << printer_.Sim().Error();
    link_ = std::make_unique<SetupPrinterLink>(printer_.Seam(), SystemClock());
  }
  // Reads the registry directly, past the dialog's own entry; "(none)" tells a missing value from
  // an empty one.
  std::string Value(const std::string& name, const char* value) const {
    return win32::ReadStringValue(HKEY_LOCAL_MACHINE, PrinterKeyPath(name), value).value_or("(none)");
  }
  std::vector<std::wstring> BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : answers_.Boxes()) texts.push_back(box.text);
    return texts;
  }

  // The main dialog lists the POSPrinter key.
  harness::DeviceEntriesLock lock_;
  rz::testing::SeededEntries entries_;
  rz::testing::RoutedPrinter printer_;
  harness::SimulatorProcess& sim_ = printer_.Sim();
  std::unique_ptr<SetupPrinterLink> link_;
  harness::MessageBoxAnswers answers_;
};

// Widths are in dots at 8 to the millimetre, the margin in tenths of a millimetre: 464 is 58.0 mm
// of paper, 400 is 50.0 mm of print, 40 is a 4.0 mm left margin, which leaves 58.0 - 50.0 - 4.0 =
// 4.0 mm on the right.
const std::map<std::string, std::string> kKm66dLayout = {
    {"PaperWidth", "464"}, {"RecLineWidth", "400"}, {"LeftMargin", "40"}, {"PaperType", "49"}, {"FuncFontC", "E"}};

// What the main dialog of a KM-66D on USB gives the layout dialog.
PaperLayoutRequest UsbRequest(const std::string& name, const std::string& devicePath) {
  PaperLayoutRequest request;
  ReadDeviceEntry(name, "", request.entry);
  request.code = kKm66dUsb;
  request.target.deviceName = name;
  request.target.usbDevicePath = devicePath;
  return request;
}

// Collects the shown text after each action and compares the whole run at the end. LeaveControl is
// what sets off a correction, so typed text is followed by it wherever a mended value is expected;
// none of these corrections raises a box.
TEST_F(PaperLayoutDialogTest, EditsCorrectStepAndFilterAsTheUserWorksThem) {
  const std::string name = entries_.Seed("KM66DUSB", kKm66dLayout);
  SetupPrinterLink link(ports::Win32Seam(), SystemClock());
  CPaperLayoutDlg dialog(GetModuleHandleA(nullptr), link, "Title", UsbRequest(name, ""));
  std::vector<std::string> seen;
  auto widthAfter = [&](HWND d, const std::function<void()>& act) {
    act();
    seen.push_back(Text(d, IDC_LAYOUT_WIDTH));
  };
  std::string shown, type;
  const INT_PTR result = RunDriven(dialog, [&](HWND d) {
    shown = Text(d, IDC_LAYOUT_WIDTH) + " " + Text(d, IDC_LAYOUT_LEFT) + " " + Text(d, IDC_LAYOUT_RIGHT);
    type = Text(d, IDC_PAPER_TYPE);
    for (const char* typed : {"75.0", "82.0", "20.0"}) {
      widthAfter(d, [&] {
        Type(d, IDC_LAYOUT_WIDTH, typed);
        LeaveControl(d, IDC_LAYOUT_WIDTH);
      });
    }
    Type(d, IDC_LAYOUT_WIDTH, "5a8,.0");  // only digits and the first point stay
    seen.push_back(Text(d, IDC_LAYOUT_WIDTH));
    Type(d, IDC_LAYOUT_WIDTH, "70.0");
    // From 70.0 the width arrow goes to 80.0 and 83.0, then back to 80.0 and 70.0: it moves
    // between set widths, not by a fixed step.
    for (bool up : {true, true, false, false}) widthAfter(d, [&] { ClickSpin(d, IDC_LAYOUT_WIDTH_SPIN, up); });
    Type(d, IDC_LAYOUT_WIDTH, "80.0");
    Type(d, IDC_LAYOUT_LEFT, "40.0");
    Type(d, IDC_LAYOUT_RIGHT, "40.0");
    // Both margins plus 12.0 mm must fit: 40.0 + 40.0 + 12.0 makes the width 92.0.
    widthAfter(d, [&] { LeaveControl(d, IDC_LAYOUT_WIDTH); });
    Type(d, IDC_LAYOUT_WIDTH, "80.0");
    // Leaving the margin instead cuts the margin: 80.0 - 40.0 - 12.0 = 28.0. The arrow below then
    // takes off 0.1, to 27.9.
    LeaveControl(d, IDC_LAYOUT_LEFT);
    seen.push_back(Text(d, IDC_LAYOUT_LEFT));
    ClickSpin(d, IDC_LAYOUT_LEFT_SPIN, false);
    seen.push_back(Text(d, IDC_LAYOUT_LEFT));
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(shown, "58.0 4.0 4.0");
  EXPECT_EQ(type, "Black Mark");
  EXPECT_EQ(seen, (std::vector<std::string>{"80.0", "83.0", "25.4", "58.0", "80.0", "83.0", "80.0", "70.0", "92.0",
                                            "28.0", "27.9"}));
  EXPECT_TRUE(answers_.Boxes().empty());
  EXPECT_EQ(Value(name, "PaperType"), "49") << "Cancel stores nothing";
}

// Runs OK twice in one dialog: a refused one, then one that stores the layout and sends it. The
// result is checked in four places: the boxes, the bytes and commands at the printer, the
// registry, and the dialog's own columns and entry.
TEST_F(PaperLayoutDialogTest, OkOverUsbRefusesAWidthItCannotMendThenStoresAndTeachesTheLayout) {
  ASSERT_NO_FATAL_FAILURE(StartPrinter("usb"));
  link_->SetUsbDeviceId("vid_2b9d&pid_7a08");  // the simulator plays the KM-66D's USB printer
  const auto listed = link_->ListUsbPrinters();
  ASSERT_EQ(listed.size(), 1u);
  const std::string name = entries_.Seed("KM66DUSB", kKm66dLayout);
  PaperLayoutRequest request = UsbRequest(name, listed[0].devicePath);
  request.fontIndex = 1;
  CPaperLayoutDlg dialog(GetModuleHandleA(nullptr), *link_, "Title", request);
  // Drops what the printer has received so far, so that the comparison below holds the traffic of
  // OK alone.
  ASSERT_EQ(sim_.Control("clear"), "OK");
  const INT_PTR result = RunDriven(dialog, [&](HWND d) {
    Select(d, IDC_PAPER_TYPE, "Normal");
    Type(d, IDC_LAYOUT_WIDTH, "80.0");
    Type(d, IDC_LAYOUT_LEFT, "40.0");
    Type(d, IDC_LAYOUT_RIGHT, "40.0");
    Click(d, IDOK);  // corrected to 92.0, 28.0, 28.0: still no paper
    // Whole numbers without a point are taken too: "80" and "3" end as 800 and 30 tenths.
    Type(d, IDC_LAYOUT_WIDTH, "80");
    Type(d, IDC_LAYOUT_LEFT, "3");
    Type(d, IDC_LAYOUT_RIGHT, "3.0");
    Click(d, IDOK);
    if (IsWindowVisible(d)) Click(d, IDCANCEL);  // refused: the dialog stayed open
  });
  ASSERT_EQ(result, IDOK) << ::testing::PrintToString(BoxTexts());
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{win32::AnsiToUtf16(kLayoutIllegal), win32::AnsiToUtf16(kLoadPaper)}));
  EXPECT_EQ(answers_.Boxes()[1].caption, L"Title");

  // In tenths of a millimetre: 80.0 wide, 3.0 on each side. The print width is (80.0 - 6.0) * 8 =
  // 592 dots.
  const LayoutValues values{800, 30, 30};
  EXPECT_EQ(sim_.ReceivedBytes(), Bytes(kResetFrameWithAnswer) + Bytes(LayoutTypeSequence("48")) +
                                      Bytes(LayoutMeasureSequence(values)) + Bytes(LayoutFullSequence("48", values, 592)));
  EXPECT_NE(sim_.RecordedCommands().find("GS ( A fn=48 40"), std::string::npos) << sim_.RecordedCommands();
  // Pins the text of the sequence itself, as the comparison above builds its expected bytes with
  // LayoutFullSequence: 740 is 800 - 30 - 30.
  EXPECT_NE(Bytes(LayoutFullSequence("48", values, 592)).find("48;;;;;;30;740;30;30;;;800;800;;;;"), std::string::npos);
  // 592 dots hold 49, 59 and 74 characters of 12, 10 and 8 dots; PaperWidth is 80 * 8 = 640.
  for (const auto& [value, text] : std::vector<std::pair<const char*, const char*>>{{"RecLineChars", "59"},
                                                                                    {"RecLineCharsList", "49,59,74"},
                                                                                    {"RecLineWidth", "592"},
                                                                                    {"PaperType", "48"},
                                                                                    {"PaperWidth", "640"},
                                                                                    {"LeftMargin", "30"}}) {
    EXPECT_EQ(Value(name, value), text) << value;
  }
  EXPECT_EQ(dialog.Columns().texts[1], "74mm 59column (Font B)");
  EXPECT_EQ(dialog.Entry()[kPaperType], "48");
}

// No simulator runs and the device path is empty, so OK ends in the power message. The dialog
// stays open after it, and it takes the second click to end DoModal.
TEST_F(PaperLayoutDialogTest, UnlistedUsbPrinterKeepsTheDialogOpenWithThePowerMessage) {
  const std::string name = entries_.Seed("KM66DUSB", kKm66dLayout);
  SetupPrinterLink link(ports::Win32Seam(), SystemClock());
  CPaperLayoutDlg dialog(GetModuleHandleA(nullptr), link, "Title", UsbRequest(name, ""));
  const INT_PTR result = RunDriven(dialog, [&](HWND d) {
    Click(d, IDOK);
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{win32::AnsiToUtf16(kPowerMessage)});
  EXPECT_EQ(Value(name, "PaperType"), "49") << "the layout values came first and stay";
}

// The first value is the visibility of the layout button; then come, for an empty and for a typed
// serial number, the enabled states of the layout button and of OK. Both follow the text.
TEST_F(PaperLayoutDialogTest, LayoutSettingOfTheMainDialogNeedsASerialNumberOnUsb) {
  const std::string name = entries_.Seed("KM66DUSB", kKm66dLayout);
  SetupContext context;
  context.instance = GetModuleHandleA(nullptr);
  context.clock = &SystemClock();
  context.seam = &ports::Win32Seam();
  context.deviceCode = kKm66dUsb;
  CQRNPrinterSetupDlg dialog(context);
  std::vector<bool> enabled;
  RunDriven(dialog, [&](HWND d) {
    Select(d, IDC_DEVICE_NAME, name);
    enabled.push_back(IsWindowVisible(GetDlgItem(d, IDC_LAYOUT_SETTING)));
    for (const char* typed : {"", "4711"}) {
      SetDlgItemTextA(d, IDC_SERIAL_NUMBER, typed);
      // SetDlgItemText raises no CBN_EDITCHANGE, so the dialog is told by hand; otherwise it would
      // not look at the new text.
      SendMessageA(d, WM_COMMAND, MAKEWPARAM(IDC_SERIAL_NUMBER, CBN_EDITCHANGE), 0);
      enabled.push_back(IsWindowEnabled(GetDlgItem(d, IDC_LAYOUT_SETTING)));
      enabled.push_back(IsWindowEnabled(GetDlgItem(d, IDOK)));
    }
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, true}));
}

// Two dialogs nest here: the main one on this thread and, opened from it, the layout one. The
// drive works in both, then reads the main dialog's column list to see that the new layout has
// reached it before leaving by Cancel. What the layout dialog stored stays stored.
TEST_F(PaperLayoutDialogTest, SerialKm66dFromTheMainDialogGetsTheLayoutAndItsColumns) {
  ASSERT_NO_FATAL_FAILURE(StartPrinter("serial"));
  std::map<std::string, std::string> values = kKm66dLayout;
  values["Port"] = sim_.PortName();
  values["Protocol"] = "115200,N,8,1,x";
  const std::string name = entries_.Seed("VI66RUZU", values);
  SetupContext context;
  context.instance = GetModuleHandleA(nullptr);
  context.clock = &SystemClock();
  context.seam = &printer_.Seam();
  context.deviceCode = kKm66dSerial;
  context.printerNames = [&] { return std::optional<std::vector<std::string>>({name}); };
  CQRNPrinterSetupDlg dialog(context);
  // Taken here, since the windows belong to this thread and the drive runs on another.
  const DWORD thread = GetCurrentThreadId();
  std::vector<std::string> columns;
  std::string deviceShown;
  bool layoutEnabled = false;
  ASSERT_EQ(sim_.Control("clear"), "OK");
  RunDriven(dialog, [&](HWND d) {
    Select(d, IDC_DEVICE_NAME, name);
    deviceShown = Text(d, IDC_DEVICE_NAME);
    // The chosen font carries over: Font C is selected again afterwards, now with 52 columns in
    // place of 50.
    Select(d, IDC_COLUMNS, "50mm 50column (Font C)");
    layoutEnabled = IsWindowVisible(GetDlgItem(d, IDC_LAYOUT_SETTING)) && IsWindowEnabled(GetDlgItem(d, IDC_LAYOUT_SETTING));
    // A sent click would return only after the layout dialog had closed, and the drive could never
    // reach it.
    ClickLater(d, IDC_LAYOUT_SETTING);
    HWND layout = WaitForDialog(thread, kLayoutCaption);
    if (layout == nullptr) {
      // An ASSERT would leave the lambda at once with the main dialog open; this way it is
      // cancelled first.
      ADD_FAILURE() << "no paper layout dialog";
      return Click(d, IDCANCEL);
    }
    Select(layout, IDC_PAPER_TYPE, "Label");
    Type(layout, IDC_LAYOUT_WIDTH, "58.0");
    Type(layout, IDC_LAYOUT_LEFT, "3.0");
    Type(layout, IDC_LAYOUT_RIGHT, "3.0");
    Click(layout, IDOK);
    if (IsWindowVisible(layout)) Click(layout, IDCANCEL);  // refused: the dialog stayed open
    for (int i = 0; i < SendDlgItemMessageA(d, IDC_COLUMNS, CB_GETCOUNT, 0, 0); ++i) {
      char text[64] = {};
      SendDlgItemMessageA(d, IDC_COLUMNS, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      columns.push_back(text);
    }
    columns.push_back(Text(d, IDC_COLUMNS));
    Click(d, IDCANCEL);
  });
  EXPECT_TRUE(layoutEnabled);
  EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{win32::AnsiToUtf16(kLoadPaper),
                                                   win32::AnsiToUtf16(kExitWithoutChange)}));
  // 58.0 - 3.0 - 3.0 = 52.0 mm, or 416 dots: 34, 41 and 52 characters of 12, 10 and 8 dots.
  EXPECT_EQ(columns, (std::vector<std::string>{"52mm 34column (Font A)", "52mm 41column (Font B)",
                                               "52mm 52column (Font C)", "52mm 52column (Font C)"}))
      << "device shown: " << deviceShown << " (seeded " << name << "), RecLineWidth " << Value(name, "RecLineWidth")
      << ", PaperType " << Value(name, "PaperType") << "; the printer's commands:\n"
      << sim_.RecordedCommands();
  EXPECT_EQ(Value(name, "RecLineChars"), "52");
  EXPECT_EQ(Value(name, "PaperType"), "64");
  const LayoutValues layout{580, 30, 30};
  // The serial printer gets the plain reset frame, where USB and LAN get the one with an answer.
  EXPECT_EQ(sim_.ReceivedBytes(), Bytes(kResetFrame) + Bytes(LayoutTypeSequence("64")) +
                                      Bytes(LayoutMeasureSequence(layout)) + Bytes(LayoutFullSequence("64", layout, 416)));
  EXPECT_NE(Bytes(LayoutFullSequence("64", layout, 416)).find("64;;;;;;30;520;20;10;;;580;540;;;;"), std::string::npos);
}

// OK on a Normal layout of 80.0 mm with 3.0 mm margins: the printer receives, after the reset
// `resetFrame`, both stages and keeps the layout.
void ExpectNormal80Layout(CPaperLayoutDlg& dialog, harness::SimulatorProcess& sim,
                          const harness::MessageBoxAnswers& answers, const std::vector<std::uint8_t>& resetFrame) {
  // Shared by the parallel and the LAN test. Both must clear the simulator first, since the
  // received bytes are compared whole.
  const INT_PTR result = RunDriven(dialog, [&](HWND d) {
    Select(d, IDC_PAPER_TYPE, "Normal");
    Type(d, IDC_LAYOUT_WIDTH, "80.0");
    Type(d, IDC_LAYOUT_LEFT, "3.0");
    Type(d, IDC_LAYOUT_RIGHT, "3.0");
    Click(d, IDOK);
    if (IsWindowVisible(d)) Click(d, IDCANCEL);  // refused: the dialog stayed open
  });
  ASSERT_EQ(result, IDOK) << ::testing::PrintToString(answers.Texts());
  const LayoutValues values{800, 30, 30};
  EXPECT_EQ(sim.ReceivedBytes(), Bytes(resetFrame) + Bytes(LayoutTypeSequence("48")) +
                                     Bytes(LayoutMeasureSequence(values)) + Bytes(LayoutFullSequence("48", values, 592)));
  EXPECT_NE(sim.RecordedCommands().find("GS ( A fn=48 40"), std::string::npos) << sim.RecordedCommands();
  // Asks the simulator for the layout it now holds, which shows that the printer took it in and
  // not just that it was sent.
  EXPECT_EQ(sim.Control("stored-layout"), "OK 48;;;;;;30;740;30;30;;;800;800;;;;");
}

TEST_F(PaperLayoutDialogTest, ParallelPrinterIsResetAndTaughtTheLayoutInTwoStages) {
  ASSERT_NO_FATAL_FAILURE(StartPrinter("parallel"));
  std::map<std::string, std::string> seeded = kKm66dLayout;
  seeded["Port"] = sim_.PortName();
  const std::string name = entries_.Seed("ZI66VIZA", seeded);
  PaperLayoutRequest request;
  ReadDeviceEntry(name, "", request.entry);
  request.code = kKm66dParallel;
  request.target.deviceName = name;
  request.target.port = sim_.PortName();
  CPaperLayoutDlg dialog(GetModuleHandleA(nullptr), *link_, "Title", request);
  ASSERT_EQ(sim_.Control("clear"), "OK");
  ASSERT_NO_FATAL_FAILURE(ExpectNormal80Layout(dialog, sim_, answers_, kResetFrame));
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{win32::AnsiToUtf16(kLoadPaper)});
  EXPECT_EQ(Value(name, "RecLineWidth"), "592");
  EXPECT_EQ(Value(name, "PaperWidth"), "640");
}

// The entry does not exist in the registry when OK is clicked, unlike in the other tests, so the
// dialog has to write all of it, address and service included, before the layout.
TEST_F(PaperLayoutDialogTest, LanPrinterThroughTheLibraryGetsItsNewEntryAndTheLayout) {
  ASSERT_NO_FATAL_FAILURE(StartPrinter("lan"));
  harness::OwnLan lan;
  const std::string address = harness::UniqueLanAddress(0);
  ASSERT_TRUE(lan.Route(address, sim_.ControlPort()));
  const std::string name = LanNamePrefix(kKm66dLan) + address;
  entries_.Remember(name);
  // An entry left from an earlier run would hide a dialog that writes the layout values alone.
  rz::testing::RemoveEntries(name);
  PaperLayoutRequest request;
  ReadDeviceEntry(name, address, request.entry);
  request.entry[kPaperWidth] = "464";
  request.entry[kRecLineWidth] = "400";
  request.entry[kLeftMargin] = "40";
  request.entry[kPaperType] = "49";
  request.code = kKm66dLan;
  request.target.deviceName = name;
  request.target.lanAddress = address;
  CPaperLayoutDlg dialog(GetModuleHandleA(nullptr), *link_, "Title", request);
  ASSERT_EQ(sim_.Control("clear"), "OK");
  ASSERT_NO_FATAL_FAILURE(ExpectNormal80Layout(dialog, sim_, answers_, kResetFrameWithAnswer));
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{win32::AnsiToUtf16(kLoadPaper)});
  EXPECT_EQ(Value(name, "IPAddress"), address) << "the whole entry came first";
  EXPECT_EQ(Value(name, "Service"), "RZPOSPrinterSO.dll");
  EXPECT_EQ(Value(name, "PaperWidth"), "640");
}

}  // namespace
}  // namespace rz::setup
