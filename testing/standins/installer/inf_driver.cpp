/*
 * Installs a printer driver from an INF file. The model name leads through the manufacturer list
 * to an install section, whose entries name the driver's files. These are looked for beside the
 * INF file and passed to the spooler as full paths. Each failure ends the installation with false
 * and a text for the caller.
 */
#include "inf_driver.h"

#include <windows.h>
#include <setupapi.h>
#include <winspool.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace rz::standins {
namespace {

// Owns the INF handle for the time of one installation. Copying is forbidden because two owners
// would close the same handle twice.
class InfFile {
 public:
  explicit InfFile(const std::wstring& path)
      : handle_(SetupOpenInfFileW(path.c_str(), nullptr, INF_STYLE_WIN4, nullptr)) {}
  ~InfFile() {
    if (Opened()) SetupCloseInfFile(handle_);
  }
  InfFile(const InfFile&) = delete;
  InfFile& operator=(const InfFile&) = delete;
  bool Opened() const { return handle_ != INVALID_HANDLE_VALUE; }
  HINF Handle() const { return handle_; }

 private:
  HINF handle_;
};

std::wstring Field(INFCONTEXT& line, DWORD index) {
  wchar_t text[MAX_PATH] = {};
  DWORD size = 0;
  // Fields count from 1, as index 0 is the key. A missing field, or one too long for the buffer,
  // comes back as an empty string.
  if (!SetupGetStringFieldW(&line, index, text, MAX_PATH, &size)) return {};
  return text;
}

// The first field of `key` in `section`.
std::wstring Value(HINF inf, const std::wstring& section, const wchar_t* key) {
  INFCONTEXT line{};
  return SetupFindFirstLineW(inf, section.c_str(), key, &line) ? Field(line, 1) : std::wstring();
}

// Every field of every line of `key` in `section`.
std::vector<std::wstring> Values(HINF inf, const std::wstring& section, const wchar_t* key) {
  std::vector<std::wstring> values;
  INFCONTEXT line{};
  for (BOOL found = SetupFindFirstLineW(inf, section.c_str(), key, &line); found;
       found = SetupFindNextMatchLineW(&line, key, &line)) {
    const DWORD count = SetupGetFieldCount(&line);
    for (DWORD i = 1; i <= count; ++i) values.push_back(Field(line, i));
  }
  return values;
}

// The install section of `model`: the models sections named in [Manufacturer], the 64-bit
// decoration first.
std::optional<std::wstring> InstallSection(HINF inf, const std::wstring& model) {
  INFCONTEXT maker{};
  for (BOOL found = SetupFindFirstLineW(inf, L"Manufacturer", nullptr, &maker); found;
       found = SetupFindNextLine(&maker, &maker)) {
    const std::wstring models = Field(maker, 1);
    std::vector<std::wstring> sections;
    for (DWORD i = 2; i <= SetupGetFieldCount(&maker); ++i) {
      const std::wstring decoration = Field(maker, i);
      // Only the first seven characters are compared, so decorations with a version after NTamd64
      // match too. A line "Models,NTamd64" gives "Models.NTamd64" and then plain "Models" as the
      // last choice.
      if (_wcsnicmp(decoration.c_str(), L"NTamd64", 7) == 0) sections.push_back(models + L"." + decoration);
    }
    sections.push_back(models);
    for (const auto& section : sections) {
      INFCONTEXT line{};
      // The first section that lists the model decides, and the first field of its line names the
      // install section.
      if (SetupFindFirstLineW(inf, section.c_str(), model.c_str(), &line)) return Field(line, 1);
    }
  }
  return std::nullopt;
}

// The files of the CopyFiles entries ("@name" a file itself, else a section of file lines).
std::vector<std::wstring> CopiedFiles(HINF inf, const std::wstring& install) {
  std::vector<std::wstring> files;
  for (const auto& entry : Values(inf, install, L"CopyFiles")) {
    if (!entry.empty() && entry[0] == L'@') {
      files.push_back(entry.substr(1));
      continue;
    }
    INFCONTEXT line{};
    for (BOOL found = SetupFindFirstLineW(inf, entry.c_str(), nullptr, &line); found;
         found = SetupFindNextLine(&line, &line)) {
      files.push_back(Field(line, 1));
    }
  }
  return files;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

bool InstallDriverFromInf(const std::wstring& inf, const std::wstring& model, std::wstring& error) {
  InfFile file(inf);
  if (!file.Opened()) {
    error = L"unreadable INF file " + inf;
    return false;
  }
  const auto install = InstallSection(file.Handle(), model);
  if (!install) {
    error = L"no model " + model + L" in " + inf;
    return false;
  }
  // Keeps the last separator, so names can be appended directly. For a bare file name find_last_of
  // gives npos, and npos + 1 is 0, which leaves the folder empty.
  const std::wstring folder = inf.substr(0, inf.find_last_of(L"\\/") + 1);
  const auto path = [&](const wchar_t* key) {
    const std::wstring name = Value(file.Handle(), *install, key);
    // A missing entry stays empty instead of turning into the folder alone, so the check below can
    // notice it. Only the help file may be missing.
    return name.empty() ? name : folder + name;
  };
  std::wstring driverPath = path(L"DriverFile"), configFile = path(L"ConfigFile"),
               dataFile = path(L"DataFile"), helpFile = path(L"HelpFile");
  if (driverPath.empty() || configFile.empty() || dataFile.empty()) {
    error = L"section " + *install + L" lacks a driver, configuration or data file";
    return false;
  }
  // The copied files other than those four are the dependent files.
  const std::wstring named[] = {driverPath, configFile, dataFile, helpFile};
  std::wstring dependent;
  for (const auto& name : CopiedFiles(file.Handle(), *install)) {
    const std::wstring full = folder + name;
    // Both sides are full paths and are compared without regard to case, as Windows does with file
    // names.
    if (std::none_of(std::begin(named), std::end(named), [&](const std::wstring& f) { return SameName(f, full); })) {
      dependent += full + L'\0';
    }
  }
  // The spooler expects a list in which each name ends with a null and one more null ends the
  // list, such as a.dll\0b.dll\0\0. With no dependent files, this null and the string's own
  // terminator form an empty list.
  dependent += L'\0';
  std::wstring name = model;
  DRIVER_INFO_3W driver{};
  // The structure only points into the local strings, so they must stay alive and unchanged until
  // the last call below.
  driver.cVersion = 3;
  driver.pName = name.data();
  driver.pDriverPath = driverPath.data();
  driver.pDataFile = dataFile.data();
  driver.pConfigFile = configFile.data();
  driver.pHelpFile = helpFile.empty() ? nullptr : helpFile.data();
  driver.pDependentFiles = dependent.data();
  // Copies the files even over newer ones, and takes them from the full paths given here instead
  // of the spooler's driver directory.
  const DWORD flags = APD_COPY_ALL_FILES | APD_COPY_FROM_DIRECTORY;
  if (AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), flags)) return true;
  // A newer package replaces the installed driver of that name.
  if (GetLastError() == ERROR_PRINTER_DRIVER_ALREADY_INSTALLED && DeletePrinterDriverW(nullptr, nullptr, name.data()) &&
      AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), flags)) {
    return true;
  }
  error = L"AddPrinterDriverEx " + std::to_wstring(GetLastError());
  return false;
}

}  // namespace rz::standins
