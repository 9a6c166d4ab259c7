/*
 * Builds the printer link under test against a simulator process and gives the tests ways to queue
 * requests and see what went out. SetUp writes the simulator's control address into the registry,
 * loads a port seam from it, wires link, device state and owner together, and then opens the port
 * and starts the threads. TearDown undoes this from the link outwards. Requests pass through Queue
 * into the link, and synchronous results come back in a shared slot. The lengths of written pieces
 * are gathered through a write tap under a lock.
 */
#include "link_output_fixture.h"

#include <fstream>
#include <sstream>

#include "opos/service/result_codes.h"
#include "pump.h"
#include "seam_scope.h"
#include "win32/registry.h"

namespace rz::opos {

// The remainder stays below 10000000, so it has at most seven digits and the padding count cannot
// go negative. The first call in process 1234 gives 1234 * 97 + 1 = 119699, hence "Q0119699".
std::string UniqueUsbSerialNumber() {
  static LONG counter = 0;
  const unsigned long number =
      (GetCurrentProcessId() * 97ul + static_cast<unsigned long>(InterlockedIncrement(&counter))) % 10000000ul;
  std::string digits = std::to_string(number);
  return "Q" + std::string(7 - digits.size(), '0') + digits;
}

UsbPrinterRoute::UsbPrinterRoute(const harness::SimulatorProcess& sim, std::string userKey,
                                 const std::string& routeSuffix)
    : userKey_(std::move(userKey)), machineValue_(harness::ScopedUsbRouteName(routeSuffix)) {
  const std::string address = "127.0.0.1:" + std::to_string(sim.ControlPort());
  win32::WriteStringValue(HKEY_CURRENT_USER, userKey_, sim.PortName(), address);
  win32::WriteStringValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, machineValue_, address);
}

UsbPrinterRoute::~UsbPrinterRoute() {
  // This key belongs to one test, so the whole tree can go; under the machine's key only this
  // route's value is deleted.
  win32::DeleteKeyTree(HKEY_CURRENT_USER, userKey_);
  // The shared key stays (see harness::LanRoute).
  win32::DeleteValue(HKEY_LOCAL_MACHINE, ports::kPortSeamKey, machineValue_);
}

std::unique_ptr<ports::PortSeam> UsbPrinterRoute::LoadSeam() const {
  return ports::LoadPortSeam(HKEY_CURRENT_USER, userKey_);
}

harness::SimulatorProcess::Options LinkOutputTest::SimulatorOptions() const {
  harness::SimulatorProcess::Options options;
  if (usb_) options.usbSerialNumber = UniqueUsbSerialNumber();
  if (parallel_) options.interfaceKind = "parallel";
  return options;
}

void LinkOutputTest::SetUp() {
  SharedPortTest::SetUp();
  // A fatal assertion in the base's SetUp only returns from that function, so without this check
  // the code below would run on a half-built fixture.
  if (HasFatalFailure()) return;
  seamKey_ = "Software\\RZ240LinkTest\\" + id_;
  if (usb_) {
    usbRoute_ = std::make_unique<UsbPrinterRoute>(sim, seamKey_, "_" + id_);
    seam_ = usbRoute_->LoadSeam();
  } else {
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
  }
  // The link gets a bare pointer; seam_ is declared before link_ and is therefore destroyed after
  // it.
  link_.SetPortSeam(seam_.get());
  const std::string deviceName = (usb_ ? "RZ240USB" : parallel_ ? "RZ240PAR" : "RZ240SER") + id_ + "PRT";
  link_.SetDeviceName(deviceName);
  link_.SetOutputOwner(&owner_);
  link_.SetWriteTap([this](const std::uint8_t*, std::size_t length) {
    std::lock_guard lock(piecesLock_);
    pieces_.push_back(length);
  });
  // Copied here rather than at construction, so that a derived fixture's constructor can still
  // change the text.
  settings_.sendTimeout = sendTimeoutText_;
  state_.SetDeviceName(deviceName);
  ASSERT_TRUE(state_.AddService(&owner_, deviceName));
  ASSERT_TRUE(state_.Claim(0, &owner_));
  state_.SetPowerState(kPowerOnline);
  StartLink();
}

