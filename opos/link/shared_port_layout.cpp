/*
 * Derives the kernel object names from a sharing id and a port name, and moves words and the port
 * name in and out of the raw shared view. No function here takes a lock or checks an offset.
 */
#include "opos/link/shared_port_layout.h"

namespace rz::opos::shared_port {

// "COM12" becomes "COM12x" and is cut to "OM12x", so long names with the same last four characters
// share a suffix.
std::string PortSuffix(std::string_view portName) {
  std::string text(portName);
  text += 'x';
  return text.size() <= 5 ? text : text.substr(text.size() - 5);
}

// The locking mutex leaves out the id, so users with different ids still exclude each other on one
// port.
Names NamesFor(std::string_view id, std::string_view portName) {
  const std::string idText(id);
  const std::string suffix = PortSuffix(portName);
  return Names{"SharedPortCreationMutex20120418" + idText + suffix, "SharedPortLockingMutex20120418" + suffix,
               "SharedPortMemMappedFile20120418" + idText, "SharedPorCommunicateWClass20120418" + idText,
               "SharedPorCommunicateWindow20120418" + idText};
}

bool PortNameFits(std::string_view portName) {
  return portName.size() < kPortNameSize && portName.find('\0') == std::string_view::npos;
}

std::uint32_t ReadWord(const volatile std::uint8_t* view, std::size_t offset) {
  // One aligned 32-bit load: another process writes the word whole.
  return *reinterpret_cast<const volatile std::uint32_t*>(view + offset);
}

void WriteWord(volatile std::uint8_t* view, std::size_t offset, std::uint32_t value) {
  *reinterpret_cast<volatile std::uint32_t*>(view + offset) = value;
}

// A longer name is cut to 263 characters. Zeroing the rest removes what an earlier, longer name
// left.
void WritePortName(volatile std::uint8_t* view, std::string_view portName) {
  const std::size_t length = portName.size() < kPortNameSize ? portName.size() : kPortNameSize - 1;
  for (std::size_t i = 0; i < kPortNameSize; ++i) {
    view[kPortName + i] = i < length ? static_cast<std::uint8_t>(portName[i]) : 0;
  }
}

std::string ReadPortName(const volatile std::uint8_t* view) {
  std::string name;
  // The bound is tested first, so a field without a NUL is not read past its end.
  for (std::size_t i = 0; i < kPortNameSize && view[kPortName + i] != 0; ++i) {
    name += static_cast<char>(view[kPortName + i]);
  }
  return name;
}

}  // namespace rz::opos::shared_port
