/*
 * Builds the printer's user-setting commands as byte buffers and leaves the sending to the caller.
 * The single-command builders all pass through one framing helper, which puts the header, the
 * length and the function number ahead of the parameters. Builders that take lists or text check
 * them first and give no value when they cannot be sent, so the helper can rely on a length that
 * fits two bytes. SettingSequence then joins finished commands between the enter and end commands.
 */
#include "user_setting_commands.h"

#include <algorithm>

namespace rz::usersetting {
namespace {

constexpr size_t kMaxBody = 0xFFFF;  // pL + 256 × pH counts fn and the parameters

// GS ( E pL pH fn parameters.
Bytes Command(uint8_t fn, const Bytes& parameters) {
  // The extra one is fn: 299 parameters give 300, sent as pL 0x2C and pH 0x01. Callers keep this
  // within kMaxBody, since the cast of the high byte would drop anything above it.
  const size_t count = parameters.size() + 1;
  Bytes out(5 + count);
  out[0] = 0x1D;
  out[1] = 0x28;
  out[2] = 0x45;
  out[3] = static_cast<uint8_t>(count & 0xFF);
  out[4] = static_cast<uint8_t>(count >> 8);
  out[5] = fn;
  std::copy(parameters.begin(), parameters.end(), out.begin() + 6);
  return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

bool AllOf(std::string_view text, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

}  // namespace

SwitchRecord& SwitchRecord::Put(int position, bool on) {
  // A position outside 1..8 is ignored without a report, and the record stays as it was.
  if (position >= 1 && position <= 8) bits[position - 1] = on ? Bit::Set : Bit::Clear;
  return *this;
}

Bytes EnterUserSetting() { return Command(1, Text("IN")); }
Bytes EndUserSetting() { return Command(2, Text("OUT")); }

std::optional<Bytes> SetMemorySwitches(const std::vector<SwitchRecord>& records) {
  // A record takes nine bytes, so 7281 records make 65530 with fn and still fit, while 7282 would
  // make 65539.
  if (records.empty() || 1 + 9 * records.size() > kMaxBody) return std::nullopt;
  Bytes parameters;
  for (const auto& r : records) {
    parameters.push_back(r.number);
    for (Bit b : r.bits) parameters.push_back(static_cast<uint8_t>(b));
  }
  return Command(3, parameters);
}

Bytes QueryMemorySwitch(uint8_t number) { return Command(4, {number}); }

std::optional<Bytes> SetCustomValues(const std::vector<ValueRecord>& records) {
  if (records.empty() || 1 + 3 * records.size() > kMaxBody) return std::nullopt;
  Bytes parameters;
  for (const auto& r : records) {
    // The unsigned copy keeps the two's complement pattern for the mask and shift: -2 becomes
    // 0xFFFE and goes out as FE FF.
    const auto value = static_cast<uint16_t>(r.value);
    parameters.insert(parameters.end(), {r.number, static_cast<uint8_t>(value & 0xFF),
                                         static_cast<uint8_t>(value >> 8)});
  }
  return Command(5, parameters);
}

Bytes QueryCustomValue(uint8_t number) { return Command(6, {number}); }

std::optional<Bytes> SetSerialSetting(SerialSetting setting, std::string_view text) {
  bool valid = false;
  switch (setting) {
    case SerialSetting::BaudRate:
      valid = AllOf(text, {"2400", "4800", "9600", "19200", "38400", "57600", "115200"});
      break;
    case SerialSetting::Parity: valid = AllOf(text, {"0", "1", "2"}); break;
    case SerialSetting::FlowControl: valid = AllOf(text, {"0", "1"}); break;
    case SerialSetting::DataBits: valid = AllOf(text, {"7", "8"}); break;
  }
  // A setting outside the four cases leaves valid false and is refused too.
  if (!valid) return std::nullopt;
  Bytes parameters = {static_cast<uint8_t>(setting)};
  parameters.insert(parameters.end(), text.begin(), text.end());
  return Command(11, parameters);
}

Bytes QuerySerialSetting(SerialSetting setting) {
  return Command(12, {static_cast<uint8_t>(setting)});
}

std::optional<Bytes> SetPaperLayout(std::string_view text) {
  // Empty text passes; the command then carries fn alone.
  if (text.size() + 1 > kMaxBody) return std::nullopt;
  return Command(0x31, Text(text));
}

Bytes QueryPaperLayout() { return Command(0x32, {0x40}); }

Bytes SettingSequence(const std::vector<Bytes>& commands) {
  Bytes out = EnterUserSetting();
  for (const auto& c : commands) out.insert(out.end(), c.begin(), c.end());
  const Bytes end = EndUserSetting();
  out.insert(out.end(), end.begin(), end.end());
  return out;
}

}  // namespace rz::usersetting
