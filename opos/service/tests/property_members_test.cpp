/*
 * Checks the lookup that turns a property index into a pointer to a PrinterProperties member. The
 * first test walks the whole property table and holds each index to one kind, number or string,
 * and to a member shared with no other index. The second reads a freshly built PrinterProperties
 * through the same lookup, so a wrong default and a wrong mapping both show there.
 */
#include "opos/service/property_members.h"

#include <gtest/gtest.h>

#include <set>

#include "opos/service/property_index.h"

namespace rz::opos {
namespace {

// Indexes whose reads are computed, converted or kept outside PrinterProperties.
const std::set<std::int32_t> kNotPlain = {
    PIDX_State,           PIDX_PowerState,           PIDXPtr_CoverOpen,           PIDXPtr_ErrorStation,
    PIDXPtr_RecEmpty,     PIDXPtr_RecLineHeight,      PIDXPtr_RecLineSpacing,      PIDXPtr_RecLinesToPaperCut,
    PIDXPtr_RecLineWidth, PIDXPtr_RecNearEnd,         PIDXPtr_RecSidewaysMaxChars, PIDXPtr_RecSidewaysMaxLines,
    PIDXPtr_ErrorLevel,   PIDXPtr_CapRecMarkFeed,     PIDXPtr_ErrorString,
};

// An index in kNotPlain must have no member at all, and any other index in the table must have one
// of its own kind. The set is therefore checked both ways: a property that changes from computed
// to stored, or back, has to be moved in it too.
TEST(PropertyMembersTest, EveryAnsweredIndexHasAMemberOrIsKnownToBeComputed) {
  const PrinterProperties properties;
  std::set<const void*> members;  // no two indexes answer the same member
  for (const PropertyInfo& p : PropertyTable()) {
    const bool plain = kNotPlain.count(p.index) == 0;
    if (p.Kind() == PropertyKind::Number) {
      EXPECT_EQ(NumberMember(p.index) != nullptr, plain) << p.name;
      EXPECT_EQ(StringMember(p.index), nullptr) << p.name;
      if (plain) {
        // The member's address in this one object identifies it. insert answers false in `second`
        // when the address is already there, which means that two indexes lead to the same member.
        // Addresses are kept as const void* so that numbers and strings share one set.
        EXPECT_TRUE(members.insert(&(properties.*NumberMember(p.index))).second) << p.name;
      }
    } else {
      EXPECT_EQ(StringMember(p.index) != nullptr, plain) << p.name;
      EXPECT_EQ(NumberMember(p.index), nullptr) << p.name;
      if (plain) {
        EXPECT_TRUE(members.insert(&(properties.*StringMember(p.index))).second) << p.name;
      }
    }
  }
  // Indexes that must have no member of either kind: the lookup has to answer null for them, not a
  // neighbouring member.
  for (std::int32_t index : {0, 2, 10, 12, 8051, 8564, 1008013}) {
    EXPECT_EQ(NumberMember(index), nullptr) << index;
    EXPECT_EQ(StringMember(index), nullptr) << index;
  }
}

// Each index listed here must be a plain one, because the pointer is used without a null test.
// These are the values before any device entry is read; CharacterSet, for one, reads otherwise
// once the device is opened.
TEST(PropertyMembersTest, ValuesAtConstruction) {
  const PrinterProperties properties;
  const std::pair<std::int32_t, std::int32_t> numbers[] = {
      {PIDX_OutputID, 1},           {PIDX_ResultCode, 1},           {PIDXPtr_CharacterSet, 932},
      {PIDXPtr_MapMode, 1},         {PIDXPtr_RecLetterQuality, 1},  {PIDXPtr_RecLineChars, 48},
      {PIDXPtr_RotateSpecial, 1},   {PIDXPtr_MapCharacterSet, 1},   {PIDXPtr_RecCartridgeState, 268435456},
      {PIDXPtr_CapCharacterSet, 11}, {PIDXPtr_CapRecPresent, 1},    {PIDXPtr_CapRec2Color, 1},
      {PIDXPtr_CapRecNearEndSensor, 1}, {PIDXPtr_CapSlpLeft90, 0},  {PIDXPtr_CapRecLeft90, 1},
      {PIDXPtr_CapTransaction, 1},  {PIDX_CapUpdateFirmware, 1},    {PIDX_CapStatisticsReporting, 0},
      {PIDXPtr_CapRecItalic, 0},    {PIDXPtr_CapMapCharacterSet, 1}, {PIDXPtr_PageModeDescriptor, 0},
  };
  for (const auto& [index, value] : numbers) EXPECT_EQ(properties.*NumberMember(index), value) << index;
  EXPECT_EQ(properties.*StringMember(PIDXPtr_RecLineCharsList), "48,57,72");
  EXPECT_EQ(properties.*StringMember(PIDXPtr_RecBarCodeRotationList), "0,R90,L90,180");
  EXPECT_EQ(properties.*StringMember(PIDXPtr_RecBitmapRotationList), "0,R90,L90,180");
  EXPECT_EQ(properties.*StringMember(PIDXPtr_SlpBitmapRotationList), "");
  // rfind with position 0 can match only at the start, so this checks how the list begins and
  // leaves the rest open.
  EXPECT_EQ((properties.*StringMember(PIDXPtr_CharacterSetList)).rfind("101,102,103,437,", 0), 0u);
}

}  // namespace
}  // namespace rz::opos
