// GetPropertyNumber and GetPropertyString: values at construction and from the device
// entry, lengths in the MapMode's unit, values computed at each read, and the log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "property_fixture.h"

namespace rz::opos {
namespace {

using Strings = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PropertyReadTest : public testing::PropertyTest {};

constexpr std::string_view kDefaultCharacterSets =
    "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597";

// Reads must work with no device opened. The line spacing is still 0, and the two limits computed
// from it answer 0 as well, while the line height and width already have their values.
TEST_F(PropertyReadTest, BeforeOpenServiceTheConstructionValues) {
  const std::pair<long, long> cases[] = {
      {PIDX_State, OPOS_S_CLOSED},    {PIDXPtr_CharacterSet, 932},    {PIDXPtr_RecLineSpacing, 0},
      {PIDXPtr_RecLinesToPaperCut, 0}, {PIDXPtr_RecSidewaysMaxLines, 0}, {PIDXPtr_RecLineHeight, 24},
      {PIDX_CapPowerReporting, 0},    {PIDX_ResultCode, 1},           {PIDXPtr_RecLineWidth, 576},
  };
  for (const auto& [index, value] : cases) EXPECT_EQ(Read(index), value) << index;
}

TEST_F(PropertyReadTest, OpenedWithAnEmptyEntry) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const std::pair<long, long> cases[] = {
      {PIDX_Claimed, 0},
      {PIDX_OutputID, 1},
      {PIDX_ResultCode, 0},
      {PIDX_ServiceObjectVersion, 1013001},
      {PIDX_State, OPOS_S_IDLE},
      {PIDX_PowerState, OPOS_PS_UNKNOWN},
      {PIDX_CapPowerReporting, 1},
      {PIDX_CapCompareFirmwareVersion, 1},
      {PIDX_CapStatisticsReporting, 0},
      {PIDXPtr_CharacterSet, 998},
      {PIDXPtr_MapMode, 1},
      {PIDXPtr_RecLetterQuality, 1},
      {PIDXPtr_RecLineChars, 48},
      {PIDXPtr_RecLineHeight, 24},
      {PIDXPtr_RecLineSpacing, 30},
      {PIDXPtr_RecLineWidth, 576},
      {PIDXPtr_RecLinesToPaperCut, 4},
      {PIDXPtr_RecSidewaysMaxLines, 19},
      {PIDXPtr_RecSidewaysMaxChars, 69},
      {PIDXPtr_ErrorLevel, 1},
      {PIDXPtr_RotateSpecial, 1},
      {PIDXPtr_RecCartridgeState, 268435456},
      {PIDXPtr_MapCharacterSet, 1},
      {PIDXPtr_PageModeDescriptor, 0},
      {PIDXPtr_PageModePrintDirection, 0},
      {PIDXPtr_CapCharacterSet, 11},
      {PIDXPtr_CapRec2Color, 1},
      {PIDXPtr_CapRecNearEndSensor, 1},
      {PIDXPtr_CapRecMarkFeed, 0},
      {PIDXPtr_CapRecPresent, 1},
      {PIDXPtr_CapSlpPresent, 0},
      {PIDXPtr_CapTransaction, 1},
  };
  for (const auto& [index, value] : cases) EXPECT_EQ(Read(index), value) << index;
  EXPECT_EQ(ReadText(PIDXPtr_CharacterSetList), kDefaultCharacterSets);
  EXPECT_EQ(ReadText(PIDXPtr_RecLineCharsList), "48,57,72");
  EXPECT_EQ(ReadText(PIDXPtr_RecBitmapRotationList), "0,R90,L90,180");
  EXPECT_EQ(ReadText(PIDX_DeviceName), "RZ 1 Station Thermal POSPrinter");
  EXPECT_EQ(ReadText(PIDXPtr_PageModePrintArea), "");
  EXPECT_EQ(ReadText(PIDXPtr_ErrorString), "");
}

TEST_F(PropertyReadTest, UnknownIndexesAnswerNothingAndLeaveResultCode) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Releasing a device that was never claimed fails on purpose. It leaves a ResultCode other than
  // success, so a read that reset the code would be noticed at the end.
  ASSERT_EQ(printer->Release(), OPOS_E_ILLEGAL);
  // Called for its side effect: the lines logged so far count as seen, and the check below covers
  // the reads alone.
  NewLogLines();
  for (long index : {2L, 10L, 12L, 15L, 8051L, 1008001L}) EXPECT_EQ(Read(index), 0) << index;
  for (long index : {8001L, 1008013L, 3L}) EXPECT_EQ(ReadText(index), "") << index;
  EXPECT_EQ(ResultCode(), OPOS_E_ILLEGAL);
  EXPECT_EQ(NewLogLines(), Strings{});
}

