// SetPropertyNumber and SetPropertyString: the routing with its claim and enable checks,
// each setter's limits and side effects, and what an enable sets back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pump.h"
#include "property_fixture.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;
using Strings = std::vector<std::string>;

constexpr DWORD kWaitMs = 10000;

class PropertyWriteTest : public testing::PropertyTest {};

// Walks one printer through open, claimed and enabled. MapMode passes without a claim,
// DeviceEnabled needs the claim only, and the other three need the claim and then the enable.
TEST_F(PropertyWriteTest, ClaimAndEnableChecksOfTheRouting) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Write(PIDXPtr_MapMode, 2), OPOS_SUCCESS) << "no claim needed";
  EXPECT_EQ(Read(PIDXPtr_MapMode), 2);
  for (long index : {PIDX_DeviceEnabled, PIDXPtr_AsyncMode, PIDXPtr_CharacterSet, PIDXPtr_FlagWhenIdle}) {
    EXPECT_EQ(Write(index, 1), OPOS_E_NOTCLAIMED) << index;
  }
  ASSERT_EQ(printer->Claim(1000), OPOS_SUCCESS);
  for (long index : {PIDXPtr_AsyncMode, PIDXPtr_CharacterSet, PIDXPtr_FlagWhenIdle}) {
    EXPECT_EQ(Write(index, 1), OPOS_E_DISABLED) << index;
  }
  // The refused writes of 1 above have not reached the property.
  EXPECT_EQ(Read(PIDXPtr_AsyncMode), 0);
  ASSERT_EQ(Write(PIDX_DeviceEnabled, 1), OPOS_SUCCESS);
  // Any nonzero value is stored as 1, so the 5 reads back as 1.
  EXPECT_EQ(Write(PIDXPtr_AsyncMode, 5), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDXPtr_AsyncMode), 1);
}

TEST_F(PropertyWriteTest, WritesWithoutACaseChangeNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenAndClaim());
  // Leaves OPOS_E_ILLEGAL in the result code beforehand, so finding the same code after each write
  // below fits a write that touches nothing, the result code included.
  ASSERT_EQ(Write(PIDXPtr_RotateSpecial, 2), OPOS_E_ILLEGAL);
  // Called only to drop the lines logged so far; the later call then returns just what the writes
  // in between have logged.
  NewLogLines();
  for (long index : std::initializer_list<long>{PIDXPtr_RecLineWidth, PIDXPtr_JrnLineWidth, PIDXPtr_SlpLineWidth, 99,
                                                2, PIDX_ResultCode, PIDXPtr_RecLinesToPaperCut}) {
    EXPECT_EQ(Write(index, 0), OPOS_E_ILLEGAL) << index;
  }
  printer->SetPropertyString(PIDXPtr_PageModeArea, "0,0,10,10");
  EXPECT_EQ(ResultCode(), OPOS_E_ILLEGAL);
  EXPECT_EQ(NewLogLines(), Strings{});
  // The write of 0 to RecLineWidth above has not changed the stored width.
  EXPECT_EQ(printer->Properties().RecLineWidth, 576);
}

// One write and what must hold after it. For a refused write, readBack is the value the property
// had before.
struct SetterCase {
  long index;
  long value;
  long result;
  long readBack;  // the property afterwards
};

