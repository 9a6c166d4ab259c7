/*
 * Brings a LAN printer up to the point where it is opened and claimed but still disabled, so each
 * test decides when to enable it. SetUp builds a chain in which each link needs the one before:
 * the simulator's control port gives the route, the route's address goes into the device entry,
 * and the entry's name opens the printer. The tests then drive the simulator and the printer, and
 * judge events by the texts the control object has recorded.
 */
#pragma once
// A LAN printer end to end in this process: the service object loads the KwLink32 stand-in
// beside the test program, which reaches the printer simulator routed for the address.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device_entry_key.h"
#include "lan_route.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/property_index.h"
#include "opos/service/result_codes.h"
#include "pump.h"
#include "simulator_fixture.h"
#include "test_control_object.h"

namespace rz::opos::testing {

inline constexpr DWORD kLanWaitMs = 15000;

class LanPrinterTest : public harness::SimulatorTest {
 protected:
  harness::SimulatorProcess::Options SimulatorOptions() const override {
    harness::SimulatorProcess::Options options;
    options.interfaceKind = "lan";
    options.extraArgs = {"--tcp", "0"};
    return options;
  }
  // The model text of the device entry's name.
  virtual std::string ModelText() const { return "RZ240LAN"; }
  void SetUp() override {
    harness::SimulatorTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control_ = new TestControlObject;
    route_ = std::make_unique<harness::LanRoute>(sim.ControlPort());
    ASSERT_TRUE(route_->IsValid());
    // SendTimeout is 5000 here, against the LAN default of 30000, so a hung write is given up well
    // inside the waits built on kLanWaitMs.
    key_ = std::make_unique<DeviceEntryKey>(
        ModelText(), std::vector<std::pair<std::string, std::string>>{{"IPAddress", route_->Address()},
                                                                      {"ErrorRecoveryMode", "1"},
                                                                      {"ResetTimeout", "15000"},
                                                                      {"SendTimeout", "5000"}});
    printer_ = std::make_unique<CPOSPrinter>();
    ASSERT_EQ(printer_->OpenService("POSPrinter", key_->DeviceName(), control_), OPOS_SUCCESS);
    ASSERT_EQ(printer_->ClaimDevice(1000), OPOS_SUCCESS);
  }
  // Takes things down in reverse order. The null checks matter because this also runs after SetUp
  // has stopped at a failed assertion.
  void TearDown() override {
    if (printer_) printer_->Close();
    printer_.reset();
    key_.reset();
    route_.reset();
    if (control_ != nullptr) control_->Release();
    CoUninitialize();
    harness::SimulatorTest::TearDown();
  }
  // The property setter's outcome is read from ResultCode, so this must happen before another call
  // can change it.
  long Enable(long enable) {
    printer_->SetPropertyNumber(PIDX_DeviceEnabled, enable);
    return printer_->Properties().ResultCode;
  }
  bool HasCall(const std::string& text) const {
    const auto texts = control_->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // Whether `later` was called after the first call of `first`.
  bool CalledAfter(const std::string& first, const std::string& later) const {
    // The search for `later` starts at the first `first`, so an earlier occurrence alone does not
    // count.
    const auto texts = control_->Texts();
    const auto at = std::find(texts.begin(), texts.end(), first);
    return at != texts.end() && std::find(at, texts.end(), later) != texts.end();
  }
  bool ErrorEventCalled() const {
    const auto texts = control_->Texts();
    return std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Error ", 0) == 0; });
  }

  TestControlObject* control_ = nullptr;
  std::unique_ptr<harness::LanRoute> route_;
  std::unique_ptr<DeviceEntryKey> key_;
  std::unique_ptr<CPOSPrinter> printer_;
};

}  // namespace rz::opos::testing
