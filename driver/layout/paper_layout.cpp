/*
 * Turns a paper's geometry into the semicolon-separated text of the layout command.
 * PaperLayoutText derives the fields by kind, and PaperLayoutBlock passes that text on to be
 * wrapped as a user-setting command.
 */
#include "paper_layout.h"

#include "user_setting_commands.h"

namespace rz::layout {
namespace {

// An absent value still writes its semicolon, so the fields after it keep their positions.
std::string Field(bool present, int64_t value) {
  return (present ? std::to_string(value) : std::string()) + ";";
}

}  // namespace

std::string PaperLayoutText(const PaperLayout& p) {
  const int kind = p.kind >= 1 && p.kind <= 3 ? p.kind : 0;
  const bool marked = kind != 0;
  const int64_t W = p.W, L = p.L, ml = p.ml, mt = p.mt, mr = p.mr, mb = p.mb;
  const int64_t lw1 = p.lw1, lw2 = p.lw2, lw3 = p.lw3;
  std::string text = kind == 0 ? "48;" : kind == 2 ? "49;" : "64;";
  text += Field(marked, kind == 1 ? lw2 + L : L);
  text += Field(marked, lw2);
  text += Field(marked, kind == 1 ? mt + lw2 / 2 : lw3 + mt);
  // For kind 1 a negative lw3 counts back from lw2 + L: 30 - 20 + 1000 gives 1010.
  text += Field(marked, kind == 1 ? (lw3 < 0 ? lw2 + lw3 + L : lw3) : lw3);
  text += Field(marked, p.P);
  text += Field(true, kind == 1 ? ml + (lw1 - W) / 2 : ml);
  text += Field(true, W - mr - ml);
  for (int64_t v : {ml, mr, mt, mb, lw1, W, L, lw2, lw3}) text += Field(true, v);
  return text;
}

std::optional<std::vector<uint8_t>> PaperLayoutBlock(const PaperLayout& layout) {
  return usersetting::SetPaperLayout(PaperLayoutText(layout));
}

}  // namespace rz::layout