TEST_F(PropertyWriteTest, LimitsOfEachSetter) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  // The rows run in order on one enabled printer, so each builds on the ones before: RotateSpecial
  // 2 is refused and still reads 257 because the row above it stored 257. Moving or removing a row
  // can change the readBack of later ones. The RecLineSpacing rows count on the RecLineChars 0
  // row, which brings back the font of height 24; with the 72-character font of height 16, a
  // spacing of 16 would not be raised.
  const SetterCase cases[] = {
      {PIDXPtr_CharacterSet, 932, OPOS_SUCCESS, 932},
      {PIDXPtr_CharacterSet, 936, OPOS_E_ILLEGAL, 932},  // supported, but not in the list
      {PIDXPtr_CharacterSet, 1, OPOS_E_ILLEGAL, 932},
      {PIDXPtr_CharacterSet, 1252, OPOS_SUCCESS, 1252},
      {PIDXPtr_RotateSpecial, 257, OPOS_SUCCESS, 257},
      {PIDXPtr_RotateSpecial, 2, OPOS_E_ILLEGAL, 257},
      {PIDXPtr_RotateSpecial, 256, OPOS_E_ILLEGAL, 257},
      {PIDXPtr_RotateSpecial, 259, OPOS_SUCCESS, 259},
      {PIDXPtr_RotateSpecial, 1, OPOS_SUCCESS, 1},
      {PIDX_BinaryConversion, 2, OPOS_SUCCESS, 2},
      {PIDX_BinaryConversion, 3, OPOS_E_ILLEGAL, 2},
      {PIDX_BinaryConversion, -1, OPOS_E_ILLEGAL, 2},
      {PIDX_BinaryConversion, 0, OPOS_SUCCESS, 0},
      {PIDXPtr_MapMode, 0, OPOS_E_ILLEGAL, 1},
      {PIDXPtr_MapMode, 5, OPOS_E_ILLEGAL, 1},
      {PIDXPtr_MapMode, 4, OPOS_SUCCESS, 4},
      {PIDXPtr_MapMode, 1, OPOS_SUCCESS, 1},
      {PIDXPtr_AsyncMode, -3, OPOS_SUCCESS, 1},
      {PIDXPtr_AsyncMode, 0, OPOS_SUCCESS, 0},
      {PIDXPtr_RecLetterQuality, 0, OPOS_SUCCESS, 0},
      {PIDXPtr_RecLetterQuality, 9, OPOS_SUCCESS, 1},
      {PIDXPtr_MapCharacterSet, 0, OPOS_SUCCESS, 0},
      {PIDXPtr_MapCharacterSet, 7, OPOS_SUCCESS, 1},
      {PIDX_PowerNotify, 1, OPOS_E_ILLEGAL, 0},  // not while enabled
      {PIDXPtr_RecLineChars, 73, OPOS_E_ILLEGAL, 48},
      {PIDXPtr_RecLineChars, -1, OPOS_E_ILLEGAL, 48},
      {PIDXPtr_RecLineChars, 60, OPOS_SUCCESS, 72},
      {PIDXPtr_RecLineChars, 0, OPOS_SUCCESS, 48},
      {PIDXPtr_RecLineSpacing, 128, OPOS_E_ILLEGAL, 30},
      {PIDXPtr_RecLineSpacing, 15, OPOS_E_ILLEGAL, 30},
      {PIDXPtr_RecLineSpacing, 127, OPOS_SUCCESS, 127},
      {PIDXPtr_RecLineSpacing, 16, OPOS_SUCCESS, 24},  // raised to the line height
  };
  for (const SetterCase& c : cases) {
    EXPECT_EQ(Write(c.index, c.value), c.result) << c.index << " = " << c.value;
    // Read after refused writes as well, to show that a refusal leaves the old value in place.
    EXPECT_EQ(Read(c.index), c.readBack) << c.index << " = " << c.value;
  }
}

