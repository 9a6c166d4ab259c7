/*
 * Brings data-file and custom papers into one list of a common form, which the id search, the
 * output sizes and the widest-paper choice then work on without caring where a paper came from.
 * The list is a snapshot: user-paper sizes are copied from the private settings when it is built.
 * The preview picture and the number clamp work without it.
 */
#include "paper_choices.h"

#include <algorithm>

#include "paper_lookup.h"

namespace rz::ui {

std::vector<PaperChoice> PaperChoices(const driver::DriverData& data,
                                      const driver::CustomPaperList& customs,
                                      const driver::PrivateDevMode& priv) {
  namespace paper = driver::paper;
  std::vector<PaperChoice> out;
  for (const auto& item : data.Items(driver::feature::kPapers)) {
    PaperChoice c;
    c.id = item.Value();
    c.name = item.Name();
    c.kind = item.I16(paper::kKind);
    if (c.id == driver::kUserPaperId) {
      c.width = priv.UserPaperWidth;
      c.length = priv.UserPaperLength;
      // Margins larger than the paper make this zero or negative; the value is kept, and the
      // choices below leave such papers out.
      c.printable = {c.width - priv.UserPaperMarginLeft - priv.UserPaperMarginRight,
                     c.length - priv.UserPaperMarginTop - priv.UserPaperMarginBottom};
    } else {
      c.width = item.I32(paper::kWidth);
      c.length = item.I32(paper::kLength);
      c.printable = {c.width - item.I32(paper::kLeft) - item.I32(paper::kRight),
                     c.length - item.I32(paper::kTop) - item.I32(paper::kBottom)};
    }
    out.push_back(std::move(c));
  }
  for (const auto& custom : customs) {
    PaperChoice c;
    c.id = custom.PaperId;
    c.name = std::u16string(driver::FieldText(custom.Name, 32));
    c.kind = custom.PaperKind;
    c.custom = true;
    c.width = custom.PaperWidth;
    c.length = custom.PaperLength;
    // A custom record carries its own print width, so no side margins are subtracted, and its full
    // length counts as printable.
    c.printable = {custom.PrintWidth, custom.PaperLength};
    out.push_back(std::move(c));
  }
  return out;
}

// The pointer refers into the vector and is valid only while that vector is unchanged. With
// duplicate ids the first wins, so a data-file paper hides a custom one.
const PaperChoice* FindChoice(const std::vector<PaperChoice>& choices, int id) {
  for (const auto& c : choices) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

std::vector<OutputChoice> OutputSizeChoices(const std::vector<PaperChoice>& choices,
                                            PrintableSize from, int kind, int32_t maxWidth) {
  std::vector<OutputChoice> out{{0, 100}};
  for (const auto& c : choices) {
    if (c.kind != kind || c.printable.width > maxWidth) continue;
    // Skips a paper only when it is larger both ways. From 720 x 1000, a paper of 800 x 500 stays
    // and gives 50 percent.
    if (from.width < c.printable.width && from.length < c.printable.length) continue;
    const int reduction = Reduction(from, c.printable);
    if (reduction <= 0 || reduction >= 100) continue;
    out.push_back({c.id, reduction});
  }
  return out;
}

std::optional<int> WidestPaperWithin(const std::vector<PaperChoice>& choices, int kind,
                                     int32_t maxWidth) {
  const PaperChoice* best = nullptr;
  for (const auto& c : choices) {
    if (c.kind != kind || c.printable.width > maxWidth || c.printable.width <= 0) continue;
    // The strict comparison keeps the earliest of equally wide papers.
    if (!best || c.printable.width > best->printable.width) best = &c;
  }
  if (!best) return std::nullopt;
  return best->id;
}

int PreviewBitmap(const PreviewState& s) {
  // Rows: landscape on, landscape off, portrait on, portrait off. Columns: Feature45Choice 1,
  // other, 2, output size set. Each pair: without and with the position adjustment.
  static constexpr int kTable[4][4][2] = {
      {{110, 227}, {155, 225}, {170, 226}, {111, 228}},
      {{108, 219}, {14, 217}, {105, 218}, {109, 220}},
      {{113, 223}, {156, 221}, {171, 222}, {114, 224}},
      {{9, 215}, {15, 213}, {107, 214}, {112, 216}},
  };
  const int row = (s.landscape ? 0 : 2) + (s.upsideDown ? 0 : 1);
  // An output size outranks the Feature45Choice value. Portrait, not upside down, with value 2 and
  // the adjustment gives row 3, column 2, second entry: 214.
  const int column = s.outputSize ? 3 : s.feature45 == 1 ? 0 : s.feature45 == 2 ? 2 : 1;
  return kTable[row][column][s.positionAdjustment ? 1 : 0];
}

int ClampNumber(const std::u16string& text, int low, int high, int fallback) {
  // Nine digits always fit in an int. Longer text counts as too large and gives the upper limit
  // without its characters being looked at. A minus sign is not a digit, so "-5" gives the
  // fallback.
  if (text.empty() || text.size() > 9) return text.empty() ? fallback : high;
  int64_t value = 0;
  for (char16_t ch : text) {
    if (ch < u'0' || ch > u'9') return fallback;
    value = value * 10 + (ch - u'0');
  }
  return static_cast<int>(std::clamp<int64_t>(value, low, high));
}

}  // namespace rz::ui
