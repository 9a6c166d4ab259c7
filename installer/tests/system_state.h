#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace rz::qsetup::testing {

// The Ports key of the spooler's local monitor (win.ini's [Ports] section under Wine): USB001 and
// USB002 added for the test, every value put back afterwards.
class PortsForTest {
 public:
  PortsForTest();
  // Adds USB100, USB101, ... (`count` of them), taken away with the others.
  void AddUsbPorts(int count);
  ~PortsForTest();
  PortsForTest(const PortsForTest&) = delete;
  PortsForTest& operator=(const PortsForTest&) = delete;

 private:
  std::optional<std::wstring> com3_;
  int extraUsbPorts_ = 0;
};

// The win.ini [Ports] line of a port (nullopt when there is none).
std::optional<std::wstring> PortsLine(const wchar_t* port);

// The port of the printer of that name (nullopt when there is no such printer), and removing it.
std::optional<std::wstring> PrinterPort(const wchar_t* name);
void DeletePrinterNamed(const wchar_t* name);

// The printui.dll stand-in in place of the system's one while the object lives, so that a
// program run with WINEDLLOVERRIDES=printui=n loads it. Its record of command lines goes to the
// file named by RZ_PRINTUI_LOG.
class PrintUiStandIn {
 public:
  PrintUiStandIn();
  ~PrintUiStandIn();
  PrintUiStandIn(const PrintUiStandIn&) = delete;
  PrintUiStandIn& operator=(const PrintUiStandIn&) = delete;
  bool Placed() const { return placed_; }
  std::string Record() const;

 private:
  std::wstring systemCopy_, saved_, log_;
  bool placed_ = false;
};

}  // namespace rz::qsetup::testing
