#pragma once
#include <cstdint>
#include <string>

namespace rz::zenqstm {

// Icon resources of the status window.
inline constexpr int kIconOnline = 199;
inline constexpr int kIconInformation = 211;
inline constexpr int kIconPrinterError = 212;
inline constexpr int kIconFault = 213;
inline constexpr int kIconHardwareError = 226;

// What the window shows for a status code.
struct StatusText {
  int icon = kIconFault;
  std::u16string text;        // the message
  std::u16string statusLine;  // the short form for the status line and the tray tip
  bool okEnabled = true;
};

StatusText FormatStatusText(std::int32_t code);
// The notification-area icon for a code.
int TrayIconFor(std::int32_t code);
// Codes for which "Cancel" rather than "OK" becomes the default button.
bool CancelIsDefaultFor(std::int32_t code);

}  // namespace rz::zenqstm
