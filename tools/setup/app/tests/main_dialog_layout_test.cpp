// The main dialog of each model laid out: hidden rows and groups leave no gaps, OK and Cancel
// close below and beside what is shown, and the tab order runs down each column, then right.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_driving.h"
#include "entry_seeder.h"
#include "routed_printer.h"
#include "message_box_answers.h"
#include "resource.h"
#include "setup_dialog.h"
#include "wait_until.h"

namespace rz::setup {
namespace {

struct Control {
  int id;
  RECT place;
};

// The visible children of `dialog` in dialog coordinates.
std::vector<Control> VisibleControls(HWND dialog) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // IsWindowVisible also needs visible parents, so the list is empty until the dialog itself is
    // shown.
    if (!IsWindowVisible(child)) continue;
    RECT place;
    GetWindowRect(child, &place);
    // A RECT is two points; a null source window stands for screen coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    controls.push_back({GetDlgCtrlID(child), place});
  }
  return controls;
}

// What the checks find, as texts a failure shows.
struct LayoutFindings {
  std::vector<std::string> gaps;
  std::vector<std::string> tabOrder;
};

// Checks one dialog by geometry. The constructor takes the pixel size of a permitted gap and the
// place of the IDG_DRAWER group, which marks the first column of groups; ColumnOf sorts controls
// by that place, and both checks build on it. Control positions are read afresh in each check, but
// the column edges are fixed at construction, so build it after the device is chosen.
class MainDialogLayout {
 public:
  explicit MainDialogLayout(HWND dialog) : dialog_(dialog) {
    RECT unit{0, 0, 4, 8};
    MapDialogRect(dialog, &unit);
    maxGap_ = unit.bottom;  // 8 dialog units
    RECT drawer;
    GetWindowRect(GetDlgItem(dialog, IDG_DRAWER), &drawer);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&drawer), 2);
    firstGroupLeft_ = drawer.left;
    groupWidth_ = drawer.right - drawer.left;
  }

  // 0 the left column, 1 and 2 the columns of groups, 3 OK and Cancel.
  int ColumnOf(const Control& c) const {
    // Tested by id first, because their place could fall in any column. For the others, with a
    // first group at 200 and 150 wide, a left edge of 199 gives 0, 349 gives 1 and 350 gives 2.
    if (c.id == IDOK || c.id == IDCANCEL) return 3;
    if (c.place.left < firstGroupLeft_) return 0;
    return c.place.left < firstGroupLeft_ + groupWidth_ ? 1 : 2;
  }

  // Goes down each column by top edge and compares every control with the lowest bottom seen so
  // far, then checks the space from the content to OK and Cancel and to the right edge. Overlaps
  // are not reported.
  void CheckGaps(LayoutFindings& findings) const {
    std::vector<Control> controls = VisibleControls(dialog_);
    for (int column = 0; column < 3; ++column) {
      std::vector<Control> in;
      for (const Control& c : controls) {
        if (ColumnOf(c) == column) in.push_back(c);
      }
      std::sort(in.begin(), in.end(), [](const Control& a, const Control& b) { return a.place.top < b.place.top; });
      // Starts from the topmost control, so the space above it is not measured.
      LONG bottom = in.empty() ? 0 : in.front().place.bottom;
      for (const Control& c : in) {
        if (c.place.top - bottom > maxGap_) findings.gaps.push_back("above " + std::to_string(c.id));
        // A group box can reach lower than the controls inside it; the maximum keeps its bottom in
        // force. With a limit of 16 and a bottom at 100, a next top of 116 passes and 117 is a
        // gap.
        bottom = std::max(bottom, c.place.bottom);
      }
    }
    RECT client;
    GetClientRect(dialog_, &client);
    LONG right = 0, bottom = 0;
    for (const Control& c : controls) {
      if (ColumnOf(c) == 3) continue;
      right = std::max(right, c.place.right);
      bottom = std::max(bottom, c.place.bottom);
    }
    for (const Control& c : controls) {
      if (ColumnOf(c) == 3 && c.place.top - bottom > maxGap_) findings.gaps.push_back("above OK and Cancel");
    }
    if (client.right - right > maxGap_) findings.gaps.push_back("at the right");
  }

  // Walks the tab stops from the first until the walk comes round to it again; the step from the
  // last back to the first ends the loop unchecked.
  void CheckTabOrder(LayoutFindings& findings) const {
    HWND first = GetNextDlgTabItem(dialog_, nullptr, FALSE);
    HWND at = first;
    Control previous{0, {}};
    do {
      RECT place;
      GetWindowRect(at, &place);
      MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&place), 2);
      const Control next{GetDlgCtrlID(at), place};
      if (previous.id != 0 && !Follows(previous, next)) {
        findings.tabOrder.push_back(std::to_string(previous.id) + " -> " + std::to_string(next.id));
      }
      previous = next;
      at = GetNextDlgTabItem(dialog_, at, FALSE);
    } while (at != nullptr && at != first);
  }

 private:
  // Down a column (left to right within a row), then the next column.
  bool Follows(const Control& a, const Control& b) const {
    // A step may skip a column but must not go back to one further left.
    if (ColumnOf(a) != ColumnOf(b)) return ColumnOf(b) > ColumnOf(a);
    // Tops up to half a gap apart count as one row: with a limit of 16, 100 and 108 are compared
    // by left edge, 100 and 109 by top.
    if (std::abs(b.place.top - a.place.top) <= maxGap_ / 2) return b.place.left > a.place.left;
    return b.place.top > a.place.top;
  }

  HWND dialog_;
  LONG maxGap_ = 0;
  LONG firstGroupLeft_ = 0;
  LONG groupWidth_ = 0;
};

