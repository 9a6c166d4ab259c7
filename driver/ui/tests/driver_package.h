#pragma once
// A Wine printer of the driver package under test: the package's files (the plug-ins, the data
// file, the resource library, the INI file and the INF file) in a folder of their own, installed
// as a printer driver, and a queue whose port is a file. Driver and queue are removed with the
// object.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace rz::ui::testing {

// Installs the printer `printer` on `port` from the package's INF file, as an installer does;
// true when the printer is there afterwards.
using PackageInstaller = bool (*)(const std::wstring& inf, const std::wstring& printer, const std::wstring& port);

struct PackageOptions {
  std::string unixPort;  // the queue's port, a Unix path; by default a file of the scratch folder
  std::string iniLines;  // added to [DefaultSetting] of the package's VELD.INI
  // By default the test adds the driver and the printer itself; an installer needs the driver
  // named as the INF file's model.
  PackageInstaller installer = nullptr;
};

class DriverPackage {
 public:
  // `driverName` names the driver (and so its custom paper file).
  explicit DriverPackage(const std::wstring& driverName, const PackageOptions& options = {});
  ~DriverPackage();
  DriverPackage(const DriverPackage&) = delete;
  DriverPackage& operator=(const DriverPackage&) = delete;

  bool Installed() const { return printer_ != nullptr; }
  HANDLE Printer() const { return printer_; }
  const std::wstring& PrinterName() const { return printerName_; }
  const std::wstring& DriverName() const { return driverName_; }
  std::wstring PackageFile(const wchar_t* name) const { return (folder_ / name).wstring(); }
  // The file the queue's port writes jobs to.
  const std::wstring& PortFile() const { return portFile_; }
  // The plug-in loaded from the installed driver's folder.
  HMODULE Plugin() const { return plugin_; }
  template <typename F>
  F Export(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(plugin_, name)));
  }

 private:
  // The driver from the package's files and the queue, without an installer.
  bool AddDriverAndPrinter(const std::wstring& portName);
  std::filesystem::path folder_;
  std::wstring driverName_, printerName_, portFile_;
  HANDLE printer_ = nullptr;
  HMODULE plugin_ = nullptr;
};

// Writes the printer's record as a new printer gets it, its capability bits in `mask` set to
// those of `bits`.
bool WriteCapabilities(const DriverPackage& package, uint32_t mask, uint32_t bits);

// Removes the driver's custom papers: their file and the registry value a first load migrates
// from. Empty when none is left, else what stays and why.
std::string RemoveCustomPapers(const std::wstring& driverName);

// A test suite sharing one package installed under `Driver`; each test starts without custom
// papers.
template <const wchar_t* Driver>
class PackageSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { package = new DriverPackage(Driver); }
  static void TearDownTestSuite() {
    delete package;
    package = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(package->Installed()) << GetLastError();
    ASSERT_EQ(RemoveCustomPapers(Driver), "");
  }
  static inline DriverPackage* package = nullptr;
};
}  // namespace rz::ui::testing
