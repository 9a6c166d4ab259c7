// The platform-free pieces of the link: shared-port names and view, USB matching, the
// serial-number answer and the per-user record paths.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "opos/link/serial_number_reader.h"
#include "opos/link/shared_port_layout.h"
#include "opos/link/usb_printer_match.h"
#include "opos/link/user_record_paths.h"

namespace rz::opos {
namespace {

// The id "1" goes into the creation mutex, the mapping and both window names, while the locking
// mutex is told apart by the port suffix alone. PortSuffix adds the x first and then keeps the
// last five characters: "USB001" becomes "USB001x" and is cut to "B001x", "LPT1x" fits whole, and
// an empty port leaves "x".
TEST(SharedPortNamesTest, NamesCarryIdAndTheLastFiveCharactersOfPortAndX) {
  const shared_port::Names names = shared_port::NamesFor("1", "COM1");
  EXPECT_EQ(names.creationMutex, "SharedPortCreationMutex201204181COM1x");
  EXPECT_EQ(names.lockingMutex, "SharedPortLockingMutex20120418COM1x");
  EXPECT_EQ(names.mapping, "SharedPortMemMappedFile201204181");
  EXPECT_EQ(names.windowClass, "SharedPorCommunicateWClass201204181");
  EXPECT_EQ(names.windowTitle, "SharedPorCommunicateWindow201204181");
  EXPECT_EQ(shared_port::PortSuffix("USB001"), "B001x");
  EXPECT_EQ(shared_port::PortSuffix("LPT1"), "LPT1x");
  EXPECT_EQ(shared_port::PortSuffix(""), "x");
}

// Filling the view with 0xEE makes a byte written past the name field visible. The field has room
// for 264 bytes, so 263 characters and the NUL fit and 264 characters do not. The name with a NUL
// inside is built with an explicit length of 5, since the literal alone would end after "CO".
TEST(SharedPortViewTest, PortNameFieldHoldsAtMost263CharactersAndItsNul) {
  std::array<std::uint8_t, shared_port::kViewSize> view{};
  view.fill(0xEE);
  shared_port::WritePortName(view.data(), "COM7");
  EXPECT_EQ(shared_port::ReadPortName(view.data()), "COM7");
  EXPECT_EQ(view[shared_port::kDrawerState], 0xEE) << "the field does not spill into the drawer word";
  EXPECT_TRUE(shared_port::PortNameFits(std::string(263, 'A')));
  EXPECT_FALSE(shared_port::PortNameFits(std::string(264, 'A')));
  EXPECT_FALSE(shared_port::PortNameFits(std::string("CO\0M1", 5)));
  shared_port::WriteWord(view.data(), shared_port::kModelNumber, 0x01020304);
  EXPECT_EQ(view[shared_port::kModelNumber], 0x04) << "little-endian";
  EXPECT_EQ(shared_port::ReadWord(view.data(), shared_port::kModelNumber), 0x01020304u);
}

// The instance is the text between the '#' behind the vendor and product text and the next '#', or
// the end of the path. The search is by exact case, so a caller must pass paths already in lower
// case, and an instance of no characters gives no value instead of an empty text.
TEST(UsbMatchTest, ModelTextsAndInstanceTexts) {
  EXPECT_EQ(UsbVendorProductText("RZ240USBPRT"), "vid_2b9d&pid_7a08");
  EXPECT_EQ(UsbVendorProductText("KM66DUSBPRT"), "vid_3e51&pid_4c71");
  EXPECT_EQ(UsbVendorProductText("KM730USB2PRT"), "vid_3e51&pid_8d6b");
  EXPECT_EQ(UsbModelNumber("RZ240USBPRT"), 3u);
  EXPECT_EQ(UsbModelNumber("KM66DUSBPRT"), 2u);
  EXPECT_EQ(UsbModelNumber("KM730USBPRT"), 1u);
  const std::string vp = "vid_2b9d&pid_7a08";
  EXPECT_EQ(UsbInstanceText("\\\\?\\usb#vid_2b9d&pid_7a08#AB123456#{28d78fad}", vp), "AB123456");
  EXPECT_EQ(UsbInstanceText("\\\\?\\usb#vid_2b9d&pid_7a08#123456789#{x}", vp), "12345678") << "cut to 8";
  EXPECT_EQ(UsbInstanceText("\\\\?\\usb#vid_2b9d&pid_7a08#2", vp), "2") << "up to the end";
  EXPECT_FALSE(UsbInstanceText("\\\\?\\usb#vid_2b9d&pid_7a08##{x}", vp)) << "empty instance";
  EXPECT_FALSE(UsbInstanceText("\\\\?\\usb#VID_2B9D&PID_7A08#2#{x}", vp)) << "case-sensitive";
}

// For "USB002" the port's part "002" is compared with each instance of the same model: 12 differs,
// 00000002 is equal by value, and the path of the other model is passed over although its instance
// is 2. InstanceNumber reads leading digits, so "AB1" and "CD2" both give 0 and have to be told
// apart as texts.
TEST(UsbMatchTest, PortNamesTheirPrinterByNumberOrByText) {
  const std::string vp = "vid_2b9d&pid_7a08";
  const std::vector<std::string> paths = {"usb#vid_2b9d&pid_7a08#12#{x}", "usb#vid_3e51&pid_8d6b#2#{x}",
                                          "usb#vid_2b9d&pid_7a08#00000002#{x}", "usb#vid_2b9d&pid_7a08#AB1#{x}",
                                          "usb#vid_2b9d&pid_7a08#CD2#{x}"};
  EXPECT_EQ(FindUsbPath(paths, vp, "USB002"), paths[2]) << "12 is not 2; the other model is skipped";
  EXPECT_EQ(FindUsbPath(paths, vp, "USBCD2"), paths[4]) << "two serial-number texts are not the same printer";
  EXPECT_FALSE(FindUsbPath(paths, vp, "USB"));
  EXPECT_EQ(UsbInstanceTexts(paths, vp), (std::vector<std::string>{"12", "00000002", "AB1", "CD2"}));
  EXPECT_EQ(PortInstanceText("USBAB1"), "AB1");
  EXPECT_EQ(InstanceNumber("007x"), 7);
  EXPECT_EQ(InstanceNumber("AB1"), 0);
}

// A comparison by number alone would confuse printers: "123AB" and "123CD" both start with 123,
// and "AB1" reads as 0 just like "0". Values therefore count when both texts are all digits, as
// with "2" and "00000002"; otherwise the texts must be equal.
TEST(UsbMatchTest, OnlyTwoAllDigitSerialsMatchByValue) {
  struct Case {
    const char* path;
    const char* port;
    bool same;
  };
  for (const Case& c : {Case{"2", "00000002", true}, Case{"00000002", "2", true}, Case{"12", "2", false},
                        Case{"123AB", "123CD", false}, Case{"123", "123AB", false}, Case{"AB123456", "AB123456", true},
                        Case{"AB123456", "CD999", false}, Case{"0", "AB1", false}, Case{"AB1", "0", false}}) {
    EXPECT_EQ(SameUsbInstance(c.path, c.port), c.same) << c.path << " / " << c.port;
  }
}

using Outcome = SerialNumberReader::Outcome;

// Stands for one read from the port. The size is passed along, so NUL bytes inside the text reach
// the reader.
Outcome Feed(SerialNumberReader& reader, const std::string& bytes) {
  return reader.AddRead(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The number lies between "7a" and a carriage return. Here the status bytes ahead of it are
// skipped, the marker itself is split over two reads, and what follows the carriage return stays
// out of the number, so the reader has to carry its state from read to read.
TEST(SerialNumberReaderTest, AnswerSplitAcrossReadsIsJoined) {
  SerialNumberReader reader;
  EXPECT_EQ(Feed(reader, std::string("\x14\x00\x00\x0F", 4) + "7"), Outcome::kNeedMore);
  EXPECT_EQ(Feed(reader, "aAB12"), Outcome::kNeedMore);
  EXPECT_EQ(Feed(reader, "3456\r7\"    "), Outcome::kComplete);
  EXPECT_EQ(reader.SerialNumber(), "AB123456");
}

// A NUL ends the number as a carriage return does; without that, everything up to the next "\r"
// would be taken in. The literal is split after \0 because "\07" would be read as one octal escape
// and lose the 7.
TEST(SerialNumberReaderTest, NumberEndsAtNulSoTheNextAnswerIsNotSwallowed) {
  SerialNumberReader reader;
  EXPECT_EQ(Feed(reader, std::string("7aXY9\0" "7a other\r", 15)), Outcome::kComplete);
  EXPECT_EQ(reader.SerialNumber(), "XY9");
}

// The fifth read without an answer fails, even an empty one. A number still open after 28
// characters may yet end, but the 29th fails at once, before any terminator is seen.
TEST(SerialNumberReaderTest, FiveReadsWithoutAnswerOrEndlessNumberFail) {
  SerialNumberReader silent;
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Feed(silent, "zz"), Outcome::kNeedMore) << i;
  EXPECT_EQ(Feed(silent, ""), Outcome::kFailed);

  SerialNumberReader endless;
  EXPECT_EQ(Feed(endless, "7a" + std::string(28, 'N')), Outcome::kNeedMore);
  EXPECT_EQ(Feed(endless, "N"), Outcome::kFailed);
}

// The number names a port ("USB" and the number in the drawer's 32-byte port name) and is
// stored as a registry value: printable ASCII, at most 28 characters.
TEST(SerialNumberReaderTest, NumberThatCannotNameAPortFails) {
  // "USB", 28 characters and the NUL fill the 32 bytes exactly. Space and '~' are the two ends of
  // the accepted range; 0x1B, 0x7F and bytes above it fail the whole answer and are not replaced.
  // The split after \x1B keeps the digits 12 out of the hex escape.
  const struct {
    std::string answer;
    Outcome outcome;
  } cases[] = {
      {"7a" + std::string(28, '9') + "\r", Outcome::kComplete},
      {"7a" + std::string(29, '9') + "\r", Outcome::kFailed},
      {"7aAB 12~\r", Outcome::kComplete},
      {"7aAB\x1B" "12\r", Outcome::kFailed},
      {"7aAB\xC3\xA9\r", Outcome::kFailed},
      {"7aAB\x7F\r", Outcome::kFailed},
  };
  for (const auto& c : cases) {
    SerialNumberReader reader;
    EXPECT_EQ(Feed(reader, c.answer), c.outcome) << c.answer;
  }
  constexpr std::string_view kModel = "vid_2b9d&pid_7a08";
  // Instance texts taken from a device path obey the same character rule: a control character
  // gives no value, while a space is kept.
  EXPECT_FALSE(UsbInstanceText("usb#vid_2b9d&pid_7a08#AB\x01" "1#{28d78fad}", kModel).has_value());
  EXPECT_EQ(UsbInstanceText("usb#vid_2b9d&pid_7a08#AB 1#{28d78fad}", kModel).value_or(""), "AB 1");
}

// The drawer path swaps the POSPrinter part for CashDrawer and the ending PRT for DR and the
// drawer number. Pairing switches between USB2PRT and USBPRT, so applying it twice leads back; a
// name without a partner comes back unchanged, which a caller must expect.
TEST(UserRecordPathsTest, DrawerAndPairedPaths) {
  const std::string printer = "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\KM730USB2PRT";
  EXPECT_EQ(DrawerKeyPath(printer, 1), "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer\\KM730USB2DR1");
  EXPECT_EQ(DrawerKeyPath(printer, 2), "SOFTWARE\\OLEforRetail\\ServiceOPOS\\CashDrawer\\KM730USB2DR2");
  EXPECT_EQ(PairedKeyPath(printer), "SOFTWARE\\OLEforRetail\\ServiceOPOS\\POSPrinter\\KM730USBPRT");
  EXPECT_EQ(PairedKeyPath(PairedKeyPath(printer)), printer);
  EXPECT_EQ(PairedKeyPath("X\\RZ240USBPRT"), "X\\RZ240USBPRT");
}

}  // namespace
}  // namespace rz::opos
