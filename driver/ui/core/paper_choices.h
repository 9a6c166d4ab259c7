#pragma once
// The papers of the Paper page, the output sizes a paper may be printed at, and the preview
// picture of its settings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "custom_paper.h"
#include "devmode_layout.h"
#include "driver_data.h"
#include "output_size.h"

namespace rz::ui {

struct PaperChoice {
  int id = 0;
  std::u16string name;
  int kind = 0;
  bool custom = false;
  int32_t width = 0, length = 0;  // the paper, 0.1 mm
  PrintableSize printable;
};

// The data-file papers in their order, then the custom papers. Paper 256 takes its size from
// the user-paper fields of `priv`.
std::vector<PaperChoice> PaperChoices(const driver::DriverData& data,
                                      const driver::CustomPaperList& customs,
                                      const driver::PrivateDevMode& priv);
const PaperChoice* FindChoice(const std::vector<PaperChoice>& choices, int id);

struct OutputChoice {
  int id = 0;  // 0: the paper's own size
  int reduction = 100;
};

// The output sizes for a paper of printable size `from` and `kind`: its own size, then every
// paper of the kind not wider than `maxWidth`, not larger than `from` in width or length, that
// prints it at under 100 percent.
std::vector<OutputChoice> OutputSizeChoices(const std::vector<PaperChoice>& choices,
                                            PrintableSize from, int kind, int32_t maxWidth);
// The widest paper of `kind` whose printable width is at most `maxWidth`; none when no paper
// of the kind fits.
std::optional<int> WidestPaperWithin(const std::vector<PaperChoice>& choices, int kind,
                                     int32_t maxWidth);

struct PreviewState {
  bool landscape = false, upsideDown = false;
  int feature45 = 0;
  bool outputSize = false;
  bool positionAdjustment = false;  // capability 0x800000
};
// The resource bitmap of the preview.
int PreviewBitmap(const PreviewState& state);

// A typed number brought into [low, high]; an unreadable text gives `fallback`.
int ClampNumber(const std::u16string& text, int low, int high, int fallback);

}  // namespace rz::ui
