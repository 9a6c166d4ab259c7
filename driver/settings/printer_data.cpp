/*
 * Builds, reads, stores and upgrades the fixed-size record of printer-wide settings. A default
 * record starts zeroed, takes ranges, margins and papers from the data file, and then has its
 * capability bits adjusted by INI keys. Reading returns the stored record only when its size value
 * and its binary both have the exact size, and otherwise builds the defaults. Upgrading is a read,
 * a version raise where needed and a write, so a store without a usable record ends up holding the
 * defaults.
 */
#include "printer_data.h"

#include <cstring>

namespace rz::driver {
namespace {

constexpr int32_t kHalftone[33] = {2,    5,    0,    6380, 3350, 0,     2345,  6075,  0,
                                   1410, 932,  0,    2000, 2450, 0,     5210,  2100,  0,
                                   4750, 5100, 0,    3127, 3290, 0,     12500, 12500, 12500,
                                   585,  120,  0,    0,    0,    10000};

// A capability key: `word` is the text that decides, `wordSets` whether it sets or clears the
// bit (any other text does the opposite); a missing key uses `missing` ("" leaves the bit).
struct CapabilityKey {
  const char* key;
  uint32_t bit;
  const char* word;
  bool wordSets;
  const char* missing;
};

// In the order the INI keys are applied.
constexpr CapabilityKey kFirstKeys[] = {
    {"fullcut_inst", 0x2, "true", true, ""},          {"2color_enable", 0x1, "true", true, ""},
    {"BMS_inst", 0x4, "true", true, ""},              {"buzzer_inst", 0x8, "true", true, ""},
    {"QR_enable", 0x10, "true", true, ""},            {"PDF417_enable", 0x20, "true", true, ""},
    {"Matrix_enable", 0x80, "true", true, ""},        {"RSS14_enable", 0x400, "true", true, ""},
    {"RSS14T_enable", 0x800, "true", true, ""},       {"RSS14S_enable", 0x1000, "true", true, ""},
    {"RSS14SO_enable", 0x2000, "true", true, ""},     {"RSS_L_enable", 0x4000, "true", true, ""},
    {"RSS_E_enable", 0x8000, "true", true, ""},       {"RSS_ES_enable", 0x10000, "true", true, ""},
    {"MaxiCode_enable", 0x20000, "true", true, ""},   {"HolePaper_enable", 0x40000, "true", true, ""},
    {"HRI_fontC", 0x40, "true", true, ""},            {"En_PrSetting", 0x100, "false", true, ""},
    {"PrSettingTab", 0x200, "false", true, ""},       {"En_TransferToPrinter", 0x80000, "false", false, "true"},
};
constexpr CapabilityKey kLaterKeys[] = {
    {"Ignore_dmFormName_Display", 0x100000, "false", false, "true"},
    {"SaveBlankPaper_Display", 0x200000, "false", false, "true"},
    {"StartEndpPaperCut", 0x400000, "false", false, "true"},
    {"PrnPosAdjustment", 0x800000, "2", true, "1"},
    {"En_BuzzerPattern", 0x1000000, "true", true, "false"},
    {"StartJobCommand", 0x2000000, "AutoRecovery", true, "ESC"},
};

// `flags` arrives with the locale's default bits; a missing key whose `missing` is empty leaves
// its bit at that default.
void ApplyKey(uint32_t& flags, const CapabilityKey& k, const IniSection& ini) {
  auto text = IniText(ini, k.key);
  if (!text) {
    if (*k.missing == 0) return;
    text = k.missing;
  }
  // Equality of the two tests covers both directions. For En_PrSetting "false" sets the bit and
  // other text clears it; for SaveBlankPaper_Display "false" clears it and other text sets it.
  const bool set = (*text == k.word) == k.wordSets;
  flags = set ? flags | k.bit : flags & ~k.bit;
}

bool ForeignCountry(int code) {
  // Codes 1, 2, 50 to 59 and 500 to 599 give false; 44, 81 and also 0 give true.
  return !(code == 1 || code == 2 || (code >= 50 && code <= 59) ||
           (code >= 500 && code <= 599));
}

// Expects a zeroed record, because a feature missing from the data file leaves its fields
// untouched.
void FillFromDataFile(PrinterData& r, const DriverData& data) {
  r.dataFileWord = data.HeaderWord();
  if (const DriverItem* device = data.First(feature::kDevice)) {
    r.deviceWord20 = device->U16(20);
    r.deviceWord24 = device->U16(24);
  }
  if (const DriverItem* width = data.First(feature::kUserWidth)) {
    r.userWidthMin = width->I16(16);
    r.userWidthMax = width->I16(18);
  }
  if (const DriverItem* length = data.First(feature::kUserLength)) {
    r.userLengthMin = length->I16(16);
    r.userLengthMax = length->I16(18);
  }
  if (const DriverItem* model = data.First(feature::kModel)) {
    r.modelWord24 = model->U16(24);
    // Bytes returns exactly the requested count, padded with zeros, so the copy fills the whole
    // margins field.
    const auto margins = model->Bytes(28, sizeof r.defaultMargins);
    std::memcpy(r.defaultMargins, margins.data(), margins.size());
  }
  int slot = 0;
  for (const auto& item : data.Items(feature::kPapers)) {
    if (slot == kPaperSlots) break;
    // Papers with an id below 700 use up no slot: ids 5, 700, 701 fill slots 0 and 1 with the last
    // two. Slots are therefore filled without gaps, and papers beyond kPaperSlots are dropped.
    if (item.I16(paper::kId) < 700) continue;
    const auto bytes = item.Bytes(0, kPaperItemSize);
    std::memcpy(r.paperSlots[slot].paperItem, bytes.data(), bytes.size());
    r.paperSlots[slot++].used = 1;
  }
}

}  // namespace

PrinterData BuildDefaultPrinterData(const DriverData& data, const IniSection& ini,
                                    const UserLocale& locale) {
  PrinterData r;
  // The record is stored as raw bytes, so clearing it whole also gives unset fields and any
  // padding a fixed value.
  std::memset(&r, 0, sizeof r);
  r.size = kPrinterDataSize;
  r.one = 1;
  r.version = 562;
  r.unitWord = locale.japanese ? 0x08000010 : 0x00000010;
  // Collected in a local and stored once both key tables have been applied.
  uint32_t flags = locale.japanese ? caps::kJapaneseDefault : caps::kOtherDefault;
  std::memcpy(r.halftone, kHalftone, sizeof kHalftone);
  FillFromDataFile(r, data);

  for (const auto& key : kFirstKeys) ApplyKey(flags, key, ini);
  auto endJob = IniText(ini, "EndJobCommand").value_or("GS");
  // Any text but exactly "ESC" gives 1, as does a missing key through its "GS" default.
  r.EndJobCommand = endJob == "ESC" ? 0 : 1;
  r.TopOfForm = static_cast<int16_t>(IniInt(ini, "TopOfForm", 12));
  // Added to the locale's word, not replacing it: a non-Japanese locale with country 44 gets
  // 0x00020010.
  if (ForeignCountry(locale.countryCode)) r.unitWord |= 0x00020000;
  // No bit occurs in both tables, so these keys cannot undo a choice made by the first ones.
  for (const auto& key : kLaterKeys) ApplyKey(flags, key, ini);
  r.capabilities = flags;
  return r;
}

PrinterData ReadPrinterData(const PrinterDataStore& store, const DriverData& data,
                            const IniSection& ini, const UserLocale& locale) {
  const auto size = store.ReadDword("PrinterDataSize");
  // Without a matching size the binary is not even requested. Its real length is tested again
  // below, since the two values are stored separately and may disagree.
  if (size && *size == kPrinterDataSize) {
    const auto bytes = store.ReadBinary("PrinterData", kPrinterDataSize);
    if (bytes && bytes->size() == kPrinterDataSize) {
      PrinterData r;
      // The contents are taken as stored, including an old version number, which
      // UpgradePrinterData relies on to see what needs raising.
      std::memcpy(&r, bytes->data(), sizeof r);
      return r;
    }
  }
  return BuildDefaultPrinterData(data, ini, locale);
}

bool WritePrinterData(PrinterDataStore& store, const PrinterData& record) {
  // The size goes first, and a failure there skips the binary.
  return store.WriteDword("PrinterDataSize", kPrinterDataSize) &&
         store.WriteBinary("PrinterData", &record, kPrinterDataSize);
}

bool UpgradePrinterData(PrinterDataStore& store, const DriverData& data, const IniSection& ini,
                        const UserLocale& locale) {
  PrinterData record = ReadPrinterData(store, data, ini, locale);
  // Only a stored record can be older, as defaults already carry 562. A record at 561 becomes 562,
  // while one at 570 keeps its number.
  if (record.version < 562) {
    // The stored size is 3032 whenever the read succeeded, so the whole record carries over.
    record.version = 562;
    record.size = kPrinterDataSize;
  }
  // Written even when the version was current, which is how defaults reach a store that had no
  // usable record.
  return WritePrinterData(store, record);
}

}  // namespace rz::driver