TEST_F(PropertyWriteTest, FeaturesThePrinterLacksAreRefused) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  for (long index : {PIDXPtr_CartridgeNotify, PIDXPtr_JrnLetterQuality, PIDXPtr_JrnLineChars, PIDXPtr_JrnLineHeight,
                     PIDXPtr_JrnLineSpacing, PIDXPtr_JrnCurrentCartridge, PIDXPtr_RecLineHeight,
                     PIDXPtr_RecCurrentCartridge, PIDXPtr_SlpLetterQuality, PIDXPtr_SlpLineChars,
                     PIDXPtr_SlpLineHeight, PIDXPtr_SlpLineSpacing, PIDXPtr_SlpCurrentCartridge,
                     PIDXPtr_PageModeHorizontalPosition, PIDXPtr_PageModePrintDirection, PIDXPtr_PageModeStation,
                     PIDXPtr_PageModeVerticalPosition}) {
    // Brings the result code back to OPOS_SUCCESS, so that the OPOS_E_ILLEGAL expected next must
    // come from the write under test and not from the index before it.
    ASSERT_EQ(Write(PIDXPtr_MapMode, 1), OPOS_SUCCESS);
    EXPECT_EQ(Write(index, 1), OPOS_E_ILLEGAL) << index;
  }
  // The loop tried to write 1 to both of these; they keep their values.
  EXPECT_EQ(Read(PIDXPtr_RecLineHeight), 24);
  EXPECT_EQ(Read(PIDXPtr_CartridgeNotify), 0);
  ASSERT_EQ(Write(PIDXPtr_MapMode, 1), OPOS_SUCCESS);
  printer->SetPropertyString(PIDXPtr_PageModePrintArea, "0,0,100,100");
  EXPECT_EQ(ResultCode(), OPOS_E_ILLEGAL);
  EXPECT_EQ(ReadText(PIDXPtr_PageModePrintArea), "");
}

// Three writes with three outcomes on a printer that is claimed but not enabled. MapMode succeeds
// and logs enter, parameter, result and exit. AsyncMode is stopped by the routing with 105
// (disabled), so its setter logs no enter line and the error names SetPropertyNumber. The print
// area reaches its setter, which refuses with 106 (illegal); there the two error lines stand in
// place of result and exit.
TEST_F(PropertyWriteTest, SettersLogTheirNameValueAndResult) {
  ASSERT_NO_FATAL_FAILURE(OpenAndClaim());
  NewLogLines();
  Write(PIDXPtr_MapMode, 2);
  Write(PIDXPtr_AsyncMode, 1);
  printer->SetPropertyString(PIDXPtr_PageModePrintArea, "1,2");
  const Strings expected = {
      "Inf:Default:Enter   : CPOSPrinter::DoMapMode",
      "Inf:Default:Enter   :   Param:   Number is 2",
      "Inf:Default:Result  :   ResultCode is 0",
      "Inf:Default:Exit    : CPOSPrinter::DoMapMode",
      "Err:Default:Error   :   ResultCode is 105",
      "Err:Default:Error   : SetPropertyNumber",
      "Inf:Default:Enter   : CPOSPrinter::DoPageModePrintArea",
      "Inf:Default:Enter   :   Param:   String is 1,2",
      "Err:Default:Error   :   ResultCode is 106",
      "Err:Default:Error   : CPOSPrinter::DoPageModePrintArea",
  };
  EXPECT_EQ(NewLogLines(), expected);
}

// The values fit 8 dots to the millimetre, or 203.2 dots to 1440 twips, with the fraction dropped:
// 170 twips are 23.99 and become 23 dots. The limits of 16 and 127 apply to the dots, not to the
// value written, so 100 twips (14 dots) are refused, while 23 dots pass and are then raised to the
// line height of 24.
TEST_F(PropertyWriteTest, LineSpacingInTwipsBecomesDots) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  ASSERT_EQ(Write(PIDXPtr_MapMode, 2), OPOS_SUCCESS);
  EXPECT_EQ(Write(PIDXPtr_RecLineSpacing, 100), OPOS_E_ILLEGAL) << "14 dots";
  EXPECT_EQ(Write(PIDXPtr_RecLineSpacing, 170), OPOS_SUCCESS) << "23 dots, raised to the height";
  EXPECT_EQ(printer->Properties().RecLineSpacing, 24);
  EXPECT_EQ(Write(PIDXPtr_RecLineSpacing, 900), OPOS_SUCCESS);
  EXPECT_EQ(printer->Properties().RecLineSpacing, 127);
  // Properties() holds dots, while a read answers in the units of the current map mode: 127 /
  // 203.2 * 1440 is 900.
  EXPECT_EQ(Read(PIDXPtr_RecLineSpacing), 900);
  EXPECT_EQ(Write(PIDXPtr_RecLineSpacing, 908), OPOS_E_ILLEGAL) << "128 dots";
  ASSERT_EQ(Write(PIDXPtr_MapMode, 4), OPOS_SUCCESS);
  // Map mode 4 counts hundredths of a millimetre: 3.75 mm at 8 dots each are 30 dots.
  EXPECT_EQ(Write(PIDXPtr_RecLineSpacing, 375), OPOS_SUCCESS);
  EXPECT_EQ(printer->Properties().RecLineSpacing, 30);
}

