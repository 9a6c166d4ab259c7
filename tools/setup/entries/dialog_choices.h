#pragma once
// What the main dialog's controls show (combo texts and indexes, the checked radio of each
// group), and the collect step that moves it into a device entry.
#include <string>

#include "device_entry.h"

namespace rz::setup {

struct DialogChoices {
  enum class Cutter { Command, Full, Partial };

  // Combo texts; empty when nothing is chosen.
  std::string port, serialNumber, printLevel, blackLevel, printSpeed, errorAlert, pneLength, buzzerInterval,
      buzzerRepetition, languageSpec, tofAtAutoLogo;
  // Combo indexes; -1 when nothing is chosen.
  int columnsIndex = -1;
  int baudIndex = -1;
  int formatIndex = -1;
  // The KM-66D's columns as the paper layout left them.
  std::string km66dChars, km66dList, km66dWidth;

  bool invertDrawer = false;
  int smoothing = 0;  // 0 Off, 1 Mode1, 2 Mode2
  bool mono = true;
  bool pneEnable = true;
  int powerSave = 0;  // 0 Normal, 1 Mode1, 2 Mode2
  Cutter cutter = Cutter::Full;
  bool extensionFont = false;
  int apartment = 0;
  bool blackMarkEnable = false;
  bool bmFeedCutEnable = true;
  bool bmCheckEnable = true;
  bool rollPaperUninstall = true;
  bool rollPaperPE = true;
  bool cutAtCoverClose = false;
  bool autoLogoEnable = false;
  bool batchPrintEnable = true;
};

// Moves the dialog's choices into `entry` (a copy of the entry on screen) as the device
// `deviceName` of `code` keeps them; `lanAddress` is the chosen LAN address.
void CollectDeviceEntry(const DialogChoices& choices, DeviceCode code, std::string_view deviceName,
                        std::string_view lanAddress, CDeviceEntry& entry);

}  // namespace rz::setup
