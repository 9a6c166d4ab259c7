// The job check on DEVMODE bytes: sizes, the private part, papers, copies and media types.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "default_devmode.h"
#include "devmode_convert.h"
#include "job_check.h"
#include "rz240_fixture.h"

namespace rz::ui {
namespace {

// Runs the job check on DEVMODE bytes and compares the message number it returns, where 0 means
// the job is accepted. SetUp builds one valid default DEVMODE from the fixture data, and the tests
// spoil fields in copies of it, so each case starts from a state that passes. The custom paper
// list holds id 700 alone, which makes 999 an unknown paper.
class JobCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
    ASSERT_TRUE(data);
    driver::BuildDefaultDevMode(dev, u"RZ240", *data, ini, &texts, customs);
  }
  // Goes through raw bytes because the check takes a byte range whose length it must judge, not a
  // structure.
  int Check(const driver::DriverDevMode& d) {
    const auto bytes = driver::BytesOf(d);
    return CheckJobDevMode(bytes, *data, customs);
  }
  driver::fixtures::TableStrings texts{driver::fixtures::Rz240Texts()};
  driver::fixtures::TableIni ini{driver::fixtures::Rz240Ini()};
  std::unique_ptr<driver::DriverData> data;
  driver::CustomPaperList customs = [] {
    driver::CustomPaper c{};
    c.PaperId = 700;
    c.PrintWidth = 500;
    c.PaperLength = 900;
    return driver::CustomPaperList{c};
  }();
  driver::DriverDevMode dev{};
};

TEST_F(JobCheckTest, MessagesInCheckOrder) {
  EXPECT_EQ(Check(dev), 0);
  driver::DriverDevMode d = dev;
  d.pub.dmCopies = 1000;
  EXPECT_EQ(Check(d), 204);
  d = dev;
  d.pub.dmPaperSize = 999;
  d.pub.dmCopies = 1000;
  EXPECT_EQ(Check(d), 208) << "the paper is checked before the copies";
  d = dev;
  d.pub.dmPaperSize = 700;
  d.pub.dmMediaType = 9;
  EXPECT_EQ(Check(d), 0) << "a custom paper skips the data-file paper checks";
  d = dev;
  d.pub.dmMediaType = 9;
  EXPECT_EQ(Check(d), 212);
  d = dev;
  // A private part of the wrong stated size gives 200, the same result as bytes that are too
  // short.
  d.pub.dmDriverExtra = 136;
  EXPECT_EQ(Check(d), 200);
}

TEST_F(JobCheckTest, ShortOrForeignBytesAreRefusedWithoutReadingBeyondThem) {
  const auto all = driver::BytesOf(dev);
  // The cuts fall inside the DEVMODEW fields, one byte before the end of its 220-byte public part,
  // exactly at that end, and inside the private part. The largest must not exceed the full size,
  // or the iterator would pass the end.
  for (size_t size : {0u, 10u, 70u, 219u, 220u, 3000u}) {
    std::vector<uint8_t> bytes(all.begin(), all.begin() + static_cast<long>(size));
    EXPECT_EQ(CheckJobDevMode(bytes, *data, customs), 200) << size;
  }
  driver::DriverDevMode d = dev;
  d.pub.dmSize = 100;
  EXPECT_EQ(Check(d), 200);
}

}  // namespace
}  // namespace rz::ui
