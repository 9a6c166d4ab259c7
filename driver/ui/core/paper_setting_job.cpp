/*
 * Turns a paper record into the byte blocks that set up its width and layout. A data-file paper is
 * first put into the same record form as a custom paper, so both take the same path to the writes.
 */
#include "paper_setting_job.h"

#include "paper_layout.h"
#include "user_setting_commands.h"

namespace rz::ui {

int16_t PaperWidthSetting(int32_t paperWidth) {
  // Both ends are exclusive: 701 gives 80, while 700 falls through to the rounding below and gives
  // 70.
  if (paperWidth > 700 && paperWidth < 800) return 80;
  if (paperWidth > 800 && paperWidth < 830) return 83;
  const int64_t mm = (static_cast<int64_t>(paperWidth) + 9) / 10;
  return static_cast<int16_t>(mm < 0 ? 0 : mm > 0x7FFF ? 0x7FFF : mm);
}

CustomPaper PaperRecordFromDataFile(const driver::DriverItem& paper) {
  namespace p = driver::paper;
  CustomPaper c{};
  // The data file's width becomes the print width here; the record's paper width comes from
  // kLayout1 instead.
  c.PrintWidth = static_cast<int16_t>(paper.I32(p::kWidth));
  c.LayoutLength = paper.I16(p::kLayout2);
  c.LayoutOffset = paper.I16(p::kLayout3);
  c.MarginLeft = paper.I32(p::kLeft);
  c.MarginRight = paper.I32(p::kRight);
  c.MarginTop = paper.I32(p::kTop);
  c.MarginBottom = paper.I32(p::kBottom);
  c.PaperKind = paper.I16(p::kKind);
  c.PaperWidth = paper.I16(p::kLayout1);
  c.PaperLength = paper.I32(p::kLength);
  return c;
}

std::vector<std::vector<uint8_t>> PaperSettingWrites(const CustomPaper& c) {
  layout::PaperLayout values;
  values.kind = c.PaperKind;
  values.W = c.PrintWidth;
  values.L = c.PaperLength;
  values.P = static_cast<int64_t>(c.PaperLength) - c.MarginBottom - c.MarginTop;
  values.ml = c.MarginLeft;
  values.mt = c.MarginTop;
  values.mr = c.MarginRight;
  values.mb = c.MarginBottom;
  values.lw1 = c.PaperWidth;
  values.lw2 = c.LayoutLength;
  values.lw3 = c.LayoutOffset;
  const auto block = layout::PaperLayoutBlock(values);
  const auto width = usersetting::SetCustomValues({{117, PaperWidthSetting(c.PaperWidth)}});
  // Without both parts nothing is returned, so the user-setting mode is never entered for half a
  // job.
  if (!block || !width) return {};
  return {usersetting::EnterUserSetting(), *width, *block, usersetting::EndUserSetting()};
}

}  // namespace rz::ui
