// Bar codes through the service object against the printer simulator on a serial port: what
// PrintBarCode sends is exactly the setting command, the symbol's commands and the process-id
// request; a bar-code escape in PrintNormal data prints as a symbol with its CR LF intact.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "printer_on_simulator.h"

namespace rz::opos {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kProcessIdRequest = 11;  // GS ( H with four characters

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
    text += ' ';
  }
  return text;
}

// GS ( k store and print of a QR Code model 2 symbol at level L.
Bytes QrCommands(std::uint8_t module, const std::string& data) {
  const auto p = static_cast<std::uint8_t>(data.size() + 3);
  return Concat({{0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00},
                 {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, module},
                 {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x30},
                 {0x1D, 0x28, 0x6B, p, 0x00, 0x31, 0x50, 0x30},
                 Text(data),
                 {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}});
}

class BarcodeOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  void SetUp() override {
    PrinterOnSimulatorTest::SetUp();
    OpenOnSimulator();
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  // The bytes the printer received since the last clear.
  Bytes Received() {
    const std::string received = sim.ReceivedBytes();
    return Bytes(received.begin(), received.end());
  }
  // What a block with only the setting item sends, and the process-id request after it.
  void LearnFrame() {
    ASSERT_EQ(printer->PrintNormal(2, ""), OPOS_SUCCESS);
    const Bytes empty = Received();
    ASSERT_GT(empty.size(), kProcessIdRequest);
    ASSERT_EQ(empty.front(), 0x1E) << "the setting command leads";
    setting_.assign(empty.begin(), empty.end() - kProcessIdRequest);
    processId_.assign(empty.end() - kProcessIdRequest, empty.end());
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  void ExpectSent(const Bytes& symbol) {
    const Bytes received = Received();
    const Bytes expected = Concat({setting_, symbol, processId_});
    EXPECT_EQ(received, expected) << "received " << Hex(received) << "\nexpected " << Hex(expected);
    EXPECT_EQ(RecordedCommands().find("UNKNOWN"), std::string::npos);
  }

  Bytes setting_;
  Bytes processId_;
};

TEST_F(BarcodeOnSimulatorTest, QrCodeArrivesAsItsExactCommands) {
  LearnFrame();
  EXPECT_EQ(printer->PrintBarCode(2, "RZ240", 204, 4, 200, -2, -11), OPOS_SUCCESS);
  ExpectSent(Concat({{0x1B, 0x61, 0x01}, QrCommands(4, "RZ240")}));
}

TEST_F(BarcodeOnSimulatorTest, Ean13ArrivesAsItsExactCommands) {
  LearnFrame();
  EXPECT_EQ(printer->PrintBarCode(2, "4901234567894", 104, 80, 300, -1, -13), OPOS_SUCCESS);
  ExpectSent(Concat({{0x1B, 0x61, 0x00},          // left
                     {0x1D, 0x68, 80},            // bar height
                     {0x1D, 0x48, 0x02},          // text below
                     {0x1D, 0x66, 0x00},          // 12-dot text font
                     {0x1D, 0x77, 0x03},          // module 3: 285 dots of the 300 allowed
                     {0x1D, 0x6B, 0x43, 12},      // EAN-13 without its check digit
                     Text("490123456789")}));
}

TEST_F(BarcodeOnSimulatorTest, Code128PositionedInThousandthsOfAnInch) {
  LearnFrame();
  printer->SetPropertyNumber(PIDXPtr_MapMode, 3);
  ASSERT_EQ(printer->Properties().MapMode, 3);
  // 250 thousandths of an inch are 50 dots, 400 are 81; 1000 allow 203 dots, which module 2 fills best.
  EXPECT_EQ(printer->PrintBarCode(2, "{BRZ240", 110, 400, 1000, 250, -11), OPOS_SUCCESS);
  ExpectSent(Concat({{0x1D, 0x4C, 50, 0},
                     {0x1D, 0x68, 81},
                     {0x1D, 0x48, 0x00},
                     {0x1D, 0x66, 0x00},
                     {0x1D, 0x77, 0x02},
                     {0x1D, 0x6B, 0x49, 7},
                     Text("{BRZ240"),
                     {0x1D, 0x4C, 0, 0}}));
}

TEST_F(BarcodeOnSimulatorTest, EscapeWithCrLfInItsDataPrintsAsASymbol) {
  const std::string body = "s204h4w200a-2t-11dAB\r\nCDe";
  const std::string data = "\x1b|" + std::to_string(body.size()) + "R" + body + "After\n";
  EXPECT_EQ(printer->PrintNormal(2, data), OPOS_SUCCESS);
  const Bytes received = Received();
  const Bytes symbol = Concat({{0x1B, 0x61, 0x01}, QrCommands(4, "AB\r\nCD"), {0x1B, 0x61, 0x00}});
  EXPECT_NE(std::search(received.begin(), received.end(), symbol.begin(), symbol.end()), received.end())
      << "the symbol, then the text's left alignment back: " << Hex(received);
  const Bytes bodyText = Text("s204");
  EXPECT_EQ(std::search(received.begin(), received.end(), bodyText.begin(), bodyText.end()), received.end());
  const std::string commands = RecordedCommands();
  EXPECT_NE(commands.find("TEXT \"After\""), std::string::npos) << commands;
  EXPECT_EQ(commands.find("UNKNOWN"), std::string::npos) << commands;
}

TEST_F(BarcodeOnSimulatorTest, RefusedBarCodeSendsNothing) {
  EXPECT_EQ(printer->PrintBarCode(2, "{C" + std::string(300, '1'), 110, 80, 576, -2, -11), OPOS_E_ILLEGAL);
  EXPECT_EQ(printer->PrintBarCode(2, "RZ240", 203, 4, 200, -2, -11), OPOS_E_ILLEGAL);
  EXPECT_EQ(sim.Query("received"), "0");
}

}  // namespace
}  // namespace rz::opos
