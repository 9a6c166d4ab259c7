#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "device_entry_key.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/printer_device_link.h"
#include "opos/service/property_index.h"
#include "opos/service/result_codes.h"
#include "ports/port_seam.h"
#include "pump.h"
#include "shared_port_fixture.h"
#include "test_control_object.h"
#include "win32/registry.h"

namespace rz::opos::testing {

constexpr DWORD kWaitMs = 15000;

// A service object in this process opened and claimed on a serial device entry for the
// printer simulator's port, beside a port-sharing stand-in of its own.
class PrinterOnSimulatorTest : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    control = new TestControlObject;
    seamKey_ = "Software\\RZ240ServiceTest\\" + id_;
    ASSERT_TRUE(win32::WriteStringValue(HKEY_CURRENT_USER, seamKey_, sim.PortName(),
                                        "127.0.0.1:" + std::to_string(sim.ControlPort())));
    seam_ = ports::LoadPortSeam(HKEY_CURRENT_USER, seamKey_);
  }
  void TearDown() override {
    if (HasFailure()) PrintWhatHappened();
    printer.reset();
    key.reset();
    control->Release();
    CoUninitialize();
    win32::DeleteKeyTree(HKEY_CURRENT_USER, "Software\\RZ240ServiceTest\\" + id_);
    SharedPortTest::TearDown();
  }

  // A serial device entry for the simulator's port (with `extraValues` beside the usual ones),
  // and the service object opened on it.
  void OpenOnSimulator(const std::string& resetTimeout = "5000", const std::string& sendTimeout = "10000",
                       const std::vector<std::pair<std::string, std::string>>& extraValues = {}) {
    std::vector<std::pair<std::string, std::string>> values{{"Port", sim.PortName()},
                                                            {"Protocol", "115200,N,8,1,x"},
                                                            {"ID", id_},
                                                            {"ResetTimeout", resetTimeout},
                                                            {"SendTimeout", sendTimeout},
                                                            {"LogFolder", logFolder.Path()},
                                                            {"LogFileName", "SO"},
                                                            {"LogLevel", "0"}};
    values.insert(values.end(), extraValues.begin(), extraValues.end());
    key = std::make_unique<DeviceEntryKey>("RZ240SER", values);
    printer = std::make_unique<CPOSPrinter>();
    dynamic_cast<PrinterDeviceLink&>(printer->Link()).Comm().SetPortSeam(seam_.get());
    ASSERT_EQ(printer->OpenService("POSPrinter", key->DeviceName(), control), OPOS_SUCCESS);
    ASSERT_EQ(printer->ClaimDevice(1000), OPOS_SUCCESS);
  }
  // Sets DeviceEnabled; a failure writes the service object's log into the test's output, so
  // that it tells which step failed and why.
  long Enable(long enable) {
    printer->SetPropertyNumber(PIDX_DeviceEnabled, enable);
    const long result = printer->Properties().ResultCode;
    if (result != OPOS_SUCCESS) {
      std::cout << "DeviceEnabled = " << enable << " answered " << result << "; errors and end of the log:\n"
                << LogSummary();
    }
    return result;
  }
  std::string LogSummary() const { return testing::LogSummary(logFolder); }
  // A failed test's account: the service object's log, the commands the printer got since
  // the last "clear" and the simulator's log.
  void PrintWhatHappened() {
    std::cout << "The service object's errors and end of its log:\n" << LogSummary();
    std::cout << "The printer's commands since the last clear:\n" << RecordedCommands();
    std::cout << "The simulator's log:\n" << sim.LogText() << std::endl;
  }
  bool HasCall(const std::string& text) const {
    const auto texts = control->Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::string RecordedCommands() { return sim.RecordedCommands(); }
  // The decoded command lines the printer received, in order.
  std::vector<std::string> RecordedLines() {
    std::vector<std::string> lines;
    std::istringstream text(RecordedCommands());
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }
  // Where the first line beginning with `head` stands from `from` on; npos when none does.
  static std::size_t FindLine(const std::vector<std::string>& lines, const std::string& head, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].rfind(head, 0) == 0) return i;
    }
    return std::string::npos;
  }
  // CheckHealth(1) of an enabled device: answered from what the link knows, sending nothing;
  // after `offCommand` to the simulator it reports the printer off.
  void ExpectCheckHealthAsksThePrinter(const std::string& offCommand) {
    ASSERT_EQ(sim.Control("clear"), "OK");
    EXPECT_EQ(printer->CheckHealth(1), OPOS_SUCCESS);
    EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), "Internal HCheck : Successful");
    EXPECT_EQ(sim.Query("received"), "0") << "the test sends nothing";
    ASSERT_EQ(sim.Control(offCommand), "OK");
    EXPECT_TRUE(harness::PumpUntil([&] { return printer->CheckHealth(1) == OPOS_E_NOHARDWARE; }, kWaitMs))
        << "last result " << printer->Properties().ResultCode;
    EXPECT_EQ(printer->GetPropertyString(PIDX_CheckHealthText), "Internal HCheck: OFF/OFFLINE");
  }
  // Whether another holder (the cash drawer service object) could take the semaphore now.
  bool DevEnFree() const {
    CDeviceExchangeLocks other;
    const bool taken = other.LockDevEnSemaphore(key->DeviceName(), 0);
    other.UnlockDevEnSemaphore();
    return taken;
  }

  testing::TempFolder logFolder{"so_log"};
  std::string seamKey_;
  std::unique_ptr<ports::PortSeam> seam_;
  TestControlObject* control = nullptr;
  std::unique_ptr<DeviceEntryKey> key;
  std::unique_ptr<CPOSPrinter> printer;
};

}  // namespace rz::opos::testing
