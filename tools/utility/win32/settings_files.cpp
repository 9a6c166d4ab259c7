/*
 * Moves the settings record between memory and disk, as the utility's own data file and as files
 * the user picks. Loading goes from the raw image to a record, then through the range check, which
 * falls back to the defaults; saving stamps the model name and writes the image. The functions
 * share the context, whose current record and serial settings they change in place. A few helpers
 * for memory, cursor and version text follow.
 */
#include "settings_files.h"

#include <vector>

#include "wide_text.h"

namespace rz::utility {
namespace {

constexpr DWORD kRequestAborted = 1235;

std::wstring DataFilePath(const SettingsFileContext& c) { return c.folder + L"\\" + kSettingsDataFile; }

std::wstring Message(const SettingsFileContext& c, const char16_t* key) {
  return Wide(c.messages.texts.Message(key, c.messages.slot));
}

int Box(const SettingsFileContext& c, UINT style, const std::wstring& text, int32_t code = 0) {
  return ShowMessage(c.messages, style, text, kUtilityIcon, code, c.owner);
}

// Takes over the handle and closes it whatever the outcome. A write that stores fewer bytes than
// the image counts as failed.
bool WriteImage(HANDLE file, const PrinterSettingsRecord& record) {
  const auto image = record.Image();
  DWORD written = 0;
  const bool ok = WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr) &&
                  written == image.size();
  CloseHandle(file);
  return ok;
}

// Creates the file for the record; the creation's error decides what the user is told.
void WriteRecordFile(SettingsFileContext& c, const std::wstring& path, const PrinterSettingsRecord& record) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Fetched right after the creation, before another call can replace it; it matters only when the
  // handle is invalid.
  const DWORD error = GetLastError();
  if (file != INVALID_HANDLE_VALUE) {
    if (!WriteImage(file, record)) Box(c, kErrorStyle, Message(c, u"ERR_0003"));
    return;
  }
  // An aborted request ends without a message.
  if (error == kRequestAborted) return;
  if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_NETWORK_ACCESS_DENIED) {
    Box(c, kErrorStyle, L"", static_cast<int32_t>(error));
    return;
  }
  Box(c, kErrorStyle, Message(c, u"ERR_0003"));
}

// Up to 49 bytes of the file; none when it does not open, `failed` when the read fails.
std::optional<std::vector<uint8_t>> ReadImage(const std::wstring& path, bool& failed) {
  // There are three outcomes: no value when the file does not open, an empty image with `failed`
  // set when the read fails, and otherwise just the bytes read. A longer file is cut at the image
  // size.
  failed = false;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<uint8_t> image(kRecordImageSize, 0);
  DWORD read = 0;
  failed = !ReadFile(file, image.data(), static_cast<DWORD>(image.size()), &read, nullptr);
  CloseHandle(file);
  image.resize(failed ? 0 : read);
  return image;
}

// Copies the serial settings over the record's three line bytes. The format index is refreshed
// first because it is one of them.
void CollectSerialSettings(SettingsFileContext& c) {
  c.serial.formatIndex = FormatIndexOf(c.serial, c.serial.formatIndex);
  c.settings.current[kBaudRate] = static_cast<uint8_t>(c.serial.baudIndex);
  c.settings.current[kHandshake] = static_cast<uint8_t>(c.serial.flow);
  c.settings.current[kLineFormat] = static_cast<uint8_t>(c.serial.formatIndex);
}

// Restores the normal cursor on every way out of the scope, early returns included.
class WaitCursor {
 public:
  WaitCursor() { SetStockCursor(32514); }
  ~WaitCursor() { SetStockCursor(32512); }
};

}  // namespace

void LoadDefaultSettings(SettingsFileContext& c) { c.settings.current = DefaultSettings(c.region, c.xonXoff); }

// A record in range is left alone. `path` is used only when `rewrite` is set.
void CheckSettingsRange(SettingsFileContext& c, const std::wstring& path, bool rewrite) {
  if (SettingsInRange(c.settings.current)) return;
  LoadDefaultSettings(c);
  if (rewrite) WriteRecordFile(c, path, c.settings.current);
}

// Without a file the record in memory goes through the same steps. An image with another model
// name is replaced by the defaults before the range check.
void LoadSettingsDataFile(SettingsFileContext& c) {
  WaitCursor cursor;
  const std::wstring path = DataFilePath(c);
  bool failed = false;
  if (const auto image = ReadImage(path, failed)) {
    c.settings.current = PrinterSettingsRecord::FromImage(image->data(), image->size());
    if (c.settings.current.ModelName() != kModelName) LoadDefaultSettings(c);
  }
  CheckSettingsRange(c, path, true);
  // Runs after the check, so the serial settings win over the line bytes from the file.
  CollectSerialSettings(c);
  // Taken last, so that it reflects the defaults if they replaced the file's values.
  c.settings.splitInUse = c.settings.current[kNvMemorySplit];
}

