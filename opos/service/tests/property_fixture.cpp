/*
 * Carries a test from a fresh printer on a fake link up to the stage it needs, and hands back what
 * the service object logged. Each opening step builds on the one before it, and UseEntry must come
 * before Open, which passes on the entry's name. NewLogLines keeps a count between calls, so each
 * call answers only what was added since.
 */
#include "property_fixture.h"

#include <cstdio>

namespace rz::opos::testing {
namespace {

// The file a device entry with LogFileName "POS" writes today.
std::string TodaysLogFile(const DeviceEntryKey& key) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char day[8];
  snprintf(day, sizeof day, "%02d", now.wDay);
  return key.DeviceName() + "POS.log" + day;
}

}  // namespace

void PropertyTest::SetUp() {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  control = new TestControlObject;
  printer = MakePrinterOnFakeLink(link);
  UseEntry("RZ240SER", {});
}

void PropertyTest::TearDown() {
  printer.reset();
  key.reset();
  control->Release();
  CoUninitialize();
}

void PropertyTest::UseEntry(const std::string& modelText, Values values) {
  values.insert(values.end(), {{"LogFolder", folder.Path()}, {"LogFileName", "POS"}, {"LogLevel", "0"}});
  // The old entry is removed first; make_unique alone would build the new one while the old still
  // existed.
  key.reset();
  key = std::make_unique<DeviceEntryKey>(modelText, values);
}

void PropertyTest::Open() { ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS); }

void PropertyTest::OpenAndClaim() {
  // A failed ASSERT leaves only the function it stands in, so the failure is passed up here.
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_EQ(printer->Claim(1000), OPOS_SUCCESS);
}

void PropertyTest::OpenClaimAndEnable() {
  ASSERT_NO_FATAL_FAILURE(OpenAndClaim());
  ASSERT_EQ(Write(PIDX_DeviceEnabled, 1), OPOS_SUCCESS);
}

long PropertyTest::Write(long index, long value) {
  printer->SetPropertyNumber(index, value);
  return printer->Properties().ResultCode;
}

std::vector<std::string> PropertyTest::NewLogLines() {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(folder.Read(TodaysLogFile(*key)))) lines.push_back(WithoutTimestamp(line));
  // With 5 lines seen and 8 in the file, the last 3 are fresh. The minimum keeps the start inside
  // the list when the file is shorter than the count.
  std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(logLinesSeen_, lines.size())), lines.end());
  logLinesSeen_ = lines.size();
  return fresh;
}

}  // namespace rz::opos::testing
