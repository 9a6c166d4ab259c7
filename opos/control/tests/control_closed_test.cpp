// The control before Open: its own properties, the closed values of the forwarded ones,
// writes that do nothing, and methods that answer 101.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace rz::opos::testing {
namespace {

using com::Variant;
using ClosedControlTest = ControlTest;

// No service object is there to ask, so the control supplies these values itself: 101 for two of
// the numbers, 1 for State and 0 for the others listed.
TEST_F(ClosedControlTest, NumbersAnswerTheirClosedValues) {
  const struct {
    const wchar_t* name;
    long value;
  } cases[] = {
      {L"ResultCode", 101}, {L"OutputID", 101}, {L"State", 1},          {L"ResultCodeExtended", 0},
      {L"Claimed", 0},      {L"RecLineChars", 0}, {L"CapRecPresent", 0}, {L"OpenResult", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(client->Number(c.name), c.value) << c.name;
}

TEST_F(ClosedControlTest, TextsAreEmptyAndBooleansFalse) {
  EXPECT_EQ(client->Text(L"DeviceName"), L"");
  EXPECT_EQ(client->Text(L"PageModePrintArea"), L"");
  // A closed property keeps its declared type, so a boolean comes back as VT_BOOL and not as a
  // long 0.
  EXPECT_EQ(client->Get(L"DeviceEnabled").Type(), VT_BOOL);
  EXPECT_EQ(client->Get(L"RecLineChars").Type(), VT_I4);
}

TEST_F(ClosedControlTest, OwnPropertiesComeFromTheResources) {
  EXPECT_EQ(client->Text(L"ControlObjectDescription"), L"Oberal Quenzel RZ POSPrinter Control Object");
  EXPECT_EQ(client->Number(L"ControlObjectVersion"), 1013001);
}

TEST_F(ClosedControlTest, WritesDoNothingAndMarkNothingModified) {
  // Writes to forwarded properties succeed but are dropped: 42 goes in, and the next read still
  // gives 0.
  EXPECT_EQ(client->Put(L"DeviceEnabled", Variant::Bool(true)), S_OK);
  EXPECT_EQ(client->Put(L"RecLineChars", Variant(42L)), S_OK);
  EXPECT_EQ(client->Put(L"PageModePrintArea", Variant(L"0,0,10,10")), S_OK);
  EXPECT_EQ(client->Number(L"RecLineChars"), 0);
  com::ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, persist.OutVoid()), S_OK);
  // S_FALSE means unchanged, so a host has no reason to save the control again after these writes.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
}

TEST_F(ClosedControlTest, ReadOnlyPropertiesRefuseWrites) {
  // Unlike a writable property, which takes the write silently while closed, a read-only one fails
  // in the dispatch call itself.
  EXPECT_EQ(client->Put(L"ResultCode", Variant(1L)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(client->Put(L"OpenResult", Variant(1L)), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ClosedControlTest, MethodsAnswerClosed) {
  EXPECT_EQ(client->CallLong(L"Close"), 101);
  EXPECT_EQ(client->CallLong(L"PrintNormal", Args(Variant(2L), Variant(L"text"))), 101);
  long data = 3;
  com::Bstr text(L"t");
  EXPECT_EQ(client->CallLong(L"DirectIO", Args(Variant(1L), Variant::Ref(&data), Variant::Ref(text.Ref()))), 101);
  // The argument went in by reference, so an unchanged 3 shows that nothing was stored through it.
  EXPECT_EQ(data, 3);
  EXPECT_EQ(client->CallLong(L"ClearPrintArea"), 101);
}

TEST_F(ClosedControlTest, ArgumentsAreCheckedEvenWhenClosed) {
  com::Variant result;
  // The argument count is checked before the closed state, so the caller gets a dispatch error and
  // not 101.
  EXPECT_EQ(client->Call(L"PrintNormal", {}, &result), DISP_E_BADPARAMCOUNT);
}

}  // namespace
}  // namespace rz::opos::testing