void SaveSettingsDataFile(SettingsFileContext& c) {
  WaitCursor cursor;
  // LoadSettingsDataFile discards a record with a different name, so the name is set before
  // writing.
  c.settings.current.SetModelName(kModelName);
  WriteRecordFile(c, DataFilePath(c), c.settings.current);
}

int ImportSettingsFile(SettingsFileContext& c) {
  FileDialogRequest request{c.owner, false, Message(c, u"READDATA"), Message(c, u"FILEMASK240"), L"ffh", c.folder};
  const auto path = ShowFileDialog(request);
  if (!path) return -4;
  WaitCursor cursor;
  bool failed = false;
  const auto image = ReadImage(*path, failed);
  if (!image) {
    Box(c, kNoticeStyle, Message(c, u"ERR_0005"));
    return -4;
  }
  if (failed || image->empty()) {
    // A read that fails is reported as one that reads nothing; the record stays as it was.
    Box(c, kNoticeStyle, Message(c, u"ERR_0006"));
    return failed ? -4 : 0;
  }
  c.settings.current = PrinterSettingsRecord::FromImage(image->data(), image->size());
  // Passing false keeps the user's file untouched: values out of range become defaults in memory
  // only, and the import still returns 0.
  CheckSettingsRange(c, *path, false);
  return 0;
}

void ExportSettingsFile(SettingsFileContext& c) {
  c.settings.current.SetModelName(kModelName);
  FileDialogRequest request{c.owner, true, Message(c, u"SAVEDATA"), Message(c, u"FILEMASK240"), L"ffh", c.folder};
  // The dialog comes back after an aborted request, a denied access or a No to overwriting.
  // Cancelling, success and other errors end the loop.
  for (;;) {
    const auto path = ShowFileDialog(request);
    if (!path) return;
    WaitCursor cursor;
    // CREATE_NEW fails on an existing file, so nothing is overwritten before the user has said
    // Yes; only then does CREATE_ALWAYS replace it.
    HANDLE file = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (file == INVALID_HANDLE_VALUE) {
      if (error == kRequestAborted) continue;
      if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT || error == ERROR_NETWORK_ACCESS_DENIED) {
        Box(c, kErrorStyle, L"", static_cast<int32_t>(error));
        continue;
      }
      if (error == ERROR_FILE_EXISTS) {
        if (Box(c, MB_YESNO | MB_ICONQUESTION, Message(c, u"ERR_0004")) != IDYES) continue;
        file = CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      }
    }
    // The handle is tested first, so WriteImage never gets an invalid one; a failed second
    // creation ends up here too.
    if (file == INVALID_HANDLE_VALUE || !WriteImage(file, c.settings.current)) {
      Box(c, kErrorStyle, Message(c, u"ERR_0002"));
    }
    return;
  }
}

void* AllocZeroed(size_t size, DWORD* error) {
  if (size == 0) {
    *error = static_cast<DWORD>(-1);
    return nullptr;
  }
  // GPTR gives fixed, zeroed memory, so the result is a plain pointer; FreeBlock releases it.
  void* block = GlobalAlloc(GPTR, size);
  *error = block ? 0 : GetLastError();
  return block;
}

int FreeBlock(void* block) {
  if (!block) return -1;
  // GlobalFree returns null on success and the handle on failure.
  return GlobalFree(block) ? static_cast<int>(GetLastError()) : 0;
}

void SetStockCursor(WORD cursorId) { SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorId))); }

int ReadLegalNotice(const std::wstring& programPath, std::wstring& notice) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(programPath.c_str(), &handle);
  if (size == 0) return -4;
  std::vector<BYTE> block(size * 2);
  if (!GetFileVersionInfoW(programPath.c_str(), 0, size, block.data())) return -4;
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translations = nullptr;
  UINT length = 0;
  // Without a translation table the result is 0 and `notice` keeps its old value.
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length)) {
    return 0;
  }
  for (UINT i = 0; i < length / sizeof(Translation); ++i) {
    wchar_t query[64];
    // Language 0x0409 with code page 0x04b0 gives the block name "040904b0".
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\LegalCopyright", translations[i].language,
             translations[i].codePage);
    wchar_t* text = nullptr;
    UINT textLength = 0;
    if (!VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&text), &textLength) || !text) continue;
    std::wstring value(text);
    const size_t comma = value.find(L',');
    // Keeps what follows the first comma and the character after it: "A, B" gives "B". The size
    // test covers a comma at the very end, where substr would throw.
    if (comma != std::wstring::npos) value = comma + 2 <= value.size() ? value.substr(comma + 2) : std::wstring();
    notice = value + L"     ";
    // These two languages end the search; otherwise the last translation with a text wins.
    if (translations[i].language == 0x0800 || translations[i].language == 0x0409) break;
  }
  return 0;
}

}  // namespace rz::utility
