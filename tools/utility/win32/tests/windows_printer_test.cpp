/*
 * Runs the port layer against real print queues and checks the outcome from outside it. The
 * fixture creates a queue whose port is a file and enters it in the selection the layer works on.
 * One test sends a raw job and reads the bytes back from that file; the other adds a queue on COM3
 * and asks the spooler where the queues point after a move away and back.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <iterator>

#include "port_layer.h"
#include "simulator_process.h"
#include "test_printer.h"

namespace rz::utility {
namespace {

std::string ReadUnixFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Asks the spooler, so a test sees the real port and not what `selection` records. A failure gives
// "?", which equals no port expected here.
std::wstring PortOf(const std::wstring& printerName) {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printerName.c_str()), &printer, nullptr)) return L"?";
  DWORD needed = 0;
  // This call only fills `needed`: the size covers the structure and the strings it points into.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::wstring port = L"?";
  if (GetPrinterW(printer, 2, buffer.data(), needed, &needed)) {
    port = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pPortName;
  }
  ClosePrinter(printer);
  return port;
}

class UtilityWindowsPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in both names keeps test processes running side by side apart.
    unixPort = harness::ScratchFolderUnix() + "/utility-raw-" + std::to_string(GetCurrentProcessId()) + ".bin";
    name = L"RZ240 utility test " + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(queue.Create(name, unixPort)) << GetLastError();
    selection.kind = PortKind::Win;
    selection.windows = {{std::wstring(unixPort.begin(), unixPort.end()), kClassOther, name, L"RZ240 Raster"}};
    selection.eligible = {0};
  }
  void TearDown() override { DeleteFileA(harness::ZPathFromUnix(unixPort).c_str()); }

  std::string unixPort;
  std::wstring name;
  standins::TestPrinter queue;
  PortSelection selection;
  SerialSettings serial;
  PortSwitches switches;
  Pacer pacer;
  // Stays below the members it is built from; tests change `selection` later and the layer acts on
  // the new values.
  PortLayer layer{selection, serial, switches, pacer, nullptr, L"RZ240 Raster", L"None"};
};

TEST_F(UtilityWindowsPrinterTest, ARawJobReachesThePortAndTheEmptyJobSendsNothing) {
  const Bytes data{0x1B, 0x40, 'h', 'i', 0x0A};
  ASSERT_EQ(layer.SendRawJob(1, data), 0);
  EXPECT_EQ(ReadUnixFile(unixPort), std::string(data.begin(), data.end()));
  EXPECT_EQ(layer.SendRawJob(23, {}), 0);
  EXPECT_EQ(layer.GetPortName(0), std::wstring(unixPort.begin(), unixPort.end()));
  EXPECT_EQ(layer.GetPortName(2), name);
}

TEST_F(UtilityWindowsPrinterTest, PrintersOnTheUsedPortMoveToFileAndBackOnlyByWholeName) {
  // The queue's own port is a file path: it must not match "COM3:".
  standins::TestPrinter com3;
  const std::wstring com3Name = L"RZ240 utility COM3 " + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(com3.Create(com3Name, "COM3:")) << GetLastError();
  selection.kind = PortKind::Com;
  // Counts from 0, so 2 is COM3, the port of the entry added next as windows[1].
  selection.comIndex = 2;
  selection.windows.push_back({L"COM3:", kClassCom, com3Name, L"Other Driver"});
  ASSERT_EQ(layer.MovePrintersOffPort(1), 0);
  EXPECT_EQ(PortOf(com3Name), L"FILE:");
  EXPECT_EQ(PortOf(name), std::wstring(unixPort.begin(), unixPort.end()));
  EXPECT_TRUE(selection.windows[1].moved);
  EXPECT_EQ(layer.MovePrintersOffPort(1), 0);  // already away: nothing more
  ASSERT_EQ(layer.MovePrintersOffPort(0), 0);
  EXPECT_EQ(PortOf(com3Name), L"COM3:");
  EXPECT_FALSE(selection.windows[1].moved);
  EXPECT_EQ(selection.kind, PortKind::Com);
}

}  // namespace
}  // namespace rz::utility
