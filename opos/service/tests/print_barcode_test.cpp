// PrintBarCode's checks in their order, the bar-code block it builds, the bar-code escape in
// print data and ValidateData's answers, on a link that queues nothing: a bar code that gets
// past every check is refused by the link (111) unless a transaction takes its block.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device_entry_key.h"
#include "fake_device_link.h"
#include "opos/service/property_index.h"
#include "test_control_object.h"

namespace rz::opos {
namespace {

using testing::DeviceEntryKey;
using testing::TestControlObject;
using Bytes = std::vector<std::uint8_t>;

// Opened, Claimed and Enabled build on one another. Busy, Error and InTransaction are alternatives
// that each start from Enabled.
enum class Stage { Opened, Claimed, Enabled, Busy, Error, InTransaction };

// A service object on the fake link, brought to a stage.
class BarcodeFixture {
 public:
  BarcodeFixture() {
    // S_OK is demanded, not S_FALSE, so COM must not yet be initialised on this thread; a fixture
    // that overlapped another one on the same thread would fail here.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    control_ = new TestControlObject;
  }
  ~BarcodeFixture() {
    // The order matters: the service object was opened with both the entry and the control object,
    // so it goes first. Left to the members' own destructors, it would outlive CoUninitialize.
    printer.reset();
    key_.reset();
    control_->Release();
    CoUninitialize();
  }

  // May be called repeatedly: each call starts again with a new service object, so properties,
  // state and transaction content set earlier are gone. Anything a test sets must therefore be set
  // after it.
  void Bring(Stage stage, const std::vector<std::pair<std::string, std::string>>& entry = {}) {
    printer.reset();  // one device entry (its name is per process) and one service object at a time
    key_.reset();
    key_ = std::make_unique<DeviceEntryKey>("RZ240SER", entry);
    // The link record is shared by the successive service objects of one fixture.
    printer = testing::MakePrinterOnFakeLink(link_);
    ASSERT_EQ(printer->OpenService("POSPrinter", key_->DeviceName(), control_), OPOS_SUCCESS);
    if (stage == Stage::Opened) return;
    ASSERT_EQ(printer->ClaimDevice(0), OPOS_SUCCESS);
    if (stage == Stage::Claimed) return;
    // The setter reports no result here, so success is read back from the property.
    printer->SetPropertyNumber(PIDX_DeviceEnabled, 1);
    ASSERT_EQ(printer->GetDeviceEnabled(), 1);
    // The state is forced directly, since a link that queues nothing would not make the device
    // busy by printing.
    if (stage == Stage::Busy) printer->SetState(OPOS_S_BUSY);
    if (stage == Stage::Error) printer->SetState(OPOS_S_ERROR);
    if (stage == Stage::InTransaction) {
      // The transaction is opened on station 2, the station that the default arguments print on,
      // so it takes their blocks.
      ASSERT_EQ(printer->Station()->BeginTransaction(2), 0);
    }
  }

  // Reads the value back, so a property that refuses or alters it fails here and not later as a
  // puzzling difference in the printed bytes.
  void Set(long index, long value) {
    printer->SetPropertyNumber(index, value);
    ASSERT_EQ(printer->GetPropertyNumber(index), value);
  }

  // The items the open transaction holds: code and bytes, in processing order.
  std::vector<std::pair<std::int32_t, Bytes>> TransactionItems() const {
    // Needs an open transaction, as the transaction data is dereferenced without a check. Codes
    // and bytes are copied, so the result stays valid after a later Bring.
    std::vector<std::pair<std::int32_t, Bytes>> items;
    for (const auto& item : printer->Station()->TransactionData()->items) items.emplace_back(item.code, item.data);
    return items;
  }

  // The bytes of the only bar-code item in the transaction; fails the test otherwise.
  Bytes BarcodeBytes() const {
    // Without a bar-code item the result is empty, and with several it is the last one; either way
    // the count below fails the test.
    Bytes found;
    int count = 0;
    for (const auto& [code, bytes] : TransactionItems()) {
      if (code == 152) {
        found = bytes;
        ++count;
      }
    }
    EXPECT_EQ(count, 1);
    return found;
  }

