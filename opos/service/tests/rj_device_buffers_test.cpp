// The receipt station without a printer: its link's port is not open, so every send is
// refused; the transaction and rotate-print buffers collect and discard blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/service/c_rj_device.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

// Builds a station on a link whose port is never opened. The members are declared in the order
// they depend on each other: the state refers to settings, log and lock, the link points to the
// state, and the station to the link. Destruction runs the other way round, so nothing outlives
// what it points to.
class ReceiptStationTest : public ::testing::Test {
 protected:
  // A block holding one text item.
  std::unique_ptr<CPrintData> Text(const std::string& text) {
    auto block = station.CreatePrintData(2);
    block->Append(kItemText, std::vector<std::uint8_t>(text.begin(), text.end()));
    return block;
  }
  // The item codes in block order, which shows the framing items as well as the text.
  static std::vector<std::int32_t> Codes(const CPrintData& block) {
    std::vector<std::int32_t> codes;
    for (const auto& item : block.items) codes.push_back(item.code);
    return codes;
  }
  // Only the text items, in block order; framing items are left out.
  static std::vector<std::string> Texts(const CPrintData& block) {
    std::vector<std::string> texts;
    for (const auto& item : block.items) {
      if (item.code == kItemText) texts.emplace_back(item.data.begin(), item.data.end());
    }
    return texts;
  }

  CPrinterSettings settings;
  CLog log;
  win32::CriticalSection logLock;
  CPrinterDeviceState state{settings, log, logLock};
  CCommDevice link{nullptr, &state, &settings, nullptr, nullptr};
  CRJDevice station{nullptr, &settings, &link, nullptr};
};

TEST_F(ReceiptStationTest, SendOnAClosedPortIsRefusedAtOnceAndLeavesTheOutputIdAlone) {
  for (long asynchronous : {0L, 1L}) {
    // A marker value: an unchanged 77 shows that a refused send hands out no OutputID, whether
    // synchronous or asynchronous.
    long outputId = 77;
    EXPECT_EQ(station.Send(Text("A"), asynchronous, 1, &outputId), CRJDevice::kRefused);
    EXPECT_EQ(outputId, 77);
  }
  EXPECT_EQ(station.Send(nullptr, 0, 1, nullptr), CRJDevice::kRefused);
}

TEST_F(ReceiptStationTest, TransactionKeepsItsFirstBlockAndEndsOnce) {
  long outputId = 5;
  EXPECT_EQ(station.EndTransaction(2, 1, 0, 1, &outputId), -1) << "no transaction open";
  // Success is returned although nothing is opened, so only IsTransactionOpen tells the two apart.
  EXPECT_EQ(station.BeginTransaction(1), 0) << "another station: nothing happens";
  EXPECT_FALSE(station.IsTransactionOpen());

  ASSERT_EQ(station.BeginTransaction(2), 0);
  station.AddTransactionData(2, Text("first"));
  // 1 reports that a transaction is already open. It is not started afresh, so "first" is still
  // there when "second" is added.
  EXPECT_EQ(station.BeginTransaction(2), 1);
  station.AddTransactionData(2, Text("second"));
  // Data for station 1 is dropped without a report and must not show up in the receipt's
  // transaction.
  station.AddTransactionData(1, Text("journal"));
  ASSERT_NE(station.TransactionData(), nullptr);
  EXPECT_EQ(Texts(*station.TransactionData()), (std::vector<std::string>{"first", "second"}));

  // The second argument, 1, asks for the data to be sent. The transaction ends and its data is
  // gone even though the send is refused, so a caller cannot end it a second time to retry.
  EXPECT_EQ(station.EndTransaction(2, 1, 0, 1, &outputId), CRJDevice::kRefused) << "sent, and refused";
  EXPECT_EQ(outputId, 5);
  EXPECT_FALSE(station.IsTransactionOpen());
  EXPECT_EQ(station.TransactionData(), nullptr);
  EXPECT_EQ(station.EndTransaction(2, 1, 0, 1, &outputId), -1);
}

