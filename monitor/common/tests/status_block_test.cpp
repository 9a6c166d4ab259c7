/*
 * Checks the text helpers, creation values, byte layout and cancel rule on blocks local to each
 * test, so neither the shared section nor the test lock is involved. The cancel rule is driven by
 * a table: each CancelCase fills a block, which is then matched against one fixed job, "Invoice
 * 17" on "USB001". The case of a job without a name has its own test, because the table cannot
 * vary the job.
 */
#include "status_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace rz::monitor {
namespace {

TEST(StatusBlockFieldTest, SetFieldCutsToFitAndClearsTheRest) {
  StatusBlock block{};
  // Filling the field with 'x' first makes leftovers visible: "COM3" takes indexes 0 to 3, so 4 to
  // 63 must have been zeroed.
  std::memset(block.portName, 'x', sizeof block.portName);
  SetField(block.portName, "COM3");
  EXPECT_EQ(FieldText(block.portName), "COM3");
  for (std::size_t i = 4; i < sizeof block.portName; ++i) ASSERT_EQ(block.portName[i], '\0') << i;

  // Of 100 characters the 64-byte field keeps 63, and index 63 holds the NUL.
  const std::string tooLong(100, 'p');
  SetField(block.portName, tooLong);
  EXPECT_EQ(FieldText(block.portName), std::string(63, 'p'));
  EXPECT_EQ(block.portName[63], '\0');
}

TEST(StatusBlockFieldTest, FieldTextStopsAtTheFieldEndWithoutNul) {
  StatusBlock block{};
  std::memset(block.portName, 'a', sizeof block.portName);
  block.cancelRequest = 0x41414141;  // 'AAAA' right after the field must not be read as text
  EXPECT_EQ(FieldText(block.portName).size(), sizeof block.portName);
}

TEST(StatusBlockFieldTest, CreationValuesOfBothPrograms) {
  const StatusBlock monitor = MonitorCreationValues();
  const StatusBlock window = StatusWindowCreationValues();
  const StatusBlock zero{};
  // Comparing raw bytes is sound here because the fields add up to the full 2140 bytes, leaving no
  // padding with undefined contents.
  EXPECT_EQ(std::memcmp(&monitor, &zero, sizeof zero), 0);

  EXPECT_EQ(window.status, kStatusOnline);
  EXPECT_EQ(FieldText(window.refreshText), "5");
  EXPECT_EQ(window.displayMode, kDisplayOnlyErrors);
  EXPECT_EQ(window.reserved2128, 1);
  EXPECT_EQ(window.windowX, -900);
  EXPECT_EQ(window.windowY, -900);
  EXPECT_EQ(window.cancelRequest, 0);
  EXPECT_EQ(FieldText(window.title), "");
}

TEST(StatusBlockFieldTest, LittleEndianIntegersAtTheirOffsets) {
  StatusBlock block{};
  block.status = kStatusCommunicationError;  // 1500 = 0x05DC
  block.cancelRequest = kCancelRequested;
  unsigned char bytes[sizeof block];
  // The bytes are read as another program would find them, low byte first: 0xDC at 256 and 0x05 at
  // 257 for status, then 1 at 2124 for cancelRequest.
  std::memcpy(bytes, &block, sizeof block);
  EXPECT_EQ(bytes[256], 0xDC);
  EXPECT_EQ(bytes[257], 0x05);
  EXPECT_EQ(bytes[2124], 1);
}

struct CancelCase {
  const char* name;  // test name
  // Shown when the expectation fails, to say which rule the case stands for.
  const char* what;
  int request;
  const char* blockPort;
  const char* blockDocument;
  bool honoured;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// CancelCase; without it the parameter would be printed as raw bytes.
void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class CancelRequestTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelRequestTest, HonouredOnlyForTheNamedJobOnItsPort) {
  const CancelCase& c = GetParam();
  StatusBlock block{};
  block.cancelRequest = c.request;
  SetField(block.portName, c.blockPort);
  SetField(block.documentName, c.blockDocument);
  EXPECT_EQ(CancelRequestedFor(block, "USB001", "Invoice 17"), c.honoured) << c.what;
}

// Both names are empty here and would compare equal, so only the explicit test for an empty
// documentName refuses the cancel.
TEST(CancelRequestRuleTest, AJobWithoutANameInTheBlockIsNeverCancelled) {
  StatusBlock block{};
  block.cancelRequest = kCancelRequested;
  SetField(block.portName, "USB001");
  EXPECT_FALSE(CancelRequestedFor(block, "USB001", ""));
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of letters, digits or underscores. Each refused case differs from "NamedJob" in a single
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, CancelRequestTest,
    ::testing::Values(CancelCase{"NamedJob", "named job on its port", 1, "USB001", "Invoice 17", true},
                      CancelCase{"NoRequest", "no request", 0, "USB001", "Invoice 17", false},
                      CancelCase{"OtherValue", "request value other than 1", 2, "USB001", "Invoice 17", false},
                      CancelCase{"OtherPort", "other port", 1, "COM1", "Invoice 17", false},
                      CancelCase{"OtherJob", "other job", 1, "USB001", "Invoice 18", false},
                      CancelCase{"PortPrefix", "port prefix only", 1, "USB0", "Invoice 17", false},
                      CancelCase{"JobCleared", "job cleared from the block", 1, "USB001", "", false}),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::monitor
