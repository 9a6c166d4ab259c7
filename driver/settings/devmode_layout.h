/*
 * Serves as the shared memory map of the settings code. The default builder and the merge fill
 * fields by name, while the converter reaches the same bytes through offsets and raw copies. In
 * the public part, dmSize tells where the private part begins and dmDriverExtra how long it is.
 * The geometry block and the buzzer on/off times are results, rewritten from the other fields. The
 * asserts at the end stop the build when a changed field moves one of the checked offsets or
 * sizes.
 */
#pragma once
// Byte-exact layout of the driver's DEVMODE: the 220-byte public part (DEVMODEW) and the
// 3762-byte private part behind it. Packed, fixed-width, the same in every build.
#include <cstddef>
#include <cstdint>

namespace rz::driver {

inline constexpr uint16_t kPublicSize = 220;
inline constexpr uint16_t kPrivateSize = 3762;
// 3982 bytes; both operands are promoted before the addition, so the sum is not cut to 16 bits.
inline constexpr uint32_t kDevModeSize = kPublicSize + kPrivateSize;
// Stored in the first four bytes of the private part. IsDriverDevMode wants it together with the
// exact private size before the merge takes such a part over.
inline constexpr uint32_t kPrivateMark = 0xABCDABCD;
// The same word that the converter assigns to a 220-byte public part, so it has to change along
// with kPublicSize.
inline constexpr uint16_t kSpecVersion = 0x0401;
inline constexpr uint16_t kDriverVersion = 562;
// Thirty records of 116 bytes take 3480 bytes and put Geometry at 18 + 3480 = 3498; another count
// would move the fields behind.
inline constexpr int kBarcodeSlots = 30;

// dmFields bits used by the driver.
namespace fields {
// In a source DEVMODE these bits tell the merge which public fields to consider; a value without
// its bit is in general passed over.
inline constexpr uint32_t kOrientation = 0x1;
inline constexpr uint32_t kPaperSize = 0x2;
inline constexpr uint32_t kPaperLength = 0x4;
inline constexpr uint32_t kPaperWidth = 0x8;
inline constexpr uint32_t kScale = 0x10;
inline constexpr uint32_t kCopies = 0x100;
inline constexpr uint32_t kDefaultSource = 0x200;
inline constexpr uint32_t kPrintQuality = 0x400;
inline constexpr uint32_t kColor = 0x800;
inline constexpr uint32_t kYResolution = 0x2000;
inline constexpr uint32_t kCollate = 0x8000;
inline constexpr uint32_t kFormName = 0x10000;
inline constexpr uint32_t kBitsPerPel = 0x40000;
inline constexpr uint32_t kDitherType = 0x4000000;
// Includes paper size and form name but not paper length, paper width or scale. MergePaper adds
// the length and width bits once a source's dimensions match a paper.
inline constexpr uint32_t kDefaults = 0x0605AF03;
}  // namespace fields

// OptionFlags bits of the private part.
namespace options {
inline constexpr uint32_t kDefault = 0x00003000;
inline constexpr uint32_t kBuzzerPattern = 0x00010000;
inline constexpr uint32_t kRotate180 = 0x00040000;
// Makes MergePaper skip the search by form name, so that only dimensions or a paper id can choose
// the paper.
inline constexpr uint32_t kIgnoreFormName = 0x08000000;
inline constexpr uint32_t kSaveBlankPaper = 0x10000000;
inline constexpr uint32_t kLogoPosition = 0x20000000;
inline constexpr uint32_t kPaperCommand = 0x40000000;
}  // namespace options

// PrivateFlags bits.
namespace private_flags {
// Bits 0x08 and 0x10, so it shares none with the two flags below.
inline constexpr uint32_t kDefault = 0x18;
inline constexpr uint32_t kBitmapStream = 0x20;
inline constexpr uint32_t kInvertBitmap = 0x40;
}  // namespace private_flags

// JobStartFlags bits.
namespace job_start {
inline constexpr uint32_t kFormFeedWhenNoCut = 0x00000004;
inline constexpr uint32_t kAutoRecovery = 0x02000000;
}  // namespace job_start

#pragma pack(push, 1)

// Texts use char16_t and not wchar_t, whose width differs between platforms; the 220 bytes depend
// on 2-byte units.
struct PublicDevMode {  // DEVMODEW
  char16_t dmDeviceName[32];
  uint16_t dmSpecVersion;
  uint16_t dmDriverVersion;
  uint16_t dmSize;
  uint16_t dmDriverExtra;
  uint32_t dmFields;
  int16_t dmOrientation;
  int16_t dmPaperSize;
  int16_t dmPaperLength;
  int16_t dmPaperWidth;
  int16_t dmScale;
  int16_t dmCopies;
  int16_t dmDefaultSource;
  int16_t dmPrintQuality;
  int16_t dmColor;
  int16_t dmDuplex;
  int16_t dmYResolution;
  int16_t dmTTOption;
  int16_t dmCollate;
  char16_t dmFormName[32];
  uint16_t dmLogPixels;
  uint32_t dmBitsPerPel;
  uint32_t dmPelsWidth;
  uint32_t dmPelsHeight;
  uint32_t dmNup;
  uint32_t dmDisplayFrequency;
  // A 188-byte public part ends just before this field, at 184 + 4.
  uint32_t dmICMMethod;
  uint32_t dmICMIntent;
  uint32_t dmMediaType;
  uint32_t dmDitherType;
  uint32_t dmReserved1;
  uint32_t dmReserved2;
  // A 212-byte public part ends just before this field; the two panning fields make up the 220.
  uint32_t dmPanningWidth;
  uint32_t dmPanningHeight;
};

// 2 + 2 + 64 + 32 + 12 + 4 = 116 bytes. BuildBarcodeRecords fills kind, name and params and leaves
// the rest zero.
struct BarcodeRecord {
  int16_t kind;
  int16_t commonChoice;
  char16_t name[32];
  char fontName[32];
  // The starting values depend on `kind`; SetParams holds the table.
  int16_t params[6];
  uint8_t reserved[4];
};

struct PaperGeometry {
  // The margin, size and printable pairs are given as the page is turned: in landscape the paper's
  // length comes first.
  int32_t marginDots[2];          // +0
  int32_t margins[2];             // +8
  int32_t sizeDots[2];            // +16
  int32_t size[2];                // +24
  int32_t printableDots[2];       // +32
  int32_t printable[2];           // +40
  // This and the other copy fields repeat pairs from above and must stay equal to them.
  int32_t copyMarginDots[2];      // +48
  int32_t copySizeDots[2];        // +56
  int32_t copyPrintableDots[2];   // +64
  int32_t scaledPrintable[2];     // +72
  int32_t scaledResolution[2];    // +80
  int32_t copyPrintableDots2[2];  // +88
  int32_t copyMarginDots2[2];     // +96
  int32_t copySizeDots2[2];       // +104
  int32_t copyPrintableDots3[2];  // +112
  int32_t zero;                   // +120
  int16_t hundred;                // +124
  int16_t bitsPerPel;             // +126
  int16_t rotation;               // +128
  int16_t orientation;            // +130
  int16_t layoutWords[3];         // +132
  // Kept in the paper's own order, not turned for landscape. Offset 138 is no multiple of 4, so
  // this field depends on the packing.
  int32_t paperMargins[4];        // +138: l, t, r, b in 0.1 mm
};

struct PrivateDevMode {
  // The merge takes this part over as one block, so the order and width of the fields are also the
  // exchange format.
  uint32_t Signature;
  uint32_t PrivateFlags;
  int32_t PrnPosAdjustX;
  int32_t PrnPosAdjustY;
  // Fills bytes 16 and 17, so that the records start at 18.
  uint16_t reserved16;
  BarcodeRecord BarcodeFonts[kBarcodeSlots];
  PaperGeometry Geometry;
  uint32_t OptionFlags;
  int16_t Feature12Choice;
  int16_t Feature21Choice;
  int16_t CutMethod;
  int16_t Drawer1_Timing;
  int16_t Drawer1_PulseWidth;
  int16_t Drawer2_Timing;
  int16_t Drawer2_PulseWidth;
  int16_t Buzzer_Timing;
  int16_t Buzzer_PulseWidth;
  int16_t reserved3674;
  // The three cut fields hold 0 for off, 1 for partial and 2 for full, as ReadCut returns them.
  int16_t PaperCut_StartDoc;
  int16_t PaperCut_EndDoc;
  int16_t PaperCut_EndPage;
  int16_t Mark_StartDoc;
  int16_t Mark_EndDoc;
  int16_t Mark_EndPage;
  int16_t Feature40Choice;
  int16_t Logo_Top;
  int16_t Logo_Page;
  int16_t Logo_Bottom;
  int16_t PrinterSetting_S;
  int16_t PrinterSetting_D;
  // Follows dmPaperSize; the merge sets it again after taking over a private part.
  int16_t PaperKind;
  int16_t PrinterSetting_K;
  int16_t BuzzerPattern;
  // On and off times are overwritten at each update. Lasting values belong in the user times
  // below, together with pattern 256.
  int16_t BuzzerOnTime;
  int16_t BuzzerOffTime;
  int16_t BuzzerUserOnTime;
  int16_t BuzzerUserOffTime;
  int16_t BuzzerRepeat;
  int16_t Feature45Choice;
  int32_t specifiesPaperwidth;
  int32_t MaxPaperwidth;
  int16_t output_size;
  uint8_t reserved3728[8];
  int16_t Feature10Extra;
  // Remembered size for paper id 256; MergeUserPaper keeps it in step with the public width and
  // length.
  int16_t UserPaperWidth;
  int16_t UserPaperLength;
  int32_t UserPaperMarginLeft;
  int32_t UserPaperMarginTop;
  int32_t UserPaperMarginRight;
  int32_t UserPaperMarginBottom;
  uint32_t JobStartFlags;
};

// The whole DEVMODE as this driver writes it.
struct DriverDevMode {
  PublicDevMode pub;
  PrivateDevMode priv;
};

#pragma pack(pop)

static_assert(sizeof(PublicDevMode) == kPublicSize);
static_assert(offsetof(PublicDevMode, dmSpecVersion) == 64);
static_assert(offsetof(PublicDevMode, dmSize) == 68);
static_assert(offsetof(PublicDevMode, dmDriverExtra) == 70);
static_assert(offsetof(PublicDevMode, dmFields) == 72);
static_assert(offsetof(PublicDevMode, dmOrientation) == 76);
static_assert(offsetof(PublicDevMode, dmCopies) == 86);
static_assert(offsetof(PublicDevMode, dmCollate) == 100);
static_assert(offsetof(PublicDevMode, dmFormName) == 102);
static_assert(offsetof(PublicDevMode, dmBitsPerPel) == 168);
static_assert(offsetof(PublicDevMode, dmDisplayFrequency) == 184);
static_assert(offsetof(PublicDevMode, dmICMMethod) == 188);
static_assert(offsetof(PublicDevMode, dmMediaType) == 196);
static_assert(offsetof(PublicDevMode, dmDitherType) == 200);
static_assert(offsetof(PublicDevMode, dmPanningWidth) == 212);

static_assert(sizeof(BarcodeRecord) == 116);
static_assert(offsetof(BarcodeRecord, name) == 4);
static_assert(offsetof(BarcodeRecord, fontName) == 68);
static_assert(offsetof(BarcodeRecord, params) == 100);

static_assert(sizeof(PaperGeometry) == 154);
static_assert(offsetof(PaperGeometry, scaledPrintable) == 72);
static_assert(offsetof(PaperGeometry, copyPrintableDots3) == 112);
static_assert(offsetof(PaperGeometry, hundred) == 124);
static_assert(offsetof(PaperGeometry, bitsPerPel) == 126);
static_assert(offsetof(PaperGeometry, orientation) == 130);
static_assert(offsetof(PaperGeometry, layoutWords) == 132);
static_assert(offsetof(PaperGeometry, paperMargins) == 138);

// 3762 is 4 × 940 + 2, so a build without the packing would pad the struct and fail here.
static_assert(sizeof(PrivateDevMode) == kPrivateSize);
static_assert(offsetof(PrivateDevMode, PrnPosAdjustY) == 12);
static_assert(offsetof(PrivateDevMode, BarcodeFonts) == 18);
static_assert(offsetof(PrivateDevMode, Geometry) == 3498);
static_assert(offsetof(PrivateDevMode, OptionFlags) == 3652);
static_assert(offsetof(PrivateDevMode, Feature12Choice) == 3656);
static_assert(offsetof(PrivateDevMode, CutMethod) == 3660);
static_assert(offsetof(PrivateDevMode, Buzzer_PulseWidth) == 3672);
static_assert(offsetof(PrivateDevMode, PaperCut_StartDoc) == 3676);
static_assert(offsetof(PrivateDevMode, Logo_Top) == 3690);
static_assert(offsetof(PrivateDevMode, PaperKind) == 3700);
static_assert(offsetof(PrivateDevMode, BuzzerRepeat) == 3714);
static_assert(offsetof(PrivateDevMode, specifiesPaperwidth) == 3718);
static_assert(offsetof(PrivateDevMode, MaxPaperwidth) == 3722);
static_assert(offsetof(PrivateDevMode, output_size) == 3726);
static_assert(offsetof(PrivateDevMode, Feature10Extra) == 3736);
static_assert(offsetof(PrivateDevMode, UserPaperWidth) == 3738);
static_assert(offsetof(PrivateDevMode, UserPaperMarginLeft) == 3742);
static_assert(offsetof(PrivateDevMode, UserPaperMarginBottom) == 3754);
static_assert(offsetof(PrivateDevMode, JobStartFlags) == 3758);

static_assert(sizeof(DriverDevMode) == kDevModeSize);
static_assert(offsetof(DriverDevMode, priv) == kPublicSize);

}  // namespace rz::driver
