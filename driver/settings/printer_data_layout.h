/*
 * Fixes the byte image of the printer-wide record, so that the struct can be stored and read back
 * as one raw block. Packing turns compiler padding off, the pad fields put the gaps in by hand,
 * and the assertions stop the build when a checked offset or the total size moves. A field may
 * change only inside that frame, because stored records depend on the offsets.
 */
#pragma once
// Byte-exact layout of the printer-wide record "PrinterData" (3032 bytes).
#include <cstddef>
#include <cstdint>

namespace rz::driver {

inline constexpr uint32_t kPrinterDataSize = 3032;
inline constexpr int kPaperSlots = 32;
inline constexpr int kPaperItemSize = 82;

// Capability flags (+20).
namespace caps {
// Both defaults have the five barcode bits below set and kPrSettingOff and kAutoRecoveryStart
// clear; they differ only in bits 0x40 and 0x02.
inline constexpr uint32_t kJapaneseDefault = 0x0003FCF1;
inline constexpr uint32_t kOtherDefault = 0x0003FCB3;
inline constexpr uint32_t kQrCode = 0x10;
inline constexpr uint32_t kPdf417 = 0x20;
inline constexpr uint32_t kDataMatrix = 0x80;
inline constexpr uint32_t kPrSettingOff = 0x100;
inline constexpr uint32_t kDataBar = 0x400;
inline constexpr uint32_t kMaxiCode = 0x20000;
inline constexpr uint32_t kAutoRecoveryStart = 0x02000000;
}  // namespace caps

#pragma pack(push, 1)

// The 82 bytes and 2 of padding put used at offset 84, a multiple of four; slot n starts at 208 +
// 88 * n in PrinterData.
struct PaperSlot {
  uint8_t paperItem[kPaperItemSize];
  uint8_t pad[2];
  uint32_t used;
};

struct PrinterData {
  uint32_t size;
  uint32_t one;
  uint32_t version;
  uint32_t dataFileWord;
  uint32_t unitWord;
  uint32_t capabilities;
  uint16_t zero24;
  uint16_t deviceWord20;
  uint16_t deviceWord24;
  uint8_t pad30[2];
  int32_t userWidthMin;
  int32_t userLengthMin;
  int32_t userWidthMax;
  int32_t userLengthMax;
  uint16_t modelWord24;
  uint8_t pad50[2];
  int32_t defaultMargins[4];
  uint8_t pad68[8];
  int32_t halftone[33];
  PaperSlot paperSlots[kPaperSlots];
  int16_t TopOfForm;
  uint8_t pad3026[2];
  uint32_t EndJobCommand;
};

#pragma pack(pop)

static_assert(sizeof(PaperSlot) == 88);
// 208 bytes before the slots, 32 * 88 = 2816 in them and 8 after them give 3032.
static_assert(sizeof(PrinterData) == kPrinterDataSize);
static_assert(offsetof(PrinterData, unitWord) == 16);
static_assert(offsetof(PrinterData, capabilities) == 20);
static_assert(offsetof(PrinterData, deviceWord20) == 26);
static_assert(offsetof(PrinterData, deviceWord24) == 28);
static_assert(offsetof(PrinterData, userWidthMin) == 32);
static_assert(offsetof(PrinterData, userLengthMin) == 36);
static_assert(offsetof(PrinterData, userWidthMax) == 40);
static_assert(offsetof(PrinterData, userLengthMax) == 44);
static_assert(offsetof(PrinterData, modelWord24) == 48);
static_assert(offsetof(PrinterData, defaultMargins) == 52);
static_assert(offsetof(PrinterData, halftone) == 76);
static_assert(offsetof(PrinterData, paperSlots) == 208);
static_assert(offsetof(PrinterData, TopOfForm) == 3024);
static_assert(offsetof(PrinterData, EndJobCommand) == 3028);

}  // namespace rz::driver
