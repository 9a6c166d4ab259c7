/*
 * Runs the registry helpers against the real registry, under the current user and the local
 * machine. The RegistryTest fixture takes the root as its parameter, clears a key named after the
 * process id before a test, and deletes it afterwards. Some tests call the registry API directly
 * to inspect the stored type, size and view, or to plant values the helpers would not write. The
 * local machine cases need the right to write under SOFTWARE.
 */
#include "win32/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace rz::win32 {
namespace {

struct Root {
  const char* label;
  HKEY key;
};
// GoogleTest finds this by argument-dependent lookup and shows the label in its output instead of
// the raw bytes of the struct.
void PrintTo(const Root& root, std::ostream* os) { *os << root.label; }

// A fresh test key per process under a root, removed again at the end.
class RegistryTest : public ::testing::TestWithParam<Root> {
 protected:
  void SetUp() override {
    key_ = (root() == HKEY_LOCAL_MACHINE ? "SOFTWARE\\RZ240Test\\" : "Software\\RZ240Test\\") +
           std::to_string(GetCurrentProcessId());
    // An interrupted run whose process id has been used again may have left its key behind.
    DeleteKeyTree(root(), key_);
  }
  void TearDown() override {
    EXPECT_TRUE(DeleteKeyTree(root(), key_));
    EXPECT_FALSE(KeyExists(root(), key_));
  }
  HKEY root() const { return GetParam().key; }

  std::string key_;
};

TEST_P(RegistryTest, StringValueRoundTripsWithDefaultsForMissingValues) {
  // The key itself is missing here, which has to read the same as a missing value.
  EXPECT_FALSE(ReadStringValue(root(), key_, "Port"));
  EXPECT_EQ(ReadStringValueOr(root(), key_, "Port", "COM1"), "COM1");

  // No CreateKey call comes first: writing has to create the missing keys on the path.
  ASSERT_TRUE(WriteStringValue(root(), key_ + "\\POSPrinter", "Port", "USB001"));
  ASSERT_TRUE(WriteStringValue(root(), key_ + "\\POSPrinter", "Empty", ""));
  EXPECT_EQ(ReadStringValue(root(), key_ + "\\POSPrinter", "Port"), "USB001");
  // An empty string is a stored value and must not be taken for a missing one.
  EXPECT_EQ(ReadStringValue(root(), key_ + "\\POSPrinter", "Empty"), "");
  EXPECT_EQ(ReadStringValueOr(root(), key_ + "\\POSPrinter", "Missing", "d"), "d");
  const std::string longText(1000, 'x');
  ASSERT_TRUE(WriteStringValue(root(), key_, "Long", longText));
  EXPECT_EQ(ReadStringValue(root(), key_, "Long"), longText);
}

TEST_P(RegistryTest, WrittenSizeCountsTheTerminatingNul) {
  ASSERT_TRUE(WriteStringValue(root(), key_, "Protocol", "115200,N,8,1,x"));
  DWORD type = 0;
  DWORD size = 0;
  // Without a data buffer the call just reports the type and the size in bytes.
  ASSERT_EQ(RegGetValueA(root(), key_.c_str(), "Protocol", RRF_RT_ANY | RRF_NOEXPAND, &type,
                         nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The text has 14 characters, and the NUL makes 15.
  EXPECT_EQ(size, 15u);
}

TEST_P(RegistryTest, ValuesOfOtherTypesAndUnterminatedTextAreHandled) {
  ASSERT_TRUE(CreateKey(root(), key_));
  HKEY key = nullptr;
  // Opens the 64-bit view by name, so that the raw writes land where the helpers read.
  ASSERT_EQ(RegOpenKeyExA(root(), key_.c_str(), 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &key),
            ERROR_SUCCESS);
  const DWORD number = 5;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  // The last argument is the size in bytes: 4 stores the three characters with their NUL, while 3
  // in the next call stores the text without one. The registry keeps what it is given, so a reader
  // cannot count on a terminator.
  RegSetValueExA(key, "Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%X%"), 4);
  RegSetValueExA(key, "NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
  RegCloseKey(key);

  // Numbers and expandable strings are not plain REG_SZ text and read as missing.
  EXPECT_FALSE(ReadStringValue(root(), key_, "Number"));
  EXPECT_FALSE(ReadStringValue(root(), key_, "Expand"));
  EXPECT_EQ(ReadStringValue(root(), key_, "NoNul"), "abc");
}

TEST_P(RegistryTest, EnumeratesValuesAndSubkeysAndDeletesTrees) {
  ASSERT_TRUE(WriteStringValue(root(), key_, "A", "1"));
  ASSERT_TRUE(WriteStringValue(root(), key_, "B", "2"));
  ASSERT_TRUE(WriteStringValue(root(), key_ + "\\Child\\Grandchild", "C", "3"));
  ASSERT_TRUE(CreateKey(root(), key_ + "\\Other"));

  auto values = ValueNames(root(), key_);
  ASSERT_TRUE(values);
  // The registry promises no order for names, so they are sorted before the comparison.
  std::sort(values->begin(), values->end());
  EXPECT_EQ(*values, (std::vector<std::string>{"A", "B"}));
  auto subkeys = SubKeyNames(root(), key_);
  ASSERT_TRUE(subkeys);
  std::sort(subkeys->begin(), subkeys->end());
  // Child was created on the way to Grandchild, which is not listed because it lies one level
  // deeper.
  EXPECT_EQ(*subkeys, (std::vector<std::string>{"Child", "Other"}));
  // A missing key gives no list at all, not an empty one.
  EXPECT_FALSE(ValueNames(root(), key_ + "\\Missing"));

  ASSERT_TRUE(DeleteValue(root(), key_, "A"));
  EXPECT_FALSE(ReadStringValue(root(), key_, "A"));
  ASSERT_TRUE(DeleteKeyTree(root(), key_ + "\\Child"));
  EXPECT_FALSE(KeyExists(root(), key_ + "\\Child"));
  EXPECT_TRUE(DeleteKeyTree(root(), key_ + "\\Child")) << "deleting a missing tree succeeds";
}

INSTANTIATE_TEST_SUITE_P(Roots, RegistryTest,
                         ::testing::Values(Root{"CurrentUser", HKEY_CURRENT_USER},
                                           Root{"LocalMachine", HKEY_LOCAL_MACHINE}),
                         [](const ::testing::TestParamInfo<Root>& info) {
                           // GoogleTest accepts just letters, digits and underscores in these
                           // names, so the labels have no spaces.
                           return std::string(info.param.label);
                         });

TEST(RegistryViewTest, LocalMachineWritesLandInThe64BitView) {
  const std::string key = "SOFTWARE\\RZ240Test\\View" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(WriteStringValue(HKEY_LOCAL_MACHINE, key, "Port", "COM3"));
  HKEY opened = nullptr;
  // SOFTWARE under the local machine has separate 32-bit and 64-bit views on 64-bit Windows. Not
  // finding the key in the 32-bit one shows that the write went to the other.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened),
            ERROR_FILE_NOT_FOUND);
  if (opened != nullptr) RegCloseKey(opened);
  EXPECT_TRUE(DeleteKeyTree(HKEY_LOCAL_MACHINE, key));
}

}  // namespace
}  // namespace rz::win32