TEST_F(PropertyWriteTest, RecLineCharsWhileBusy) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  // The state is set by hand, so the test needs no running job.
  printer->SetState(OPOS_S_BUSY);
  EXPECT_EQ(Write(PIDXPtr_RecLineChars, 60), OPOS_E_BUSY);
  EXPECT_EQ(Write(PIDXPtr_RecLineChars, 73), OPOS_E_ILLEGAL) << "the range is checked first";
  printer->SetState(OPOS_S_IDLE);
  EXPECT_EQ(Read(PIDXPtr_RecLineChars), 48);
}

// A count between two fonts takes the next wider one: with 48, 57 and 72 characters to the line,
// 60 gives 72 and 50 gives 57. The line height and the sideways maximum change with the font.
TEST_F(PropertyWriteTest, RecLineCharsFollowsTheFontOfThePaper) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  // 16 is raised to 24, the height of the current font. That makes the spacing equal to the
  // height, so the next step shows that a lower font does not pull the spacing down with it.
  ASSERT_EQ(Write(PIDXPtr_RecLineSpacing, 16), OPOS_SUCCESS);
  ASSERT_EQ(Write(PIDXPtr_RecLineChars, 60), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDXPtr_RecLineHeight), 16);
  EXPECT_EQ(Read(PIDXPtr_RecLineSpacing), 24) << "kept: it is not below the new height";
  EXPECT_EQ(Read(PIDXPtr_RecSidewaysMaxChars), 103);
  ASSERT_EQ(Write(PIDXPtr_RecLineChars, 50), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDXPtr_RecLineChars), 57);
  EXPECT_EQ(Read(PIDXPtr_RecLineHeight), 24);
  EXPECT_EQ(Read(PIDXPtr_RecSidewaysMaxChars), 83);
}

// The upper limit is the widest font of the paper: 58 is refused here, although the default entry
// takes values up to 72.
TEST_F(PropertyWriteTest, TwoFontPaperAllowsLess) {
  UseEntry("RZ240SER", {{"FuncLanguageSpec", "S"}, {"LanguageSpec", "1"}, {"RecLineCharsList", "48,57"}});
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  EXPECT_EQ(Write(PIDXPtr_RecLineChars, 58), OPOS_E_ILLEGAL);
  EXPECT_EQ(Write(PIDXPtr_RecLineChars, 57), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDXPtr_RecLineChars), 57);
}

TEST_F(PropertyWriteTest, PowerNotifyOnlyWhileDisabled) {
  ASSERT_NO_FATAL_FAILURE(OpenAndClaim());
  // Refused for its value, since the printer is still disabled and 1 passes on the next line.
  EXPECT_EQ(Write(PIDX_PowerNotify, 2), OPOS_E_ILLEGAL);
  EXPECT_EQ(Write(PIDX_PowerNotify, 1), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDX_PowerNotify), 1);
  ASSERT_EQ(Write(PIDX_DeviceEnabled, 1), OPOS_SUCCESS);
  // 0 is a valid value, so this refusal comes from the enabled state alone.
  EXPECT_EQ(Write(PIDX_PowerNotify, 0), OPOS_E_ILLEGAL);
  EXPECT_EQ(Read(PIDX_PowerNotify), 1);
}

