#pragma once
#include <cstdint>
#include <string>

#include "opos/service/result_codes.h"
#include "opos/service/status_update.h"

namespace rz::opos {

// The OPOS state of one POSPrinter service object: the common and POSPrinter properties and
// capabilities with their values at construction. Lengths are held in dots. State,
// PowerState, CapRecMarkFeed and the PrinterConditions below are not here: worker threads
// change them, so the service object keeps them in guarded fields.
struct PrinterProperties {
  using Long = std::int32_t;

  // Common state.
  Long CapPowerReporting = 0;
  std::string CheckHealthText;
  Long Claimed = 0;
  Long DeviceEnabled = 0;
  Long FreezeEvents = 0;
  Long OpenResult = 0;
  Long OutputID = 1;
  Long BinaryConversion = 0;
  Long PowerNotify = 0;
  Long ResultCode = 1;
  Long ResultCodeExtended = 0;
  std::string ServiceObjectDescription;
  std::string DeviceDescription;
  Long ServiceObjectVersion = 0;
  std::string DeviceName;

  // Capabilities.
  Long CapStatisticsReporting = 0;
  Long CapUpdateStatistics = 0;
  Long CapCompareFirmwareVersion = 1;
  Long CapUpdateFirmware = 1;
  Long CapCharacterSet = 11;
  Long CapConcurrentJrnRec = 0;
  Long CapConcurrentJrnSlp = 0;
  Long CapConcurrentRecSlp = 0;
  Long CapCoverSensor = 1;
  Long CapTransaction = 1;
  Long CapJrnPresent = 0;
  Long CapJrn2Color = 0;
  Long CapJrnBold = 0;
  Long CapJrnDhigh = 0;
  Long CapJrnDwide = 0;
  Long CapJrnDwideDhigh = 0;
  Long CapJrnEmptySensor = 0;
  Long CapJrnItalic = 0;
  Long CapJrnNearendSensor = 0;
  Long CapJrnUnderline = 0;
  Long CapJrnCartridgeSensor = 0;
  Long CapJrnColor = 0;
  Long CapRecPresent = 1;
  Long CapRecBarcode = 1;
  Long CapRecBitmap = 1;
  Long CapRecBold = 1;
  Long CapRecDhigh = 1;
  Long CapRecDwide = 1;
  Long CapRecDwideDhigh = 1;
  Long CapRecEmptySensor = 1;
  Long CapRecItalic = 0;
  Long CapRecLeft90 = 1;
  Long CapRecNearendSensor = 1;
  Long CapRecPaperCut = 1;
  Long CapRecRight90 = 1;
  Long CapRecRotate180 = 1;
  Long CapRecStamp = 0;
  Long CapRecUnderline = 1;
  Long CapRecCartridgeSensor = 0;
  Long CapRecColor = 0;
  Long CapSlpPresent = 0;
  Long CapSlpFullslip = 0;
  Long CapSlp2Color = 0;
  Long CapSlpBarcode = 0;
  Long CapSlpBitmap = 0;
  Long CapSlpBold = 0;
  Long CapSlpDhigh = 0;
  Long CapSlpDwide = 0;
  Long CapSlpDwideDhigh = 0;
  Long CapSlpEmptySensor = 0;
  Long CapSlpItalic = 0;
  Long CapSlpLeft90 = 0;
  Long CapSlpNearEndSensor = 0;
  Long CapSlpRight90 = 0;
  Long CapSlpRotate180 = 0;
  Long CapSlpUnderline = 0;
  Long CapSlpBothSidesPrint = 0;
  Long CapSlpCartridgeSensor = 0;
  Long CapSlpColor = 0;

  // POSPrinter properties and working values.
  Long AsyncMode = 0;
  Long CartridgeNotify = 0;
  Long CapRec2Color = 1;
  Long CharacterSet = 932;
  std::string CharacterSetList =
      "101,102,103,437,850,851,852,857,858,860,863,864,865,866,869,932,998,1252,28592,28597";
  std::string FontTypefaceList;
  Long FlagWhenIdle = 0;
  Long RotateSpecial = 1;
  Long currentRotation = 1;  // the rotation RotatePrint has put in force
  Long MapMode = 1;
  Long JrnLineChars = 0;
  std::string JrnLineCharsList;
  Long JrnLineHeight = 0;
  Long JrnLineSpacing = 0;
  Long JrnLineWidth = 0;
  Long JrnLetterQuality = 0;
  Long JrnEmpty = 0;
  Long JrnNearEnd = 0;
  Long JrnCartridgeState = 0;
  Long JrnCurrentCartridge = 0;
  Long RecLineChars = 48;
  std::string RecLineCharsList = "48,57,72";
  Long RecLineHeight = 24;
  Long RecLineSpacing = 0;
  Long RecLineWidth = 576;
  Long RecLetterQuality = 1;
  Long RecSidewaysMaxLines = 0;
  Long RecSidewaysMaxChars = 0;
  Long RecLinesToPaperCut = 0;
  std::string RecBarCodeRotationList = "0,R90,L90,180";
  Long RecCartridgeState = 0x10000000;
  Long RecCurrentCartridge = 0;
  Long SlpLineChars = 0;
  std::string SlpLineCharsList;
  Long SlpLineHeight = 0;
  Long SlpLineSpacing = 0;
  Long SlpLineWidth = 0;
  Long SlpLetterQuality = 0;
  Long SlpEmpty = 0;
  Long SlpNearEnd = 0;
  Long SlpSidewaysMaxLines = 0;
  Long SlpSidewaysMaxChars = 0;
  Long SlpMaxLines = 0;
  Long SlpLinesNearEndToEnd = 0;
  std::string SlpBarCodeRotationList;
  Long SlpPrintSide = 0;
  Long SlpCartridgeState = 0;
  Long SlpCurrentCartridge = 0;
  Long CapMapCharacterSet = 1;
  std::string RecBitmapRotationList = "0,R90,L90,180";
  std::string SlpBitmapRotationList;
  Long CapConcurrentPageMode = 0;
  Long CapRecPageMode = 0;
  Long CapSlpPageMode = 0;
  Long MapCharacterSet = 1;
  Long CapRecRuledLine = 0;
  Long CapSlpRuledLine = 0;
  std::string PageModeArea;
  Long PageModeDescriptor = 0;
  Long PageModeHorizontalPosition = 0;
  std::string PageModePrintArea;
  Long PageModePrintDirection = 0;
  Long PageModeStation = 0;
  Long PageModeVerticalPosition = 0;
};

// The properties that the printer's reports and the error events change, from the link's
// threads and the window: kept together under one lock.
struct PrinterConditions {
  std::int32_t ErrorLevel = 1;
  std::string ErrorString;
  std::int32_t errorStation = 0;  // ErrorStation of the last error event fired
  ReceiptConditions receipt;      // CoverOpen, RecEmpty, RecNearEnd
};

struct EntryProperties;

// Stores what a reading of the device entry overwrites (RecLineChars, the line metrics,
// CapRec2Color, the character sets, CapRecNearendSensor) and clears the page-mode areas.
void ApplyEntryProperties(PrinterProperties& properties, const EntryProperties& entry);

}  // namespace rz::opos
