// A second process on a shared port, for the shared-port tests:
//   shared_port_peer ID PORT close|detach VALUE
// opens the port through the port-sharing process, prints "shared=<flag> drawer=<word>",
// writes VALUE into the drawer-state word and closes (or detaches).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "opos/link/c_shared_port.h"
#include "opos/link/shared_port_layout.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  namespace sp = rz::opos::shared_port;
  rz::opos::CSharedPort port;
  const HANDLE handle = port.Open(argv[1], argv[2], sp::kAccessReadWrite, 0, nullptr, sp::kOpenExisting,
                                  sp::kFlagOverlapped, nullptr, 1);
  if (handle == INVALID_HANDLE_VALUE) {
    std::printf("open failed\n");
    return 1;
  }
  port.ReleaseCreationLock();
  std::printf("shared=%d drawer=%u\n", port.IsShared(), port.GetDrawerState());
  port.SetDrawerState(static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10)));
  if (std::string(argv[3]) == "detach") {
    port.Detach();
  } else {
    port.Close();
  }
  std::fflush(stdout);
  return 0;
}
