/*
 * Drives the logo page through window messages, as a user's clicks would, and checks the texts,
 * lists and message boxes that result. The fixture supplies what the page's host needs, a
 * temporary folder for pictures, and prepared answers for dialogs and boxes: a test fills
 * `chosen`, presses a button, then looks at the page and the recorded texts. Most tests run
 * without a printer; the last one registers and deletes a logo on a simulated USB printer.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "file_dialog.h"
#include "logo_page.h"
#include "logo_page_ids.h"
#include "message_box_answers.h"
#include "opos/translate/tests/test_bmp.h"
#include "simulator_fixture.h"
#include "usb_printer_fixture.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

std::wstring TextOf(HWND page, int id) {
  wchar_t text[256]{};
  GetDlgItemTextW(page, id, text, 256);
  return text;
}

std::wstring Cell(HWND page, int list, int row, int column) {
  wchar_t text[128]{};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  // The text is copied into the local buffer, so cells are cut at 127 characters.
  SendDlgItemMessageW(page, list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

int Rows(HWND page, int list) { return static_cast<int>(SendDlgItemMessageW(page, list, LVM_GETITEMCOUNT, 0, 0)); }

// Sends the click straight to the page and returns when it has been handled, so results can be
// checked on the next line. A disabled button does not stop it; tests check the enabled state
// separately.
void Press(HWND page, int id) { SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(page, id))); }

// Hides the system function of the same name inside this namespace, which is why the body calls it
// with a leading `::`.
void WriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(out);
}

// The page and what the frame gives it, with message boxes and file dialogs answered here.
class LogoPageFixture : public testing::ExchangeStack {
 public:
  LogoPageFixture() {
    // The list view class has to be registered before a page with list controls is created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs running at the same time out of each other's folder.
    folder = std::wstring(temp) + L"logopage" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    Win32ProfileFiles files;
    texts = LoadLanguageTexts(files, LanguageLoadOptions{u"C:\\nowhere"});
    parent = CreateWindowExW(0, L"Static", L"", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr, nullptr, nullptr, nullptr);
    host.resources = GetModuleHandleW(nullptr);
    host.mainWindow = parent;
    // The host holds pointers to the fixture's members, so a later change, such as setting
    // `connected`, is visible through it. The fixture must outlive the page.
    host.texts = &texts;
    host.languageSlot = &slot;
    host.programFolder = folder;
    host.ports = &layer;
    host.selection = &selection;
    host.switches = &switches;
    host.errorAuto = &errorAuto;
    host.exchanges = &exchanges;
    host.settings = &settings;
    host.connected = &connected;
    // Stands in for the file dialog: each request is recorded, then answered with the next entry
    // of `chosen`. An empty list acts as a cancelled dialog.
    SetFileDialogHook([this](const FileDialogRequest& r) -> std::optional<std::wstring> {
      dialogs.push_back(r);
      if (chosen.empty()) return std::nullopt;
      return TakeFirst(chosen);
    });
  }
  ~LogoPageFixture() {
    // The hook captures this object, so it is removed before the members go.
    SetFileDialogHook(nullptr);
    DestroyWindow(parent);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    while (find != INVALID_HANDLE_VALUE) {
      // The search also returns "." and "..", for which the deletion simply fails. The folder has
      // to be empty before it can be removed.
      DeleteFileW((folder + L"\\" + found.cFileName).c_str());
      if (!FindNextFileW(find, &found)) break;
    }
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    RemoveDirectoryW(folder.c_str());
  }
  // The list must not be empty; the hook tests that before it calls.
  template <class T>
  static T TakeFirst(std::vector<T>& items) {
    T first = items.front();
    items.erase(items.begin());
    return first;
  }
  // Writes a one-bit picture into the temporary folder and returns its full path. Tests that
  // choose several files at once ignore the path and use the bare name.
  std::wstring Picture(const std::wstring& name, int32_t width = 100, int32_t height = 50) {
    opos::testing::BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.bitCount = 1;
    const std::wstring path = folder + L"\\" + name;
    WriteFile(path, opos::testing::MakeBmp(shape));
    return path;
  }

  std::wstring folder;
  UiTextTable texts;
  int slot = 0;
  bool connected = false;
  bool errorAuto = false;
  HWND parent = nullptr;
  LogoPageHost host;
  harness::MessageBoxAnswers answers;
  // Every dialog request in order, so tests can check titles and how often the user was asked.
  std::vector<FileDialogRequest> dialogs;
  // Paths still to be handed out. A multiple selection is a single entry: the folder, a NUL, then
  // the names, each closed by a NUL.
  std::vector<std::wstring> chosen;
};

class LogoPageTest : public ::testing::Test, public LogoPageFixture {};

// With no printer and no files, only adding and loading make sense. The used size shows dashes
// because nothing has been read from a printer, while the list size is a real zero.
TEST_F(LogoPageTest, NewPageShowsItsTextsAndOffersOnlyAddFileAndLoad) {
  HWND page = CreateLogoPage(parent, host);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(IsWindowVisible(page));
  EXPECT_EQ(TextOf(page, IDC_LOGO_TITLE), L"Logo Settings");
  EXPECT_EQ(TextOf(page, IDC_LOGO_GET_REGISTERED), L"Get Registered Information(&G)");
  EXPECT_EQ(TextOf(page, IDC_LOGO_CAPACITY), L"393216");
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"000000");
  EXPECT_EQ(TextOf(page, IDC_LOGO_USED), L"------");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_ADD_FILE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_LOAD)));
  for (int id : {IDC_LOGO_FILE_LIST, IDC_LOGO_SAVE, IDC_LOGO_REGISTER, IDC_LOGO_KEY, IDC_LOGO_PRINT,
                 IDC_LOGO_GET_REGISTERED}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
  }
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_LOGO_GRADATION)));
  ASSERT_NE(LogoPageFlagsOf(page), nullptr);
  EXPECT_TRUE(LogoPageFlagsOf(page)->listChangeHandling);
}

// The multiple selection contains NULs, so its literal needs an explicit length: 22 characters
// plus the closing NUL make 23. Without the length the string would end at its first character.
TEST_F(LogoPageTest, AddedFilesTakeFreeKeysAndTheFiguresCountTheCheckedOnes) {
  HWND page = CreateLogoPage(parent, host);
  const std::wstring first = Picture(L"first.bmp");
  Picture(L"second.bmp", 8, 8);
  // One file, then two chosen together (folder, NUL, names).
  chosen = {first, folder + std::wstring(L"\0second.bmp\0first.bmp\0", 23)};
  Press(page, IDC_LOGO_ADD_FILE);
  EXPECT_EQ(dialogs.at(0).title, L"Open Logo File");
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 1);
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 1), L"first.bmp");
  // The sizes in these tests fit whole bytes per row times rows, plus 24: 100 dots take 13 bytes,
  // and 13 * 50 + 24 = 674. The 8 by 8 picture gives 1 * 8 + 24 = 32.
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 2), L"674");
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 3), L"2020");
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"000674");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_REGISTER)));  // no printer connected
  Press(page, IDC_LOGO_ADD_FILE);
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 3);
  // first.bmp is added a second time and still gets a key of its own; the keys count up from 2020.
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 1, 3), L"2021");
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 2, 3), L"2022");
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"001380");  // 674 + 32 + 674
  // The edit area follows the entry added last.
  EXPECT_EQ(TextOf(page, IDC_LOGO_KEY), L"2022");
  EXPECT_TRUE(answers.Texts().empty());
}

// Of 62 names in one selection the first 60 are taken. The two left over cause a single message,
// not one each.
TEST_F(LogoPageTest, SixtyFirstFileIsRefusedWithTheRestOfTheSelection) {
  HWND page = CreateLogoPage(parent, host);
  std::wstring selectionText = folder + L'\0';
  for (int i = 0; i < 62; ++i) {
    const std::wstring name = L"p" + std::to_wstring(i) + L".bmp";
    Picture(name, 8, 8);
    selectionText += name + L'\0';
  }
  chosen = {selectionText};
  Press(page, IDC_LOGO_ADD_FILE);
  EXPECT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 60);
  ASSERT_EQ(answers.Texts().size(), 1u);
  EXPECT_EQ(answers.Texts()[0].rfind(L"The maximum number of registered files (60)", 0), 0u);
}

// A row of 8184 dots takes 1023 bytes, so a picture needs 1023 * 200 + 24 = 204624. Two of them
// make 409248, which is over the capacity.
TEST_F(LogoPageTest, CheckingAnEntryBeyondTheRemainingSpaceIsRefused) {
  HWND page = CreateLogoPage(parent, host);
  // Each picture takes 204624 of the 393216 bytes: one fits, two checked do not.
  chosen = {Picture(L"a.bmp", 8184, 200)};
  Press(page, IDC_LOGO_ADD_FILE);
  HWND list = GetDlgItem(page, IDC_LOGO_FILE_LIST);
  auto setCheck = [list](int row, bool checked) {
    LVITEMW item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // A list view's check box is its state image: index 2 is checked, 1 is unchecked.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  };
  auto checked = [list](int row) {
    return (SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
           INDEXTOSTATEIMAGEMASK(2);
  };
  // Unchecking the first entry frees its bytes, so the second can be added without a message.
  setCheck(0, false);
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"000000");
  chosen = {Picture(L"b.bmp", 8184, 200)};
  Press(page, IDC_LOGO_ADD_FILE);
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 2);
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"204624");
  ASSERT_TRUE(answers.Texts().empty());
  // Checking the first again would exceed the capacity; the page has to undo the check and leave
  // the other row and the total as they were.
  setCheck(0, true);
  ASSERT_EQ(answers.Texts().size(), 1u);
  EXPECT_EQ(answers.Texts()[0].rfind(L"The maximum size possible for registration has been exceeded", 0), 0u);
  EXPECT_FALSE(checked(0));
  EXPECT_TRUE(checked(1));
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), L"204624");
  EXPECT_EQ(TextOf(page, IDC_LOGO_KEY), L"2020");  // the edit area shows the row that changed
}

TEST_F(LogoPageTest, EnterTakesOnlyKeysOfPrintableBytesNotUsedByAnotherEntry) {
  HWND page = CreateLogoPage(parent, host);
  Picture(L"a.bmp");
  Picture(L"b.bmp");
  // Here 13 is exactly the folder's NUL, the two names and a NUL after each.
  chosen = {folder + std::wstring(L"\0a.bmp\0b.bmp\0", 13)};
  Press(page, IDC_LOGO_ADD_FILE);
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 2);
  // 1F41 fails on its first byte, just below 20, and 2080 on its second, above 7E. 2020 is well
  // formed but belongs to the first entry. 7E7E has both bytes at the upper end and is taken.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"1F41", L"Enter the keycode as a four-digit"},
                                                             {L"2080", L"Enter the keycode as a four-digit"},
                                                             {L"2020", L"The specified keycode is already in use."},
                                                             {L"7E7E", nullptr}};
  for (const auto& [key, refusal] : cases) {
    // Clearing for each case makes the count below apply to that case alone.
    answers.Clear();
    SetDlgItemTextW(page, IDC_LOGO_KEY, key);
    Press(page, IDC_LOGO_ENTER);
    if (refusal) {
      ASSERT_EQ(answers.Texts().size(), 1u) << key;
      EXPECT_EQ(answers.Texts()[0].rfind(refusal, 0), 0u) << key;
    } else {
      EXPECT_TRUE(answers.Texts().empty()) << key;
    }
  }
  // The second entry is the one being edited, since it was added last; its key was 2021 before.
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 1, 3), L"7E7E");
}

// Saves a list, saves over it, empties the page and loads the list back.
TEST_F(LogoPageTest, SavedListLoadsBackAndAnExistingFileIsAskedAbout) {
  HWND page = CreateLogoPage(parent, host);
  chosen = {Picture(L"a.bmp")};
  Press(page, IDC_LOGO_ADD_FILE);
  const std::wstring list = folder + L"\\logos.flr";
  chosen = {list};
  Press(page, IDC_LOGO_SAVE);
  Win32ProfileFiles files;
  // Reads the saved file as a profile, which fixes the section and key names that other readers of
  // it rely on.
  EXPECT_EQ(files.Read(std::u16string(list.begin(), list.end()), u"BITMAPFILE", u"KEYCD001", 10), u"2020");
  // Saving again over it: No asks for another name, Yes replaces it.
  answers.Queue(IDNO);
  answers.Queue(IDYES);
  // The same path twice: No uses up the first, and Yes accepts the second.
  chosen = {list, list};
  Press(page, IDC_LOGO_SAVE);
  // One dialog for adding, one for the first save and two for the second.
  EXPECT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(answers.Texts().size(), 2u);
  answers.Clear();
  Press(page, IDC_LOGO_DELETE_ALL);
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 0);
  chosen = {list};
  Press(page, IDC_LOGO_LOAD);
  ASSERT_EQ(Rows(page, IDC_LOGO_FILE_LIST), 1);
  // The size is there again after loading, so the entry came back complete and not just by name.
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 2), L"674");
  EXPECT_EQ(answers.Texts().size(), 1u);  // the Delete All question only
}

// Column 2 holds the size. The small picture (32) is added before the big one (674), so the first
// click keeps the order and the second reverses it.
TEST_F(LogoPageTest, ColumnClicksSortAscendingThenDescending) {
  HWND page = CreateLogoPage(parent, host);
  Picture(L"big.bmp", 100, 50);
  Picture(L"small.bmp", 8, 8);
  chosen = {folder + std::wstring(L"\0small.bmp\0big.bmp\0", 20)};
  Press(page, IDC_LOGO_ADD_FILE);
  // Builds the notification that the list view would send for a click on a column header.
  NMLISTVIEW click{};
  click.hdr.hwndFrom = GetDlgItem(page, IDC_LOGO_FILE_LIST);
  click.hdr.idFrom = IDC_LOGO_FILE_LIST;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 2;
  SendMessageW(page, WM_NOTIFY, IDC_LOGO_FILE_LIST, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 1), L"small.bmp");
  SendMessageW(page, WM_NOTIFY, IDC_LOGO_FILE_LIST, reinterpret_cast<LPARAM>(&click));
  EXPECT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 1), L"big.bmp");
  HDITEMW mark{};
  // The mask names the fields to be filled in; without it the image and format below would stay
  // zero.
  mark.mask = HDI_IMAGE | HDI_FORMAT;
  HWND header = reinterpret_cast<HWND>(SendDlgItemMessageW(page, IDC_LOGO_FILE_LIST, LVM_GETHEADER, 0, 0));
  SendMessageW(header, HDM_GETITEMW, 2, reinterpret_cast<LPARAM>(&mark));
  EXPECT_EQ(mark.iImage, 1);  // the upward triangle
  EXPECT_TRUE(mark.fmt & HDF_IMAGE);
}

// The page on a simulated USB printer.
class LogoPageOnSimulatorTest : public harness::SimulatorTest, public LogoPageFixture {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override { return testing::UsbSimulatorOptions("LP"); }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    // The selection is made on the fixture's own members, which the host points to. It comes
    // before `connected` is set, and both before a test creates its page.
    ASSERT_TRUE(testing::SelectSimulatedUsbPrinter(sim, *this));
    connected = true;
  }
  // A failed test tells what the printer got: which exchange it last answered.
  void TearDown() override {
    if (HasFailure()) {
      std::printf("The printer's state: %s\nIts commands since the start:\n%s\n", sim.Query("status").c_str(),
                  sim.RecordedCommands().c_str());
    }
    harness::SimulatorTest::TearDown();
  }
};

// Takes one logo through its whole life: read the empty printer, add a file, register it, delete
// it. The used size goes from zero to a value and back to zero.
TEST_F(LogoPageOnSimulatorTest, AddedFileIsRegisteredInThePrinterAndDeletedAgain) {
  sim.Query("nv-capacity 393216");
  HWND page = CreateLogoPage(parent, host);
  ShowLogoPageContents(page);  // reads the printer's logos: none yet
  EXPECT_TRUE(LogoPageFlagsOf(page)->registeredSizeKnown);
  EXPECT_EQ(TextOf(page, IDC_LOGO_USED), L"000000");
  chosen = {Picture(L"logo.bmp")};
  Press(page, IDC_LOGO_ADD_FILE);
  ASSERT_EQ(Cell(page, IDC_LOGO_FILE_LIST, 0, 3), L"2020");
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_LOGO_REGISTER)));
  // Drops earlier texts, so that the two counted below come from the registration alone.
  answers.Clear();
  const DWORD started = GetTickCount();
  Press(page, IDC_LOGO_REGISTER);
  std::printf("Register took %lu ms\n", GetTickCount() - started);
  ASSERT_EQ(answers.Texts().size(), 2u);  // the question, then the success notice
  EXPECT_EQ(answers.Texts()[1], L"Registration of the logo to the printer has finished successfully.");
  ASSERT_EQ(Rows(page, IDC_LOGO_REGISTERED_LIST), 1);
  EXPECT_EQ(Cell(page, IDC_LOGO_REGISTERED_LIST, 0, 0), L"2020");
  EXPECT_NE(TextOf(page, IDC_LOGO_USED), L"000000");
  EXPECT_EQ(TextOf(page, IDC_LOGO_LIST_SIZE), TextOf(page, IDC_LOGO_USED));  // registered keys add nothing

  answers.Clear();
  Press(page, IDC_LOGO_REGISTERED_DELETE);
  ASSERT_EQ(answers.Texts().size(), 1u);
  // The question has to name the key that is about to be deleted.
  EXPECT_NE(answers.Texts()[0].find(L"2020"), std::wstring::npos);
  EXPECT_EQ(Rows(page, IDC_LOGO_REGISTERED_LIST), 0);
  EXPECT_EQ(TextOf(page, IDC_LOGO_USED), L"000000");
}

}  // namespace
}  // namespace rz::utility
