/*
 * Runs the utility on a worker thread and operates it from the test thread by finding its windows
 * and sending them messages. Start launches the thread, the Wait methods poll until a window shows
 * or the run ends, and Close or Join collects the exit code. The thread id picks this run's
 * windows out from others of the same class, while the interlocked running flag tells the waits
 * when to give up. The object must stay in place while a run lasts, because the thread and the
 * option callbacks capture it.
 */
#include "utility_run.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>

#include "beside_program.h"
#include "resource_ids.h"
#include "simulator_process.h"
#include "wait_until.h"
#include "window_search.h"

namespace rz::utility {
namespace {

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

std::string ByteText(std::initializer_list<int> values) {
  // Appending one value at a time keeps zero bytes, which a string built from a plain literal
  // would stop at.
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

bool SimulatorGot(const harness::SimulatorProcess& sim, const std::string& bytes, DWORD waitMs) {
  return harness::WaitUntil([&] { return sim.ReceivedBytes().find(bytes) != std::string::npos; }, waitMs);
}

UtilityRun::UtilityRun(const std::wstring& lanLibrary) {
  // A folder of its own: scratch names repeat between runs of the prefix.
  static LONG counter = 0;
  // A name already taken moves on to the next number, and any other failure ends the loop. The
  // counter is shared by the runs of a process, so two runs never get the same folder.
  do {
    const std::string unix = harness::ScratchFolderUnix() + "/zenquty" + std::to_string(InterlockedIncrement(&counter));
    folder_ = Widen(harness::ZPathFromUnix(unix));
  } while (!CreateDirectoryW(folder_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  // Whatever library the test names is stored as KwLink32.dll, the name the utility uses, so an
  // incomplete one can stand in for it.
  CopyFileW(harness::BesideProgram(lanLibrary).c_str(), (folder_ + L"\\KwLink32.dll").c_str(), FALSE);
  options_.programFolder = folder_;
  options_.promptRestart = [this](HWND) { InterlockedIncrement(&restartPrompts_); };
  options_.pauseClock = [](uint32_t) {};  // the printer's working time passes on the simulator
}

UtilityRun::~UtilityRun() {
  // Destroying a std::thread that is still joinable terminates the process. A live run is
  // therefore closed first, and one that ended by itself is just joined.
  if (thread_.joinable()) {
    if (Running()) Close(IDNO);
    if (thread_.joinable()) thread_.join();
  }
}

void UtilityRun::SetIni(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
  const std::wstring path = folder_ + L"\\Zenqutys.ini";
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // These two bytes mark the file as UTF-16. WritePrivateProfileStringW keeps the encoding of an
    // existing file but would create a new one in the ANSI code page. A file already there is left
    // alone, so earlier keys survive.
    const BYTE start[] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file, start, sizeof start, &written, nullptr);
    CloseHandle(file);
  }
  WritePrivateProfileStringW(section, key, value.c_str(), path.c_str());
}

void UtilityRun::Start() {
  // Assigning over a joinable thread would terminate the process, so a restart first waits for the
  // previous run to end.
  if (thread_.joinable()) thread_.join();
  threadId_ = 0;
  exitCode_ = -1;
  // Set before the thread exists; otherwise a wait called right after Start could take the run for
  // finished.
  InterlockedExchange(&running_, 1);
  thread_ = std::thread([this] {
    threadId_ = GetCurrentThreadId();
    exitCode_ = RunUtility(GetModuleHandleW(nullptr), SW_SHOW, options_);
    InterlockedExchange(&running_, 0);
  });
}

// Exchanging 0 for 0 changes nothing and serves as an atomic read. The cast is needed because the
// call takes a non-const pointer.
bool UtilityRun::Running() const { return InterlockedCompareExchange(const_cast<LONG*>(&running_), 0, 0) != 0; }

int UtilityRun::Join() {
  if (thread_.joinable()) thread_.join();
  return exitCode_;
}

HWND UtilityRun::MainWindow() {
  HWND window = nullptr;
  // Passing the last window back in continues the search behind it, so a window of the same class
  // on another thread is stepped over. A hidden main window does not count.
  while ((window = FindWindowExW(nullptr, window, kUtilityName, nullptr)) != nullptr) {
    if (GetWindowThreadProcessId(window, nullptr) == threadId_ && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND UtilityRun::PortDialog() {
  if (!threadId_) return nullptr;
  return harness::FindThreadWindow(
      threadId_, [](HWND window) { return IsWindowVisible(window) && GetDlgItem(window, 263) != nullptr; });
}

HWND UtilityRun::WaitForPortDialog() {
  HWND dialog = nullptr;
  // Also stops when the run ends, so a failed start returns nullptr without using up the whole
  // minute.
  harness::WaitUntil([&] { return (dialog = PortDialog()) != nullptr || !Running(); }, 60000);
  return dialog;
}

HWND UtilityRun::WaitForMainWindow() {
  HWND window = nullptr;
  harness::WaitUntil([&] { return (window = MainWindow()) != nullptr || !Running(); }, 60000);
  return window;
}

bool UtilityRun::WaitForConnected() {
  return harness::WaitUntil([&] {
    HWND setup = PageWith(IDC_SEND);
    // The page is checked as well as the button, because a button in a disabled dialog still
    // reports itself as enabled. The wait also stops when the run ends, and the final Running call
    // turns that case into false.
    return (setup && Enabled(setup, IDC_SEND) && IsWindowEnabled(setup)) || !Running();
  }, 60000) && Running();
}

void UtilityRun::ShowTab(int tab) {
  HWND tabs = GetDlgItem(PageWith(IDC_SEND), IDC_SETUP_TABS);
  SendMessageW(tabs, TCM_SETCURSEL, tab, 0);
  // TCM_SETCURSEL moves the tab without notifying the parent, so the notice a real click would
  // cause is sent by hand. Without it the page shown would not follow.
  NMHDR notice{tabs, IDC_SETUP_TABS, static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(GetParent(tabs), WM_NOTIFY, IDC_SETUP_TABS, reinterpret_cast<LPARAM>(&notice));
}

HWND UtilityRun::PageWith(int control) {
  HWND main = MainWindow();
  if (!main) return nullptr;
  HWND page = FindWindowExW(main, nullptr, nullptr, nullptr);  // the main page
  if (GetDlgItem(page, control)) return page;
  // GetDlgItem sees direct children alone, so the search goes from the main page to its children
  // and then to theirs. Visibility is not checked, and controls on hidden pages are found too.
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgItem(child, control)) return child;
    for (HWND inner = GetWindow(child, GW_CHILD); inner; inner = GetWindow(inner, GW_HWNDNEXT)) {
      if (GetDlgItem(inner, control)) return inner;
    }
  }
  return nullptr;
}

void UtilityRun::Click(HWND dialog, int control) {
  // The send returns once the utility's thread has handled the click, so its effects can be
  // checked on the next line.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

void UtilityRun::PostClick(HWND dialog, int control) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

void UtilityRun::SelectCombo(HWND dialog, int control, int index) {
  HWND combo = GetDlgItem(dialog, control);
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  // CB_SETCURSEL sends no notification, so the dialog is told of the change as if the user had
  // made it.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

int UtilityRun::ComboSelection(HWND dialog, int control) {
  // Gives -1 when nothing is selected.
  return static_cast<int>(SendDlgItemMessageW(dialog, control, CB_GETCURSEL, 0, 0));
}

std::vector<std::wstring> UtilityRun::ComboItems(HWND dialog, int control) {
  std::vector<std::wstring> items;
  const int count = static_cast<int>(SendDlgItemMessageW(dialog, control, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so items must stay within 255 characters and the
    // terminator.
    wchar_t text[256] = {};
    SendDlgItemMessageW(dialog, control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

std::wstring UtilityRun::Text(HWND dialog, int control) {
  wchar_t text[512] = {};
  GetDlgItemTextW(dialog, control, text, 512);
  return text;
}

// A control missing from the dialog reads as disabled.
bool UtilityRun::Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

void UtilityRun::QueueAnswer(int answer) { boxes_.Queue(answer); }

std::vector<std::wstring> UtilityRun::Boxes() { return boxes_.Texts(); }

bool UtilityRun::BoxSaid(const std::wstring& part) {
  const std::vector<std::wstring> boxes = Boxes();
  return std::any_of(boxes.begin(), boxes.end(), [&](const std::wstring& b) { return b.find(part) != std::wstring::npos; });
}

void UtilityRun::ClearBoxes() { boxes_.Clear(); }

int UtilityRun::Close(int answer) {
  // An open port dialog is modal over the main window, so it has to go before the closing message
  // can take effect.
  if (HWND port = PortDialog()) {
    QueueAnswer(IDOK);
    PostClick(port, 264);
    harness::WaitUntil([&] { return PortDialog() == nullptr; }, 30000);
  }
  if (HWND main = MainWindow()) {
    QueueAnswer(answer);
    // Posted so that this thread does not block on the exit question and can limit its wait to a
    // minute.
    PostMessageW(main, WM_CLOSE, 0, 0);
  }
  if (!harness::WaitUntil([&] { return !Running(); }, 60000)) {
    // Ignored (the run was busy): the test fails, the run still ends.
    ADD_FAILURE() << "the utility did not end on WM_CLOSE";
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
  }
  return Join();
}

}  // namespace rz::utility
