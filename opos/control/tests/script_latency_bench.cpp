// The print latency as a point-of-sale script sees it: a VBScript run by cscript drives the
// registered control, which drives the service object on a serial device entry whose port
// leads to the printer simulator. It prints 100 receipt lines synchronously, then 100
// asynchronously until the State leaves busy (the script host can sink no events), with the
// service object's log off and on. Prints figures; checks only that printing works.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "device_entry_key.h"
#include "registered_servers.h"
#include "shared_port_fixture.h"
#include "simulated_port_lines.h"

namespace rz::opos {
namespace {

using harness::RunChild;
using harness::SystemProgram;

constexpr int kLines = 100;
constexpr DWORD kScriptTimeoutMs = 300000;
constexpr double kBitsPerByte = 10;  // 8 data bits, start and stop bit
constexpr double kBaud = 115200;

// Timer counts seconds of the day as a single-precision number: good to a millisecond or so,
// which is enough for the total of 100 lines. The script writes microseconds.
std::string Script(const std::string& deviceName) {
  std::ostringstream text;
  text << "Option Explicit\r\n"
          "Dim printer, i, started, receiptLine\r\n"
          "receiptLine = \"Coffee, large               2.40\" & vbLf\r\n"
          "Sub Check(what, result)\r\n"
          "  If result <> 0 Then WScript.Echo \"failed \" & what & \" \" & result : WScript.Quit 1\r\n"
          "End Sub\r\n"
          "Sub AwaitIdle()\r\n"
          "  Dim since : since = Timer\r\n"
          "  Do While printer.State = 3 And Abs(Timer - since) < 60 : Loop\r\n"
          "End Sub\r\n"
          "Function Micros(since)\r\n"
          "  Micros = CLng((Timer - since) * 1000000)\r\n"
          "End Function\r\n"
          "Sub PrintLines()\r\n"
          "  For i = 1 To "
       << kLines
       << "\r\n"
          "    Check \"PrintNormal\", printer.PrintNormal(2, receiptLine)\r\n"
          "  Next\r\n"
          "End Sub\r\n"
          "Set printer = CreateObject(\"OPOS.POSPrinter\")\r\n"
          "Check \"Open\", printer.Open(\""
       << deviceName
       << "\")\r\n"
          "Check \"ClaimDevice\", printer.ClaimDevice(5000)\r\n"
          "printer.DeviceEnabled = True\r\n"
          "Check \"DeviceEnabled\", printer.ResultCode\r\n"
          "AwaitIdle\r\n"
          "printer.AsyncMode = False\r\n"
          "started = Timer\r\n"
          "PrintLines\r\n"
          "WScript.Echo \"synchronous \" & Micros(started)\r\n"
          "printer.AsyncMode = True\r\n"
          "started = Timer\r\n"
          "PrintLines\r\n"
          "AwaitIdle\r\n"
          "WScript.Echo \"asynchronous \" & Micros(started)\r\n"
          "printer.DeviceEnabled = False\r\n"
          "Check \"ReleaseDevice\", printer.ReleaseDevice()\r\n"
          "Check \"Close\", printer.Close()\r\n";
  return text.str();
}

// The microseconds the script wrote after `label`, or a negative number.
double MicrosAfter(const std::string& output, const std::string& label) {
  const std::size_t at = output.find(label + " ");
  return at == std::string::npos ? -1 : std::stod(output.substr(at + label.size() + 1));
}

class ScriptLatencyBench : public SharedPortTest {
 protected:
  void SetUp() override {
    SharedPortTest::SetUp();
    ASSERT_TRUE(servers_.Ok());
  }

  void Run(bool logOn) {
    harness::SimulatedPortLines lines(sim.PortName(), sim.ControlPort());
    ASSERT_TRUE(lines.Ok());
    testing::TempFolder folder("rz_script_latency");
    testing::DeviceEntryKey device("RZ240SER", {{"Port", sim.PortName()},
                                                {"Protocol", "115200,N,8,1,x"},
                                                {"ID", id_},
                                                {"LogFolder", folder.Path()},
                                                {"LogFileName", "POS"},
                                                {"LogLevel", logOn ? "0" : "-1"}});
    const std::string path = folder.Path() + "latency.vbs";
    std::ofstream(path, std::ios::binary) << Script(device.DeviceName());
    ASSERT_EQ(sim.Control("clear"), "OK");
    const harness::ChildOutcome ran = RunChild(
        SystemProgram(L"cscript.exe") + L" //nologo \"" + std::wstring(path.begin(), path.end()) + L"\"",
        kScriptTimeoutMs);
    ASSERT_TRUE(ran.finished && ran.exitCode == 0) << ran.output;
    const double synchronous = MicrosAfter(ran.output, "synchronous");
    const double asynchronous = MicrosAfter(ran.output, "asynchronous");
    ASSERT_TRUE(synchronous >= 0 && asynchronous >= 0) << ran.output;
    const double bytesPerLine = std::stod(sim.Query("received")) / (2 * kLines);
    const double wireMs = 1000.0 * bytesPerLine * kBitsPerByte / kBaud;
    const char* log = logOn ? "on" : "off";
    std::printf("script, synchronous, log %-3s  %6.2f ms per line   wire %5.2f ms per line (%.0f bytes, %d lines)\n", log,
                synchronous / 1000 / kLines, wireMs, bytesPerLine, kLines);
    std::printf("script, asynchronous, log %-3s %6.2f ms per line   (until State leaves busy)\n", log,
                asynchronous / 1000 / kLines);
  }

 private:
  testing::RegisteredServers servers_;
};

TEST_F(ScriptLatencyBench, LogOff) { Run(false); }
TEST_F(ScriptLatencyBench, LogOn) { Run(true); }

}  // namespace
}  // namespace rz::opos
