// Stored custom paper lists (file and registry forms): every record kept passes the record
// checks, the list stores back to the same records, and the layout job of each record builds.
#include <cstdint>
#include <cstring>
#include <vector>

#include "custom_paper_edit.h"
#include "custom_paper_store.h"
#include "paper_setting_job.h"
#include "testing/fuzz/fuzz_support.h"

using rz::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  const bool fromRegistry = input.ConsumeBool();
  const std::vector<std::uint8_t> data = input.ConsumeRemainingBytes<std::uint8_t>();
  const auto list = rz::ui::ParseCustomPapers(data, fromRegistry);
  for (const auto& paper : list) {
    Check(paper.PaperId >= 700 && paper.PaperKind >= 0 && paper.PaperKind <= 3);
    Check(paper.PrintWidth > 0 && paper.PaperLength > 0 && paper.Name[31] == 0);
    Check(rz::ui::PaperSettingWrites(paper).size() == 4);
  }
  const auto stored = rz::ui::SerializeCustomPapers(list);
  const auto again = rz::ui::ParseCustomPapers(stored, false);
  Check(again.size() == list.size());
  Check(again.empty() || std::memcmp(again.data(), list.data(), list.size() * sizeof list[0]) == 0);
  const std::uint16_t id = rz::ui::NextFreePaperId(list);
  for (const auto& paper : list) Check(paper.PaperId != id);
  return 0;
}
