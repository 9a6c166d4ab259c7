// KwLink32's records as the library hands them out: search records and device id blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kwlink/kw_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rz::kwlink;
  std::vector<std::uint8_t> record(kSearchRecordSize, 0);
  for (std::size_t i = 0; i < size && i < record.size(); ++i) record[i] = data[i];
  const SearchRecord read = ReadSearchRecord(record.data());
  if (read.address.size() > kSearchFieldSize || read.model.size() > kSearchFieldSize) std::abort();

  if (size >= 2) {
    const std::size_t reported = data[0];  // the length the library says it wrote
    if (const auto text = ReadDeviceIdText(data + 1, size - 1, reported)) {
      if (text->size() + 2 != reported) std::abort();
      DeviceIdModel(*text);
    }
  }
  DeviceIdModel(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
