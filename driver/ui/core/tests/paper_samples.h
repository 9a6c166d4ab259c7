#pragma once
// Custom papers and stored lists the user-interface tests share.
#include <cstdint>
#include <cstring>
#include <vector>

#include "custom_paper.h"
#include "paper_lookup.h"

namespace rz::ui::samples {

// An 80 mm paper of `kind`, 100 mm long, printing 72 mm between 4 mm side margins.
inline driver::CustomPaper Paper(uint16_t id, const char16_t* name = u"Paper", int16_t kind = 0) {
  driver::CustomPaper c{};
  driver::SetFieldText(c.Name, 32, name);
  c.PaperId = id;
  c.PaperKind = kind;
  c.PaperWidth = 800;
  c.PaperLength = 1000;
  c.PrintWidth = 720;
  c.MarginLeft = 40;
  c.MarginRight = 40;
  return c;
}

// `count` records of the older 100-byte form: name, width 58.0 mm + i, length, four margins,
// id 700 + i and ten bytes not carried over.
inline std::vector<uint8_t> OlderRecords(int count) {
  std::vector<uint8_t> data(static_cast<size_t>(count) * 100, 0);
  for (int i = 0; i < count; ++i) {
    uint8_t* r = data.data() + i * 100;
    r[0] = static_cast<uint8_t>('A' + i % 26);
    const int32_t values[] = {580 + i, 2000, 10, 20, 30, 40};
    std::memcpy(r + 64, values, sizeof(values));
    const uint16_t id = static_cast<uint16_t>(700 + i);
    std::memcpy(r + 88, &id, 2);
    std::memset(r + 90, 0x77, 10);
  }
  if (count > 0) data[92] = data[93] = 0;  // the word that marks the older form
  return data;
}

}  // namespace rz::ui::samples