  std::unique_ptr<CPOSPrinter> printer;

 private:
  std::shared_ptr<testing::FakeDeviceLink::Record> link_ = std::make_shared<testing::FakeDeviceLink::Record>();
  TestControlObject* control_ = nullptr;
  std::unique_ptr<DeviceEntryKey> key_;
};

// Finds the needle as one unbroken run of bytes. An empty needle would be found in anything.
bool Contains(const Bytes& haystack, const Bytes& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ESC |#R with its count: the escape of a bar-code body.
std::string BarcodeEscape(const std::string& body) { return "\x1b|" + std::to_string(body.size()) + "R" + body; }

// PrintBarCode's arguments; the defaults print a Code 128 symbol that fits.
struct Args {
  // The defaults pass all checks on an enabled device, so a case that changes one field is
  // answered for that field alone.
  long station = 2;
  std::string data = "{BRZ240";
  long symbology = 110;
  // For a linear symbol this is the bar height; for the QR kinds it is the module size, which is
  // why their cases use values such as 4 and why 17 is refused.
  long height = 80;
  long width = 400;
  // The values -1, -2 and -3 choose left, centre and right, while 100 is a distance from the left
  // edge in map mode units.
  long alignment = -2;
  long textPosition = -13;
};

long Print(CPOSPrinter& printer, const Args& a) {
  return printer.PrintBarCode(a.station, a.data, a.symbology, a.height, a.width, a.alignment, a.textPosition);
}

struct CheckCase {
  // Also becomes the test's name, so it must be unique in its suite and consist of letters, digits
  // and underscores.
  const char* name;
  Stage stage;
  Args args;
  long expected;
  // Extra values for the device entry. They have to be given before the open, unlike properties,
  // which prepare sets on the finished service object.
  std::vector<std::pair<std::string, std::string>> entry = {};
  std::function<void(BarcodeFixture&)> prepare = nullptr;
};

class PrintBarCodeChecksTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PrintBarCodeChecksTest, AnswersTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  BarcodeFixture fixture;
  fixture.Bring(c.stage, c.entry);
  // Runs after Bring, which would otherwise replace the service object that it has changed.
  if (c.prepare) c.prepare(fixture);
  // Taken after the preparation, so that only PrintBarCode itself could change the number.
  const long outputId = fixture.printer->Properties().OutputID;
  EXPECT_EQ(Print(*fixture.printer, c.args), c.expected);
  // The answer must also be left in ResultCode, for success as well as for refusals.
  EXPECT_EQ(fixture.printer->Properties().ResultCode, c.expected);
  EXPECT_EQ(fixture.printer->Properties().OutputID, outputId) << "nothing was queued";
}

Args With(std::function<void(Args&)> change) {
  Args args;
  change(args);
  return args;
}

// Two characters carry one byte in this conversion, so the three characters of "123" leave one
// over and are refused, while an even count can be decoded.
void NibbleData(BarcodeFixture& f) { f.Set(PIDX_BinaryConversion, 1); }
// Turns the symbol to run along the page, so its width is held against the page area instead of
// the 576-dot line: 831 passes and 832 does not.
void Sideways(BarcodeFixture& f) { f.Set(PIDXPtr_RotateSpecial, 0x0101); }

// On an enabled device OPOS_E_FAILURE means that every check was passed and the link refused the
// block. Neighbouring values fence the limits: "RZ240" needs 21 QR modules, which at 4 dots are 84
// dots, so width 84 passes and 83 is refused. Cases with two faults fix the order: a bad text
// position on a busy device answers illegal, but a height of 256 answers busy. The 254 digits
// after "{C" make 256 bytes, one more than a length byte can hold.
INSTANTIATE_TEST_SUITE_P(
    Checks, PrintBarCodeChecksTest,
    ::testing::Values(
        CheckCase{"NotClaimed", Stage::Opened, {}, OPOS_E_NOTCLAIMED},
        CheckCase{"Disabled", Stage::Claimed, {}, OPOS_E_DISABLED},
        CheckCase{"JournalStation", Stage::Enabled, With([](Args& a) { a.station = 1; }), OPOS_E_ILLEGAL},
        CheckCase{"DataMatrix", Stage::Enabled, With([](Args& a) { a.symbology = 203; }), OPOS_E_ILLEGAL},
        CheckCase{"UnknownSymbology", Stage::Enabled, With([](Args& a) { a.symbology = 105; }), OPOS_E_ILLEGAL},
        CheckCase{"Pdf417WithoutTheEntrysConsent", Stage::Enabled,
                  With([](Args& a) { a.symbology = 201, a.data = "PDF", a.height = 200, a.width = 400; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"Pdf417WithTheEntrysConsentReachesTheLink", Stage::Enabled,
                  With([](Args& a) { a.symbology = 201, a.data = "PDF", a.height = 200, a.width = 400; }),
                  OPOS_E_FAILURE, {{"Func2DBarcode", "1"}}},
        CheckCase{"HeightZero", Stage::Enabled, With([](Args& a) { a.height = 0; }), OPOS_E_ILLEGAL},
        CheckCase{"WidthZero", Stage::Enabled, With([](Args& a) { a.width = 0; }), OPOS_E_ILLEGAL},
        CheckCase{"AlignmentNegativePosition", Stage::Enabled, With([](Args& a) { a.alignment = -4; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"AlignmentBeyondTheLine", Stage::Enabled, With([](Args& a) { a.alignment = 577; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"TextPositionUnknown", Stage::Enabled, With([](Args& a) { a.textPosition = -14; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"ArgumentsBeforeBusy", Stage::Busy, With([](Args& a) { a.textPosition = 0; }), OPOS_E_ILLEGAL},
        CheckCase{"Busy", Stage::Busy, {}, OPOS_E_BUSY},
        CheckCase{"BusyBeforeSize", Stage::Busy, With([](Args& a) { a.height = 256; }), OPOS_E_BUSY},
        CheckCase{"Error", Stage::Error, {}, OPOS_E_FAILURE},
        CheckCase{"LinearHigherThan255", Stage::Enabled, With([](Args& a) { a.height = 256; }), OPOS_E_ILLEGAL},
        CheckCase{"LinearWiderThanTheLine", Stage::Enabled, With([](Args& a) { a.width = 577; }), OPOS_E_ILLEGAL},
        CheckCase{"LinearWiderThanTheLineButSideways", Stage::Enabled, With([](Args& a) { a.width = 831; }),
                  OPOS_E_FAILURE, {}, Sideways},
        CheckCase{"SidewaysBeyondThePageArea", Stage::Enabled, With([](Args& a) { a.width = 832; }),
                  OPOS_E_ILLEGAL, {}, Sideways},
        CheckCase{"QrModuleAbove16", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.height = 17, a.width = 400; }), OPOS_E_ILLEGAL},
        CheckCase{"QrNarrowerThan21", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.height = 1, a.width = 20; }), OPOS_E_ILLEGAL},
        CheckCase{"MicroQrNarrowerThan11", Stage::Enabled,
                  With([](Args& a) { a.symbology = 205, a.data = "1", a.height = 1, a.width = 10; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"MicroQrOf11Dots", Stage::Enabled,
                  With([](Args& a) { a.symbology = 205, a.data = "12345", a.height = 1, a.width = 11; }),
                  OPOS_E_FAILURE},
        CheckCase{"DecodeAfterSize", Stage::Enabled, With([](Args& a) { a.data = "123"; }), OPOS_E_ILLEGAL, {},
                  NibbleData},
        CheckCase{"DecodedDataReachesTheLink", Stage::Enabled, With([](Args& a) { a.data = "7;42525:32"; }),
                  OPOS_E_FAILURE, {}, NibbleData},
        CheckCase{"BuilderRefusesLetters", Stage::Enabled,
                  With([](Args& a) { a.symbology = 104, a.data = "49012345678AB"; }), OPOS_E_ILLEGAL},
        CheckCase{"BuilderRefusesCode128BeyondItsLengthByte", Stage::Enabled,
                  With([](Args& a) { a.data = "{C" + std::string(254, '1'), a.width = 576; }), OPOS_E_ILLEGAL},
        CheckCase{"BuilderRefusesQrBeyond7089", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.data = std::string(7090, '1'), a.height = 1; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"Qr7089DigitsReachTheLink", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.data = std::string(7089, '1'), a.height = 1; }),
                  OPOS_E_FAILURE},
        CheckCase{"BuilderRefusesQrWiderThanAsked", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.data = "RZ240", a.height = 4, a.width = 83; }),
                  OPOS_E_ILLEGAL},
        CheckCase{"QrThatFitsReachesTheLink", Stage::Enabled,
                  With([](Args& a) { a.symbology = 204, a.data = "RZ240", a.height = 4, a.width = 84; }),
                  OPOS_E_FAILURE},
        CheckCase{"IntoTheTransaction", Stage::InTransaction, {}, OPOS_SUCCESS}),
    [](const auto& info) { return std::string(info.param.name); });

// What the builder was handed shows in the bytes of the bar-code item.
class PrintBarCodeBlockTest : public ::testing::Test {
 protected:
  // An open transaction is what makes the bytes visible: it keeps the block that the link would
  // refuse.
  void SetUp() override { fixture.Bring(Stage::InTransaction); }
  // Good for one symbol per transaction, because BarcodeBytes insists on a single bar-code item; a
  // test that prints a second symbol calls Bring first.
  Bytes Printed(const Args& args) {
    EXPECT_EQ(Print(*fixture.printer, args), OPOS_SUCCESS);
    return fixture.BarcodeBytes();
  }
  BarcodeFixture fixture;
};

TEST_F(PrintBarCodeBlockTest, BlockIsTheSettingItemThenTheBarCode) {
  EXPECT_EQ(Print(*fixture.printer, Args{}), OPOS_SUCCESS);
  const auto items = fixture.TransactionItems();
  // Asserted, not just expected, because the two items are indexed next.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].first, 100);
  EXPECT_EQ(items[1].first, 152);
}

TEST_F(PrintBarCodeBlockTest, AlignmentsReachTheBuilderAsItsOwnCodes) {
  // A position is sent as two bytes, low byte first: 100 is 0x64, 0x00.
  const struct {
    long alignment;
    Bytes framing;
  } cases[] = {{-1, {0x1B, 0x61, 0x00}}, {-2, {0x1B, 0x61, 0x01}}, {-3, {0x1B, 0x61, 0x02}},
               {100, {0x1D, 0x4C, 0x64, 0x00}}};
  for (const auto& c : cases) {
    fixture.Bring(Stage::InTransaction);
    const Bytes bytes = Printed(With([&](Args& a) { a.alignment = c.alignment; }));
    // The comparison reads as many bytes as the framing has, so the symbol must be at least that
    // long.
    ASSERT_GE(bytes.size(), c.framing.size());
    EXPECT_TRUE(std::equal(c.framing.begin(), c.framing.end(), bytes.begin())) << "alignment " << c.alignment;
  }
}

TEST_F(PrintBarCodeBlockTest, LinearSymbolCarriesItsHeightTextAndData) {
  // An EAN-13 symbol is 95 modules wide: 3 dots each make 285, which fits the 300 asked for, while
  // 4 would make 380. Thirteen digits go in, but the length byte says 12.
  const Bytes bytes = Printed(With([](Args& a) { a.symbology = 104, a.data = "4901234567894", a.width = 300; }));
  const Bytes expected = {0x1B, 0x61, 0x01, 0x1D, 0x68, 80,   0x1D, 0x48, 0x02, 0x1D, 0x66, 0x00, 0x1D, 0x77, 0x03,
                          0x1D, 0x6B, 0x43, 12,   '4',  '9',  '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',
                          '9'};
  EXPECT_EQ(bytes, expected) << "the given check digit is left to the printer";
}

TEST_F(PrintBarCodeBlockTest, MapModeLengthsAreConvertedToDots) {
  fixture.Set(PIDXPtr_MapMode, 4);  // hundredths of a millimetre: 12.5 to a dot
  const Bytes bytes = Printed(With([](Args& a) {
    // Divided by 12.5 these become a module of 4 dots, a width of 84 and a position of 100. The
    // width is exactly the 21 modules of 4 dots that the symbol needs, so any smaller result would
    // be refused.
    a.symbology = 204, a.data = "RZ240", a.height = 50, a.width = 1050, a.alignment = 1250;
  }));
  EXPECT_TRUE(Contains(bytes, {0x1D, 0x4C, 100, 0})) << "position 100 dots";
  EXPECT_TRUE(Contains(bytes, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 4})) << "module 4 dots";
}

TEST_F(PrintBarCodeBlockTest, QrLevelsComeFromTheReceiptStation) {
  // The level is sent as a digit character, so 2 appears as 0x32 below and the 1 of the micro
  // symbol as 0x31.
  fixture.printer->Station()->SetQrErrorLevel(2);
  const Bytes qr = Printed(With([](Args& a) { a.symbology = 204, a.data = "RZ240", a.height = 4; }));
  EXPECT_TRUE(Contains(qr, {0x31, 0x41, 0x32, 0x00}));
  EXPECT_TRUE(Contains(qr, {0x31, 0x45, 0x32}));
  // Gives the second symbol an empty transaction, and a new station on which the micro level is
  // then set separately.
  fixture.Bring(Stage::InTransaction);
  fixture.printer->Station()->SetMicroQrErrorLevel(1);
  const Bytes micro = Printed(With([](Args& a) { a.symbology = 205, a.data = "RZ240", a.height = 4; }));
  EXPECT_TRUE(Contains(micro, {0x31, 0x41, 0x33, 0x00}));
  EXPECT_TRUE(Contains(micro, {0x31, 0x45, 0x31}));
}

TEST_F(PrintBarCodeBlockTest, RotateSpecialTurnsTheSymbol) {
  fixture.Set(PIDXPtr_RotateSpecial, 0x0103);
  const Bytes turned = Printed(Args{});
  // Guards the iterator arithmetic below, which needs three bytes at either end.
  ASSERT_GE(turned.size(), 3u);
  EXPECT_EQ(Bytes(turned.begin(), turned.begin() + 3), (Bytes{0x1B, 0x7B, 0x01}));
  // Turning is switched off again at the end of the block, so that what follows is not printed
  // upside down.
  EXPECT_EQ(Bytes(turned.end() - 3, turned.end()), (Bytes{0x1B, 0x7B, 0x00}));

  fixture.Bring(Stage::InTransaction);
  // Set again because Bring made a new service object.
  fixture.Set(PIDXPtr_RotateSpecial, 0x0101);
  const Bytes sideways = Printed(Args{});
  EXPECT_TRUE(Contains(sideways, {0x1B, 0x4C, 0x1B, 0x54, 0x03})) << "page mode, printed right 90";
  EXPECT_EQ(sideways.back(), 0x0C) << "the page ends with FF";
}

// The bar-code escape inside PrintNormal data.
class BarcodeEscapeTest : public PrintBarCodeBlockTest {};

TEST_F(BarcodeEscapeTest, SymbolKeepsCrLfOfItsDataAndRestoresTheTextAlignment) {
  // The letters introduce symbology, height, width, alignment, text position and data, and the
  // final e closes the body. The same letters can occur in data, and CR LF inside it must not end
  // the line.
  const std::string body = "s204h4w200a-2t-11dAB\r\nCDe";
  ASSERT_EQ(fixture.printer->PrintNormal(2, "\x1b|cA" + BarcodeEscape(body) + "After\r\n"), OPOS_SUCCESS);
  const Bytes bytes = fixture.BarcodeBytes();
  // The length byte 0x09 counts three function bytes and the six data bytes from A to D, so both
  // CR and LF are included and the closing e is not.
  EXPECT_TRUE(Contains(bytes, {0x1D, 0x28, 0x6B, 0x09, 0x00, 0x31, 0x50, 0x30, 'A', 'B', '\r', '\n', 'C', 'D'}));
  const auto items = fixture.TransactionItems();
  const auto barcode = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.first == 152; });
  // Ensures that the two items after the bar code exist before they are indexed; if no bar code
  // was found, the distance is 0 and the test stops here.
  ASSERT_GE(std::distance(barcode, items.end()), 3) << "alignment and upside-down items follow";
  EXPECT_EQ(barcode[1].first, 114) << "centre, as ESC |cA chose";
  EXPECT_EQ(barcode[2].first, 153);
  for (const auto& [code, itemBytes] : items) {
    if (code != 152) {
      EXPECT_FALSE(Contains(itemBytes, BytesOf("s204"))) << "the body is not printed as text";
    }
  }
}

TEST_F(BarcodeEscapeTest, RefusedSymbolIsConsumedAndPrintsNothing) {
  // Symbology 203 is refused, yet PrintNormal still succeeds: a bad symbol in print data is
  // dropped without failing the call.
  ASSERT_EQ(fixture.printer->PrintNormal(2, BarcodeEscape("s203h4w200a-2t-11dABe") + "x\n"), OPOS_SUCCESS);
  for (const auto& [code, bytes] : fixture.TransactionItems()) {
    EXPECT_NE(code, 152);
    EXPECT_FALSE(Contains(bytes, BytesOf("s203")));
  }
}

TEST_F(BarcodeEscapeTest, PositionIsConvertedFromTheMapMode) {
  fixture.Set(PIDXPtr_MapMode, 4);
  // In dots this is a module of 4, a width of 200 and a position of 100, the same conversion as
  // for PrintBarCode's arguments.
  ASSERT_EQ(fixture.printer->PrintNormal(2, BarcodeEscape("s204h50w2500a1250t-11dRZ240e")), OPOS_SUCCESS);
  const Bytes bytes = fixture.BarcodeBytes();
  EXPECT_TRUE(Contains(bytes, {0x1D, 0x4C, 100, 0}));
  EXPECT_TRUE(Contains(bytes, {0x31, 0x43, 4}));
}

struct ValidateCase {
  const char* name;
  std::string data;
  long expected;
};

// Only validates, so an enabled device is enough and no transaction is needed.
class ValidateDataTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateDataTest, AnswersByTheWorstToken) {
  BarcodeFixture fixture;
  fixture.Bring(Stage::Enabled);
  EXPECT_EQ(fixture.printer->ValidateData(2, GetParam().data), GetParam().expected);
}

// The last-but-one case holds a cut that alone answers illegal, followed by a typeface that alone
// answers failure; the result is failure, so the first bad token does not settle the answer.
// Bitmaps 21 and 22 lie on either side of the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Data, ValidateDataTest,
    ::testing::Values(ValidateCase{"PlainText", "Total 10.00\r\n", OPOS_SUCCESS},
                      ValidateCase{"BitmapTwentyOne", "\x1b|21B", OPOS_SUCCESS},
                      ValidateCase{"BarcodeEscapeWithCrLf", BarcodeEscape("s204h4w200a-2t-11dAB\r\nCDe"), OPOS_SUCCESS},
                      ValidateCase{"CutBeyondHundred", "\x1b|120P", OPOS_E_ILLEGAL},
                      ValidateCase{"UnderlineThree", "\x1b|3uC", OPOS_E_ILLEGAL},
                      ValidateCase{"FontTypeface", "\x1b|fT", OPOS_E_FAILURE},
                      ValidateCase{"WorstWinsOverEarlierAnswers", "\x1b|120P\x1b|fTx", OPOS_E_FAILURE},
                      ValidateCase{"BitmapTwentyTwo", "\x1b|22B", OPOS_E_FAILURE}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rz::opos
