#pragma once
// The utility's connection to the printer: COM, USB, LPT, a Windows printer's queue or LAN.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kwlink/kw_link_api.h"
#include "ports/port_seam.h"
#include "printer_io.h"
#include "serial_settings.h"
#include "utility_ini.h"

namespace rz::utility {

using PortHandle = intptr_t;  // a file handle, or a KwLink32 port
inline constexpr PortHandle kNoPort = -1;

struct UsbPrinterRecord {
  std::wstring displayText;  // "USB(Serial No:%s)"
  std::wstring devicePath;
  std::wstring kindText = L"USB";
};

enum PortClass : int { kClassCom = 0, kClassUsb = 1, kClassLpt = 2, kClassLan = 4, kClassFile = 6, kClassOther = 7 };

struct WindowsPrinterRecord {
  std::wstring portName;
  int portClass = kClassOther;
  std::wstring printerName;
  std::wstring driverName;
  int modelCode = 240;
  bool moved = false;
  PortKind savedKind = PortKind::None;
};

// The port the user chose and the lists it was chosen from.
struct PortSelection {
  PortKind kind = PortKind::None;
  int comIndex = 0;
  int lptIndex = 0;
  std::vector<UsbPrinterRecord> usb;
  int usbIndex = 0;
  std::vector<WindowsPrinterRecord> windows;
  std::vector<int> eligible;  // indexes into `windows`
  int eligiblePosition = 0;
  std::vector<LanPrinterRecord> lan;
  int lanIndex = 0;
  bool movedAway = false;

  const WindowsPrinterRecord* SelectedWindowsPrinter() const;
};

struct PortSwitches {
  bool statusCheck = true;
  bool errorAuto = false;
};

// How long one wait for a read or a write may last, per port kind.
struct PortWaits {
  DWORD read[3] = {5000, 5000, 1000};   // COM, USB, LPT
  DWORD write[3] = {5000, 5000, 1000};
};

// Waits that keep the user interface alive; tests may replace it.
class Pacer {
 public:
  virtual ~Pacer() = default;
  virtual void WaitPumping(uint32_t milliseconds);
  virtual void PumpMessages();
  // A fixed pause after data while the printer prints, cuts, beeps or stores; with a clock set,
  // the clock takes it instead of the real time.
  void Pause(uint32_t milliseconds);
  void SetPauseClock(std::function<void(uint32_t)> clock) { pauseClock_ = std::move(clock); }

 private:
  std::function<void(uint32_t)> pauseClock_;
};

class PortLayer {
 public:
  PortLayer(PortSelection& selection, SerialSettings& serial, const PortSwitches& switches, Pacer& pacer,
            const kwlink::KwFunctions* kw, std::wstring modelDriverName, std::wstring noneText)
      : selection_(selection), serial_(serial), switches_(switches), pacer_(pacer), kw_(kw),
        modelDriverName_(std::move(modelDriverName)), noneText_(std::move(noneText)) {}

  std::wstring GetPortName(int selector) const;
  PortHandle OpenPrinterPort(const std::wstring& name);
  int ClosePrinterPort(PortHandle port);
  int WritePrinterPort(PortHandle port, const Bytes& data);
  // `answer` gets the bytes of the last read.
  int ReadPrinterPort(PortHandle port, size_t capacity, unsigned modes, Bytes& answer);
  int DrainPrinterPort(PortHandle port);
  int QueryPrinter(int query, PortHandle port);
  int CheckPrinterStatus(PortHandle port);
  int SendRawJob(int kind, const Bytes& data);
  int MovePrintersOffPort(int move);
  void WriteComPortDefaults();

  PortKind Kind() const { return selection_.kind; }
  void SetKind(PortKind kind) { selection_.kind = kind; }
  const PortSelection& selection() const { return selection_; }
  // Tests shorten the waits of a port that never answers.
  void SetWaits(const PortWaits& waits) { waits_ = waits; }
  // The seam that lists the USB printers; none: the process's seam.
  void SetPortSeam(ports::PortSeam* seam) { seam_ = seam; }
  Pacer& pacer() { return pacer_; }
  const PortSwitches& switches() const { return switches_; }
  const SerialSettings& serial() const { return serial_; }

 private:
  bool AwaitOverlapped(HANDLE file, OVERLAPPED& ov, DWORD waitMs, DWORD& transferred, int& result, int failure);
  int WriteChunkOverlapped(HANDLE file, const uint8_t* data, DWORD size, DWORD waitMs);
  int ReadOverlapped(HANDLE file, uint8_t* buffer, DWORD size, DWORD waitMs, DWORD& received, bool& timedOut);
  int WaitForComHold(HANDLE file);
  int CheckParallelOnline(HANDLE file);
  int ReadLan(PortHandle port, size_t capacity, unsigned modes, Bytes& answer);
  int StatusOfWindowsPrinter();
  int MoveAway();
  int MoveBack();
  ports::PortSeam& Seam() const { return seam_ ? *seam_ : ports::CurrentPortSeam(); }

  PortSelection& selection_;
  SerialSettings& serial_;
  const PortSwitches& switches_;
  Pacer& pacer_;
  const kwlink::KwFunctions* kw_;
  std::wstring modelDriverName_;
  std::wstring noneText_;
  PortWaits waits_;
  ports::PortSeam* seam_ = nullptr;
};

// The exchanges' view of one open port.
class PortIo : public PrinterIo {
 public:
  PortIo(PortLayer& layer, PortHandle port) : layer_(layer), port_(port) {}
  int Write(const Bytes& data) override { return layer_.WritePrinterPort(port_, data); }
  int Read(size_t capacity, unsigned modes, Bytes& answer) override {
    return layer_.ReadPrinterPort(port_, capacity, modes, answer);
  }
  void Wait(uint32_t milliseconds) override { layer_.pacer().WaitPumping(milliseconds); }

 private:
  PortLayer& layer_;
  PortHandle port_;
};

}  // namespace rz::utility
