/*
 * Drives the installer and its OPOS setup tool from a test, as separate processes reached through
 * their windows. Medium lays a fresh installer tree below the temporary folder, QsetupProcess
 * starts the program in it and records its boxes, and SetupToolProcess finds and closes the tool
 * that is started later from the OPOS folder. The control helpers send messages to those windows
 * and return after they are handled, while ticks and cancels are posted and need a wait
 * afterwards. Each class undoes its work in its destructor, so a failed assertion leaves no
 * process of its own running.
 */
#include "qsetup_rig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "beside_program.h"
#include "process_list.h"
#include "resource.h"
#include "timers.h"
#include "wait_until.h"
#include "window_search.h"
#include "win32/text.h"

namespace rz::qsetup::testing {
namespace {

std::wstring TempFolder() {
  wchar_t path[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, path);
  return path;
}

// Creates each folder that ends in a backslash, outermost first, because CreateDirectoryW makes
// one level at a time. The search starts at index 3 to skip the drive root: "C:\a\b\" creates
// "C:\a", then "C:\a\b". A last part without a backslash is not created, so callers keep it.
// Folders that already exist just make the call fail, which is ignored.
void MakeFolders(const std::wstring& folder) {
  for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  }
}

void Copy(const std::wstring& from, const std::wstring& to) {
  MakeFolders(to.substr(0, to.find_last_of(L'\\') + 1));
  CopyFileW(from.c_str(), to.c_str(), FALSE);
}

void WriteText(const std::wstring& path, const std::string& text) {
  MakeFolders(path.substr(0, path.find_last_of(L'\\') + 1));
  std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc) << text;
}

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
std::string ReadText(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The folder must end in a backslash, since names are appended to it directly. Contents go first
// because RemoveDirectoryW takes only empty folders; a folder that does not exist is passed over
// silently.
void DeleteTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      // Without this the recursion would enter the same folder again and then its parent.
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(folder + name + L"\\");
      } else {
        DeleteFileW((folder + name).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

SetupToolProcess::~SetupToolProcess() {
  if (process_ == nullptr) return;
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 10000);
  CloseHandle(process_);
}

// Polls in two stages: first until a process of that path exists, then until it shows a dialog.
// The handle is opened once and kept, so later polls go straight to the dialog and the destructor
// can end the tool.
std::wstring SetupToolProcess::WaitForDialog() {
  const std::string program = win32::Utf16ToUtf8(OposFolder() + L"RZPrinterSetup.exe");
  HWND dialog = nullptr;
  harness::WaitUntil([&] {
    if (process_ == nullptr) {
      const std::vector<unsigned long> ids = ProcessIdsOf(program);
      if (ids.empty()) return false;
      id_ = ids.front();
      process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id_);
    }
    dialog = ActiveDialog();
    return dialog != nullptr;
  });
  return dialog == nullptr ? std::wstring() : TextOf(dialog);
}

// Needs a WaitForDialog that found the process; without a handle it returns false at once.
bool SetupToolProcess::CancelUntilEnded() {
  if (process_ == nullptr) return false;
  return harness::WaitUntil([&] {
    if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) return true;
    HWND dialog = ActiveDialog();
    // Posted, not sent, so the test does not block while the tool reacts. The 100 ms wait below
    // gives it time to end before the next poll cancels whatever dialog is active by then.
    if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return WaitForSingleObject(process_, 100) == WAIT_OBJECT_0;
  });
}

HWND SetupToolProcess::ActiveDialog() const {
  // A visible, enabled window: the dialog a person would answer.
  return harness::FindProcessWindow(id_, [](HWND window) { return IsWindowVisible(window) && IsWindowEnabled(window); });
}

Medium::Medium(const std::wstring& rootName, bool withGuide) : root_(TempFolder() + rootName + L"\\") {
  // Clears what an earlier run with the same root name may have left, so old logs or modes cannot
  // reach this test.
  DeleteTree(root_);
  Copy(QSETUP_PATH, Program());
  const std::wstring driver = Package() + L"Driver\\RZ240\\en\\";
  Copy(DRIVER_INF_PATH, driver + L"RZ240.inf");
  Copy(DRIVER_UI_PATH, driver + L"VELDUI.DLL");
  Copy(DRIVER_COMMANDS_PATH, driver + L"VELDCMND.DLL");
  Copy(DRIVER_RESOURCES_PATH, driver + L"VELDURES.DLL");
  Copy(DRIVER_DATA_PATH, driver + L"VELD.DAT");
  Copy(DRIVER_INI_PATH, driver + L"VELD.INI");
  Copy(SETUP32_PATH, SetupFolder() + L"setup32.exe");
  Copy(SERVICE_OBJECT_PATH, SetupFolder() + L"payload\\RZPOSPrinterSO.dll");
  Copy(SETUP_TOOL_PATH, SetupFolder() + L"payload\\RZPrinterSetup.exe");
  Copy(SHARED_PORT_PATH, SetupFolder() + L"payload\\RZSharedPort.exe");
  // The default mode; a test that wants another one overwrites the file before it starts the
  // program.
  SetSetupMode("install");
  if (withGuide) WriteText(root_ + L"Manual\\Software\\English\\RZ240_InstallGuide2_en.pdf", "%PDF-1.4\n");
}

