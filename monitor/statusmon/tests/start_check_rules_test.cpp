#include "start_check_rules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rz::zenqstm {
namespace {

PrinterEntry Rz(const char16_t* name, const char16_t* port, std::uint32_t attributes = kAttributeEnableBidi,
                std::uint32_t status = 0) {
  return PrinterEntry{name, kDriverName, port, attributes, status};
}

PrinterEntry Other(const char16_t* name) { return PrinterEntry{name, u"Generic", u"LPT1:", kAttributeEnableBidi, 0}; }

struct ChoiceCase {
  const char* name;
  std::vector<PrinterEntry> printers;
  std::u16string defaultName;
  bool chosen;
  StartCheckStop stop;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class ChoosePrinterTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoosePrinterTest, DefaultPrinterWithTheDriverOnAServedPort) {
  const ChoiceCase& c = GetParam();
  const PrinterChoice choice = ChoosePrinter(c.printers, c.defaultName);
  EXPECT_EQ(choice.printer.has_value(), c.chosen);
  if (!c.chosen) {
    EXPECT_EQ(choice.stop, c.stop);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, ChoosePrinterTest,
    ::testing::Values(ChoiceCase{"none at all", {}, u"", false, StartCheckStop::kNoPrinter},
                      ChoiceCase{"only other printers", {Other(u"A")}, u"A", false, StartCheckStop::kNoPrinter},
                      ChoiceCase{"another default", {Other(u"A"), Rz(u"R", u"COM1:")}, u"A", false,
                                 StartCheckStop::kNotDefault},
                      ChoiceCase{"port mismatch", {Rz(u"R", u"FILE:")}, u"R", false, StartCheckStop::kPortMismatch},
                      ChoiceCase{"COM100 is not served", {Rz(u"R", u"COM100:")}, u"R", false,
                                 StartCheckStop::kPortMismatch},
                      ChoiceCase{"COM port", {Other(u"A"), Rz(u"R", u"COM21:")}, u"R", true, {}},
                      ChoiceCase{"USB port", {Rz(u"R", u"USB001")}, u"R", true, {}},
                      ChoiceCase{"LPT port", {Rz(u"R", u"LPT1:")}, u"R", true, {}}));

TEST(StartCheckRulesTest, DefaultPrinterFromTheDeviceEntry) {
  EXPECT_EQ(DefaultPrinterName(u"RZ240,winspool,COM21:"), u"RZ240");
  EXPECT_EQ(DefaultPrinterName(u",,,"), u"");
}

TEST(StartCheckRulesTest, ServedPortNames) {
  for (const char16_t* port : {u"LPT0:", u"LPT99:", u"COM9:", u"USB000", u"USB099"}) {
    EXPECT_TRUE(IsMonitoredPort(port)) << static_cast<int>(port[0]);
  }
  for (const char16_t* port : {u"LPT01:", u"COM1", u"USB100", u"USB1", u"com1:", u"FILE:", u"COM:"}) {
    EXPECT_FALSE(IsMonitoredPort(port));
  }
}

TEST(StartCheckRulesTest, QueueStateStops) {
  EXPECT_EQ(QueueStateStop(0, 0), StartCheckStop::kBidiOff);
  EXPECT_EQ(QueueStateStop(kAttributeEnableBidi, kPrinterStatusPaused), StartCheckStop::kPaused);
  EXPECT_EQ(QueueStateStop(kAttributeEnableBidi | kAttributeWorkOffline, 0), StartCheckStop::kOffline);
  EXPECT_EQ(QueueStateStop(kAttributeEnableBidi, 0), std::nullopt);
  for (StartCheckStop stop : {StartCheckStop::kBidiOff, StartCheckStop::kPaused, StartCheckStop::kOffline}) {
    EXPECT_EQ(StartCheckResult(stop), 1);
    EXPECT_TRUE(WritesOnlineFor(stop));
  }
  EXPECT_EQ(StartCheckResult(StartCheckStop::kNoPrinter), 2);
  EXPECT_EQ(StartCheckResult(StartCheckStop::kNotDefault), 1);
}

TEST(StartCheckRulesTest, PrintingJobs) {
  EXPECT_TRUE(IsPrintingJob(kJobStatusPrinting));
  EXPECT_FALSE(IsPrintingJob(0));
  EXPECT_FALSE(IsPrintingJob(kJobStatusPrinting | kJobStatusDeleting));
  EXPECT_FALSE(IsPrintingJob(kJobStatusPrinting | kJobStatusPrinted));
  EXPECT_FALSE(IsPrintingJob(kJobStatusPrinting | kJobStatusDeleted));
}

}  // namespace
}  // namespace rz::zenqstm
