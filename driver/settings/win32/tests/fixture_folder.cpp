/*
 * Creates a private copy of the package files on disk, which tests may overwrite or delete freely
 * before the destructor removes the folder.
 */
#include "fixture_folder.h"

#include <windows.h>

#include <fstream>

#include "rz240_fixture.h"
#include "simulator_process.h"

namespace rz::driver::win32::testing {
namespace fs = std::filesystem;

FixtureFolder::FixtureFolder() {
  static int counter = 0;
  // The process id separates parallel test runs, the counter separates objects within one run.
  folder_ = fs::temp_directory_path() / ("rz-drvsettings-" + std::to_string(GetCurrentProcessId()) +
                                         "-" + std::to_string(++counter));
  fs::create_directories(folder_);
  fs::copy_file(rz::harness::ZPathFromUnix(RZ_FIXTURE_URES), Path(L"VELDURES.DLL"));
  fs::copy_file(RZ_PACKAGE_INI_FILE, IniFile());
  const auto data = fixtures::Rz240DataFile();
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // test opens it.
  std::ofstream(fs::path(DataFile()), std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

FixtureFolder::~FixtureFolder() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(folder_, ignored);
}

void FixtureFolder::Remove(const std::wstring& fileName) const { fs::remove(Path(fileName)); }

void FixtureFolder::WriteText(const std::wstring& fileName, const std::string& text) const {
  // Binary mode keeps the \r\n of the INI texts as written.
  std::ofstream(fs::path(Path(fileName)), std::ios::binary) << text;
}

}  // namespace rz::driver::win32::testing
