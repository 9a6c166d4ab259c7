/*
 * Gives each test its own sharing id and inspects or ends the port-sharing process of that id from
 * outside. The process is found by its window and its data is read through a named file mapping;
 * the names of both come from the id.
 */
#include "shared_port_fixture.h"

#include "opos/link/shared_port_layout.h"

namespace rz::opos {
namespace sp = shared_port;

HWND SharingWindow(const std::string& id) {
  const sp::Names names = sp::NamesFor(id, "");
  return FindWindowA(names.windowClass.c_str(), names.windowTitle.c_str());
}

void SharedPortTest::SetUp() {
  SimulatorTest::SetUp();
  static int counter = 0;
  // The process id separates test processes and the counter separates tests within one: the second
  // test of process 4120 gets "T4120_2".
  id_ = "T" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
  // Wine reuses process ids: a sharing process of this id may be left by a test process that
  // was killed, still holding the port of its own simulator under this test's port name.
  EndSharingProcess();
}

void SharedPortTest::TearDown() {
  EndSharingProcess();
  SimulatorTest::TearDown();
}

void SharedPortTest::EndSharingProcess() {
  if (HWND window = SharingWindow(id_)) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Opened before the close is posted, because afterwards the process may be gone and its id
    // reused. Without a handle there is no wait.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (process != nullptr) {
      WaitForSingleObject(process, 10000);
      CloseHandle(process);
    }
  }
}

long SharedPortTest::UsersOf(const std::string& portName) const {
  HWND window = SharingWindow(id_);
  if (window == nullptr) return 0;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, sp::NamesFor(id_, "").mapping.c_str());
  if (mapping == nullptr) return 0;
  auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sp::kViewSize));
  long users = 0;
  if (view != nullptr) {
    // The message carries no port name, so the name must be in the view before it is sent.
    // SendMessageA returns only once the window has answered, which keeps the view mapped until
    // then.
    sp::WritePortName(view, portName);
    users = static_cast<long>(
        SendMessageA(window, RegisterWindowMessageA(sp::kRegisteredMessage.data()), sp::kUserCount, 0));
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return users;
}

}  // namespace rz::opos

namespace rz::opos {

// A 0 may be the word itself or a mapping that could not be opened, so a test expecting 0 cannot
// tell them apart.
std::uint32_t SharedPortTest::ViewWord(std::size_t offset) const {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, sp::NamesFor(id_, "").mapping.c_str());
  if (mapping == nullptr) return 0;
  std::uint32_t word = 0;
  if (auto* view = static_cast<const std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sp::kViewSize))) {
    word = sp::ReadWord(view, offset);
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return word;
}

}  // namespace rz::opos
