#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "simulator_fixture.h"

namespace rz::opos {

// A printer simulator behind a COM port, and a sharing id of its own, so that every test
// meets a port-sharing process of its own; the process is ended at the end of the test.
class SharedPortTest : public harness::SimulatorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Ends the sharing id's port-sharing process and waits for it.
  void EndSharingProcess();
  // Users of the port that the port-sharing process counts (0 when it is not running).
  long UsersOf(const std::string& portName) const;
  // A word of the sharing id's shared view (0 when it is not mapped).
  std::uint32_t ViewWord(std::size_t offset) const;

  std::string id_;
};

// The window of the port-sharing process of a sharing id, or null.
HWND SharingWindow(const std::string& id);

}  // namespace rz::opos
