/*
 * Picks a formatter by command id and builds one line of text from the stored bytes. Positions
 * count from the first byte of the command, prefix included. Data sizes come from the length on
 * the wire, so an oversized command reports its full size although fewer bytes are stored. At
 * gives 0 past the stored part and Tail is empty there, while Le16 needs both of its bytes to be
 * present.
 */
#include "command_description.h"

#include <cstdio>
#include <string_view>

namespace rzsim {
namespace {

std::string Num(unsigned value) { return std::to_string(value); }

std::string Hex2(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", value & 0xFF);
  return buffer;
}

std::string Named(const Command& c, std::string rest) {
  std::string line(CommandName(c.id));
  // Without parameters the blank is left out too, so the line has no trailing space.
  return rest.empty() ? line : line + " " + rest;
}

std::string DataSize(std::uint64_t bytes) { return "(" + std::to_string(bytes) + " bytes)"; }

// Bytes of the command from `from` to `to` (exclusive) as a quoted text.
std::string Quoted(const Command& c, std::size_t from, std::size_t to) {
  const ByteView tail = c.Tail(from);
  // Clamped at both ends: an end at or before the start gives an empty text, and one past the
  // stored bytes stops at the last of them.
  return QuotedText(tail.first(std::min(tail.size(), to > from ? to - from : 0)));
}

// Number of bytes before the first parameter: 1 for RS, 3 for the GS e commands listed, otherwise
// 2.
std::size_t HeaderLength(CommandId id) {
  switch (id) {
    case CommandId::RsSetting: return 1;
    case CommandId::VendorSetting: case CommandId::RangeMode: case CommandId::VendorX:
    case CommandId::VendorW: case CommandId::VendorY: case CommandId::VendorZ:
    case CommandId::EndWithStatus: return 3;
    default: return 2;
  }
}

// Commands whose parameters are a few plain numbers.
std::string Generic(const Command& c) {
  // ESC a 1 has 3 bytes and a header of 2, so it reads `ESC a n=1`; ESC @ is all header and shows
  // its name alone.
  const std::size_t header = HeaderLength(c.id);
  if (c.length <= header) return Named(c, "");
  if (c.length == header + 1) return Named(c, "n=" + Num(c.At(header)));
  return Named(c, HexText(c.Tail(header)));
}

std::string Switches(const Command& c) {  // GS ( E fn 3: switch number and eight characters
  std::string text;
  // Groups of 9 bytes start after the prefix, the letter, two length bytes and fn; an incomplete
  // last group is left out. With 24 bytes stored, groups begin at 6 and 15.
  for (std::size_t at = 6; at + 9 <= c.bytes.size(); at += 9) {
    text += " switch " + Num(c.At(at)) + "=" + Quoted(c, at + 1, at + 9);
  }
  return text;
}

std::string Values(const Command& c) {  // GS ( E fn 5: value number and a 16-bit value
  std::string text;
  for (std::size_t at = 6; at + 3 <= c.bytes.size(); at += 3) {
    // The cast brings back the sign: bytes FE FF are read as 65534 and shown as -2.
    text += " value " + Num(c.At(at)) + "=" + std::to_string(static_cast<std::int16_t>(Le16(c.bytes, at + 1)));
  }
  return text;
}

std::string UserSetting(const Command& c) {  // GS ( E
  const unsigned fn = c.At(5);
  const std::string head = "GS ( E fn=" + Num(fn);
  switch (fn) {
    case 1: case 2: case 49: return head + " " + Quoted(c, 6, c.bytes.size());
    case 3: return head + Switches(c);
    case 5: return head + Values(c);
    case 4: return head + " switch=" + Num(c.At(6));
    case 6: return head + " value=" + Num(c.At(6));
    case 11: return head + " setting " + Num(c.At(6)) + "=" + Quoted(c, 7, c.bytes.size());
    case 12: return head + " setting=" + Num(c.At(6));
    default: return head + " " + HexText(c.Tail(6));
  }
}

std::string Key(const Command& c, std::size_t at) { return "key=" + Quoted(c, at, at + 2); }

// `m` is the position of the m byte: 5 after the two-byte length of GS ( L, 7 after the four-byte
// length of GS 8 L. One set of offsets therefore serves both forms, with fn at m + 1.
std::string Graphics(const Command& c, std::size_t m, std::uint64_t dataLength) {  // GS ( L, GS 8 L
  const std::string head = std::string(c.id == CommandId::GsGraphics ? "GS 8 L" : "GS ( L") +
                           " fn=" + Num(c.At(m + 1));
  switch (c.At(m + 1)) {
    // Here one more byte comes before the key, which starts at m + 3 rather than m + 2.
    case 0x43:
      return head + " define " + Key(c, m + 3) + " colours=" + Num(c.At(m + 5)) + " x=" +
             Num(Le16(c.bytes, m + 6)) + " y=" + Num(Le16(c.bytes, m + 8)) + " " + DataSize(dataLength);
    case 0x45:
      return head + " print " + Key(c, m + 2) + " x=" + Num(c.At(m + 4)) + " y=" + Num(c.At(m + 5));
    case 0x42: return head + " delete " + Key(c, m + 2);
    case 0x41: return head + " delete all " + Quoted(c, m + 2, c.bytes.size());
    case 0x40: return head + " key list " + Quoted(c, m + 2, c.bytes.size());
    case 0x00: return head + " capacity";
    case 0x03: return head + " remaining";
    case 0x32: return head + " print buffer";
    case 0x70:
      return head + " store colour=" + Num(c.At(m + 5)) + " x=" + Num(Le16(c.bytes, m + 6)) + " y=" +
             Num(Le16(c.bytes, m + 8)) + " " + DataSize(dataLength);
    default:
      // The size counts m and fn as well, so at most 14 bytes appear in hexadecimal; larger data
      // shows only its size.
      return head + (dataLength <= 16 ? " " + HexText(c.Tail(m + 2)) : " " + DataSize(dataLength));
  }
}

std::string Extended(const Command& c) {  // GS ( X and FS ( X
  const char letter = static_cast<char>(c.At(2));
  // Five bytes come before the parameters: the two-byte prefix, the letter and a two-byte length.
  const std::uint64_t parameters = c.length - 5;
  if (c.id == CommandId::GsExtended && letter == 'E') return UserSetting(c);
  if (c.id == CommandId::GsExtended && letter == 'L') return Graphics(c, 5, parameters);
  std::string head = std::string(c.id == CommandId::GsExtended ? "GS ( " : "FS ( ") + letter;
  if (c.id == CommandId::GsExtended && letter == 'H' && c.At(5) == 0x30) {
    // The id is bytes 7 to 10: 1D 28 48 06 00 30 30 followed by the characters 0001 gives
    // id="0001".
    return head + " fn=48 id=" + Quoted(c, 7, 11);
  }
  if (parameters == 0) return head;
  head += " fn=" + Num(c.At(5));
  if (parameters <= 16) return head + " " + HexText(c.Tail(6));
  return head + " " + DataSize(parameters);
}

std::string Barcode(const Command& c) {  // GS k
  const unsigned m = c.At(2);
  // Up to m=6 the data runs to a closing NUL, which is left out of the text; above that a count at
  // byte 3 comes first and the data starts at 4.
  if (m <= 6) return "GS k m=" + Num(m) + " " + Quoted(c, 3, c.bytes.size() - 1);
  return "GS k m=" + Num(m) + " n=" + Num(c.At(3)) + " " + Quoted(c, 4, c.bytes.size());
}

std::string Pulse(const Command& c) {  // ESC p
  std::string text = "ESC p m=" + Num(c.At(2)) + " t1=" + Num(c.At(3)) + " t2=" + Num(c.At(4));
  // The length tells the two forms apart: 5 bytes end with t2, 6 carry an n as well.
  return c.length == 6 ? text + " n=" + Num(c.At(5)) : text;
}

std::string Dc4(const Command& c) {  // DLE DC4
  std::string text = "DLE DC4 fn=" + Num(c.At(2));
  if (c.At(2) == 8) return text + " (clear buffers)";
  return c.length > 3 ? text + " " + HexText(c.Tail(3)) : text;
}

}  // namespace

std::string Describe(const Command& c) {
  switch (c.id) {
    case CommandId::Text: return "TEXT " + QuotedText(c.bytes);
    case CommandId::Unknown: return "UNKNOWN " + Hex2(c.At(0));
    case CommandId::ResetFrame: case CommandId::Reset3Frame: case CommandId::ReadVari:
    case CommandId::ReadFix:
      return std::string(CommandName(c.id));
    case CommandId::DleEot: case CommandId::DleEnq:
      // The length decides whether `a` is shown, because At would give 0 for a missing byte and
      // look like a real value.
      return Named(c, "n=" + Num(c.At(2)) + (c.length == 4 ? " a=" + Num(c.At(3)) : ""));
    case CommandId::DleDc4: return Dc4(c);
    case CommandId::EscPulse: return Pulse(c);
    case CommandId::EscBitImage:
      return Named(c, "m=" + Num(c.At(2)) + " n=" + Num(Le16(c.bytes, 3)) + " " + DataSize(c.length - 5));
    case CommandId::EscPrintArea:
      return Named(c, "x=" + Num(Le16(c.bytes, 2)) + " y=" + Num(Le16(c.bytes, 4)) + " dx=" +
                          Num(Le16(c.bytes, 6)) + " dy=" + Num(Le16(c.bytes, 8)));
    case CommandId::EscAbsolutePosition: case CommandId::EscRelativePosition:
    case CommandId::GsLeftMargin: case CommandId::GsPrintWidth: case CommandId::GsVerticalPosition:
    case CommandId::GsRelativeVertical:
      return Named(c, "n=" + Num(Le16(c.bytes, 2)));
    case CommandId::EscTabs: return Named(c, HexText(c.Tail(2)));
    case CommandId::GsCut:
      return Named(c, "m=" + Num(c.At(2)) + (c.length == 4 ? " n=" + Num(c.At(3)) : ""));
    case CommandId::GsBarcode: return Barcode(c);
    case CommandId::GsRaster:
      // Eight header bytes come before the data: x=72 and y=256 with 18440 bytes on the wire shows
      // (18432 bytes).
      return Named(c, "m=" + Num(c.At(3)) + " x=" + Num(Le16(c.bytes, 4)) + " y=" + Num(Le16(c.bytes, 6)) +
                          " " + DataSize(c.length - 8));
    case CommandId::GsGraphics: return Graphics(c, 7, c.length - 7);
    case CommandId::GsExtended: case CommandId::FsExtended: return Extended(c);
    case CommandId::VendorSetting:
      // Byte 3 goes in as a character, not a number: 1D 65 75 41 05 reads `GS e u A n=5`.
      return Named(c, std::string(1, static_cast<char>(c.At(3))) + " n=" + Num(c.At(4)));
    case CommandId::RasterRows:
      // A header 1D 65 76 00 48 30 with 3456 data bytes reads `GS e v x=0 n=72 r=48 (3456 bytes)`.
      return Named(c, "x=" + Num(c.At(3)) + " n=" + Num(c.At(4)) + " r=" + Num(c.At(5)) + " " +
                          DataSize(c.length - 6));
    case CommandId::TwoColourRaster: return Named(c, DataSize(c.length - 6));
    case CommandId::RsSetting: return Named(c, HexText(c.Tail(1)));
    default: return Generic(c);
  }
}

}  // namespace rzsim
