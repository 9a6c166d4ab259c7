/*
 * Gives each printer property a fixed number and describes how it may be accessed. A generic read
 * or write arrives with an index, which FindNumberProperty or FindStringProperty turns into a
 * PropertyInfo, or into nullptr when it is not answered for that kind. The entry then tells the
 * access rule, and PropertyLogName gives the name to log. The number alone separates texts from
 * numbers, so the enum values and Kind must stay in step.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rz::opos {

// Property indexes of the generic property operations (GetPropertyNumber and friends),
// in the standard OPOS numbering. A string property's index is its base plus 1000000.
enum PropertyIndex : std::int32_t {
  // Callers pass these numbers from outside, so existing values must not change or be reused.
  // Indexes below 1000 are the common properties, with their capabilities from 501.
  PIDX_Claimed = 1,
  PIDX_DeviceEnabled = 3,
  PIDX_FreezeEvents = 4,
  PIDX_OutputID = 5,
  PIDX_ResultCode = 6,
  PIDX_ResultCodeExtended = 7,
  PIDX_ServiceObjectVersion = 8,
  // State and PowerState have no field in PrinterProperties; worker threads change them, so the
  // service object keeps them in guarded fields.
  PIDX_State = 9,
  PIDX_BinaryConversion = 11,
  PIDX_PowerNotify = 13,
  PIDX_PowerState = 14,
  PIDX_CapPowerReporting = 501,
  PIDX_CapStatisticsReporting = 502,
  PIDX_CapUpdateStatistics = 503,
  PIDX_CapCompareFirmwareVersion = 504,
  PIDX_CapUpdateFirmware = 505,
  // Base 1 plus 1000000. PIDX_Claimed has the same base 1, so only the offset keeps the two apart.
  PIDX_CheckHealthText = 1000001,
  PIDX_DeviceDescription = 1000002,
  PIDX_DeviceName = 1000003,
  PIDX_ServiceObjectDescription = 1000004,
  // The printer's own numeric properties run from 8001, and its capabilities from 8501.
  PIDXPtr_AsyncMode = 8001,
  PIDXPtr_CharacterSet = 8002,
  // Held in PrinterConditions under its lock, not in PrinterProperties, like ErrorStation,
  // RecEmpty, RecNearEnd, ErrorLevel and ErrorString.
  PIDXPtr_CoverOpen = 8003,
  PIDXPtr_ErrorStation = 8004,
  PIDXPtr_FlagWhenIdle = 8005,
  PIDXPtr_JrnEmpty = 8006,
  PIDXPtr_JrnLetterQuality = 8007,
  PIDXPtr_JrnLineChars = 8008,
  PIDXPtr_JrnLineHeight = 8009,
  PIDXPtr_JrnLineSpacing = 8010,
  PIDXPtr_JrnLineWidth = 8011,
  PIDXPtr_JrnNearEnd = 8012,
  PIDXPtr_MapMode = 8013,
  PIDXPtr_RecEmpty = 8014,
  PIDXPtr_RecLetterQuality = 8015,
  PIDXPtr_RecLineChars = 8016,
  // The matching field is in dots. With MapMode 4, ConvertFromDots turns 24 dots into 300, that is
  // 3 mm in hundredths.
  PIDXPtr_RecLineHeight = 8017,
  PIDXPtr_RecLineSpacing = 8018,
  PIDXPtr_RecLinesToPaperCut = 8019,
  PIDXPtr_RecLineWidth = 8020,
  PIDXPtr_RecNearEnd = 8021,
  PIDXPtr_RecSidewaysMaxChars = 8022,
  PIDXPtr_RecSidewaysMaxLines = 8023,
  PIDXPtr_SlpEmpty = 8024,
  PIDXPtr_SlpLetterQuality = 8025,
  PIDXPtr_SlpLineChars = 8026,
  PIDXPtr_SlpLineHeight = 8027,
  PIDXPtr_SlpLinesNearEndToEnd = 8028,
  PIDXPtr_SlpLineSpacing = 8029,
  PIDXPtr_SlpLineWidth = 8030,
  PIDXPtr_SlpMaxLines = 8031,
  PIDXPtr_SlpNearEnd = 8032,
  PIDXPtr_SlpSidewaysMaxChars = 8033,
  PIDXPtr_SlpSidewaysMaxLines = 8034,
  PIDXPtr_ErrorLevel = 8035,
  PIDXPtr_RotateSpecial = 8036,
  PIDXPtr_CartridgeNotify = 8037,
  PIDXPtr_JrnCartridgeState = 8038,
  PIDXPtr_JrnCurrentCartridge = 8039,
  PIDXPtr_RecCartridgeState = 8040,
  PIDXPtr_RecCurrentCartridge = 8041,
  PIDXPtr_SlpPrintSide = 8042,
  PIDXPtr_SlpCartridgeState = 8043,
  PIDXPtr_SlpCurrentCartridge = 8044,
  PIDXPtr_MapCharacterSet = 8045,
  PIDXPtr_PageModeDescriptor = 8046,
  PIDXPtr_PageModeHorizontalPosition = 8047,
  PIDXPtr_PageModePrintDirection = 8048,
  PIDXPtr_PageModeStation = 8049,
  PIDXPtr_PageModeVerticalPosition = 8050,
  PIDXPtr_CapConcurrentJrnRec = 8501,
  PIDXPtr_CapConcurrentJrnSlp = 8502,
  PIDXPtr_CapConcurrentRecSlp = 8503,
  PIDXPtr_CapCoverSensor = 8504,
  PIDXPtr_CapJrn2Color = 8505,
  PIDXPtr_CapJrnBold = 8506,
  PIDXPtr_CapJrnDhigh = 8507,
  PIDXPtr_CapJrnDwide = 8508,
  PIDXPtr_CapJrnDwideDhigh = 8509,
  PIDXPtr_CapJrnEmptySensor = 8510,
  PIDXPtr_CapJrnItalic = 8511,
  // Some index names are spelled differently from their fields: this one belongs to
  // CapJrnNearendSensor, CapRecBarCode to CapRecBarcode and CapRecPapercut to CapRecPaperCut. A
  // case-sensitive search for one spelling misses the other.
  PIDXPtr_CapJrnNearEndSensor = 8512,
  PIDXPtr_CapJrnPresent = 8513,
  PIDXPtr_CapJrnUnderline = 8514,
  PIDXPtr_CapRec2Color = 8515,
  PIDXPtr_CapRecBarCode = 8516,
  PIDXPtr_CapRecBitmap = 8517,
  PIDXPtr_CapRecBold = 8518,
  PIDXPtr_CapRecDhigh = 8519,
  PIDXPtr_CapRecDwide = 8520,
  PIDXPtr_CapRecDwideDhigh = 8521,
  PIDXPtr_CapRecEmptySensor = 8522,
  PIDXPtr_CapRecItalic = 8523,
  PIDXPtr_CapRecLeft90 = 8524,
  PIDXPtr_CapRecNearEndSensor = 8525,
  PIDXPtr_CapRecPapercut = 8526,
  PIDXPtr_CapRecPresent = 8527,
  PIDXPtr_CapRecRight90 = 8528,
  PIDXPtr_CapRecRotate180 = 8529,
  PIDXPtr_CapRecStamp = 8530,
  PIDXPtr_CapRecUnderline = 8531,
  PIDXPtr_CapSlp2Color = 8532,
  PIDXPtr_CapSlpBarCode = 8533,
  PIDXPtr_CapSlpBitmap = 8534,
  PIDXPtr_CapSlpBold = 8535,
  PIDXPtr_CapSlpDhigh = 8536,
  PIDXPtr_CapSlpDwide = 8537,
  PIDXPtr_CapSlpDwideDhigh = 8538,
  PIDXPtr_CapSlpEmptySensor = 8539,
  PIDXPtr_CapSlpFullslip = 8540,
  PIDXPtr_CapSlpItalic = 8541,
  PIDXPtr_CapSlpLeft90 = 8542,
  PIDXPtr_CapSlpNearEndSensor = 8543,
  PIDXPtr_CapSlpPresent = 8544,
  PIDXPtr_CapSlpRight90 = 8545,
  PIDXPtr_CapSlpRotate180 = 8546,
  PIDXPtr_CapSlpUnderline = 8547,
  PIDXPtr_CapCharacterSet = 8548,
  PIDXPtr_CapTransaction = 8549,
  PIDXPtr_CapJrnCartridgeSensor = 8550,
  PIDXPtr_CapJrnColor = 8551,
  PIDXPtr_CapRecCartridgeSensor = 8552,
  PIDXPtr_CapRecColor = 8553,
  // Also kept in a guarded field of the service object, since worker threads change it.
  PIDXPtr_CapRecMarkFeed = 8554,
  PIDXPtr_CapSlpBothSidesPrint = 8555,
  PIDXPtr_CapSlpCartridgeSensor = 8556,
  PIDXPtr_CapSlpColor = 8557,
  PIDXPtr_CapMapCharacterSet = 8558,
  PIDXPtr_CapConcurrentPageMode = 8559,
  PIDXPtr_CapRecPageMode = 8560,
  PIDXPtr_CapSlpPageMode = 8561,
  PIDXPtr_CapRecRuledLine = 8562,
  PIDXPtr_CapSlpRuledLine = 8563,
  // Base 8001 plus 1000000; without the offset the number would mean AsyncMode.
  PIDXPtr_CharacterSetList = 1008001,
  PIDXPtr_JrnLineCharsList = 1008002,
  PIDXPtr_RecLineCharsList = 1008003,
  PIDXPtr_SlpLineCharsList = 1008004,
  PIDXPtr_ErrorString = 1008005,
  PIDXPtr_FontTypefaceList = 1008006,
  PIDXPtr_RecBarCodeRotationList = 1008007,
  PIDXPtr_SlpBarCodeRotationList = 1008008,
  PIDXPtr_RecBitmapRotationList = 1008009,
  PIDXPtr_SlpBitmapRotationList = 1008010,
  PIDXPtr_PageModeArea = 1008011,
  PIDXPtr_PageModePrintArea = 1008012,
};

enum class PropertyKind { Number, String };

// Read: no writer. ReadWrite: a write goes to a setter (which may still refuse it).
// WriteIgnored: the control object forwards writes, the service object does nothing.
enum class PropertyAccess { Read, ReadWrite, WriteIgnored };

// The name is a view and owns no text, so the characters it points to must outlive the entry.
struct PropertyInfo {
  std::int32_t index;
  std::string_view name;
  PropertyAccess access;

  // Derived from the index instead of stored, so the two cannot disagree. The highest number index
  // in the enum is 8563 and the lowest string index is 1000001, which leaves the limit well clear
  // of both.
  PropertyKind Kind() const { return index >= 1000000 ? PropertyKind::String : PropertyKind::Number; }
};

// Every index the POSPrinter service object answers, in ascending order.
std::span<const PropertyInfo> PropertyTable();

// The entry of an answered numeric (or string) index; nullptr for any other index, also for
// an index of the other kind.
const PropertyInfo* FindNumberProperty(std::int32_t index);
// Takes the full index with its offset: 1008003 means RecLineCharsList, while 8003 is the number
// CoverOpen and gives nullptr here. Test the result before using it.
const PropertyInfo* FindStringProperty(std::int32_t index);

// The name a read writes to the log ("  <name> is <value>"); nullopt for CapSlpLeft90,
// whose read writes no line. CapSlpBothSidesPrint is logged as "CapSlpBothSidesPrin".
std::optional<std::string_view> PropertyLogName(const PropertyInfo& property);

}  // namespace rz::opos