void LinkOutputTest::StartLink() {
  const bool serial = !usb_ && !parallel_;
  const std::string protocol = serial ? "115200,N,8,1,x" : "";
  ASSERT_EQ(link_.OpenPort(sim.PortName(), protocol, parallel_ ? 1 : 0, serial ? 1 : 0, usb_ ? 1 : 0, id_, "5000"),
            OPOS_SUCCESS);
  link_.InitEnableState();
  StartLinkThreads();
}

void LinkOutputTest::StartLinkThreads() {
  // A failed assertion returns at once and leaves started_ false, so a later stop does not touch
  // the threads.
  ASSERT_EQ((usb_ || parallel_) ? link_.StartParallelThreads() : link_.StartThreads(), 1);
  started_ = true;
}

void LinkOutputTest::StopLinkThreads() {
  // The flag lets a test stop the link itself and TearDown call this again without a second stop.
  if (started_) (usb_ || parallel_) ? link_.StopParallelThreads() : link_.StopThreads();
  started_ = false;
}

void LinkOutputTest::StopLink() {
  StopLinkThreads();
  link_.ClosePort();
}

void LinkOutputTest::TearDown() {
  // The link stops first, while the owner is still registered and the seam's registry entries
  // still exist.
  StopLink();
  state_.Release(&owner_);
  state_.RemoveService(&owner_);
  if (usb_) {
    usbRoute_.reset();
  } else {
    win32::DeleteKeyTree(HKEY_CURRENT_USER, seamKey_);
  }
  SharedPortTest::TearDown();
}

std::unique_ptr<COutputRequest> MakeRawRequest(std::vector<std::uint8_t> bytes, bool async, OutputOwner* owner,
                                               std::shared_ptr<ResultSlot> slot) {
  auto request = std::make_unique<COutputRequest>();
  request->bytes = std::move(bytes);
  request->kind = async ? kNotifyAsync : kNotifySync;
  request->wantsCompletion = async;
  request->serviceObject = owner;
  request->slot = std::move(slot);
  return request;
}

std::int32_t LinkOutputTest::Queue(std::vector<std::uint8_t> bytes, bool async, std::shared_ptr<ResultSlot> slot) {
  return link_.AddOutputRequest(MakeRawRequest(std::move(bytes), async, &owner_, std::move(slot)), true);
}

// Pumps until the slot leaves kPending, for at most 30 seconds. The request shares ownership of
// the slot. A zero id from Queue means refusal, and nothing is waited for.
std::int32_t LinkOutputTest::SyncSend(std::vector<std::uint8_t> bytes) {
  auto slot = std::make_shared<ResultSlot>();
  if (Queue(std::move(bytes), false, slot) == 0) return -1;
  EXPECT_TRUE(harness::PumpUntil([&] { return slot->Value() != ResultSlot::kPending; }, 30000));
  return slot->Value();
}

std::vector<std::size_t> LinkOutputTest::Pieces() const {
  std::lock_guard lock(piecesLock_);
  return pieces_;
}

void LinkOutputTest::ClearPieces() {
  std::lock_guard lock(piecesLock_);
  pieces_.clear();
}

std::string LinkOutputTest::RecordedCommands() const { return sim.RecordedCommands(); }

std::string LinkOutputTest::WhatHappened() const {
  std::string updates;
  for (const std::int32_t update : owner_.StatusUpdates()) updates += " " + std::to_string(update);
  return "status updates:" + updates + "\nthe printer's commands:\n" + RecordedCommands() +
         "the simulator's log:\n" + sim.LogText();
}

std::string LinkKindName(LinkKind kind) {
  switch (kind) {
    case LinkKind::kUsb: return "Usb";
    case LinkKind::kParallel: return "Parallel";
    default: return "Serial";
  }
}

std::vector<std::uint8_t> PrintableBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  // The line feed replaces the last letter, so a count of 3 gives 'a', 'b', '\n'. The check is
  // needed because back() on an empty vector is undefined.
  if (count > 0) bytes.back() = '\n';
  return bytes;
}

}  // namespace rz::opos
