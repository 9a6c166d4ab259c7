/*
 * Judges from the first bytes of a printer command which command it is and how many bytes it
 * takes; nothing is carried out here. ShapeOf switches on the first byte and passes the prefixes
 * DLE, ESC, GS and FS to a function of their own, which switches on the bytes after it. Lengths
 * count from the first byte, prefix included, and may exceed the bytes at hand. No state is kept
 * between calls, so after NeedMore the caller asks again with a longer run of bytes from the same
 * start.
 */
#include "command_shape.h"

#include <algorithm>

namespace rzsim {
namespace {

using Kind = CommandShape::Kind;

CommandShape More() { return {Kind::NeedMore, CommandId::Unknown, 0}; }
CommandShape Fixed(CommandId id, std::uint64_t length) { return {Kind::Complete, id, length}; }
// Length 1 covers just the first byte, so a caller that skips it can judge the next byte afresh.
CommandShape Unknown() { return {Kind::Unknown, CommandId::Unknown, 1}; }
// `header` bytes come before the data that a NUL ends.
CommandShape UntilNul(CommandId id, std::uint64_t header) { return {Kind::UntilNul, id, header}; }

// A frame of fixed bytes: complete when p is the frame, pending while p begins it.
enum class Match { Whole, Partial, No };
// Compares over the shorter of the two, so bytes after a whole frame don't matter and an empty p
// counts as Partial.
Match MatchFrame(ByteView p, ByteView frame) {
  const std::size_t n = std::min(p.size(), frame.size());
  if (!std::equal(p.begin(), p.begin() + n, frame.begin())) return Match::No;
  return p.size() >= frame.size() ? Match::Whole : Match::Partial;
}

constexpr std::uint8_t kReset[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', 0x1B, 0x3D, 0x03};
constexpr std::uint8_t kReset3[] = {0x1B, 0x3D, 0x02, 'R', 'E', 'S', 'E', 'T', '3', 0x1B, 0x3D, 0x03};
constexpr std::uint8_t kReadVari[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'V', 'A', 'R', 'I'};
constexpr std::uint8_t kReadFix[] = {0x1D, 0x65, 'R', 'E', 'A', 'D', 'F', 'I', 'X'};

// Whichever of two frames p is or begins; `otherwise` when it fits neither.
CommandShape TwoFrames(ByteView p, ByteView a, CommandId idA, ByteView b, CommandId idB,
                       CommandShape otherwise) {
  // Both frames are tried before waiting, since p may have left one and still begin the other:
  // after the eight bytes that the reset frames share, a '3' rules out kReset while kReset3 stays
  // Partial.
  const Match ma = MatchFrame(p, a);
  const Match mb = MatchFrame(p, b);
  if (ma == Match::Whole) return Fixed(idA, a.size());
  if (mb == Match::Whole) return Fixed(idB, b.size());
  if (ma == Match::Partial || mb == Match::Partial) return More();
  return otherwise;
}

CommandShape DleShape(ByteView p) {
  // The size is tested before p[1] is read. 10 04 alone still waits for its third byte, which sets
  // the length, while 10 41 is Unknown at once.
  if (p.size() < 3) return p.size() < 2 || p[1] == 0x04 || p[1] == 0x05 || p[1] == 0x14 ? More() : Unknown();
  switch (p[1]) {
    // These three values are followed by one more byte: 10 04 07 needs four bytes in all, 10 04 01
    // three.
    case 0x04: return Fixed(CommandId::DleEot, (p[2] == 7 || p[2] == 8 || p[2] == 18) ? 4 : 3);
    case 0x05: return Fixed(CommandId::DleEnq, 3);
    case 0x14:
      switch (p[2]) {
        case 1: case 2: return Fixed(CommandId::DleDc4, 5);
        case 7: return Fixed(CommandId::DleDc4, 4);
        case 8: return Fixed(CommandId::DleDc4, 10);
        default: return Fixed(CommandId::DleDc4, 3);
      }
    default: return Unknown();
  }
}

CommandShape EscShape(ByteView p) {
  if (p.size() < 2) return More();
  switch (p[1]) {
    case '@': return Fixed(CommandId::EscInit, 2);
    case 'i': return Fixed(CommandId::EscFullCut, 2);
    case 'm': return Fixed(CommandId::EscPartialCut, 2);
    case 'L': return Fixed(CommandId::EscPageMode, 2);
    case 'S': return Fixed(CommandId::EscStandardMode, 2);
    case '2': return Fixed(CommandId::EscDefaultLineSpacing, 2);
    case 'a': return Fixed(CommandId::EscAlign, 3);
    case 'E': return Fixed(CommandId::EscEmphasis, 3);
    case 'G': return Fixed(CommandId::EscDoubleStrike, 3);
    case '!': return Fixed(CommandId::EscPrintMode, 3);
    case '-': return Fixed(CommandId::EscUnderline, 3);
    case 'd': return Fixed(CommandId::EscFeedLines, 3);
    case 'J': return Fixed(CommandId::EscFeedDots, 3);
    case 'e': return Fixed(CommandId::EscReverseFeedLines, 3);
    case 'K': return Fixed(CommandId::EscReverseFeedDots, 3);
    case '{': return Fixed(CommandId::EscUpsideDown, 3);
    case '3': return Fixed(CommandId::EscLineSpacing, 3);
    case ' ': return Fixed(CommandId::EscCharSpacing, 3);
    case 'T': return Fixed(CommandId::EscPrintDirection, 3);
    case 'R': return Fixed(CommandId::EscInternational, 3);
    case 't': return Fixed(CommandId::EscCodeTable, 3);
    case 'M': return Fixed(CommandId::EscFont, 3);
    case 'V': return Fixed(CommandId::EscRotate, 3);
    case 'r': return Fixed(CommandId::EscColour, 3);
    case 'U': return Fixed(CommandId::EscUnidirectional, 3);
    case 'c': return Fixed(CommandId::EscPanel, 4);
    case '$': return Fixed(CommandId::EscAbsolutePosition, 4);
    case '\\': return Fixed(CommandId::EscRelativePosition, 4);
    case 'W': return Fixed(CommandId::EscPrintArea, 10);
    case 'D': return UntilNul(CommandId::EscTabs, 2);
    case 'p':
      if (p.size() < 3) return More();
      return Fixed(CommandId::EscPulse, p[2] == 3 ? 6 : 5);
    case '*': {
      if (p.size() < 5) return More();
      // The column count sits in bytes 3 and 4, hence the wait for five bytes. Modes 0 and 1 carry
      // one byte per column, 32 and 33 three: 100 columns take 105 or 305 bytes.
      const std::uint64_t columns = Le16(p, 3);
      if (p[2] == 0 || p[2] == 1) return Fixed(CommandId::EscBitImage, 5 + columns);
      if (p[2] == 32 || p[2] == 33) return Fixed(CommandId::EscBitImage, 5 + 3 * columns);
      return Unknown();
    }
    case '=':
      if (p.size() < 3) return More();
      if (p[2] != 0x02) return Fixed(CommandId::EscPeripheral, 3);
      // ESC = 02 is a whole command by itself but also begins both reset frames, so it waits while
      // the bytes still fit one. At the first byte that fits neither, it falls back to three
      // bytes, and what follows is left to be judged anew.
      return TwoFrames(p, kReset, CommandId::ResetFrame, kReset3, CommandId::Reset3Frame,
                       Fixed(CommandId::EscPeripheral, 3));
    default: return Unknown();
  }
}

CommandShape VendorShape(ByteView p) {  // GS e
  if (p.size() < 3) return More();
  switch (p[2]) {
    // Both frames go on with READ, so the answer stays NeedMore until V or F parts them; another
    // letter there gives Unknown.
    case 'R': return TwoFrames(p, kReadVari, CommandId::ReadVari, kReadFix, CommandId::ReadFix, Unknown());
    case 'u': return Fixed(CommandId::VendorSetting, 5);
    case 'h': return Fixed(CommandId::RangeMode, 5);
    case 'x': return Fixed(CommandId::VendorX, 4);
    case 'w': return Fixed(CommandId::VendorW, 4);
    case 'y': return Fixed(CommandId::VendorY, 3);
    case 'z': return Fixed(CommandId::VendorZ, 3);
    case 'c': return Fixed(CommandId::EndWithStatus, 3);
    case 'v':
      if (p.size() < 6) return More();
      // With 0xFF in byte 3 the data length is the 16-bit number at byte 4; otherwise bytes 4 and
      // 5 are multiplied, so 48 and 10 give 6 + 480 = 486.
      if (p[3] == 0xFF) return Fixed(CommandId::TwoColourRaster, 6 + Le16(p, 4));
      return Fixed(CommandId::RasterRows, 6 + static_cast<std::uint64_t>(p[4]) * p[5]);
    default: return Unknown();
  }
}

CommandShape GsShape(ByteView p) {
  if (p.size() < 2) return More();
  switch (p[1]) {
    case '!': return Fixed(CommandId::GsCharSize, 3);
    case 'B': return Fixed(CommandId::GsReverse, 3);
    case 'a': return Fixed(CommandId::GsAsb, 3);
    case 'b': return Fixed(CommandId::GsSmoothing, 3);
    case 'h': return Fixed(CommandId::GsBarHeight, 3);
    case 'w': return Fixed(CommandId::GsBarWidth, 3);
    case 'H': return Fixed(CommandId::GsHriPosition, 3);
    case 'f': return Fixed(CommandId::GsHriFont, 3);
    case 'I': return Fixed(CommandId::GsPrinterId, 3);
    case 'r': return Fixed(CommandId::GsStatus, 3);
    case 'L': return Fixed(CommandId::GsLeftMargin, 4);
    case 'W': return Fixed(CommandId::GsPrintWidth, 4);
    case '$': return Fixed(CommandId::GsVerticalPosition, 4);
    case '\\': return Fixed(CommandId::GsRelativeVertical, 4);
    case 'P': return Fixed(CommandId::GsMotionUnits, 4);
    case 'V': {
      if (p.size() < 3) return More();
      const bool plain = p[2] == 0 || p[2] == 1 || p[2] == '0' || p[2] == '1';
      return Fixed(CommandId::GsCut, plain ? 3 : 4);
    }
    case 'k':
      if (p.size() < 3) return More();
      // Modes 0 to 6 end their data with a NUL, while 0x41 to 0x4F give its size in byte 3: a 12
      // there makes 16 bytes in all.
      if (p[2] <= 6) return UntilNul(CommandId::GsBarcode, 3);
      if (p[2] < 0x41 || p[2] > 0x4F) return Unknown();
      if (p.size() < 4) return More();
      return Fixed(CommandId::GsBarcode, 4 + static_cast<std::uint64_t>(p[3]));
    case 'v':
      if (p.size() < 3) return More();
      if (p[2] != '0') return Unknown();
      if (p.size() < 8) return More();
      // Two 16-bit factors can reach 65535 * 65535, too much for a 32-bit int, so one is widened
      // first. 48 bytes a row and 100 rows make 4808.
      return Fixed(CommandId::GsRaster, 8 + static_cast<std::uint64_t>(Le16(p, 4)) * Le16(p, 6));
    case '8':
      if (p.size() < 3) return More();
      if (p[2] != 'L') return Unknown();
      if (p.size() < 7) return More();
      return Fixed(CommandId::GsGraphics, 7 + Le32(p, 3));
    case '(':
      if (p.size() < 5) return More();
      // The 16-bit count covers what comes after the fifth byte: a count of 6 makes 11 bytes.
      return Fixed(CommandId::GsExtended, 5 + Le16(p, 3));
    case 'e': return VendorShape(p);
    default: return Unknown();
  }
}

CommandShape FsShape(ByteView p) {
  if (p.size() < 2) return More();
  switch (p[1]) {
    case '&': return Fixed(CommandId::FsKanjiOn, 2);
    case '.': return Fixed(CommandId::FsKanjiOff, 2);
    case 'C': return Fixed(CommandId::FsKanjiCode, 3);
    case '-': return Fixed(CommandId::FsKanjiUnderline, 3);
    case '!': return Fixed(CommandId::FsKanjiMode, 3);
    case 'W': return Fixed(CommandId::FsKanjiQuad, 3);
    case 'S': return Fixed(CommandId::FsKanjiSpacing, 4);
    case 'p': return Fixed(CommandId::FsNvBitImage, 4);
    case '(':
      if (p.size() < 5) return More();
      return Fixed(CommandId::FsExtended, 5 + Le16(p, 3));
    default: return Unknown();
  }
}

}  // namespace

// Reads p[0] untested, so p must not be empty. Bytes without a case, text among them, come back as
// Unknown.
CommandShape ShapeOf(ByteView p) {
  switch (p[0]) {
    case 0x0A: return Fixed(CommandId::LineFeed, 1);
    case 0x0D: return Fixed(CommandId::CarriageReturn, 1);
    case 0x0C: return Fixed(CommandId::FormFeed, 1);
    case 0x09: return Fixed(CommandId::Tab, 1);
    case 0x00: return Fixed(CommandId::Nul, 1);
    case 0x06: return Fixed(CommandId::Ack, 1);
    case 0x10: return DleShape(p);
    case 0x1B: return EscShape(p);
    case 0x1D: return GsShape(p);
    case 0x1C: return FsShape(p);
    case 0x1E: return Fixed(CommandId::RsSetting, 11);
    default: return Unknown();
  }
}

}  // namespace rzsim