Medium::~Medium() { DeleteTree(root_); }

void Medium::SetSetupMode(const char* mode) const { WriteText(SetupFolder() + L"setup32.mode", mode); }

std::string Medium::SetupLog() const { return ReadText(SetupFolder() + L"setup32.log"); }

// Takes only the drive letter from the system directory: "C:\windows\system32" gives
// "C:\OPOS\RZ240\".
std::wstring OposFolder() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(1, system[0]) + L":\\OPOS\\RZ240\\";
}

void ClearOposFolder() { DeleteTree(OposFolder()); }

QsetupProcess::~QsetupProcess() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
  // Termination is asynchronous, so wait for the real end before the handle is closed.
  WaitForSingleObject(process_.hProcess, 10000);
  CloseHandle(process_.hProcess);
}

bool QsetupProcess::Start(const std::wstring& program, int answer, const wchar_t* dllOverrides) {
  // Made before the process is, so that a box shown right at the start is recorded too.
  boxes_ = std::make_unique<harness::MessageBoxAnswers>();
  boxes_->AnswerOthersWith(answer);
  // The child inherits this process's environment, so the variable is set just around
  // CreateProcessW and removed afterwards. A null value deletes it, so the child then sees none.
  SetEnvironmentVariableW(L"WINEDLLOVERRIDES", dllOverrides);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write to its command line, hence a mutable string; the quotes keep a path
  // with spaces in one piece.
  std::wstring line = L"\"" + program + L"\"";
  const BOOL started =
      CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_);
  SetEnvironmentVariableW(L"WINEDLLOVERRIDES", nullptr);
  if (!started) return false;
  CloseHandle(process_.hThread);
  return true;
}

HWND QsetupProcess::StartScreen() {
  HWND screen = nullptr;
  harness::WaitUntil([&] {
    screen = WindowWith(IDC_INSTALL_DRIVER);
    // The end of the program also stops the wait, so an early exit does not cost the full timeout;
    // the return below then tells the two apart.
    return (screen != nullptr && IsWindowVisible(screen)) || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
  });
  return screen != nullptr && IsWindowVisible(screen) ? screen : nullptr;
}

bool QsetupProcess::WaitForEnd(DWORD ms) { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }

// Gives STILL_ACTIVE while the program runs, so call WaitForEnd first.
DWORD QsetupProcess::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

// Visibility is not tested here, so callers check it themselves.
HWND QsetupProcess::WindowWith(int control) const {
  return harness::FindProcessWindow(process_.dwProcessId,
                                    [control](HWND window) { return GetDlgItem(window, control) != nullptr; });
}

HWND QsetupProcess::EngineWindow() const {
  return harness::FindProcessWindow(process_.dwProcessId,
                                    [](HWND window) { return harness::ClassOf(window) == kEngineWindowClass; });
}

std::vector<std::string> QsetupProcess::Boxes() const { return boxes_ ? boxes_->Lines() : std::vector<std::string>{}; }

void QsetupProcess::Tick() const { PostMessageW(EngineWindow(), WM_TIMER, kSequencerTimer, 0); }

// Sent, so it returns only after the dialog has handled the click, including boxes that the
// handler shows and waits for. Tests rely on this when they check the result on the next line.
void Click(HWND dialog, int control) { SendDlgItemMessageW(dialog, control, BM_CLICK, 0, 0); }

bool Checked(HWND dialog, int control) {
  return SendDlgItemMessageW(dialog, control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

// WM_GETTEXT is sent directly because GetWindowTextW does not fetch the text of a control in
// another process. Longer texts are cut to 1023 characters.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  SendMessageW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::wstring> ListItems(HWND dialog, int control) {
  std::vector<std::wstring> items;
  // A failed call gives a negative count, so the loop does not run and the list comes back empty.
  const LRESULT count = SendDlgItemMessageW(dialog, control, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[256] = {};
    SendDlgItemMessageW(dialog, control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

int ListSelection(HWND dialog, int control) {
  return static_cast<int>(SendDlgItemMessageW(dialog, control, LB_GETCURSEL, 0, 0));
}

// As a click in the list: the item selected, then the list's notice to the dialog.
void ChooseListItem(HWND dialog, int control, const std::wstring& item) {
  const LRESULT index = SendDlgItemMessageW(dialog, control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(item.c_str()));
  SendDlgItemMessageW(dialog, control, LB_SETCURSEL, index, 0);
  // LB_SETCURSEL does not notify the parent, so the dialog would not learn of the choice without
  // this message.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

}  // namespace rz::qsetup::testing
