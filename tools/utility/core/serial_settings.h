#pragma once
// The utility's serial settings of a COM port and their win.ini form ("115200,n,8,1,p").
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rz::utility {

struct SerialSettings {
  uint16_t baudIndex = 6;    // 0..6 of kBaudTable
  uint16_t dataBits = 1;     // 0: 7 bits, 1: 8 bits
  uint16_t parity = 0;       // 0 none, 1 even, 2 odd
  uint16_t flow = 0;         // 0 DSR/DTR, 1 XON/XOFF
  uint16_t formatIndex = 2;  // 0..4 of kFormatTable
  bool operator==(const SerialSettings&) const = default;
};

struct BaudEntry {
  std::u16string_view display;
  std::u16string_view entry;
  uint32_t rate;
};
inline constexpr std::array<BaudEntry, 7> kBaudTable{{{u"2400BPS", u"2400", 2400},
                                                      {u"4800BPS", u"4800", 4800},
                                                      {u"9600BPS", u"9600", 9600},
                                                      {u"19200BPS", u"19200", 19200},
                                                      {u"38400BPS", u"38400", 38400},
                                                      {u"57600BPS", u"57600", 57600},
                                                      {u"115200BPS", u"115200", 115200}}};

struct FormatEntry {
  std::u16string_view display;
  std::u16string_view entry;
  bool parityCheck;
  uint8_t dataBits;  // 7 or 8
  uint16_t dataBitsValue;
  uint16_t parityValue;
};
inline constexpr std::array<FormatEntry, 5> kFormatTable{{{u"7EVEN1", u"e,7,1", true, 7, 0, 1},
                                                          {u"7ODD1", u"o,7,1", true, 7, 0, 2},
                                                          {u"8NONE1", u"n,8,1", false, 8, 1, 0},
                                                          {u"8EVEN1", u"e,8,1", true, 8, 1, 1},
                                                          {u"8ODD1", u"o,8,1", true, 8, 1, 2}}};

struct FlowEntry {
  std::u16string_view display;
  std::u16string_view entry;
  bool dsrOutputFlow;
  bool xonXoffOutputFlow;
};
inline constexpr std::array<FlowEntry, 2> kFlowTable{{{u"DSR/DTR", u"p", true, false},
                                                      {u"XON/XOFF", u"x", false, true}}};

// The win.ini default of a port with no entry.
inline constexpr char16_t kDefaultComModeString[] = u"115200,n,8,1,p";

// Reads a win.ini [Ports] value: letters compared exactly, unknown rates read as 115200.
SerialSettings ParseComModeString(std::u16string_view text);
// The win.ini [Ports] value of the settings.
std::u16string BuildComModeString(const SerialSettings& settings);
// Format index from data bits and parity; 7 bits without parity keep `current`.
uint16_t FormatIndexOf(const SerialSettings& settings, uint16_t current);

}  // namespace rz::utility
