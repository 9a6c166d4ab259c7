/*
 * Checks the pure rules that work on names and numbers alone, so no monitor, port or printer is
 * needed. Port names run through a table of cases, from name to kind and from kind to piece limit;
 * job names and status codes are checked directly.
 */
#include "port_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace rz::zenqlm {
namespace {

struct PortCase {
  const wchar_t* name;
  PortKind kind;
  std::size_t piece;
};

// gtest finds this by argument-dependent lookup; without it, a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const PortCase& c, std::ostream* out) { *out << c.piece; }

class PortRulesTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortRulesTest, KindAndPieceFromTheName) {
  const PortCase& c = GetParam();
  EXPECT_EQ(PortKindOf(c.name), c.kind);
  EXPECT_EQ(PieceLimit(PortKindOf(c.name)), c.piece);
}

INSTANTIATE_TEST_SUITE_P(Names, PortRulesTest,
                         ::testing::Values(PortCase{L"COM1:", PortKind::kCom, 2048},
                                           PortCase{L"com12", PortKind::kCom, 2048},
                                           PortCase{L"LPT1:", PortKind::kLpt, 4096},
                                           PortCase{L"USB001", PortKind::kUsb, 4096},
                                           PortCase{L"FILE:", PortKind::kOther, 4096},
                                           PortCase{L"CO", PortKind::kOther, 4096},
                                           PortCase{L"", PortKind::kOther, 4096},
                                           PortCase{L"IP_10.0.0.5", PortKind::kOther, 4096}),
                         [](const ::testing::TestParamInfo<PortCase>& info) {
                           // Gives Name0 to Name7, because gtest allows only letters, digits and
                           // underscores here and port names contain colons.
                           return "Name" + std::to_string(info.index);
                         });

TEST(JobNameRulesTest, OnlyTheExactNamesHaveAMeaning) {
  EXPECT_TRUE(IsSettingsTransferJob(L"Printer Setting Data"));
  EXPECT_TRUE(IsSettingsTransferJob(L"Printer setting data"));
  EXPECT_FALSE(IsSettingsTransferJob(L"PRINTER SETTING DATA"));
  EXPECT_FALSE(IsSettingsTransferJob(L"Printer Setting Data 2"));
  EXPECT_TRUE(IsWakeUpJob(L"ZENQLMWindow-Dummy"));
  EXPECT_FALSE(IsWakeUpJob(L"ZENQLMWindow-Dummy "));
  EXPECT_FALSE(IsWakeUpJob(L""));
}

TEST(JobNameRulesTest, OnlyHardwareAndCommunicationErrorsStick) {
  // 1900 lies above both sticky codes, so the rule cannot be a simple threshold.
  for (int code : {0, 2, 100, 200, 202, 301, 302, 303, 304, 305, 1900}) EXPECT_FALSE(IsStickyStatus(code)) << code;
  EXPECT_TRUE(IsStickyStatus(700));
  EXPECT_TRUE(IsStickyStatus(1500));
}

}  // namespace
}  // namespace rz::zenqlm
