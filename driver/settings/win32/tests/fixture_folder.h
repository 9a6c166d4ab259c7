#pragma once
// A fresh folder holding the driver package's fixture files under their package names:
// the data file, the resource library and the INI file. Removed with the object.
#include <filesystem>
#include <string>

namespace rz::driver::win32::testing {

class FixtureFolder {
 public:
  FixtureFolder();
  ~FixtureFolder();
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;

  std::wstring Path(const std::wstring& fileName) const { return (folder_ / fileName).wstring(); }
  // The files as the driver finds them: VELD.DAT, VELDURES.DLL beside it, VELD.INI.
  std::wstring DataFile() const { return Path(L"VELD.DAT"); }
  std::wstring DriverFile() const { return Path(L"VELDCMND.DLL"); }  // never loaded: only named
  std::wstring UiModule() const { return Path(L"VELDUI.DLL"); }      // never loaded: only named
  std::wstring IniFile() const { return Path(L"VELD.INI"); }
  void Remove(const std::wstring& fileName) const;
  void WriteText(const std::wstring& fileName, const std::string& text) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace rz::driver::win32::testing
