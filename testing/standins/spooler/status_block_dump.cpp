// Prints the status-monitor connection block as it stands, one field per line (key=value),
// so a test can read what the language monitor wrote from a second process.
#include <cstdio>

#include "shared_status_block.h"

int main() {
  using namespace rz::monitor;
  auto block = SharedStatusBlock::OpenOrCreate();
  StatusBlock b{};
  if (!block || !block->Read(b)) {
    std::printf("error=%lu\n", GetLastError());
    return 1;
  }
  std::printf("printer=%s\n", std::string(FieldText(b.printerName)).c_str());
  std::printf("status=%d\n", b.status);
  std::printf("user=%s\n", std::string(FieldText(b.userName)).c_str());
  std::printf("document=%s\n", std::string(FieldText(b.documentName)).c_str());
  std::printf("port=%s\n", std::string(FieldText(b.portName)).c_str());
  std::printf("cancel=%d\n", b.cancelRequest);
  return 0;
}
