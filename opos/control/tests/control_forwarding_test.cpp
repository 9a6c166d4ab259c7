// An opened control forwards every property by its index and every method with its
// arguments to the service object, and hands the service object's results back unchanged.
#include <gtest/gtest.h>

#include <optional>

#include "control_fixture.h"
#include "fake_service_object.h"

namespace rz::opos::testing {
namespace {

using com::Variant;

// Each test starts with a control opened on the fake service object, which logs the calls it
// receives as text and gives predictable answers. A test therefore checks both sides: the logged
// text shows what the control forwarded, and the client shows what came back.
class ForwardingTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    fake.emplace(state);  // needs COM started
    entry.emplace(fake->ProgId());
    ASSERT_TRUE(fake->Registered());
    ASSERT_EQ(client->CallLong(L"Open", Args(Variant(entry->WideName()))), 0);
    // Open has logged its own calls by now; the property write test compares the whole log and
    // needs it empty.
    state.calls.clear();
  }
  void TearDown() override {
    // The control lets its service object go before the fake class is withdrawn and before the
    // base class stops COM.
    ReleaseControl();
    fake.reset();
    ControlTest::TearDown();
  }

  // Declared before `fake` so that it outlives it.
  FakeServiceState state;
  std::optional<FakeServiceObjectClass> fake;
  std::optional<TestDeviceEntry> entry;
};

TEST_F(ForwardingTest, PropertyReadsGoByIndex) {
  const struct {
    const wchar_t* name;
    long index;
  } numbers[] = {{L"ResultCode", 6}, {L"BinaryConversion", 11}, {L"CapPowerReporting", 501},
                 {L"RecLineChars", 8016}, {L"CapRecMarkFeed", 8554}, {L"CapSlpRuledLine", 8563},
                 {L"PageModeVerticalPosition", 8050}};
  // The fake answers a numeric read with 1000 plus the index, so a wrong index shows in the value
  // as well as in the log: ResultCode has index 6 and reads as 1006.
  for (const auto& p : numbers) {
    EXPECT_EQ(client->Number(p.name), 1000 + p.index) << p.name;
    EXPECT_EQ(state.calls.back(), "GetPropertyNumber(" + std::to_string(p.index) + ")") << p.name;
  }
  // The service object knows just numbers here; the control turns a nonzero answer into a boolean
  // for the host, which Number then reads as 1.
  EXPECT_EQ(client->Get(L"CapRecBold").Type(), VT_BOOL);
  EXPECT_EQ(client->Number(L"CapRecBold"), 1);
  // Text properties have indexes of their own range, and the fake answers with "S" and the index.
  EXPECT_EQ(client->Text(L"DeviceName"), L"S1000003");
  EXPECT_EQ(client->Text(L"PageModePrintArea"), L"S1008012");
  EXPECT_EQ(state.calls.back(), "GetPropertyString(1008012)");
}

TEST_F(ForwardingTest, PropertyWritesGoByIndexAndMarkTheControlModified) {
  EXPECT_EQ(client->Put(L"DeviceEnabled", Variant::Bool(true)), S_OK);
  EXPECT_EQ(client->Put(L"FreezeEvents", Variant::Bool(false)), S_OK);
  EXPECT_EQ(client->Put(L"RecLineChars", Variant(42L)), S_OK);
  EXPECT_EQ(client->Put(L"RecLineWidth", Variant(512L)), S_OK);
  EXPECT_EQ(client->Put(L"PageModePrintArea", Variant(L"0,0,100,200")), S_OK);
  // Booleans reach the service object as 1 and 0, not as VARIANT_TRUE's -1. In the last entry
  // 1008012 is the index and the rest, commas included, is one text.
  EXPECT_EQ(state.calls, (std::vector<std::string>{"SetPropertyNumber(3,1)", "SetPropertyNumber(4,0)",
                                                   "SetPropertyNumber(8016,42)", "SetPropertyNumber(8020,512)",
                                                   "SetPropertyString(1008012,0,0,100,200)"}));
  com::ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, persist.OutVoid()), S_OK);
  // IsDirty answers S_OK for a modified object and S_FALSE for an unmodified one, so a plain
  // SUCCEEDED check would prove nothing.
  EXPECT_EQ(persist->IsDirty(), S_OK);
}

