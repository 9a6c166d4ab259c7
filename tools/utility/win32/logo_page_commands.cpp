// The logo page's file list commands: Add File, Delete, Delete All, Load, Save and Enter.
#include <cwctype>

#include "file_dialog.h"
#include "logo_page_ids.h"
#include "logo_page_state.h"
#include "nv_conversion.h"
#include "show_message.h"
#include "wide_text.h"
#include "win32_profile_files.h"

namespace rz::utility {
namespace {

constexpr size_t kAddFileBuffer = 15600;

// D:\pics\a.bmp gives D:\pics, without the final backslash; a bare file name gives an empty
// string.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The files an Explorer-style multiple selection returned: one path, or a folder and names
// separated by NULs (told by the NUL after the first string, as the dialog's file offset does).
std::vector<std::wstring> ChosenFiles(const std::wstring& answer, std::wstring& folder) {
  const size_t end = answer.find(L'\0');
  if (end == std::wstring::npos || end + 1 >= answer.size() || answer[end + 1] == L'\0') {
    const std::wstring path = answer.substr(0, end);
    folder = FolderOf(path);
    return {path};
  }
  folder = answer.substr(0, end);
  std::vector<std::wstring> files;
  for (size_t at = end + 1; at < answer.size() && answer[at] != L'\0';) {
    const size_t next = answer.find(L'\0', at);
    const std::wstring name = answer.substr(at, next - at);
    // The dialog returns a drive's root with its backslash, as in D:\, so a separator is added
    // just where one is missing.
    files.push_back(folder + (folder.empty() || folder.back() == L'\\' ? L"" : L"\\") + name);
    // The last name may lack its NUL; without this stop, next + 1 would wrap to 0 and the loop
    // would start over at the folder.
    if (next == std::wstring::npos) break;
    at = next + 1;
  }
  return files;
}

}  // namespace

// Returns 0 with the size of the define command, or an error code. The 16-level way goes through
// the converter and ignores twoColours; the other way asks QueryOwnDefineSize.
int LogoPage::Measure(const std::u16string& path, bool twoColours, bool sixteenLevels, uint32_t& size) const {
  size = 0;
  // A path that reaches the capacity is refused before the picture is opened, with size left at 0.
  if (path.size() >= kLogoPathCapacity) return kPictureCannotOpen;
  if (sixteenLevels) {
    // The measurement works on a scratch entry, so the list's own entry keeps its values if it
    // fails.
    LogoEntry scratch;
    scratch.path = path;
    scratch.key = 0x2020;
    scratch.gradation = 1;
    const int result = BuildConverterDefineCommand(Converter() ? host_.converter : nullptr, kConverterMeasure, scratch);
    size = scratch.size;
    return result;
  }
  return QueryOwnDefineSize(Wide(path).c_str(), twoColours ? 1 : 0, &size);
}

void LogoPage::AddFile() {
  const int choice = 0;  // 2 levels: the 16-level choice needs the converter's dialog
  // Switched off while rows are rebuilt, so that the list's change notifications are not taken for
  // the user's actions; each command here that clears the flag sets it again at its end.
  flags.listChangeHandling = false;
  // Fetches the check marks from the list view before FillLogoFileList rebuilds the rows from
  // entries_.
  TakeChecks();
  FileDialogRequest request;
  request.owner = page_;
  request.title = Text(u"READDATALOGOBMP");
  request.filter = Text(u"FILEMASKLOGOBMP");
  request.defaultExtension = L"bmp";
  request.initialFolder = pictureFolder_;
  request.multiple = true;
  request.capacity = kAddFileBuffer;
  const auto answer = ShowFileDialog(request);
  if (answer) {
    // Also sets pictureFolder_, so the next dialog opens where these files were; a cancelled
    // dialog leaves the folder as it was.
    const std::vector<std::wstring> files = ChosenFiles(*answer, pictureFolder_);
    // 64 bits wide, so that adding a 32-bit size cannot wrap before the comparison with
    // remaining_.
    uint64_t total = listSize_;
    for (const std::wstring& file : files) {
      const std::u16string path = U16(file);
      uint32_t size = 0;
      const int result = Measure(path, false, choice == 1, size);
      // Handles waiting messages between pictures, so a long selection does not freeze the window.
      host_.ports->pacer().PumpMessages();
      if (result != 0) {
        const std::wstring name = Wide(std::u16string_view(path).substr(LogoNameOffset(path)));
        // OK skips this picture and goes on with the next; Cancel ends the adding. Files added
        // before stay in the list in both cases.
        if (Show(MB_OKCANCEL | MB_ICONEXCLAMATION, name, result) != IDOK) break;
        continue;
      }
      if (total + size > remaining_) {
        Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_11"));
        break;
      }
      if (entries_.size() >= kMaxLogoEntries) {
        Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_10"));
        break;
      }
      LogoEntry entry;
      entry.path = path;
      entry.nameOffset = LogoNameOffset(path);
      entry.size = size;
      entry.gradation = static_cast<uint32_t>(choice);
      entry.checked = true;
      // The search runs after the earlier files of this selection were appended, so it takes their
      // keys into account as well as the registered ones.
      entry.key = FirstFreeLogoKey(registered_, entries_);
      entries_.push_back(std::move(entry));
      total += size;
      FillLogoFileList(static_cast<int>(entries_.size()));
      RecalcLogoSizes(1);
    }
  }
  flags.listChangeHandling = true;
}

void LogoPage::DeleteEntry() {
  if (entries_.empty()) return;
  TakeChecks();
  // selected_ may lie outside the list, for instance when no row is selected; clamping turns -1
  // into the first entry and too large a value into the last.
  const size_t index = static_cast<size_t>(std::clamp(selected_, 0, static_cast<int>(entries_.size()) - 1));
  const std::wstring question = Wide(FormatText(Context().texts.Message(u"MSG_L_15", Context().slot),
                                                {entries_[index].FileName()}));
  if (!Ask(question)) return;
  flags.listChangeHandling = false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
  FillLogoFileList(static_cast<int>(entries_.size()));
  // Shows the entry that moved into the gap, or the new last one, counted from 1: after deleting
  // index 2 of three entries, min(2, 1) + 1 shows number 2.
  if (!entries_.empty()) ShowLogoEntry(static_cast<int>(std::min(index, entries_.size() - 1)) + 1);
  flags.listChangeHandling = true;
  RecalcLogoSizes(1);
}

void LogoPage::DeleteAllEntries() {
  if (entries_.empty()) return;
  if (!Ask(Text(u"MSG_L_16"))) return;
  flags.listChangeHandling = false;
  entries_.clear();
  FillLogoFileList(0);
  flags.listChangeHandling = true;
  RecalcLogoSizes(1);
}

FileDialogRequest LogoPage::ListFileRequest(bool save) const {
  FileDialogRequest request;
  request.owner = page_;
  request.save = save;
  request.title = Text(save ? u"SAVEDATALOGOFILE" : u"READDATALOGOFILE");
  request.filter = Text(u"FILEMASKLOGODATA");
  request.defaultExtension = L"ini";
  request.initialFolder = listFolder_;
  return request;
}

void LogoPage::LoadListFile() {
  const auto path = ShowFileDialog(ListFileRequest(false));
  if (!path) return;
  listFolder_ = FolderOf(*path);
  flags.listChangeHandling = false;
  LoadList(true, U16(*path));
  flags.listChangeHandling = true;
}

// Reads a list file into entries_, with the two callbacks measuring the pictures and putting
// questions to the user. userMode is true for a file the user picked.
void LogoPage::LoadList(bool userMode, const std::u16string& path) {
  Win32ProfileFiles files;
  LogoLoadRules rules;
  rules.userMode = userMode;
  rules.twoColourModel = host_.twoColourModel;
  rules.remaining = remaining_;
  rules.registered = registered_;
  // Sizes are measured anew from the picture files, with the colours and levels that the record
  // names.
  const auto measure = [this](const LogoListRecord& record, uint32_t& size) {
    const int result = Measure(record.path, record.twoColours, record.sixteenLevels, size);
    host_.ports->pacer().PumpMessages();
    return result;
  };
  // Shows the message for a notice and returns true when the user pressed OK. For a failed picture
  // or a list from another computer the user can also cancel, which returns false.
  const auto answer = [this](LogoLoadNotice notice, int code, std::u16string_view text) {
    const auto compose = [this, text](std::u16string_view key) {
      return Wide(FormatText(Context().texts.Message(key, Context().slot), {text}));
    };
    switch (notice) {
      case LogoLoadNotice::kNotAList: return Show(MB_OK | MB_ICONEXCLAMATION, compose(u"MSG_L_17")) == IDOK;
      case LogoLoadNotice::kPictureFailed:
        return Show(MB_OKCANCEL | MB_ICONEXCLAMATION, Wide(text), code) == IDOK;
      case LogoLoadNotice::kOverCapacity: return Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_11")) == IDOK;
      case LogoLoadNotice::kTooMany: return Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_10")) == IDOK;
      case LogoLoadNotice::kOtherComputer: return Ask(compose(u"MSG_L_48"));
      case LogoLoadNotice::kKeysChanged: return Show(MB_OK | MB_ICONINFORMATION, compose(u"MSG_L_47")) == IDOK;
    }
    return false;
  };
  auto loaded = LoadLogoList(files, path, rules, measure, answer);
  // Without a result the present list stays untouched, since entries_ is replaced just below.
  if (!loaded) return;
  entries_ = std::move(*loaded);
  FillLogoFileList(static_cast<int>(entries_.size()));
  RecalcLogoSizes(userMode ? 1 : 0);
}

// Repeats the dialog until a usable path is chosen or the user gives up, and probes the path by
// opening it before the list is written.
void LogoPage::SaveListFile() {
  for (;;) {
    const auto path = ShowFileDialog(ListFileRequest(true));
    if (!path) return;
    listFolder_ = FolderOf(*path);
    // CREATE_NEW fails on an existing file instead of emptying it, which gives the chance to ask
    // before overwriting.
    HANDLE file = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Zero after a successful open, so that the tests below fall through to the writing.
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_NETWORK_ACCESS_DENIED) {
      Show(MB_OK | MB_ICONEXCLAMATION, L"", static_cast<int>(error));
      continue;
    }
    if (error == ERROR_REQUEST_ABORTED) continue;
    if (error == ERROR_FILE_EXISTS) {
      const int overwrite = Show(MB_YESNO | MB_ICONQUESTION, Text(u"ERR_0004"));
      // No leads back to the dialog for another name.
      if (overwrite == IDNO) continue;
      if (overwrite != IDYES) return;
      // The old file stays until the new list replaces it; it must be writable.
      file = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (file == INVALID_HANDLE_VALUE) {
      Show(MB_OK | MB_ICONSTOP, Text(u"ERR_0002"));
      return;
    }
    // The probe handle shares the file with nobody, so it must be closed before WriteListFile can
    // replace the file.
    CloseHandle(file);
    TakeChecks();
    if (WriteListFile(*path) != 0) {
      Show(MB_OK | MB_ICONEXCLAMATION, Wide(FormatText(Context().texts.Message(u"MSG_L_49", Context().slot), {U16(*path)})));
    }
    return;
  }
}

// Writes the list into a new file beside `path` that then replaces it; 0 or the system error.
int LogoPage::WriteListFile(const std::wstring& path) {
  std::wstring folder = FolderOf(path);
  // GetTempFileNameW needs a folder, so a bare file name uses the current one. A temporary file in
  // the target's folder is on the same volume, which lets the final move be a rename.
  if (folder.empty()) folder = L".";
  wchar_t temporary[MAX_PATH];
  // With 0 as its number the function also creates the file, which is why TRUNCATE_EXISTING finds
  // it below.
  if (!GetTempFileNameW(folder.c_str(), L"zul", 0, temporary)) return static_cast<int>(GetLastError());
  const std::vector<uint8_t> start = NewLogoListStart();
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  bool ok = file != INVALID_HANDLE_VALUE &&
            WriteFile(file, start.data(), static_cast<DWORD>(start.size()), &written, nullptr) &&
            written == start.size();
  // The handle is closed before WriteLogoList opens the file by name, because it was opened
  // without sharing.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  Win32ProfileFiles files;
  const std::u16string two = u"2", sixteen = u"16";
  ok = ok && WriteLogoList(files, U16(temporary), entries_, two, sixteen);
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, temporary);  // flush the profile cache
  // The target is replaced after everything else has succeeded, so a failure before this leaves
  // the old list intact.
  ok = ok && MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // Read before DeleteFileW can change it. ERROR_WRITE_FAULT stands in when the system reports no
  // error, so a failure does not return 0.
  const DWORD error = ok ? 0 : (GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
  if (!ok) DeleteFileW(temporary);
  return static_cast<int>(error);
}

int LogoPage::SaveAtExit() {
  // A list that was not loaded is not written, since that would replace the stored one with an
  // empty list.
  if (!flags.listLoaded) return 0;
  TakeChecks();
  const std::wstring path = host_.programFolder + L"\\" + Wide(kDefaultLogoListName);
  const int result = WriteListFile(path);
  if (result != 0) {
    Show(MB_OK | MB_ICONEXCLAMATION, Wide(FormatText(Context().texts.Message(u"MSG_L_49", Context().slot), {U16(path)})));
  }
  return result;
}

// Applies the key, colour and gradation fields to the selected entry. The key is checked and
// stored first; colour, gradation and size follow if the picture can be measured with them.
void LogoPage::Enter() {
  if (entries_.empty()) return;
  const size_t index = static_cast<size_t>(std::clamp(selected_, 0, static_cast<int>(entries_.size()) - 1));
  LogoEntry& entry = entries_[index];
  wchar_t text[8]{};
  // The limit of 5 includes the NUL, so at most four characters are read.
  GetDlgItemTextW(page_, IDC_LOGO_KEY, text, 5);
  uint32_t value = 0;
  // Shifts in four bits per digit and stops at the first character that is not hexadecimal: 20a1
  // gives 0x20A1, 20G1 gives 0x20, and an empty field gives 0.
  for (const wchar_t* c = text; *c && std::iswxdigit(*c); ++c) {
    value = value << 4 | static_cast<uint32_t>(*c <= L'9' ? *c - L'0' : (std::towupper(*c) - L'A' + 10));
  }
  const auto key = static_cast<uint16_t>(value);
  if (!IsLogoKeyInRange(key) || value > 0xFFFF) {
    Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_19"));
    SetFocus(Item(IDC_LOGO_KEY));
    return;
  }
  for (size_t i = 0; i < entries_.size(); ++i) {
    // The entry's own index is left out, so entering its present key again is accepted.
    if (i != index && entries_[i].key == key) {
      Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_20"));
      return;
    }
  }
  entry.key = key;
  // The row shows the new key at once, and it stays even if the measurement below fails.
  WriteFileRow(static_cast<int>(index));
  const bool twoColours = IsDlgButtonChecked(page_, IDC_LOGO_TWO_COLOURS) == BST_CHECKED;
  uint32_t size = 0;
  const int result = Measure(entry.path, twoColours, gradationChoice_ == 1, size);
  if (result != 0) {
    // The message depends on what was asked for: two colours that the picture cannot be registered
    // with, then 16 levels, then the plain error code with the file name.
    if (result == kPictureNotRegistrable && twoColours) {
      Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_21"));
    } else if (gradationChoice_ == 1) {
      Show(MB_OK | MB_ICONEXCLAMATION, Text(u"MSG_L_22"));
    } else {
      Show(MB_OK | MB_ICONEXCLAMATION, Wide(entry.FileName()), result);
    }
    return;
  }
  entry.twoColours = twoColours ? 1 : 0;
  entry.gradation = static_cast<uint32_t>(gradationChoice_);
  entry.size = size;
  WriteFileRow(static_cast<int>(index));
  // When the recalculation returns 0 for a two-colour entry, the entry goes back to one colour: it
  // is measured again, its row and check box follow, and the sizes are worked out once more.
  if (RecalcLogoSizes(1) == 0 && entry.twoColours == 1) {
    entry.twoColours = 0;
    Measure(entry.path, false, entry.gradation == 1, entry.size);
    WriteFileRow(static_cast<int>(index));
    CheckDlgButton(page_, IDC_LOGO_TWO_COLOURS, BST_UNCHECKED);
    RecalcLogoSizes(1);
  }
  SetFocus(Item(IDC_LOGO_FILE_LIST));
}

}  // namespace rz::utility
