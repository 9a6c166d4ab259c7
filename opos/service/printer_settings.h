#pragma once
#include <cstdint>
#include <string>

#include "opos/service/device_names.h"

namespace rz::opos {

// The device entry as the link, the settings download and the translator use it: one per
// service object, filled at OpenService and again at every enable. Texts that go to the
// printer are kept as read.
struct CPrinterSettings {
  std::string port;  // "Port" (parallel, serial), "IPAddress" (LAN), user "Port" (USB)
  std::string sendTimeout;
  std::string protocol;
  std::string id;
  std::string resetTimeout;
  // The interface serving the device: set from the device name by OpenService; one and only
  // one of the four is ever in force.
  PortInterface portInterface = PortInterface::Serial;
  std::string lineCharacters;  // the first number of RecLineCharsList, as text
  std::int32_t recLineChars = 0;
  bool invertDrawerStatus = false;
  std::int32_t drawerOnTimer = 0;
  std::int32_t drawerOffTimer = 0;
  bool drawerEvent = false;
  std::string smoothing;
  bool blackMark = false;
  bool dataCompress = false;
  bool errorRecoveryOff = false;  // true: the printer recovery is off (ErrorRecoveryMode not "1")
  std::int32_t apartment = -1;
  bool comResponse = false;
  bool pneSense = false;
  std::string deviceKeyPath;
  std::string powerOnNotify;
  std::string processId;
  std::string cuterMode;
  std::string errorRecoveryMode;
  std::string blackMarkEnabled;
  std::string bmFeedCut;
  std::string batchPrint;
  std::string printLevel;
  std::string printSpeed;
  std::string powerSave;
  std::string capRec2Color;
  std::string blackLevel;
  std::string printerSerialNo;
  std::string userKeyPath;
  std::string extensionFont;
  std::string ankCharsSpacing;
  std::string func2DBarcode;
  std::string bmCheckAtPowerOn;
  std::string rollPaperUnit;
  std::string rollPaperUnitPE;
  std::int32_t paperWidth = 0;  // dots
  std::int32_t leftMargin = 0;  // dots
  std::int32_t paperType = 0;
  std::string errorAlert;
  std::string buzzerInterval;
  std::string buzzerRepetition;
  std::string cutAtCoverClose;
  std::string pneLength;
  std::string dependCutCommand;
  std::string funcLanguageSpec;
  std::string languageSpec;
  std::string autoLogoPrint;
  std::string vedadAutoLogo;

  bool IsParallel() const { return portInterface == PortInterface::Parallel; }
  bool IsSerial() const { return portInterface == PortInterface::Serial; }
  bool IsUsb() const { return portInterface == PortInterface::Usb; }
  bool IsLan() const { return portInterface == PortInterface::Lan; }
};

}  // namespace rz::opos
