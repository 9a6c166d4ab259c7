/*
 * Drives a CommandGenerator through whole jobs and compares the bytes that reach a recording sink
 * with sequences spelled out here. The JobTest fixture holds the device mode, the sink and the
 * page store; a test changes these first, then creates a generator, which is given the sink and
 * store by address. RunJob and RunDocument send pages whose ink differs by page number, and
 * PageRaster gives the bytes expected for each, so the order and repetition of pages can be read
 * from the output. Further tests cover failing writes and copies, escape and device mode sizes,
 * and the bitmap stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

#include "command_generator.h"
#include "test_support.h"

namespace rz::cmnd {
namespace {

using testing::Bytes;
using testing::Cat;
using driver::DriverDevMode;

const Bytes kInit = {0x1B, 0x40};
const Bytes kMono = {0x1D, 0x65, 0x75, 0x43, 0x01};
const Bytes kSetup = {0x1B, 0x3D, 0x01, 0x1D, 0x50, 0xCB, 0xCB, 0x1B, 0x52, 0x00, 0x1B, 0x74, 0x00};
const Bytes kGsEy = {0x1D, 0x65, 0x79}, kGsEz = {0x1D, 0x65, 0x7A};
const Bytes kGsEx0 = {0x1D, 0x65, 0x78, 0x00};
const Bytes kFullCut = {0x1D, 0x56, 0x41, 0x00};
// What a job with the fixture's settings sends before its first page and after its last. Tests in
// which a setting puts a command inside these sequences list the parts one by one instead.
const Bytes kJobStart = Cat({kInit, kMono, kSetup, kGsEy, kGsEx0});
const Bytes kJobEnd = Cat({kFullCut, kGsEx0, kGsEz, kInit});

// An empty needle is found at once in any output that has bytes, which is why JobStartCommands
// skips empty expectations.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// One band of 576 dots: `inked` rows with ink in their first byte, then `blank` rows.
struct Band {
  // 72 bytes hold the 576 dots of a row, and a set bit is white, so clearing the top bit of the
  // first byte inks dot 0.
  Band(int inked, int blank) : bits(72 * (inked + blank), 0xFF) {
    for (int r = 0; r < inked; ++r) bits[72 * r] = 0x7F;  // dot 0 black
    info.stride = 72;
    info.width = 576;
    info.height = inked + blank;
    info.right = 576;
    info.bottom = inked + blank;
  }
  Bytes bits;
  BandInfo info{};
};

class JobTest : public ::testing::Test {
 protected:
  void SetUp() override { dev = testing::FixtureDevMode(); }
  // The default argument does not look at the `capacity` member; RunJob passes the member on, and
  // a test that calls Make itself has to do the same.
  std::unique_ptr<CommandGenerator> Make(size_t capacity = Output::kDefaultCapacity) {
    return CommandGenerator::Create(testing::Span(dev), {&sink, &pages, capacity, {}, nullptr});
  }
  // A job of `pages` pages, each one band with `inked` rows whose first byte is `marker`.
  bool RunJob(int pageCount, int inked = 2, bool flagLastPage = false) {
    auto g = Make(capacity);
    return g && RunDocument(*g, pageCount, inked, flagLastPage);
  }
  // Each call stands before `&& ok`, so the remaining calls are made even after one has failed.
  // Tests of failing output rely on this to show that nothing more is written.
  bool RunDocument(CommandGenerator& generator, int pageCount, int inked = 2, bool flagLastPage = false) {
    CommandGenerator* g = &generator;
    bool ok = g->StartDocument(7);
    for (int page = 1; page <= pageCount; ++page) {
      const int32_t size[2] = {576, 100};
      const int flag = flagLastPage && page == pageCount ? 1 : 0;
      ok = g->StartPage(testing::Span(dev), size, nullptr, flag) && ok;
      Band band(inked, 0);
      // Page 1 has rows starting with 0xFE and page 2 with 0xFD, so pages can be told apart in the
      // output. Page numbers have to stay within 1..255, as 256 would give 0xFF, a blank row.
      for (int r = 0; r < inked; ++r) band.bits[72 * r] = static_cast<uint8_t>(0xFF - page);
      ok = g->SendBand(band.bits.data(), band.bits.size(), band.info) && ok;
      ok = g->EndPage() && ok;
    }
    return g->EndDoc() && ok;
  }
  // The raster bytes of page `page` as RunJob sends them (two rows).
  static Bytes PageRaster(int page) {
    // Inverting 0xFF - page gives back the page number as ink bits, and the loop reverses them:
    // page 1 becomes 0x80, page 2 becomes 0x40.
    const uint8_t ink = static_cast<uint8_t>(~(0xFF - page) & 0xFF);
    uint8_t out = 0;
    for (int k = 0; k < 8; ++k) {
      if (ink & (0x80 >> k)) out |= 1 << k;
    }
    // Offset 0, two bytes per row, two rows. The second byte is there because the span keeps one
    // dot right of the inked byte, and it is 0 because that dot is white.
    return {0x1D, 0x65, 0x76, 0, 2, 2, out, 0, out, 0};
  }

  DriverDevMode dev;
  testing::RecordingSink sink;
  testing::MemoryPages pages;
  size_t capacity = Output::kDefaultCapacity;
};

// The cut stands between the pages; the one after the last page belongs to kJobEnd, so it must not
// appear twice.
TEST_F(JobTest, TwoPageJobWithDefaults) {
  ASSERT_TRUE(RunJob(2));
  EXPECT_EQ(sink.written,
            Cat({kJobStart, PageRaster(1), kFullCut, PageRaster(2), kJobEnd}));
}

// Sets one of each optional command to fix their order. Timing 1 puts drawer 2 ahead of kGsEy at
// the start, while timing 2 puts drawer 1 and the buzzer after kGsEz at the end. No band is sent,
// so the page consists of its logos and the feed alone.
TEST_F(JobTest, FeedsLogosDrawerAndBuzzerAsSet) {
  dev.priv.Logo_Top = 1;
  dev.priv.Logo_Page = 2;
  dev.priv.Logo_Bottom = 96;
  dev.priv.Drawer1_Timing = 2;
  dev.priv.Drawer1_PulseWidth = 21;
  dev.priv.Drawer2_Timing = 1;
  dev.priv.Buzzer_Timing = 2;
  dev.priv.OptionFlags &= ~driver::options::kLogoPosition;
  auto g = Make();
  BandInfo info{};
  info.endFeed = 0x10000 + 300;  // low 16 bits: 300 dots
  ASSERT_TRUE(g->Escape(kEscapeBandInfo, {reinterpret_cast<uint8_t*>(&info), sizeof info}));
  const int32_t size[2] = {576, 100};
  ASSERT_TRUE(g->StartPage(testing::Span(dev), size, nullptr, 0));
  ASSERT_TRUE(g->EndPage());
  ASSERT_TRUE(g->EndDoc());
  // Logo numbers are spread over two bytes that start at 0x20, with 95 values in the first: 1
  // gives 0x20 0x20, 2 gives 0x21 0x20, and 96 starts over as 0x20 0x21.
  const Bytes logo1 = {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x20, 0x01, 0x01};
  const Bytes logo2 = {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x21, 0x20, 0x01, 0x01};
  const Bytes logo96 = {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x20, 0x21, 0x01, 0x01};
  const Bytes drawer2Start = {0x1B, 0x70, 0x01, 10, 10};
  // 300 dots exceed one feed command and go out as 255 and 45.
  const Bytes feed = {0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 45};
  const Bytes drawer1End = {0x1B, 0x70, 0x00, 10, 10};
  const Bytes buzzer = {0x1B, 0x70, 0x02, 25, 25};
  EXPECT_EQ(sink.written,
            Cat({kInit, kMono, kSetup, drawer2Start, kGsEy, kGsEx0, logo1, logo2, feed, logo96,
                 kFullCut, kGsEx0, kGsEz, drawer1End, buzzer, kInit}));
}

// One change to the device mode with a byte sequence that must or must not occur in the job; an
// empty sequence is not checked. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct JobStartCase {
  const char* name;
  std::function<void(DriverDevMode&)> change;
  Bytes present;
  Bytes absent;
};

class JobStartCommands : public JobTest, public ::testing::WithParamInterface<JobStartCase> {};

TEST_P(JobStartCommands, Sent) {
  // The change has to come before RunJob, which creates the generator from `dev`.
  GetParam().change(dev);
  ASSERT_TRUE(RunJob(1));
  if (!GetParam().present.empty()) {
    EXPECT_TRUE(Contains(sink.written, GetParam().present));
  }
  if (!GetParam().absent.empty()) {
    EXPECT_FALSE(Contains(sink.written, GetParam().absent));
  }
}

// The `absent` sequences for PrinterSetting_D and PrinterSetting_S stop before the value byte, so
// the command would fail the case with any value. In PaperLayoutKind0, 41 counts the bytes that
// follow the two length bytes, so a change to one of the numbers in the text may change it too.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobStartCommands,
    ::testing::Values(
        JobStartCase{"SettingD13NotSent", [](auto& d) { d.priv.PrinterSetting_D = 13; },
                     {}, {0x1D, 0x65, 0x75, 0x44}},
        JobStartCase{"SettingD12Sent", [](auto& d) { d.priv.PrinterSetting_D = 12; },
                     {0x1D, 0x65, 0x75, 0x44, 12}, {}},
        JobStartCase{"SettingS0NotSent", [](auto& d) { d.priv.PrinterSetting_S = 0; },
                     {}, {0x1D, 0x65, 0x75, 0x53}},
        JobStartCase{"SettingSSent", [](auto& d) { d.priv.PrinterSetting_S = 3; },
                     {0x1D, 0x65, 0x75, 0x53, 3}, {}},
        JobStartCase{"AutoRecoveryStart",
                     [](auto& d) { d.priv.JobStartFlags = driver::job_start::kAutoRecovery; },
                     {0x1D, 0x65, 0x75, 0x45, 0x00}, {}},
        JobStartCase{"Cut45PartialStart",
                     [](auto& d) { d.priv.CutMethod = 45; d.priv.PaperCut_StartDoc = 1; },
                     {0x1D, 0x65, 0x79, 0x1D, 0x56, 0x42, 0x00, 0x1D, 0x65, 0x77, 0x00}, {}},
        JobStartCase{"Cut45PartialStartAlternate",
                     [](auto& d) {
                       // The same cut settings as in the case before; the added flag alone turns
                       // the 0x42 form of the cut into the 0x44 form.
                       d.priv.CutMethod = 45;
                       d.priv.PaperCut_StartDoc = 1;
                       d.priv.JobStartFlags = driver::job_start::kFormFeedWhenNoCut;
                     },
                     {0x1D, 0x56, 0x44, 0x00}, {}},
        JobStartCase{"CutMethod1FullEnd",
                     [](auto& d) { d.priv.CutMethod = 1; },
                     {0x1D, 0x56, 0x67, 96, 0x1D, 0x65, 0x78, 0x00}, {}},
        JobStartCase{"PaperKind2FullStartCut",
                     [](auto& d) {
                       d.priv.PaperKind = 2;
                       d.priv.PaperCut_StartDoc = 2;
                       d.priv.Mark_StartDoc = 2;
                       // The expected bytes run without a gap from the start cut to the raster
                       // command, so they also show that this logo is not sent between them.
                       d.priv.Logo_Top = 5;
                     },
                     {0x1D, 0x65, 0x79, 0x1C, 0x28, 0x4C, 2, 0, 'B', '0', 0x1D, 0x56, 0x00,
                      0x1C, 0x28, 0x4C, 2, 0, 'A', '0', 0x1D, 0x65, 0x76},
                     {0x1D, 0x65, 0x78}},
        JobStartCase{"Logo95", [](auto& d) { d.priv.Logo_Top = 95; d.priv.OptionFlags = 0; },
                     {0x30, 0x45, 0x7E, 0x20, 1, 1}, {}},
        JobStartCase{"BuzzerPattern",
                     [](auto& d) {
                       d.priv.Buzzer_Timing = 1;
                       d.priv.OptionFlags |= driver::options::kBuzzerPattern;
                       d.priv.BuzzerPattern = 1;
                       // Both times are halved and rounded down: 100 becomes 50 and 201 becomes
                       // 100.
                       d.priv.BuzzerOnTime = 100;
                       d.priv.BuzzerOffTime = 201;
                     },
                     {0x1B, 0x70, 0x03, 50, 100, 3}, {}},
        JobStartCase{"DrawerPulseLowByteOfTheHalf",
                     [](auto& d) {
                       d.priv.Drawer2_Timing = 1;
                       // Half of 600 is 300, which does not fit a byte; its low byte, 300 - 256 =
                       // 44, is sent for both times.
                       d.priv.Drawer2_PulseWidth = 600;
                     },
                     {0x1B, 0x70, 0x01, 44, 44}, {}},
        JobStartCase{"PaperLayoutOfOverflowingGeometry",
                     [](auto& d) {
                       // Extreme values make the layout sums leave the int32_t range. The expected
                       // 2147516414 is 2147483647 + 32767, which comes out right only when added
                       // in a wider type.
                       d.priv.OptionFlags |= driver::options::kPaperCommand;
                       d.priv.PaperKind = 1;
                       d.priv.Geometry.size[0] = std::numeric_limits<int32_t>::min();
                       d.priv.Geometry.size[1] = std::numeric_limits<int32_t>::max();
                       d.priv.Geometry.layoutWords[1] = 32767;
                       d.priv.Geometry.paperMargins[0] = std::numeric_limits<int32_t>::max();
                       d.priv.Geometry.paperMargins[2] = std::numeric_limits<int32_t>::max();
                     },
                     {';', '2', '1', '4', '7', '5', '1', '6', '4', '1', '4', ';', '3', '2', '7', '6', '7', ';'},
                     {}},
        JobStartCase{"BuzzerDrawerPort",
                     [](auto& d) {
                       d.priv.Buzzer_Timing = 1;
                       d.priv.OptionFlags |= driver::options::kBuzzerPattern;
                       // This pattern value gives a command of the form used for drawer 1. The
                       // default job has no such bytes, so finding them shows that the buzzer
                       // setting sent them.
                       d.priv.BuzzerPattern = 512;
                     },
                     {0x1B, 0x70, 0x00, 0x0A, 0x0A}, {}},
        JobStartCase{"PaperLayoutKind0",
                     [](auto& d) { d.priv.OptionFlags |= driver::options::kPaperCommand; },
                     {0x1D, 0x28, 0x45, 41, 0x00, 0x31, '4', '8', ';', ';', ';', ';', ';', ';',
                      '3', '0', ';', '7', '4', '0', ';', '3', '0', ';', '3', '0', ';', '0', ';',
                      '0', ';', '0', ';', '8', '0', '0', ';', '2', '9', '7', '0', ';', '0', ';',
                      '0', ';'},
                     {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The black pixel is full in both planes, so each has a five-byte record: mark, offset 0, one byte
// per row, one row, ink 0x01. With the closing 0xFF that makes the length 11. The second row is
// blank and leaves the block as a feed of one dot.
TEST_F(JobTest, TwoColourJobSendsTwoColourBlocks) {
  dev.priv.Geometry.bitsPerPel = 24;
  auto g = Make();
  const int32_t size[2] = {576, 2};
  ASSERT_TRUE(g->StartPage(testing::Span(dev), size, nullptr, 0));
  Bytes bits(576 * 3 * 2, 0xFF);
  bits[0] = bits[1] = bits[2] = 0;  // one black pixel
  BandInfo info{};
  info.stride = 576 * 3;
  info.right = 576;
  info.bottom = 2;
  ASSERT_TRUE(g->SendBand(bits.data(), bits.size(), info));
  ASSERT_TRUE(g->EndPage());
  ASSERT_TRUE(g->EndDoc());
  const Bytes block = {0x1D, 0x65, 0x76, 0xFF, 11, 0, 0x02, 0, 1, 1, 0x01,
                       0x82, 0, 1, 1, 0x01, 0xFF, 0x1B, 0x4A, 1};
  EXPECT_EQ(sink.written, Cat({kInit, {0x1D, 0x65, 0x75, 0x43, 0x02}, kSetup, kGsEy, kGsEx0,
                               block, kJobEnd}));
}

// With rotation the top logo follows the page's raster instead of preceding it, enclosed by the
// commands that turn rotation on and off, and these by kGsEz and kGsEy. Logo_Page 0 adds no logo.
TEST_F(JobTest, RotatedLogosOnAOnePageJob) {
  dev.priv.OptionFlags |= driver::options::kLogoPosition | driver::options::kRotate180;
  dev.priv.Logo_Top = 3;
  dev.priv.Logo_Page = 0;
  ASSERT_TRUE(RunJob(1, 2, true));
  const Bytes logo3 = {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, 0x22, 0x20, 0x01, 0x01};
  const Bytes rotated = Cat({kGsEz, {0x1B, 0x7B, 0x01}, logo3, {0x1B, 0x7B, 0x00}, kGsEy});
  EXPECT_EQ(sink.written, Cat({kJobStart, PageRaster(1), rotated, kJobEnd}));
}

TEST_F(JobTest, UncollatedCopiesRepeatEachPage) {
  dev.pub.dmCopies = 3;
  ASSERT_TRUE(RunJob(2));
  // The cut ahead of page 2 is part of what is repeated with it, whereas page 1 has none of its
  // own and needs one between its copies.
  const Bytes p1 = PageRaster(1), p2 = Cat({kFullCut, PageRaster(2)});
  EXPECT_EQ(sink.written,
            Cat({kJobStart, p1, kFullCut, p1, kFullCut, p1, p2, p2, p2, kJobEnd}));
  EXPECT_TRUE(pages.pages.empty()) << "page copies are removed";
}

// The job start and end are sent once; only the pages between them are repeated, with a cut
// between the two passes.
TEST_F(JobTest, CollatedCopiesRepeatTheDocument) {
  dev.pub.dmCopies = 2;
  dev.pub.dmCollate = 1;
  ASSERT_TRUE(RunJob(2));
  const Bytes document = Cat({PageRaster(1), kFullCut, PageRaster(2)});
  EXPECT_EQ(sink.written, Cat({kJobStart, document, kFullCut, document, kJobEnd}));
  EXPECT_TRUE(pages.pages.empty());
}

TEST_F(JobTest, PageCopyThatCannotBeWrittenStopsTheJob) {
  dev.pub.dmCopies = 3;
  // PageRaster is ten bytes long, so a buffer of eight splits it. The first eight bytes are
  // printed before their copy fails; the last two, the cut and the job end must then stay away.
  capacity = 8;  // the page's raster needs two writes
  pages.failAppendFrom = 0;
  EXPECT_FALSE(RunJob(2));
  const Bytes raster = PageRaster(1);
  const Bytes firstWrite(raster.begin(), raster.begin() + 8);
  EXPECT_EQ(sink.written, Cat({kJobStart, firstWrite})) << "nothing after the write whose copy failed";
}

// Compares two documents from one generator with the output of a fresh generator taken twice, so
// state left over from the first document would show as a difference. Both colour modes are run,
// as they take different paths through the encoder.
TEST_F(JobTest, SecondDocumentOfOneDeviceContextIsANewJob) {
  const auto twoColourBand = [](CommandGenerator& g) {
    Bytes bits(64 * 3 * 2, 0x80);  // grey: dithered in both planes
    BandInfo info{};
    info.stride = 64 * 3;
    info.right = 64;
    info.bottom = 2;
    return g.SendBand(bits.data(), bits.size(), info);
  };
  const auto document = [&](CommandGenerator& g, bool twoColour) {
    if (!twoColour) return RunDocument(g, 2);
    const int32_t size[2] = {576, 2};
    return g.StartDocument(7) && g.StartPage(testing::Span(dev), size, nullptr, 0) && twoColourBand(g) &&
           g.EndPage() && g.EndDoc();
  };
  for (const bool twoColour : {false, true}) {
    SCOPED_TRACE(twoColour ? "two colours" : "one colour");
    dev.priv.Geometry.bitsPerPel = twoColour ? 24 : 1;
    auto separate = Make();
    ASSERT_TRUE(document(*separate, twoColour));
    const Bytes one = sink.written;
    // The sink is shared by both generators and has to be emptied before the second starts.
    sink.written.clear();
    auto both = Make();
    ASSERT_TRUE(document(*both, twoColour));
    ASSERT_TRUE(document(*both, twoColour));
    EXPECT_EQ(sink.written, Cat({one, one}));
    sink.written.clear();
  }
}

// A copy that cannot even be started costs the extra copies but not the job, which still succeeds.
// A copy that fails while being written, as in the test above on failing appends, ends the job.
TEST_F(JobTest, PageCopyThatCannotBeKeptIsWrittenOnce) {
  dev.pub.dmCopies = 2;
  pages.failBegin = true;
  ASSERT_TRUE(RunJob(1));
  EXPECT_EQ(sink.written, Cat({kJobStart, PageRaster(1), kJobEnd}));
}

// The 27 bytes of kJobStart fit the 64-byte buffer, so StartPage can still succeed. The band's
// block takes 6 + 40 * 2 = 86 bytes and forces the first write, which fails. From then on every
// call has to report failure, including those for a new page.
TEST_F(JobTest, WriteFailureOnPage1StopsAllOutputAndFailsTheJob) {
  capacity = 64;  // the first page's rows overflow the buffer
  sink.failFrom = 0;
  auto g = Make(capacity);
  const int32_t size[2] = {576, 400};
  ASSERT_TRUE(g->StartPage(testing::Span(dev), size, nullptr, 0));
  Band band(40, 0);
  EXPECT_FALSE(g->SendBand(band.bits.data(), band.bits.size(), band.info));
  EXPECT_FALSE(g->EndPage());
  EXPECT_FALSE(g->StartPage(testing::Span(dev), size, nullptr, 0));
  EXPECT_FALSE(g->SendBand(band.bits.data(), band.bits.size(), band.info));
  EXPECT_FALSE(g->EndPage());
  EXPECT_FALSE(g->EndDoc());
  EXPECT_TRUE(sink.written.empty());
}

// A generator can be created without a sink. The results of the page calls are left open here;
// EndDoc is the one that has to report the failure.
TEST_F(JobTest, NoPrinterMeansEveryOutputFails) {
  auto g = CommandGenerator::Create(testing::Span(dev), {nullptr, nullptr, 0xFFFF, {}, nullptr});
  ASSERT_TRUE(g);
  const int32_t size[2] = {576, 100};
  g->StartPage(testing::Span(dev), size, nullptr, 0);
  g->EndPage();
  EXPECT_FALSE(g->EndDoc());
}

TEST_F(JobTest, EscapesCheckTheirSizes) {
  auto g = Make();
  // One byte too short, and filled with 0x11 so that a partly copied structure would show as a
  // stride other than 0.
  Bytes info(kBandInfoSize - 1, 0x11);
  EXPECT_FALSE(g->Escape(kEscapeBandInfo, info));
  EXPECT_EQ(g->State().bandInfo.stride, 0) << "band information unchanged";
  EXPECT_TRUE(g->Escape(kEscapeBandBits, Bytes(16, 0xFF))) << "all-zero band: nothing sent";
  EXPECT_FALSE(g->Escape(kEscapeBandBits, {}));
  // An escape number the generator does not know counts as success.
  EXPECT_TRUE(g->Escape(12345, {}));

  Band band(4, 0);
  ASSERT_TRUE(g->Escape(kEscapeBandInfo, {reinterpret_cast<uint8_t*>(&band.info), sizeof band.info}));
  // Four rows of 72 bytes need 288, and 287 are given. The refusal leaves the band information in
  // place, so the full bits are accepted next without sending it again.
  EXPECT_FALSE(g->Escape(kEscapeBandBits, std::span(band.bits).first(band.bits.size() - 1)))
      << "fewer bits than the band information needs";
  EXPECT_TRUE(g->Escape(kEscapeBandBits, band.bits));
}

TEST_F(JobTest, InconsistentBandInformationIsRefused) {
  auto g = Make();
  Band band(4, 0);
  band.info.stride = 10;  // 576 pixels need 72 bytes
  EXPECT_FALSE(g->SendBand(band.bits.data(), band.bits.size(), band.info));
  // Restores a valid stride, so that the negative bottom is the only reason left to refuse the
  // band.
  band.info.stride = 72;
  band.info.bottom = -3;
  EXPECT_FALSE(g->SendBand(band.bits.data(), band.bits.size(), band.info));
}

// Goes from no memory to a header that is too short, then to one whose dmDriverExtra promises more
// than is there; each is refused. With that field zero the same header is accepted and the private
// defaults apply.
TEST_F(JobTest, ShortOrForeignDevModes) {
  EXPECT_FALSE(CommandGenerator::Create({}, {&sink, nullptr, 0xFFFF, {}, nullptr}));
  Bytes shortHeader(40, 0);
  EXPECT_FALSE(CommandGenerator::Create(shortHeader, {&sink, nullptr, 0xFFFF, {}, nullptr}));
  // Claims a private part that the memory does not hold.
  Bytes publicOnly(sizeof dev.pub);
  std::memcpy(publicOnly.data(), &dev.pub, publicOnly.size());
  EXPECT_FALSE(CommandGenerator::Create(publicOnly, {&sink, nullptr, 0xFFFF, {}, nullptr}));
  // A public part alone: the fixed private defaults.
  publicOnly[offsetof(driver::PublicDevMode, dmDriverExtra)] = 0;
  publicOnly[offsetof(driver::PublicDevMode, dmDriverExtra) + 1] = 0;
  auto g = CommandGenerator::Create(publicOnly, {&sink, nullptr, 0xFFFF, {}, nullptr});
  ASSERT_TRUE(g);
  EXPECT_EQ(+g->State().priv.Signature, driver::kPrivateMark);
  EXPECT_EQ(+g->State().priv.PaperCut_EndDoc, 2);
  // Without the mark the private part is not taken either.
  dev.priv.Signature = 0;
  dev.priv.Logo_Top = 9;
  g = Make();
  // The 9 set above must not come through; without the mark the logo falls back to 0.
  EXPECT_EQ(+g->State().priv.Logo_Top, 0);
}

// In this mode the output is a BMP file without printer commands. Its 62 bytes of headers are 14
// for the file, 40 for the image and 8 for two palette entries. Rows are padded to a multiple of
// four, so 9 bytes take 12 and the file has 62 + 24 = 86.
TEST_F(JobTest, BitmapStreamWritesABmpImagePerPage) {
  dev.priv.PrivateFlags |= driver::private_flags::kBitmapStream;
  auto g = Make();
  ASSERT_TRUE(g->UsesBitmapStream());
  const int32_t rect[4] = {0, 0, 72, 2};
  ASSERT_TRUE(g->StartPage(testing::Span(dev), nullptr, rect, 0));
  Band band(2, 0);
  band.info.right = 72;  // 9 bytes per row: 3 bytes of padding
  ASSERT_TRUE(g->SendBand(band.bits.data(), band.bits.size(), band.info));
  ASSERT_TRUE(g->EndPage());
  ASSERT_TRUE(g->EndDoc());
  const Bytes& out = sink.written;
  ASSERT_EQ(out.size(), 62u + 2 * 12u);
  EXPECT_EQ(out[0], 'B');
  EXPECT_EQ(out[1], 'M');
  EXPECT_EQ(out[2], 62 + 2 * 12) << "file size";
  EXPECT_EQ(out[10], 62) << "data offset";
  EXPECT_EQ(out[18], 72) << "width";
  EXPECT_EQ(out[28], 1) << "bits per pel";
  // The palette makes bit 0 black and bit 1 white, which matches the band's own bits, so they can
  // be stored without inversion.
  EXPECT_EQ(Bytes(out.begin() + 54, out.begin() + 62), (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
  EXPECT_EQ(out[62], 0x7F);
  // The first row's nine bytes occupy 62..70, so its padding is at 71..73.
  EXPECT_EQ(Bytes(out.begin() + 71, out.begin() + 74), (Bytes{0, 0, 0}));
}

}  // namespace
}  // namespace rz::cmnd
