// PrinterData through a Wine printer's registry data.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <cstring>

#include "devmode_layout.h"
#include "driver_data_file.h"
#include "printer_data.h"
#include "printer_registry_data.h"
#include "rz240_fixture.h"
#include "simulator_process.h"
#include "test_printer.h"

namespace rz::driver::win32 {
namespace {

// Each test gets a queue of its own, named after the process id and opened with full access so
// that its registry data can be written. Defaults() and Read() use the same data, ini and locale,
// so a difference between them comes from the stored record alone.
class PrinterDataWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    data = DriverData::Load(fixtures::Rz240DataFile(), texts, &error);
    ASSERT_TRUE(data) << error;
    const std::string port = rz::harness::ScratchFolderUnix() + "/rz-drvsettings-" + std::to_string(GetCurrentProcessId()) + ".bin";
    name = L"RZ240 settings test " + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(queue.Create(name, port)) << GetLastError();
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &access)) << GetLastError();
  }
  void TearDown() override {
    // Still null when an assertion in SetUp failed before OpenPrinterW; the framework runs
    // TearDown even then. The handle is closed here, before the members, the queue among them, are
    // destroyed.
    if (printer) ClosePrinter(printer);
  }
  PrinterData Defaults() const { return BuildDefaultPrinterData(*data, ini, locale); }
  PrinterData Read() const {
    return ReadPrinterData(PrinterRegistryData(printer), *data, ini, locale);
  }
  static bool Same(const PrinterData& a, const PrinterData& b) {
    // Compares every byte, unused ones and padding included, so a record that differs only there
    // counts as different.
    return std::memcmp(&a, &b, sizeof(a)) == 0;
  }

  fixtures::TableStrings texts{fixtures::Rz240Texts()};
  fixtures::TableIni ini{fixtures::Rz240Ini()};
  // Left at its initial values instead of taken from CurrentUserLocale(), so the expected defaults
  // do not follow the account that runs the test.
  UserLocale locale;
  std::unique_ptr<DriverData> data;
  standins::TestPrinter queue;
  std::wstring name;
  HANDLE printer = nullptr;
};

TEST_F(PrinterDataWin32Test, NewPrinterReadsTheDefaults) {
  EXPECT_TRUE(Same(Read(), Defaults()));
  // Looked up after Read(), which shows that falling back to the defaults stores nothing in the
  // queue.
  EXPECT_FALSE(PrinterRegistryData(printer).ReadDword("PrinterDataSize"));
}

TEST_F(PrinterDataWin32Test, WrittenRecordReadsBackWhole) {
  PrinterData record = Defaults();
  record.TopOfForm = 40;
  // Flipping the bit makes the record differ from the defaults whichever way they set it, so a
  // read that fell back to them would fail the last comparison.
  record.capabilities ^= caps::kQrCode;
  record.paperSlots[31].used = 1;
  PrinterRegistryData store(printer);
  ASSERT_TRUE(WritePrinterData(store, record));
  EXPECT_EQ(store.ReadDword("PrinterDataSize"), std::optional<uint32_t>(kPrinterDataSize));
  EXPECT_TRUE(Same(Read(), record));
}

TEST_F(PrinterDataWin32Test, OtherSizeReadsDefaultsAndTheUpgradeWritesTheCurrentSize) {
  PrinterRegistryData store(printer);
  // The stored size and the value's length agree at 3000, so only the mismatch with
  // kPrinterDataSize can make the read fall back to the defaults.
  std::vector<uint8_t> shorter(3000, 0x5A);
  ASSERT_TRUE(store.WriteDword("PrinterDataSize", 3000));
  ASSERT_TRUE(store.WriteBinary("PrinterData", shorter.data(), 3000));
  EXPECT_TRUE(Same(Read(), Defaults()));
  EXPECT_FALSE(store.ReadBinary("PrinterData", kPrinterDataSize));

  ASSERT_TRUE(UpgradePrinterData(store, *data, ini, locale));
  EXPECT_EQ(store.ReadDword("PrinterDataSize"), std::optional<uint32_t>(kPrinterDataSize));
  // None of the 0x5A bytes survive: a record of another size is replaced by the defaults, not
  // converted.
  EXPECT_TRUE(Same(Read(), Defaults()));
}

TEST_F(PrinterDataWin32Test, UpgradeOfAnOlderVersionKeepsItsContent) {
  PrinterData old = Defaults();
  // The size is current and only the version is old, so here the upgrade keeps the content: 77
  // stays while 500 becomes kDriverVersion.
  old.version = 500;
  old.TopOfForm = 77;
  PrinterRegistryData store(printer);
  ASSERT_TRUE(WritePrinterData(store, old));
  ASSERT_TRUE(UpgradePrinterData(store, *data, ini, locale));
  const PrinterData upgraded = Read();
  EXPECT_EQ(upgraded.version, kDriverVersion);
  EXPECT_EQ(upgraded.size, kPrinterDataSize);
  EXPECT_EQ(upgraded.TopOfForm, 77);
}

TEST_F(PrinterDataWin32Test, WrongValueTypeIsNotRead) {
  PrinterRegistryData store(printer);
  const uint32_t size = kPrinterDataSize;
  // The four bytes hold the right number but are stored as binary, so the length alone must not be
  // enough for ReadDword.
  ASSERT_TRUE(store.WriteBinary("PrinterDataSize", &size, sizeof(size)));
  EXPECT_FALSE(store.ReadDword("PrinterDataSize"));
}

TEST_F(PrinterDataWin32Test, ForeignDriverGivesNoDriverData) {
  // The stand-in queue's driver has no data file of this driver.
  std::string error;
  EXPECT_FALSE(AcquireDriverData(printer, &error));
  EXPECT_FALSE(error.empty());
}

TEST(PrinterRegistryDataNull, NullPrinterReadsAndWritesNothing) {
  PrinterRegistryData store(nullptr);
  const uint8_t byte = 1;
  EXPECT_FALSE(store.ReadDword("PrinterDataSize"));
  EXPECT_FALSE(store.ReadBinary("PrinterData", 1));
  EXPECT_FALSE(store.WriteDword("PrinterDataSize", 1));
  EXPECT_FALSE(store.WriteBinary("PrinterData", &byte, 1));
  std::string error;
  EXPECT_FALSE(AcquireDriverData(nullptr, &error));
  // The exact text ties the refusal to the null handle itself, not to some other failure to load
  // the data.
  EXPECT_EQ(error, "no printer");
}

}  // namespace
}  // namespace rz::driver::win32
