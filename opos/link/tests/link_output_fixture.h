#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "ports/port_seam.h"
#include "recording_owner.h"
#include "shared_port_fixture.h"

namespace rz::opos {

// A unique serial number (8 characters) for a simulated USB printer of this process.
std::string UniqueUsbSerialNumber();

// Makes a simulated USB printer known to the port seams: the test's own (`userKey` under
// HKEY_CURRENT_USER, only this printer) and the machine's, which the port-sharing stand-in
// reads, under this test's scope and `routeSuffix`. Removed again on destruction.
class UsbPrinterRoute {
 public:
  UsbPrinterRoute(const harness::SimulatorProcess& sim, std::string userKey, const std::string& routeSuffix);
  ~UsbPrinterRoute();
  UsbPrinterRoute(const UsbPrinterRoute&) = delete;
  UsbPrinterRoute& operator=(const UsbPrinterRoute&) = delete;

  std::unique_ptr<ports::PortSeam> LoadSeam() const;

 private:
  std::string userKey_;
  std::string machineValue_;
};

// A request of `bytes` for `owner`: asynchronous (with completion) or synchronous into `slot`.
std::unique_ptr<COutputRequest> MakeRawRequest(std::vector<std::uint8_t> bytes, bool async, OutputOwner* owner,
                                               std::shared_ptr<ResultSlot> slot);

enum class LinkKind { kSerial, kUsb, kParallel };
std::string LinkKindName(LinkKind kind);

// The printer link to the simulator with its output threads running: on a serial port, on
// USB or on a parallel port. The device state knows `owner_` as the claiming service object
// and takes the printer as on line; every piece written to the port is recorded.
class LinkOutputTest : public SharedPortTest {
 protected:
  explicit LinkOutputTest(LinkKind kind) : usb_(kind == LinkKind::kUsb), parallel_(kind == LinkKind::kParallel) {}

  harness::SimulatorProcess::Options SimulatorOptions() const override;
  void SetUp() override;
  void TearDown() override;

  // Opens the port and starts the threads (SetUp does it; tests that change the settings
  // first call StopLink and then this).
  void StartLink();
  void StopLink();
  // The worker threads alone; the port stays open.
  void StartLinkThreads();
  void StopLinkThreads();

  std::int32_t Queue(std::vector<std::uint8_t> bytes, bool async, std::shared_ptr<ResultSlot> slot = nullptr);
  // A synchronous request; its result (an error type), -1 when it was refused.
  std::int32_t SyncSend(std::vector<std::uint8_t> bytes);
  std::vector<std::size_t> Pieces() const;
  void ClearPieces();
  // The simulator's decoded commands so far.
  std::string RecordedCommands() const;
  // A failed wait's account: the status updates the owner got, the printer's commands and
  // the simulator's log.
  std::string WhatHappened() const;

  bool usb_;
  bool parallel_;
  std::string sendTimeoutText_ = "1500";  // SendTimeout, read when the port opens
  std::unique_ptr<UsbPrinterRoute> usbRoute_;
  std::string seamKey_;
  std::unique_ptr<ports::PortSeam> seam_;
  CPrinterSettings settings_;
  CLog log_;
  win32::CriticalSection logLock_;
  CPrinterDeviceState state_{settings_, log_, logLock_};
  RecordingOwner owner_;
  CCommDevice link_{nullptr, &state_, &settings_, &log_, &logLock_};
  bool started_ = false;

 private:
  mutable std::mutex piecesLock_;
  std::vector<std::size_t> pieces_;
};

// A test run on each kind of link that its suite instantiates.
class AnyLinkTest : public LinkOutputTest, public ::testing::WithParamInterface<LinkKind> {
 protected:
  AnyLinkTest() : LinkOutputTest(GetParam()) {}
};

class SerialLinkTest : public LinkOutputTest {
 protected:
  SerialLinkTest() : LinkOutputTest(LinkKind::kSerial) {}
};

class UsbLinkTest : public LinkOutputTest {
 protected:
  UsbLinkTest() : LinkOutputTest(LinkKind::kUsb) {}
};

class ParallelLinkTest : public LinkOutputTest {
 protected:
  ParallelLinkTest() : LinkOutputTest(LinkKind::kParallel) {}
};

// The bytes of a request of `count` printable characters and a line feed at the end.
std::vector<std::uint8_t> PrintableBytes(std::size_t count);

}  // namespace rz::opos
