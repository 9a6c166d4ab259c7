#pragma once
// One command as the printer received it.
#include <cstdint>
#include <string_view>

#include "bytes.h"

namespace rzsim {

// Every command the printer knows, with the name its decoded line starts with.
#define RZSIM_COMMANDS(X)                                                  \
  X(Text, "TEXT") X(LineFeed, "LF") X(CarriageReturn, "CR")                \
  X(FormFeed, "FF") X(Tab, "HT") X(Nul, "NUL") X(Ack, "ACK")               \
  X(Unknown, "UNKNOWN")                                                    \
  X(DleEot, "DLE EOT") X(DleEnq, "DLE ENQ") X(DleDc4, "DLE DC4")           \
  X(EscInit, "ESC @") X(EscAlign, "ESC a") X(EscEmphasis, "ESC E")         \
  X(EscDoubleStrike, "ESC G") X(EscPrintMode, "ESC !")                     \
  X(EscUnderline, "ESC -") X(EscFeedLines, "ESC d")                        \
  X(EscFeedDots, "ESC J") X(EscReverseFeedLines, "ESC e")                  \
  X(EscReverseFeedDots, "ESC K") X(EscFullCut, "ESC i")                    \
  X(EscPartialCut, "ESC m") X(EscPulse, "ESC p")                           \
  X(EscUpsideDown, "ESC {") X(EscLineSpacing, "ESC 3")                     \
  X(EscDefaultLineSpacing, "ESC 2") X(EscCharSpacing, "ESC SP")            \
  X(EscPageMode, "ESC L") X(EscStandardMode, "ESC S")                      \
  X(EscPrintDirection, "ESC T") X(EscPrintArea, "ESC W")                   \
  X(EscAbsolutePosition, "ESC $") X(EscRelativePosition, "ESC \\")         \
  X(EscPeripheral, "ESC =") X(EscInternational, "ESC R")                   \
  X(EscCodeTable, "ESC t") X(EscFont, "ESC M") X(EscRotate, "ESC V")       \
  X(EscPanel, "ESC c") X(EscColour, "ESC r") X(EscUnidirectional, "ESC U") \
  X(EscBitImage, "ESC *") X(EscTabs, "ESC D")                              \
  X(ResetFrame, "RESET") X(Reset3Frame, "RESET3")                          \
  X(GsCharSize, "GS !") X(GsReverse, "GS B") X(GsCut, "GS V")              \
  X(GsLeftMargin, "GS L") X(GsPrintWidth, "GS W")                          \
  X(GsVerticalPosition, "GS $") X(GsRelativeVertical, "GS \\")             \
  X(GsMotionUnits, "GS P") X(GsAsb, "GS a") X(GsSmoothing, "GS b")         \
  X(GsBarHeight, "GS h") X(GsBarWidth, "GS w") X(GsHriPosition, "GS H")    \
  X(GsHriFont, "GS f") X(GsBarcode, "GS k") X(GsPrinterId, "GS I")         \
  X(GsStatus, "GS r") X(GsRaster, "GS v 0") X(GsGraphics, "GS 8 L")        \
  X(GsExtended, "GS (")                                                    \
  X(ReadVari, "GS e READVARI") X(ReadFix, "GS e READFIX")                  \
  X(VendorSetting, "GS e u") X(RangeMode, "GS e h") X(VendorX, "GS e x")   \
  X(VendorW, "GS e w") X(VendorY, "GS e y") X(VendorZ, "GS e z")           \
  X(EndWithStatus, "GS e c") X(RasterRows, "GS e v")                       \
  X(TwoColourRaster, "GS e v FF")                                          \
  X(FsKanjiOn, "FS &") X(FsKanjiOff, "FS .") X(FsKanjiCode, "FS C")        \
  X(FsKanjiUnderline, "FS -") X(FsKanjiMode, "FS !")                       \
  X(FsKanjiSpacing, "FS S") X(FsKanjiQuad, "FS W") X(FsExtended, "FS (")   \
  X(FsNvBitImage, "FS p") X(RsSetting, "RS")

enum class CommandId : std::uint8_t {
#define RZSIM_ENUM(id, name) id,
  RZSIM_COMMANDS(RZSIM_ENUM)
#undef RZSIM_ENUM
};

std::string_view CommandName(CommandId id);

struct Command {
  CommandId id = CommandId::Unknown;
  Bytes bytes;               // the command's bytes; only the first ones of an oversized command
  std::uint64_t length = 0;  // its length on the wire
  int link = 0;              // the link it came from

  bool Truncated() const { return bytes.size() < length; }
  // Byte i of the command, 0 beyond what is stored.
  std::uint8_t At(std::size_t i) const { return i < bytes.size() ? bytes[i] : 0; }
  // The bytes from position `from` on (the data part of a command).
  ByteView Tail(std::size_t from) const {
    return from < bytes.size() ? ByteView(bytes).subspan(from) : ByteView();
  }
};

// Real-time commands act when they arrive, even while the printer holds its other input.
bool IsRealTime(CommandId id);

}  // namespace rzsim
