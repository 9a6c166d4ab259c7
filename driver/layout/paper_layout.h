#pragma once
// The paper-layout block (user-setting function 49): the layout text built from one paper's
// geometry. Both driver plug-ins send it, each linking this library.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rz::layout {

// All lengths in 0.1 mm. W and L the paper's width and length, P its printable length;
// ml, mt, mr, mb its margins; lw1..lw3 its layout words; kind 0..3 (others count as 0).
// 64-bit, so sums of stored words never overflow.
struct PaperLayout {
  int kind = 0;
  int64_t W = 0, L = 0, P = 0;
  int64_t ml = 0, mt = 0, mr = 0, mb = 0;
  int64_t lw1 = 0, lw2 = 0, lw3 = 0;
};

// The layout kind, ';' and sixteen fields each followed by ';' (fields 1 to 5 empty for kind 0).
std::string PaperLayoutText(const PaperLayout& layout);

// The whole GS ( E function 49 command; none when the text does not fit one command.
std::optional<std::vector<uint8_t>> PaperLayoutBlock(const PaperLayout& layout);

}  // namespace rz::layout