TEST_F(ReceiptStationTest, DiscardedTransactionSendsNothing) {
  ASSERT_EQ(station.BeginTransaction(2), 0);
  station.AddTransactionData(2, Text("gone"));
  // With 0 as the second argument the data is thrown away. On this closed port a send would give
  // kRefused, so the 0 shows that none was tried.
  EXPECT_EQ(station.EndTransaction(2, 0, 0, 1, nullptr), 0);
  EXPECT_FALSE(station.IsTransactionOpen());
  EXPECT_EQ(station.TransactionData(), nullptr);
  EXPECT_EQ(station.BeginTransaction(2), 0) << "a new transaction can begin";
}

TEST_F(ReceiptStationTest, RotatedPrintEndsIntoTheOpenTransactionFramedAndInOrder) {
  // Unlike EndTransaction, which answers -1, ending a rotated print that was never begun counts as
  // success.
  EXPECT_EQ(station.EndRotatePrint(2, 1, 0, 1, nullptr), 0) << "no rotated print open";
  ASSERT_EQ(station.BeginTransaction(2), 0);
  station.AddTransactionData(2, Text("before"));
  ASSERT_EQ(station.BeginRotatePrint(2, 1), 0);
  // The second begin answers 1 and leaves the first in force: the frame below still opens with
  // kItemRotateBeginLeft, and only once.
  EXPECT_EQ(station.BeginRotatePrint(2, 0), 1);
  station.AddRotateData(2, Text("turned 1"));
  station.AddRotateData(2, Text("turned 2"));
  // With a transaction open, the rotated blocks are appended to it instead of being sent, hence 0
  // and not kRefused.
  EXPECT_EQ(station.EndRotatePrint(2, 1, 0, 1, nullptr), 0);
  EXPECT_FALSE(station.IsRotateOpen());

  const CPrintData& transaction = *station.TransactionData();
  // Both rotated blocks share a single frame, placed after the text that was already in the
  // transaction.
  EXPECT_EQ(Codes(transaction), (std::vector<std::int32_t>{kItemText, kItemRotateMarker, kItemRotateBeginLeft,
                                                           kItemText, kItemText, kItemRotateEnd}));
  EXPECT_EQ(Texts(transaction), (std::vector<std::string>{"before", "turned 1", "turned 2"}));
}

TEST_F(ReceiptStationTest, DiscardedRotatedPrintLeavesTheTransactionAlone) {
  ASSERT_EQ(station.BeginTransaction(2), 0);
  ASSERT_EQ(station.BeginRotatePrint(2, 0), 0);
  station.AddRotateData(2, Text("dropped"));
  EXPECT_EQ(station.EndRotatePrint(2, 0, 0, 1, nullptr), 0);
  // Neither the text nor the framing items have reached the transaction.
  EXPECT_TRUE(station.TransactionData()->items.empty());
}

TEST_F(ReceiptStationTest, ClearOutputDiscardsBothBuffersAndTheCarriedUpsideDown) {
  ASSERT_EQ(station.BeginTransaction(2), 0);
  ASSERT_EQ(station.BeginRotatePrint(2, 0), 0);
  // This value is kept outside both buffers, so ClearOutput has to reset it separately.
  station.SetCarriedUpsideDown(1);
  station.ClearOutput();
  EXPECT_FALSE(station.IsTransactionOpen());
  EXPECT_FALSE(station.IsRotateOpen());
  EXPECT_EQ(station.CarriedUpsideDown(), 0);
}

TEST_F(ReceiptStationTest, LogoKeepsTheCommandBytesOfItsData) {
  const std::string data = "LOGO\n";
  station.SetLogoData(1, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
  auto block = station.CreatePrintData(2);
  // The item carries no data of its own; translating the block puts the logo's bytes into it.
  block->Append(kItemTopLogo, {});
  CRJDevice::TranslateCallback(kCallbackTranslate, *block);
  const std::vector<std::uint8_t> bytes = block->items.front().data;
  const std::string text(bytes.begin(), bytes.end());
  // A search and not a comparison, because a setting block comes before the logo's own bytes.
  EXPECT_NE(text.find("LOGO"), std::string::npos) << "the top-logo token prints the logo's bytes";
  // The block's total must count the translated bytes, not the empty data the item was appended
  // with.
  EXPECT_EQ(block->total, static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(bytes.front(), 0x1E) << "with the setting block the logo data began with";
}

}  // namespace
}  // namespace rz::opos