TEST_F(PropertyWriteTest, CharacterSetFromAnEntryListWithMorePages) {
  // 4294968228 would wrap to 932 in 32 bits.
  UseEntry("RZ240SER", {{"CodePage", "437,936,949,4294968228"}, {"DefaultCodePage", "437"}});
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  // LimitsOfEachSetter sees 936 refused with the default entry; here the entry's own list names
  // it, so it passes.
  EXPECT_EQ(Write(PIDXPtr_CharacterSet, 936), OPOS_SUCCESS);
  EXPECT_EQ(Write(PIDXPtr_CharacterSet, 932), OPOS_E_ILLEGAL);
  EXPECT_EQ(Read(PIDXPtr_CharacterSet), 936);
}

TEST_F(PropertyWriteTest, FlagWhenIdleWhileIdleNotifiesAtOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  // The calls made by the enable must have arrived first, so that the third call can only be the
  // one the flag causes.
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 2; }, kWaitMs)) << "the status report of the enable";
  EXPECT_EQ(Write(PIDXPtr_FlagWhenIdle, 1), OPOS_SUCCESS);
  // The flag is used up by its notification and has to be set again for another one.
  EXPECT_EQ(Read(PIDXPtr_FlagWhenIdle), 0);
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 3; }, kWaitMs));
  EXPECT_EQ(control->Texts().back(), "StatusUpdate 1001");
}

TEST_F(PropertyWriteTest, FlagWhenIdleWhileBusyWaitsForTheIdleNotice) {
  ASSERT_NO_FATAL_FAILURE(OpenClaimAndEnable());
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 2; }, kWaitMs));
  printer->SetState(OPOS_S_BUSY);
  EXPECT_EQ(Write(PIDXPtr_FlagWhenIdle, 1), OPOS_SUCCESS);
  // While the printer is busy the flag stays set, and no event is due yet.
  EXPECT_EQ(Read(PIDXPtr_FlagWhenIdle), 1);
  printer->SetState(OPOS_S_IDLE);
  // Posts the idle notice by hand, as no job is there to finish. RegisterWindowMessageA gives the
  // same number for the same string, so this text must match the one the printer's window listens
  // for. The message is handled only once PumpUntil dispatches it.
  PostMessageA(printer->WindowHandle(), RegisterWindowMessageA("POSPrinterWhenIdle20070402"), 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return control->CallCount() == 3; }, kWaitMs));
  EXPECT_EQ(control->Texts().back(), "StatusUpdate 1001");
  EXPECT_EQ(Read(PIDXPtr_FlagWhenIdle), 0);
}

TEST_F(PropertyWriteTest, EnableAppliesTheConfiguredRecLineChars) {
  UseEntry("RZ240SER", {{"RecLineChars", "60"}, {"RecLineSpacing", "10"}});
  ASSERT_NO_FATAL_FAILURE(OpenAndClaim());
  // After the open the entry's values are read back as they stand, even a spacing of 10 that the
  // setter would refuse. The enable fits them to the font: 60 characters become 72, whose height
  // is 16, and the spacing is raised from 10 to 16.
  EXPECT_EQ(Read(PIDXPtr_RecLineChars), 60);
  EXPECT_EQ(Read(PIDXPtr_RecLineSpacing), 10);
  NewLogLines();
  ASSERT_EQ(Write(PIDX_DeviceEnabled, 1), OPOS_SUCCESS);
  EXPECT_EQ(Read(PIDXPtr_RecLineChars), 72);
  EXPECT_EQ(Read(PIDXPtr_RecLineHeight), 16);
  EXPECT_EQ(Read(PIDXPtr_RecLineSpacing), 16);
  const Strings lines = NewLogLines();
  const Strings applied = {"Inf:Default:Enter   : CPOSPrinter::DoRecLineChars",
                           "Inf:Default:Enter   :   Param:   Number is 60"};
  // The enable may log other lines around these two, so they are searched for as a neighbouring
  // pair.
  EXPECT_NE(std::search(lines.begin(), lines.end(), applied.begin(), applied.end()), lines.end());
}

}  // namespace
}  // namespace rz::opos
