#pragma once
// The named bar-code definitions of the Barcode page: which ones a printer can use, the order of
// the page's list, the panel of each kind, the rules for names, fonts and free slots, and the
// ranges and messages of the panels' values.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devmode_layout.h"
#include "driver_data.h"

namespace rz::ui {

inline constexpr int kBarcodeDefinitionLimit = driver::kBarcodeSlots;

// The Barcode page's panel templates.
namespace panel {
inline constexpr int kLinear = 12, kQrCode = 13, kPdf417 = 90, kDataMatrix = 102,
                     kMaxiCode = 1400;
}  // namespace panel

struct ValueRange {
  int low = 0, high = 0;
};

// What the page reads of a kind's item of feature 16.
struct BarcodeKindInfo {
  uint16_t nameId = 0;  // the kind's name on the page
  bool checked = false;  // group 1: listed first, module width and height range-checked
  ValueRange module, height, width;
  bool readableText = false, symbolWidth = false;  // optional fields of the linear panel
};
BarcodeKindInfo KindInfo(const driver::DriverData& data, int kind);

// The capability bit of `PrinterData` a kind needs; 0 for a kind every printer has.
uint32_t KindCapability(int kind);
bool KindUsable(int kind, uint32_t capabilities);
// A definition is shown when it has a name and its kind is usable.
bool DefinitionUsable(const driver::BarcodeRecord& record, uint32_t capabilities);
int CountUsable(std::span<const driver::BarcodeRecord> records, uint32_t capabilities);
// Record indices in the order of the page's list: the checked group first, each group by name
// ignoring case.
std::vector<int> ListOrder(std::span<const driver::BarcodeRecord> records,
                           const driver::DriverData& data, uint32_t capabilities);
// The slot a new definition goes to: the first empty one, else the first whose kind the printer
// cannot use; -1 when every slot holds a usable definition.
int SlotForNewDefinition(std::span<const driver::BarcodeRecord> records, uint32_t capabilities);
int PanelTemplate(int kind);

std::u16string RecordName(const driver::BarcodeRecord& record);
std::string RecordFont(const driver::BarcodeRecord& record);
// Equal names, letters compared without case.
bool SameName(std::u16string_view a, std::u16string_view b);
// A new definition's name: no '@' and no blank (nor, with a Japanese user interface, an
// ideographic space) at either end.
bool NameAllowed(std::u16string_view name, bool japanese);
// Another usable definition than `except` already prints with `font` (the printer font, empty,
// is shared freely).
bool FontTaken(std::span<const driver::BarcodeRecord> records, uint32_t capabilities, int except,
               std::string_view font);

// A 16-bit parameter at a byte offset of the record (+100 to +110).
int16_t Param(const driver::BarcodeRecord& record, int offset);
void SetParam(driver::BarcodeRecord& record, int offset, int16_t value);
// The 32-bit parameter at +104 of the Data Matrix panel.
int32_t Param32(const driver::BarcodeRecord& record, int offset);
void SetParam32(driver::BarcodeRecord& record, int offset, int32_t value);
// The postal code kept from +106 of a MaxiCode definition (at most 9 characters).
std::string PostalCode(const driver::BarcodeRecord& record);
void SetPostalCode(driver::BarcodeRecord& record, std::string_view code);

// A number of a panel: its control, spin, record offset, range and the message that refuses a
// value outside it (0: not checked, the value is only held to the range). `zeroToo` also
// accepts 0 below the range.
struct PanelNumber {
  int control, spin, offset;
  ValueRange range;
  int message;
  bool zeroToo = false;
};
// The numbers of a panel for a kind.
std::vector<PanelNumber> PanelNumbers(int panelTemplate, const BarcodeKindInfo& kind);
// The message refusing `value`, or 0.
int RefusalMessage(const PanelNumber& number, int value);
// The message refusing a MaxiCode postal code in `mode`, or 0; modes above 1 take none.
int PostalCodeMessage(int mode, std::u16string_view code);

}  // namespace rz::ui
