/*
 * Checks which port names are turned into device paths, and that a shared port is opened once and
 * closed after its last user. Neither test needs a real port.
 */
#include <gtest/gtest.h>

#include "port_paths.h"
#include "port_users.h"

namespace rz::standin {
namespace {

const std::vector<std::string> kUsbPaths = {
    "\\\\?\\usb#vid_2b9d&pid_7a08#AB123456#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}",
    "\\\\?\\usb#vid_3e51&pid_8d6b#2#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}"};

TEST(PortPathsTest, OnlyNumberedComAndLptPortsAndListedUsbPrintersAreOpened) {
  struct Case {
    std::string port;
    std::uint32_t model;
    std::optional<std::string> path;
  };
  // The refused names fail at different checks: NUL is too short, COM0 has a leading zero, COM256
  // is out of range, and the path that begins with COM1 is too long. USBAB123456 is listed, but
  // for model 3 and not for model 1.
  const Case cases[] = {
      {"COM1", 1, "\\\\.\\COM1"},
      {"LPT255", 1, "\\\\.\\LPT255"},
      {"USBAB123456", 3, kUsbPaths[0]},
      {"USB002", 1, kUsbPaths[1]},
      {"USBAB123456", 1, std::nullopt},  // another model
      {"USB002", 7, std::nullopt},
      {"COM0", 1, std::nullopt},
      {"COM256", 1, std::nullopt},
      {"COM1\\..\\..\\C:\\windows\\win.ini", 1, std::nullopt},
      {"C:\\windows\\win.ini", 1, std::nullopt},
      {"\\\\.\\PhysicalDrive0", 1, std::nullopt},
      {"NUL", 1, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DevicePathForPort(c.port, c.model, kUsbPaths), c.path) << c.port;
}

TEST(PortUsersTest, PortOpensForItsFirstUserAndClosesAfterItsLast) {
  int opens = 0;
  // An event takes the port's place because PortUsers closes what the opener returns with
  // CloseHandle, which needs a real kernel handle.
  PortUsers users([&opens](const std::string&) {
    ++opens;
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
  });
  HANDLE first = nullptr;
  HANDLE second = nullptr;
  EXPECT_EQ(users.Attach("COM1", "\\\\.\\COM1", &first), 1);
  EXPECT_EQ(users.Attach("COM1", "\\\\.\\COM1", &second), 2);
  EXPECT_EQ(first, second);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(users.Count("COM1"), 2);
  EXPECT_EQ(users.Leave("COM1"), 1);
  EXPECT_EQ(users.Leave("COM1"), 0);
  EXPECT_EQ(users.Leave("COM1"), 0) << "repeated notices stay at 0";
  EXPECT_TRUE(users.Empty());

  // An opener that fails must leave no entry behind, so the count stays 0.
  PortUsers failing([](const std::string&) { return INVALID_HANDLE_VALUE; });
  HANDLE none = nullptr;
  EXPECT_EQ(failing.Attach("COM2", "\\\\.\\COM2", &none), -1);
  EXPECT_EQ(failing.Count("COM2"), 0);
}

}  // namespace
}  // namespace rz::standin
