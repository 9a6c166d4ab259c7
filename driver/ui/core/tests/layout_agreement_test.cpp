// One paper, one layout block: the user-interface plug-in's paper-setting job and the command
// plug-in's job start send the same bytes for the same paper.
#include <gtest/gtest.h>

#include "derived_settings.h"
#include "job_commands.h"
#include "paper_lookup.h"
#include "paper_samples.h"
#include "paper_setting_job.h"
#include "rz240_fixture.h"
#include "test_support.h"

namespace rz::ui {
namespace {

namespace fx = driver::fixtures;

// The layout block the command plug-in sends for a job printed on `paperId`.
std::vector<uint8_t> CommandLayoutBlock(int paperId, const driver::CustomPaperList& customs) {
  fx::TableStrings texts{fx::Rz240Texts()};
  const auto data = driver::DriverData::Load(fx::Rz240DataFile(), texts);
  driver::DriverDevMode dev = cmnd::testing::FixtureDevMode();
  dev.pub.dmPaperSize = static_cast<int16_t>(paperId);
  // Custom papers are looked up before data-file papers. If neither list has the id, the kind of
  // the fixture DEVMODE stays.
  if (const auto* custom = driver::FindCustomPaper(customs, paperId)) {
    dev.priv.PaperKind = custom->PaperKind;
  } else if (const auto* item = driver::FindDataFilePaper(*data, paperId)) {
    dev.priv.PaperKind = item->I16(driver::paper::kKind);
  }
  // Paper size and kind must be set by now, because the derived settings are worked out from the
  // DEVMODE as it stands here.
  driver::UpdateDerivedSettings(dev, *data, customs);
  cmnd::testing::RecordingSink sink;
  cmnd::Output output(&sink, nullptr);
  cmnd::Job job(output, nullptr, {});
  job.pub = dev.pub;
  job.priv = dev.priv;
  EXPECT_TRUE(cmnd::SendPaperLayout(job));
  // The sink is read after the flush, so that bytes still held by the output are not missed.
  EXPECT_TRUE(output.Flush());
  return sink.written;
}

// Builds a paper whose layout fields fit its kind: kind 0 has no top or bottom margin and no
// layout values, kind 1 has offset -10, and kinds 2 and 3 have offset 25. The negative offset
// makes both sides format a sign.
driver::CustomPaper KindPaper(int16_t kind) {
  driver::CustomPaper p = samples::Paper(700, u"Layout", kind);
  p.PaperLength = 1200;
  p.MarginTop = kind ? 20 : 0;
  p.MarginBottom = kind ? 30 : 0;
  p.LayoutLength = kind ? 30 : 0;
  p.LayoutOffset = kind == 1 ? -10 : kind ? 25 : 0;
  if (kind == 1) p.PrintWidth = 700;
  return p;
}

class LayoutAgreementTest : public ::testing::TestWithParam<int16_t> {};

TEST_P(LayoutAgreementTest, CustomPaperOfEachKind) {
  const driver::CustomPaper paper = KindPaper(GetParam());
  const auto writes = PaperSettingWrites(paper);
  ASSERT_EQ(writes.size(), 4u);
  // Of the four writes, the third carries the layout block; the others have no counterpart in what
  // the helper sends.
  EXPECT_EQ(writes[2], CommandLayoutBlock(700, {paper}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LayoutAgreementTest, ::testing::Values(0, 1, 2, 3));

TEST(LayoutAgreementDataFileTest, DataFilePapers) {
  fx::TableStrings texts{fx::Rz240Texts()};
  const auto data = driver::DriverData::Load(fx::Rz240DataFile(), texts);
  for (int id : {fx::kPaper80, fx::kPaper58, fx::kPaperLabel}) {
    const auto writes = PaperSettingWrites(PaperRecordFromDataFile(*driver::FindDataFilePaper(*data, id)));
    ASSERT_EQ(writes.size(), 4u);
    // The empty custom list sends the helper down its data-file branch, while the other side gets
    // the same paper converted to a custom paper record.
    EXPECT_EQ(writes[2], CommandLayoutBlock(id, {})) << id;
  }
}

}  // namespace
}  // namespace rz::ui
