/*
 * Handles DEVMODEs as plain bytes, so that public and private parts of other sizes can be read and
 * written. ReadHeader is the gate: it checks the stated sizes against the memory, and the other
 * functions take their offsets from its result. Conversion copies the two parts separately, each
 * up to the shorter size, and keeps the target's own header. The write-back chooses a header,
 * stamps it into the output and lets the conversion fill in the rest.
 */
#include "devmode_convert.h"

#include <algorithm>
#include <cstring>

namespace rz::driver {
namespace {

// 72 + 4 = 76 bytes, the smallest public size accepted; the four header words lie below it.
constexpr size_t kHeaderEnd = offsetof(PublicDevMode, dmFields) + 4;

// Put together from single bytes, low byte first, so the position needs no alignment.
uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

void Put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Version word (dmSpecVersion) that a public size stands for; 0 when the size needs its own word.
uint16_t VersionForSize(uint16_t size) {
  switch (size) {
    case 188: return 0x0320;
    case 212: return 0x0400;
    case 220: return 0x0401;
    default: return 0;
  }
}

}  // namespace

std::optional<DevModeHeader> ReadHeader(std::span<const uint8_t> devmode) {
  if (devmode.size() < kHeaderEnd) return std::nullopt;
  DevModeHeader h;
  h.specVersion = Get16(devmode, offsetof(PublicDevMode, dmSpecVersion));
  h.driverVersion = Get16(devmode, offsetof(PublicDevMode, dmDriverVersion));
  h.size = Get16(devmode, offsetof(PublicDevMode, dmSize));
  h.driverExtra = Get16(devmode, offsetof(PublicDevMode, dmDriverExtra));
  // Both parts must lie within the memory: 220 + 3762 needs at least 3982 bytes. More memory than
  // that is accepted.
  if (h.size < kHeaderEnd || size_t{h.size} + h.driverExtra > devmode.size()) {
    return std::nullopt;
  }
  return h;
}

bool IsDriverDevMode(std::span<const uint8_t> devmode) {
  auto h = ReadHeader(devmode);
  // The size test also guarantees that the four bytes of the mark exist behind dmSize.
  if (!h || h->driverExtra != kPrivateSize) return false;
  uint32_t mark = 0;
  std::memcpy(&mark, devmode.data() + h->size, sizeof mark);
  return mark == kPrivateMark;
}

int ConvertDevModeParts(std::span<const uint8_t> source, std::span<uint8_t> target) {
  auto from = ReadHeader(source);
  auto to = ReadHeader(target);
  if (!from || !to) return -1;
  // A source of any other size must at least bring a version word of its own.
  if (from->size != 212 && from->size != 220 && from->size != 188 && from->specVersion == 0) {
    return -1;
  }
  // A known target size outranks the target's own word: 220 bytes gives 0x0401 whatever was there.
  const uint16_t targetVersion =
      VersionForSize(to->size) ? VersionForSize(to->size) : to->specVersion;
  if (targetVersion == 0) return -1;
  const size_t publicBytes = std::min(from->size, to->size);
  std::memmove(target.data(), source.data(), publicBytes);
  // The copy above put the source's header over the target's, so it is restored from the values
  // read before.
  Put16(target, offsetof(PublicDevMode, dmSpecVersion), targetVersion);
  Put16(target, offsetof(PublicDevMode, dmDriverVersion), to->driverVersion);
  Put16(target, offsetof(PublicDevMode, dmSize), to->size);
  Put16(target, offsetof(PublicDevMode, dmDriverExtra), to->driverExtra);
  // From 220 + 3762 to 188 + 100, 188 public and 100 private bytes go over. Target bytes beyond
  // the copied ones keep their content, which MergeDevMode builds on.
  const size_t privateBytes = std::min(from->driverExtra, to->driverExtra);
  std::memmove(target.data() + to->size, source.data() + from->size, privateBytes);
  return static_cast<int>(publicBytes + privateBytes);
}

std::optional<uint32_t> WriteBackDevMode(const DriverDevMode& current,
                                         std::span<const uint8_t> input,
                                         std::span<uint8_t> output) {
  const auto whole = BytesOf(current);
  if (input.empty()) {
    if (output.size() < whole.size()) return std::nullopt;
    std::memcpy(output.data(), whole.data(), whole.size());
    return static_cast<uint32_t>(whole.size());
  }
  auto in = ReadHeader(input);
  if (!in || output.size() < kHeaderEnd) return std::nullopt;
  // Each part takes the smaller form and its version word goes with it. An input of 188 + 4000
  // gives 188 + 3762, with the input's spec version and the current driver version.
  const bool inputPublicSmaller = in->size < current.pub.dmSize;
  const bool inputPrivateSmaller = in->driverExtra < current.pub.dmDriverExtra;
  DevModeHeader out;
  out.specVersion = inputPublicSmaller ? in->specVersion : current.pub.dmSpecVersion;
  out.size = inputPublicSmaller ? in->size : current.pub.dmSize;
  out.driverVersion = inputPrivateSmaller ? in->driverVersion : current.pub.dmDriverVersion;
  out.driverExtra = inputPrivateSmaller ? in->driverExtra : current.pub.dmDriverExtra;
  // Checked before the first write, so an output that is too small stays unchanged.
  if (size_t{out.size} + out.driverExtra > output.size()) return std::nullopt;
  // The header has to be in place first, because ConvertDevModeParts reads the target's form from
  // the output itself.
  Put16(output, offsetof(PublicDevMode, dmSpecVersion), out.specVersion);
  Put16(output, offsetof(PublicDevMode, dmDriverVersion), out.driverVersion);
  Put16(output, offsetof(PublicDevMode, dmSize), out.size);
  Put16(output, offsetof(PublicDevMode, dmDriverExtra), out.driverExtra);
  if (ConvertDevModeParts(whole, output) <= 0) return std::nullopt;
  return uint32_t{out.size} + out.driverExtra;
}

}  // namespace rz::driver
