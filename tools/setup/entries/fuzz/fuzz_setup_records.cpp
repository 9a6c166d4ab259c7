// The setup tool's readers of outside input: LAN search records, device entry values, edit
// texts and printer-given line settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device_entry.h"
#include "lan_search_results.h"
#include "paper_layout.h"
#include "print_columns.h"
#include "setting_sequences.h"

// Throws one arbitrary input at the readers of search records, entry values and edit texts and
// drops what they return, so only a crash or a sanitizer stops a run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rz::setup;
  // The first byte doubles as the claimed record count, so it often exceeds what the buffer holds.
  const long count = size > 0 ? data[0] : 0;
  (void)ReadSearchResults(data, size, count);

  const std::string text(reinterpret_cast<const char*>(data), size);
  CDeviceEntry entry;
  // Whatever value is asked for, the lookup answers with the whole input.
  FillDeviceEntry(text, [&](std::string_view) { return std::optional<std::string>(text); }, text, entry);
  (void)DeviceEntryWrites(entry, size > 1 ? data[1] : 0, text, true);
  (void)BuildRZ240Settings(entry, DialogChoices{}, true, true);
  (void)LayoutOfEntry(entry);
  (void)Km66dColumnsOf(entry, 0);
  // size / 2 never exceeds size, so substr cannot throw, even on empty input.
  const LayoutValues values = CorrectLayout({ReadTenths(text), ReadTenths(text.substr(size / 2)), 30});
  (void)LayoutText(text, values, values.width);
  return 0;
}
