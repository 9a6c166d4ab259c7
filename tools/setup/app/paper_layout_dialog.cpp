/*
 * Edits a paper width and two margins, held as integers in tenths, and turns them into print
 * columns. Typed text is filtered on each change and corrected when the edit loses focus; spin
 * clicks pass through the same correction. OK corrects all the edits, checks them, computes and
 * stores the columns, and only then sends the layout to the printer. The dialog ends with IDOK
 * only when that transfer succeeds.
 */
#include "paper_layout_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "device_registry.h"
#include "resource.h"
#include "setup_messages.h"

namespace rz::setup {
namespace {

constexpr LayoutEdit kEdits[] = {LayoutEdit::kWidth, LayoutEdit::kLeft, LayoutEdit::kRight};

int ValueOf(const LayoutValues& values, LayoutEdit edit) {
  switch (edit) {
    case LayoutEdit::kWidth: return values.width;
    case LayoutEdit::kLeft: return values.left;
    case LayoutEdit::kRight: return values.right;
  }
  return 0;
}

}  // namespace

CPaperLayoutDlg::CPaperLayoutDlg(HINSTANCE instance, SetupPrinterLink& link, std::string title,
                                 PaperLayoutRequest request)
    : ModalDialog(instance, IDD_PAPER_LAYOUT), link_(link), title_(std::move(title)), request_(std::move(request)) {}

int CPaperLayoutDlg::EditOf(LayoutEdit edit) {
  // Indexed by the enumerator's value, so the order must match LayoutEdit; the table in SpinOf and
  // the flags in filterArmed_ depend on the same numbering.
  static constexpr int kEditIds[] = {IDC_LAYOUT_WIDTH, IDC_LAYOUT_LEFT, IDC_LAYOUT_RIGHT};
  return kEditIds[static_cast<int>(edit)];
}

int CPaperLayoutDlg::SpinOf(LayoutEdit edit) {
  static constexpr int kSpinIds[] = {IDC_LAYOUT_WIDTH_SPIN, IDC_LAYOUT_LEFT_SPIN, IDC_LAYOUT_RIGHT_SPIN};
  return kSpinIds[static_cast<int>(edit)];
}

std::string CPaperLayoutDlg::PaperType() const { return std::string(PaperTypeCode(ComboIndex(IDC_PAPER_TYPE))); }

void CPaperLayoutDlg::OnInitDialog() {
  ComboReset(IDC_PAPER_TYPE, {"Normal", "Black Mark", "Label"});
  ComboSelect(IDC_PAPER_TYPE, 0);
  struct Range {
    LayoutEdit edit;
    int low, high, at;
  };
  // Limits and start positions are in tenths: 254 to 830 stands for 25.4 to 83.0. The start
  // positions are replaced below by the entry's own values.
  for (const Range& r : {Range{LayoutEdit::kWidth, 254, 830, 700}, Range{LayoutEdit::kLeft, 10, 690, 30},
                         Range{LayoutEdit::kRight, 20, 700, 30}}) {
    SetItemText(EditOf(r.edit), "");
    // Four characters are enough for the largest value, 83.0. The limit binds typing, not text set
    // by the program.
    SendDlgItemMessageA(Window(), EditOf(r.edit), EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageA(Window(), SpinOf(r.edit), UDM_SETRANGE32, r.low, r.high);
    SendDlgItemMessageA(Window(), SpinOf(r.edit), UDM_SETPOS32, 0, r.at);
  }
  const CDeviceEntry& entry = request_.entry;
  // Must come before ShowPicture, which picks the bitmap from the combo's selection.
  ComboSelect(IDC_PAPER_TYPE, PaperTypeIndex(entry[kPaperType]));
  ShowPicture();
  const LayoutValues shown = LayoutOfEntry(entry);
  for (LayoutEdit edit : kEdits) ShowValue(edit, ValueOf(shown, edit));
}

void CPaperLayoutDlg::ShowPicture() {
  static constexpr int kPictures[] = {IDB_PAPER_NORMAL, IDB_PAPER_BLACK_MARK, IDB_PAPER_LABEL};
  const int index = ComboIndex(IDC_PAPER_TYPE);
  // Without a selection the index is -1, and the first picture is shown.
  HANDLE picture = LoadImageA(instance_, MAKEINTRESOURCEA(kPictures[index >= 0 && index < 3 ? index : 0]),
                              IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
  HANDLE old = reinterpret_cast<HANDLE>(SendDlgItemMessageA(Window(), IDC_PAPER_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                                                            reinterpret_cast<LPARAM>(picture)));
  // The control returns the bitmap it showed before and does not free it, so it is deleted here
  // when the picture changes.
  if (old != nullptr && old != picture) DeleteObject(old);
}

LayoutValues CPaperLayoutDlg::ReadEdits() const {
  return {ReadTenths(ItemText(IDC_LAYOUT_WIDTH)), ReadTenths(ItemText(IDC_LAYOUT_LEFT)),
          ReadTenths(ItemText(IDC_LAYOUT_RIGHT))};
}

void CPaperLayoutDlg::ShowValue(LayoutEdit edit, int tenths) {
  SetItemText(EditOf(edit), FormatTenths(tenths));
  SendDlgItemMessageA(Window(), SpinOf(edit), UDM_SETPOS32, 0, tenths);
}

// All the edits are read because the correction takes the layout as a whole, but only this one is
// rewritten; the others keep their typed text until their own focus loss or OK.
void CPaperLayoutDlg::CorrectEdit(LayoutEdit edit) { ShowValue(edit, ValueOf(CorrectLayout(ReadEdits()), edit)); }

void CPaperLayoutDlg::FilterEdit(LayoutEdit edit) {
  const int index = static_cast<int>(edit);
  if (!filterArmed_[index]) return;  // the change of our own write back
  const int id = EditOf(edit);
  const std::string text = ItemText(id);
  const std::string kept = FilterLayoutText(text);
  if (kept == text) return;
  DWORD start = 0, end = 0;
  // The selection is read before the rewrite, because setting the text resets it.
  SendDlgItemMessageA(Window(), id, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret keeps its place among the characters that stay.
  auto keptBefore = [&](DWORD at) {
    // Counts the characters that survive in front of a position. If the filter drops a letter,
    // "1a2" with the caret at 3 becomes "12" with the caret at 2.
    return static_cast<WPARAM>(FilterLayoutText(text.substr(0, std::min<std::size_t>(at, text.size()))).size());
  };
  // The write sends EN_CHANGE before it returns and so re-enters this method; the flag has to be
  // off for exactly that time.
  filterArmed_[index] = false;
  SetItemText(id, kept);
  filterArmed_[index] = true;
  SendDlgItemMessageA(Window(), id, EM_SETSEL, keptBefore(start), keptBefore(end));
  SendDlgItemMessageA(Window(), id, EM_SCROLLCARET, 0, 0);
}

bool CPaperLayoutDlg::OnNotify(NMHDR* header) {
  if (header->code != UDN_DELTAPOS) return false;
  for (LayoutEdit edit : kEdits) {
    if (static_cast<int>(header->idFrom) != SpinOf(edit)) continue;
    const auto* step = reinterpret_cast<NMUPDOWN*>(header);
    // Steps from the edit's text, not from the spin's position, because typed text reaches the
    // spin only when it is corrected.
    const int stepped = SpinStep(edit, ValueOf(ReadEdits(), edit), step->iDelta);
    SetItemText(EditOf(edit), FormatTenths(stepped));
    CorrectEdit(edit);  // moves the spin there itself
    // The spin control receives this value, not the procedure's return value; non-zero stops it
    // from adding its own step to the one made here.
    SetWindowLongPtrA(Window(), DWLP_MSGRESULT, 1);
    return true;
  }
  return false;
}

void CPaperLayoutDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDOK: OnOk(); return;
    case IDCANCEL: End(IDCANCEL); return;
    case IDC_PAPER_TYPE:
      if (code == CBN_SELCHANGE) ShowPicture();
      return;
    default: break;
  }
  for (LayoutEdit edit : kEdits) {
    if (id != EditOf(edit)) continue;
    if (code == EN_CHANGE) FilterEdit(edit);
    if (code == EN_KILLFOCUS) CorrectEdit(edit);
  }
}

void CPaperLayoutDlg::OnOk() {
  // Every edit corrected as its focus loss would; what that cannot mend is refused.
  const LayoutValues corrected = CorrectLayout(ReadEdits());
  for (LayoutEdit edit : kEdits) ShowValue(edit, ValueOf(corrected, edit));
  // Read back after the correction is shown, so the check, the columns and the transfer use the
  // values as the edits display them.
  const LayoutValues values = ReadEdits();
  if (!LayoutAcceptable(values)) {
    Ask(kLayoutIllegal, MB_ICONEXCLAMATION);
    return;
  }
  const std::string type = PaperType();
  columns_ = ComputeLayoutColumns(values, request_.entry[kFuncFontC] != "D", request_.fontIndex);
  // If storing fails, nothing is sent and the dialog stays open.
  if (!WriteLayoutValues(request_.entry, request_.code, request_.target.deviceName, LayoutEntryValues(columns_, type))) {
    Ask(kSetupFailure, MB_ICONEXCLAMATION);
    return;
  }
  ApplyLayoutToEntry(columns_, type, request_.entry);
  PaperLayoutTransfer transfer(link_, [this](const std::string& text, UINT style) { Ask(text, style); });
  // A failed transfer leaves the dialog open with the values already stored; pressing OK again
  // repeats both steps.
  if (transfer.Send(request_.target, type, values, columns_.recLineWidthDots)) End(IDOK);
}

}  // namespace rz::setup
