#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rz::monitor {

// Printer states carried in the block's status field.
enum StatusCode : std::int32_t {
  kStatusOnline = 0,
  kStatusPrinting = 2,
  kStatusObtaining = 100,
  kStatusOffline = 200,
  kStatusPaperNearEnd = 202,
  kStatusCoverOpen = 301,
  kStatusPaperEnd = 302,
  kStatusHeadHot = 303,
  kStatusPaperLayoutError = 304,
  kStatusCutterJam = 305,
  kStatusHardwareError = 700,
  kStatusCommunicationError = 1500,
  kStatusMemoryShortage = 1900,
};

// Values of the display-mode field.
enum DisplayMode : std::int32_t {
  kDisplayMinimised = 1,
  kDisplayOnlyErrors = 2,  // shown only for codes of 300 and above
};

inline constexpr std::int32_t kCancelRequested = 1;
inline constexpr std::int32_t kWindowPositionUnset = -900;

// The record that the language monitor and the status monitor share, always copied whole.
// Texts are ANSI (system code page), NUL-terminated within their field; integers are 32-bit
// little-endian.
struct StatusBlock {
  char printerName[256];
  std::int32_t status;
  char userName[256];
  char documentName[1024];
  std::int32_t reserved1540;
  char refreshText[256];
  std::int32_t displayMode;
  char title[256];
  char portName[64];
  std::int32_t cancelRequest;
  std::int32_t reserved2128;
  std::int32_t windowX;
  std::int32_t windowY;
};

static_assert(sizeof(StatusBlock) == 2140);
static_assert(offsetof(StatusBlock, printerName) == 0);
static_assert(offsetof(StatusBlock, status) == 256);
static_assert(offsetof(StatusBlock, userName) == 260);
static_assert(offsetof(StatusBlock, documentName) == 516);
static_assert(offsetof(StatusBlock, reserved1540) == 1540);
static_assert(offsetof(StatusBlock, refreshText) == 1544);
static_assert(offsetof(StatusBlock, displayMode) == 1800);
static_assert(offsetof(StatusBlock, title) == 1804);
static_assert(offsetof(StatusBlock, portName) == 2060);
static_assert(offsetof(StatusBlock, cancelRequest) == 2124);
static_assert(offsetof(StatusBlock, reserved2128) == 2128);
static_assert(offsetof(StatusBlock, windowX) == 2132);
static_assert(offsetof(StatusBlock, windowY) == 2136);

// Stores `text` in a fixed text field: cut to fit with its NUL, the rest of the field zeroed.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
  const std::size_t n = text.size() < N ? text.size() : N - 1;
  for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : '\0';
}

// The text of a field, up to its first NUL and never beyond the field.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  return std::string_view(field, n);
}

// The language monitor's creation values: everything zero.
StatusBlock MonitorCreationValues();
// The status monitor's creation values.
StatusBlock StatusWindowCreationValues();

// True when the block asks to cancel the job it names, and that job is `documentName`
// printing on `portName`. A request naming another port or job is not this job's.
bool CancelRequestedFor(const StatusBlock& block, std::string_view portName, std::string_view documentName);

}  // namespace rz::monitor