// Five reads, four lines: CapSlpLeft90 is read without leaving a trace. The expected text is
// exact, down to CapSlpBothSidesPrin, which the log writes without the name's last letter.
TEST_F(PropertyReadTest, EachReadWritesOneLineButCapSlpLeft90) {
  ASSERT_NO_FATAL_FAILURE(Open());
  NewLogLines();
  Read(PIDXPtr_RecLineChars);
  Read(PIDXPtr_CapSlpLeft90);
  Read(PIDXPtr_CapSlpBothSidesPrint);
  ReadText(PIDXPtr_RecLineCharsList);
  Read(PIDXPtr_RecLineSpacing);
  const Strings expected = {
      "Inf:Default:Prop Get:   RecLineChars is 48",
      "Inf:Default:Prop Get:   CapSlpBothSidesPrin is 0",
      "Inf:Default:Prop Get:   RecLineCharsList is 48,57,72",
      "Inf:Default:Prop Get:   RecLineSpacing is 30",
  };
  EXPECT_EQ(NewLogLines(), expected);
}

// The printer has 8 dots per millimetre, and converted lengths are rounded down. The width of 576
// dots is 72 mm: 4081.9 twips read as 4081, 2834.6 thousandths of an inch read as 2834, and
// exactly 7200 hundredths of a millimetre.
TEST_F(PropertyReadTest, LengthsInTheUnitOfTheMapMode) {
  ASSERT_NO_FATAL_FAILURE(Open());
  struct Case {
    long mapMode;
    long height;  // 24 dots
    long width;   // 576 dots
    long spacing; // 30 dots
  };
  for (const Case& c : {Case{1, 24, 576, 30}, Case{2, 170, 4081, 212}, Case{3, 118, 2834, 147},
                        Case{4, 300, 7200, 375}}) {
    // All four modes are set in turn on one open device, so each switch must start again from the
    // dots. Going on from the rounded 212 twips would give 29 dots and then 142 in mode 3 instead
    // of 147.
    ASSERT_EQ(Write(PIDXPtr_MapMode, c.mapMode), OPOS_SUCCESS);
    EXPECT_EQ(Read(PIDXPtr_RecLineHeight), c.height) << c.mapMode;
    EXPECT_EQ(Read(PIDXPtr_RecLineWidth), c.width) << c.mapMode;
    EXPECT_EQ(Read(PIDXPtr_RecLineSpacing), c.spacing) << c.mapMode;
    EXPECT_EQ(Read(PIDXPtr_RecLinesToPaperCut), 4) << "counted in lines, whatever the unit";
  }
}

// A spacing of 0 must give limits of 0 and not a division by zero. "F" switches off a capability
// that reads 1 with an empty entry, and 57 characters a line raise the sideways characters from 69
// to 166.
TEST_F(PropertyReadTest, EntryValuesAndTheComputedLimits) {
  UseEntry("RZ240SER", {{"RecLineSpacing", "0"}, {"CapRec2Color", "F"}, {"RecLineChars", "57"}});
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Read(PIDXPtr_RecLinesToPaperCut), 0);
  EXPECT_EQ(Read(PIDXPtr_RecSidewaysMaxLines), 0);
  EXPECT_EQ(Read(PIDXPtr_CapRec2Color), 0);
  EXPECT_EQ(Read(PIDXPtr_RecSidewaysMaxChars), 166);
}

// The width of 600 is chosen to tell the entry's value from the 576 that RZ240SER has with an
// empty entry: at 30 dots a line, 576 would give 19 lines and not 20. The mark feed capability, 0
// on RZ240SER, comes from the model, as the entry does not set it.
TEST_F(PropertyReadTest, SidewaysLinesOfAKm66dFollowItsLineWidth) {
  UseEntry("KM66DUSB", {{"RecLineWidth", "600"}, {"RecLineCharsList", "42,51,64"}});
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Read(PIDXPtr_CapRecMarkFeed), 15);
  EXPECT_EQ(Read(PIDXPtr_RecSidewaysMaxLines), 20);  // 600 / 30
}

}  // namespace
}  // namespace rz::opos