TEST_F(ForwardingTest, MethodsGoWithTheirArgumentsAndResults) {
  const struct {
    const wchar_t* name;
    std::vector<long> numbers;  // long arguments; a text argument is written as -1 and passes "d"
    // The expected log entry; the part before the parenthesis also serves as the key under which
    // the fake looks up its result.
    std::string call;
  } cases[] = {
      {L"ClaimDevice", {1000}, "ClaimDevice(1000)"},
      {L"ReleaseDevice", {}, "ReleaseDevice()"},
      {L"CheckHealth", {1}, "CheckHealth(1)"},
      {L"ClearOutput", {}, "ClearOutput()"},
      {L"UpdateStatistics", {-1}, "UpdateStatistics(d)"},
      {L"UpdateFirmware", {-1}, "UpdateFirmware(d)"},
      {L"BeginInsertion", {5}, "BeginInsertion(5)"},
      {L"BeginRemoval", {6}, "BeginRemoval(6)"},
      {L"CutPaper", {90}, "CutPaper(90)"},
      {L"EndInsertion", {}, "EndInsertion()"},
      {L"EndRemoval", {}, "EndRemoval()"},
      {L"PrintBarCode", {2, -1, 104, 50, 2, -2, -13}, "PrintBarCode(2,d,104,50,2,-2,-13)"},
      {L"PrintBitmap", {2, -1, -11, -2}, "PrintBitmap(2,d,-11,-2)"},
      {L"PrintImmediate", {2, -1}, "PrintImmediate(2,d)"},
      {L"PrintNormal", {2, -1}, "PrintNormal(2,d)"},
      {L"PrintTwoNormal", {2, -1, -1}, "PrintTwoNormal(2,d,d)"},
      {L"RotatePrint", {2, 257}, "RotatePrint(2,257)"},
      {L"SetBitmap", {1, 2, -1, 100, 0}, "SetBitmap(1,2,d,100,0)"},
      {L"SetLogo", {1, -1}, "SetLogo(1,d)"},
      {L"TransactionPrint", {2, 11}, "TransactionPrint(2,11)"},
      {L"ValidateData", {2, -1}, "ValidateData(2,d)"},
      {L"ChangePrintSide", {1}, "ChangePrintSide(1)"},
      {L"MarkFeed", {2}, "MarkFeed(2)"},
      {L"ClearPrintArea", {}, "ClearPrintArea()"},
      {L"PageModePrint", {1}, "PageModePrint(1)"},
      {L"DrawRuledLine", {2, -1, 1, 3, 4, 5}, "DrawRuledLine(2,d,1,3,4,5)"},
  };
  // Each method gets a result of its own, starting with 201 for ClaimDevice, so a fixed value or
  // one left over from the previous call cannot pass.
  long result = 200;
  for (const auto& c : cases) {
    std::vector<Variant> args;
    // Because -1 stands for the text, a numeric argument of -1 cannot be written in the table;
    // other negative numbers such as -2, -11 and -13 go through as they are.
    for (long number : c.numbers) args.push_back(number == -1 ? Variant(L"d") : Variant(number));
    const std::string method = c.call.substr(0, c.call.find('('));
    state.results[method] = ++result;
    EXPECT_EQ(client->CallLong(c.name, std::move(args)), result) << c.name;
    EXPECT_EQ(state.calls.back(), c.call) << c.name;
  }
}

// The fake changes what it is given by reference, adding 1 to a number and "!" to a text. The log
// shows the value that went in, and the caller's variable shows the one that came back: 5 becomes
// 6 and "in" becomes "in!".
TEST_F(ForwardingTest, ByReferenceArgumentsReachTheCallersVariables) {
  long data = 5;
  com::Bstr text(L"in");
  EXPECT_EQ(client->CallLong(L"DirectIO", Args(Variant(7L), Variant::Ref(&data), Variant::Ref(text.Ref()))), 0);
  EXPECT_EQ(state.calls.back(), "DirectIO(7,&5,&'in')");
  EXPECT_EQ(data, 6);
  EXPECT_EQ(text.Text(), L"in!");

  long compared = 9;
  // The file name goes by value and is logged without an ampersand; just the second argument is
  // written back.
  EXPECT_EQ(client->CallLong(L"CompareFirmwareVersion", Args(Variant(L"fw.hx1"), Variant::Ref(&compared))), 0);
  EXPECT_EQ(state.calls.back(), "CompareFirmwareVersion(fw.hx1,&9)");
  EXPECT_EQ(compared, 10);

  com::Bstr statistics(L"stats");
  EXPECT_EQ(client->CallLong(L"RetrieveStatistics", Args(Variant::Ref(statistics.Ref()))), 0);
  EXPECT_EQ(state.calls.back(), "RetrieveStatistics(&'stats')");
  EXPECT_EQ(statistics.Text(), L"stats!");

  // A script's variables arrive as references to variants of any type.
  Variant scriptNumber(L"3"), scriptText(4L);
  EXPECT_EQ(client->CallLong(L"DirectIO", Args(Variant(1L), Variant::Ref(scriptNumber.Ref()),
                                               Variant::Ref(scriptText.Ref()))),
            0);
  // The control converts in both directions, and the variable takes the type of the parameter: the
  // text "3" goes in as the number 3 and returns as the long 4, while the number 4 goes in as "4"
  // and returns as the text "4!".
  ASSERT_EQ(scriptNumber.Type(), VT_I4);
  EXPECT_EQ(V_I4(&scriptNumber.Raw()), 4);
  ASSERT_EQ(scriptText.Type(), VT_BSTR);
  EXPECT_EQ(com::Bstr::Text(V_BSTR(&scriptText.Raw())), L"4!");
}

// The ampersand in the log shows that the service object still received a reference, although the
// host passed a plain value. In PrintMemoryBitmap this concerns the text alone; the numbers around
// it stay by value.
TEST_F(ForwardingTest, TextsPassedByValueReachMethodsThatTakeThemByReference) {
  EXPECT_EQ(client->CallLong(L"ResetStatistics", Args(Variant(L"all"))), 0);
  EXPECT_EQ(state.calls.back(), "ResetStatistics(&'all')");
  EXPECT_EQ(client->CallLong(L"PrintMemoryBitmap",
                             Args(Variant(2L), Variant(L"BM"), Variant(1L), Variant(-11L), Variant(-2L))),
            0);
  EXPECT_EQ(state.calls.back(), "PrintMemoryBitmap(2,&'BM',1,-11,-2)");
}

}  // namespace
}  // namespace rz::opos::testing