TEST(MainDialogLayout, EveryModelWithoutGapsAndInTabOrder) {
  struct Case {
    const char* prefix;
    DeviceCode code;
    std::map<std::string, std::string> values;
    // An entry of the same kind shown before this one (none when empty).
    std::map<std::string, std::string> shownBefore;
  };
  const std::map<std::string, std::string> plain = {{"BuzzerRepetition", "D"}};
  // The third and fourth cases show an entry with other values first, so positions left over from
  // that layout would turn up as gaps or a wrong tab order.
  const Case cases[] = {
      {"RZ240USB", MakeDeviceCode(Model::RZ240, Interface::Usb), {{"FuncLanguageSpec", "1"}}, {}},
      {"RZ240SER", MakeDeviceCode(Model::RZ240, Interface::Serial), plain, {}},
      {"RZ240USB", MakeDeviceCode(Model::RZ240, Interface::Usb), {{"FuncLanguageSpec", "1"}}, plain},
      {"RZ240SER", MakeDeviceCode(Model::RZ240, Interface::Serial), plain, {{"FuncLanguageSpec", "1"}}},
      {"KM730SER", MakeDeviceCode(Model::KM730, Interface::Serial), {}, {}},
      {"KM738USB", MakeDeviceCode(Model::KM738, Interface::Usb), {}, {}},
      {"KM66DUSB", MakeDeviceCode(Model::KM66D, Interface::Usb), {}, {}},
  };
  harness::MessageBoxAnswers answers;
  rz::testing::SeededEntries entries;
  for (const Case& c : cases) {
    const std::string name = entries.Seed(c.prefix, c.values);
    const std::string before = c.shownBefore.empty() ? "" : entries.Seed(c.prefix, c.shownBefore);
    SetupContext context;
    context.instance = GetModuleHandleA(nullptr);
    context.clock = &SystemClock();
    context.seam = &ports::Win32Seam();
    context.deviceCode = c.code;
    context.printerNames = [&] {
      return std::optional<std::vector<std::string>>(before.empty() ? std::vector<std::string>{name}
                                                                    : std::vector<std::string>{name, before});
    };
    CQRNPrinterSetupDlg dialog(context);
    LayoutFindings findings;
    std::atomic<bool> done{false};
    std::thread driver([&] {
      harness::WaitUntil([&] { return done || (dialog.Window() && IsWindowVisible(dialog.Window())); });
      if (done) return;
      HWND d = dialog.Window();
      if (!before.empty()) testing::Select(d, IDC_DEVICE_NAME, before);
      testing::Select(d, IDC_DEVICE_NAME, name);
      const MainDialogLayout layout(d);
      layout.CheckGaps(findings);
      layout.CheckTabOrder(findings);
      testing::Click(d, IDCANCEL);  // the hook answers "Exit without changing" with OK
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL) << c.prefix;
    done = true;
    // The findings are filled on the driver's thread, so they are compared only after the join.
    driver.join();
    EXPECT_EQ(findings.gaps, std::vector<std::string>{}) << c.prefix << (before.empty() ? "" : " after another");
    EXPECT_EQ(findings.tabOrder, std::vector<std::string>{}) << c.prefix << (before.empty() ? "" : " after another");
  }
}

}  // namespace
}  // namespace rz::setup
