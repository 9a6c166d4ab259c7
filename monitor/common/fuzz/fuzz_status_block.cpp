// The shared status block as another process may leave it: every field read, and the cancel
// request matched against a job.
#include <cstdint>
#include <cstring>
#include <string>

#include "status_block.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

using namespace rz::monitor;
using rz::fuzz::Check;

// A field holding no NUL gives a view of N characters, so the bound lets N itself pass: portName
// may yield 64, never 65.
template <std::size_t N>
void ReadField(const char (&field)[N]) {
  Check(FieldText(field).size() < N + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  // The names may run longer than their fields (80 against 64, 1100 against 1024), so names that
  // no field could hold whole are compared too.
  const std::string portName = input.ConsumeRandomLengthString(80);
  const std::string documentName = input.ConsumeRandomLengthString(1100);
  const auto record = input.ConsumeBytes<std::uint8_t>(sizeof(StatusBlock));
  StatusBlock block{};
  // ConsumeBytes gives fewer bytes when the input runs short, and the rest of the block then stays
  // zero. An empty vector may have a null data(), which memcpy must not be given.
  if (!record.empty()) std::memcpy(&block, record.data(), record.size());

  ReadField(block.printerName);
  ReadField(block.userName);
  ReadField(block.documentName);
  ReadField(block.refreshText);
  ReadField(block.title);
  ReadField(block.portName);
  const bool cancel = CancelRequestedFor(block, portName, documentName);
  // One-way check: a granted cancel implies the request value and the port, while a refusal may
  // have any reason.
  Check(!cancel || (block.cancelRequest == kCancelRequested && FieldText(block.portName) == portName));
  return 0;
}
