#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rz::opos {

// The port-sharing protocol between the service objects and the port-sharing process: names
// of the shared kernel objects and the layout of the 328-byte shared view. Every field of
// the view is a little-endian 32-bit word (or the port name text), the same from 32-bit and
// 64-bit processes.
namespace shared_port {

inline constexpr std::size_t kViewSize = 328;

inline constexpr std::size_t kProcessId = 0;
inline constexpr std::size_t kPortHandle = 4;
inline constexpr std::size_t kDesiredAccess = 8;
inline constexpr std::size_t kShareMode = 12;
inline constexpr std::size_t kSecurityPointer = 16;
inline constexpr std::size_t kSecurityFields = 20;  // nLength, lpSecurityDescriptor, bInheritHandle
inline constexpr std::size_t kCreationDisposition = 32;
inline constexpr std::size_t kFlagsAndAttributes = 36;
inline constexpr std::size_t kTemplateFile = 40;
inline constexpr std::size_t kPortName = 44;
inline constexpr std::size_t kPortNameSize = 264;  // with the terminating NUL
inline constexpr std::size_t kDrawerState = 308;
inline constexpr std::size_t kReopenRequest = 312;
inline constexpr std::size_t kDrawer1Reset = 316;
inline constexpr std::size_t kDrawer2Reset = 320;
inline constexpr std::size_t kModelNumber = 324;
static_assert(kPortName + kPortNameSize == kDrawerState);
static_assert(kModelNumber + 4 == kViewSize);

// Requests sent as wParam of the registered message.
inline constexpr std::uintptr_t kAttach = 1;
inline constexpr std::uintptr_t kCloseNotice = 2;
inline constexpr std::uintptr_t kUserCount = 5;

inline constexpr std::string_view kRegisteredMessage = "SharedPorCommunicateMessage20120418";
inline constexpr std::string_view kProgramName = "RZSharedPort.exe";

// The fixed open values: read and write, no sharing, open existing, overlapped.
inline constexpr std::uint32_t kAccessReadWrite = 0xC0000000u;
inline constexpr std::uint32_t kOpenExisting = 3;
inline constexpr std::uint32_t kFlagOverlapped = 0x40000000u;

// Names of the objects of one sharing id and port name.
struct Names {
  std::string creationMutex;
  std::string lockingMutex;
  std::string mapping;
  std::string windowClass;
  std::string windowTitle;
};

// The port name with "x" appended, cut to its last five characters: "COM1x", "B001x".
std::string PortSuffix(std::string_view portName);
Names NamesFor(std::string_view id, std::string_view portName);

// Whether a port name fits the view's name field with its NUL.
bool PortNameFits(std::string_view portName);

// One word of a view, read or written whole (every offset is a multiple of 4).
std::uint32_t ReadWord(const volatile std::uint8_t* view, std::size_t offset);
void WriteWord(volatile std::uint8_t* view, std::size_t offset, std::uint32_t value);
// The port name field: written with its NUL; read up to the NUL or the end of the field.
void WritePortName(volatile std::uint8_t* view, std::string_view portName);
std::string ReadPortName(const volatile std::uint8_t* view);

}  // namespace shared_port
}  // namespace rz::opos
