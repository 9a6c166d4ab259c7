// The Custom paper page: the custom paper list, edited here and saved at Apply.
#include <cwchar>
#include <optional>

#include "custom_paper_edit.h"
#include "custom_paper_fields.h"
#include "custom_paper_files.h"
#include "length_units.h"
#include "page_common.h"
#include "paper_lookup.h"
#include "paper_send_question.h"
#include "property_pages.h"

namespace rz::ui::win32 {
namespace {

namespace id {
constexpr int kList = 135, kAddMode = 136, kName = 131, kRegister = 133, kDelete = 134,
              kKind = 1501, kSend = 1516, kPicture = 1530, kMillimetres = 115, kInches = 117;
constexpr int kWidthRange = 106, kPrintRange = 1505, kLengthRange = 107, kLayoutRange = 1525,
              kOffsetRange = 1529;
// These labels all show the current unit and are rewritten by ShowRanges. The last four also stand
// in kMarginControls, so that they disappear together with the margin controls.
constexpr int kUnitLabels[] = {104, 1504, 105, 1524, 1528, 122, 123, 1509, 1513};
constexpr int kMarginControls[] = {114, 116, 1507, 1511, 120, 121, 1506, 1510,
                                   122, 123, 1509, 1513};
}  // namespace id

constexpr int kPageId = 6;
constexpr uint32_t kHolePaper = 0x40000, kTransferToPrinter = 0x80000;
constexpr UINT kUnitMm = 30, kUnitInch = 31, kCaptionError = 38, kNameTaken = 40,
               kSaveFailed = 1551, kMarginTooSmall = 1545;

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
std::u16string Narrow(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Writing the text raises EN_CHANGE in the edit, so callers set c.initialising first to keep
// OnCommand from recomputing the ranges after each field.
void SetLength(HWND page, int control, int64_t tenths, Unit unit) {
  SetDlgItemTextW(page, control, Wide(FormatLength(tenths, unit)).c_str());
}

int SelectedKind(HWND page) { return ComboValue(page, id::kKind); }

// Answers -1 when nothing is selected. Callers use the row as an index into c.customPapers, so the
// list box must keep the order in which FillList adds the names and must not sort them.
int SelectedPaper(HWND page) {
  const LRESULT at = SendDlgItemMessageW(page, id::kList, LB_GETCURSEL, 0, 0);
  return at == LB_ERR ? -1 : static_cast<int>(at);
}

bool AddMode(HWND page) { return IsDlgButtonChecked(page, id::kAddMode) == BST_CHECKED; }

KindRanges RangesFor(const UiContext& c, int kind) {
  return RangesOfKind(*c.driverData, kind).value_or(KindRanges{});
}

std::wstring UnitText(const UiContext& c) {
  return ResourceText(c, c.unit == Unit::Inches ? kUnitInch : kUnitMm);
}

void SetRange(HWND page, const UiContext& c, int control, int64_t low, int64_t high) {
  SetDlgItemTextW(page, control,
                  Wide(FormatRange(low, high, c.unit, Narrow(UnitText(c)))).c_str());
}

// Parses the text in c.unit, so c.unit must describe what the edits hold at that moment;
// ChangeUnit depends on this. Empty when the text is not a length.
std::optional<int64_t> Length(HWND page, const UiContext& c, int control) {
  return ParseLength(Narrow(ControlText(page, control)), c.unit);
}

// Rebuilds the range hints from the paper width, paper length and layout length now in the edits.
// Text that cannot be parsed, such as a half-typed number, is replaced by the kind's standard
// value, so the hints stay available during typing.
void ShowRanges(HWND page, const UiContext& c, int kind) {
  const KindRanges r = RangesFor(c, kind);
  const int64_t width = Length(page, c, field::kWidth).value_or(r.paperWidth.standard);
  const int64_t length = Length(page, c, field::kLength).value_or(r.paperLength.standard);
  const int64_t layout = Length(page, c, field::kLayoutLength).value_or(r.layoutLength.standard);
  SetRange(page, c, id::kWidthRange, r.paperWidth.low, r.paperWidth.high);
  // For kind 1 printWidth.high is not a limit but an amount taken off the paper width: a width of
  // 1000 with a high of 20 shows 980 as the upper end. Other kinds show it directly.
  SetRange(page, c, id::kPrintRange, r.printWidth.low,
           kind == 1 ? width - r.printWidth.high : r.printWidth.high);
  SetRange(page, c, id::kLengthRange, r.paperLength.low, r.paperLength.high);
  SetRange(page, c, id::kLayoutRange, r.layoutLength.low, r.layoutLength.high);
  // Kind 1 lets the offset go half a layout either way, so a layout length of 500 gives -250 to
  // 250; the division drops a remainder, and 501 gives the same. The other kinds run from their
  // low end up to the paper length.
  if (kind == 1) {
    SetRange(page, c, id::kOffsetRange, -(layout / 2), layout / 2);
  } else {
    SetRange(page, c, id::kOffsetRange, r.layoutOffset.low, length);
  }
  for (int label : id::kUnitLabels) SetDlgItemTextW(page, label, UnitText(c).c_str());
}

// Kind 1 distinguishes the sign of the offset, kinds 2 and 3 only whether there is one: an offset
// of -5 gives 164 for kind 1 but 159 for kind 2. A kind outside 1 to 3 gets 16.
UINT PictureOf(const driver::CustomPaper& p) {
  switch (p.PaperKind) {
    case 1: return p.LayoutOffset == 0 ? 162 : p.LayoutOffset > 0 ? 163 : 164;
    case 2: return p.LayoutOffset != 0 ? 159 : 158;
    case 3: return p.LayoutOffset != 0 ? 161 : 160;
    default: return 16;
  }
}

// mayChange gates every edit here; the kind then decides which lengths apply. Print width belongs
// to kind 1 alone, and kind 0 has no layout, which turns off layout length, offset and the top and
// bottom margins.
void EnableForKind(HWND page, const UiContext& c, int kind) {
  const bool may = c.mayChange != 0;
  const bool printWidth = kind == 1, layout = kind != 0;
  EnableWindow(GetDlgItem(page, field::kPrintWidth), may && printWidth);
  for (int control : {field::kLayoutLength, field::kLayoutOffset, field::kTop, field::kBottom}) {
    EnableWindow(GetDlgItem(page, control), may && layout);
  }
  for (int control : {field::kWidth, field::kLength, field::kLeft, field::kRight}) {
    EnableWindow(GetDlgItem(page, control), may);
  }
  ShowWindow(GetDlgItem(page, 1522), kind <= 1 ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, 1547), kind == 2 ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(page, 1548), kind == 3 ? SW_SHOW : SW_HIDE);
}

void UpdateButtons(HWND page, const UiContext& c) {
  const bool may = c.mayChange != 0;
  const bool add = AddMode(page);
  const std::wstring name = ControlText(page, id::kName);
  const bool any = !c.customPapers.empty();
  EnableWindow(GetDlgItem(page, id::kName), may && add);
  EnableWindow(GetDlgItem(page, id::kAddMode), may);
  EnableWindow(GetDlgItem(page, id::kKind), may);
  // In add mode the name decides; otherwise there must be a paper to update. The enabled state
  // matters beyond the display: OnNotify reads it to decide whether leaving the page registers the
  // entry.
  EnableWindow(GetDlgItem(page, id::kRegister),
               may && (add ? CanRegister(c.customPapers, Narrow(name)) : any));
  EnableWindow(GetDlgItem(page, id::kDelete), may && !add && any);
  // Sending leaves the list untouched, so this depends on the printer's capability and not on
  // mayChange.
  EnableWindow(GetDlgItem(page, id::kSend),
               (c.printerData.capabilities & kTransferToPrinter) != 0);
}

void SelectKind(HWND page, int kind) { SelectComboValue(page, id::kKind, kind); }

// Loads one record into the page without touching the list or the buttons; callers follow with
// UpdateButtons. c.initialising is held during the writes so that their EN_CHANGE messages do not
// run ShowRanges on a half-filled page.
void ShowPaper(HWND page, UiContext& c, const driver::CustomPaper& p) {
  c.initialising = 1;
  SelectKind(page, p.PaperKind);
  SetLength(page, field::kWidth, p.PaperWidth, c.unit);
  SetLength(page, field::kPrintWidth, p.PrintWidth, c.unit);
  SetLength(page, field::kLength, p.PaperLength, c.unit);
  SetLength(page, field::kLayoutLength, p.LayoutLength, c.unit);
  SetLength(page, field::kLayoutOffset, p.LayoutOffset, c.unit);
  SetLength(page, field::kLeft, p.MarginLeft, c.unit);
  SetLength(page, field::kRight, p.MarginRight, c.unit);
  SetLength(page, field::kTop, p.MarginTop, c.unit);
  SetLength(page, field::kBottom, p.MarginBottom, c.unit);
  // Reads three of the edits back, so it must follow the SetLength calls.
  ShowRanges(page, c, p.PaperKind);
  EnableForKind(page, c, p.PaperKind);
  HBITMAP picture = LoadBitmapW(c.resources, MAKEINTRESOURCEW(PictureOf(p)));
  const LRESULT previous = SendDlgItemMessageW(page, id::kPicture, STM_SETIMAGE, IMAGE_BITMAP,
                                               reinterpret_cast<LPARAM>(picture));
  // STM_SETIMAGE returns the bitmap it replaced and leaves it to the caller. Without this delete,
  // showing one paper after another would pile up GDI bitmaps.
  if (previous) DeleteObject(reinterpret_cast<HGDIOBJ>(previous));
  c.initialising = 0;
}

// Brings the page in line with the list selection. Without a valid row it shows the default
// lengths of the kind in the combo box, or of the driver data's default kind while the combo box
// has no selection.
void ShowSelectedOrDefaults(HWND page, UiContext& c) {
  const int at = SelectedPaper(page);
  if (at >= 0 && static_cast<size_t>(at) < c.customPapers.size()) {
    ShowPaper(page, c, c.customPapers[static_cast<size_t>(at)]);
  } else {
    const int kind = SendDlgItemMessageW(page, id::kKind, CB_GETCURSEL, 0, 0) == CB_ERR
                         ? c.driverData->DefaultValue(kPaperKindsFeature)
                         : SelectedKind(page);
    ShowPaper(page, c, DefaultsOfKind(RangesFor(c, kind)));
  }
  UpdateButtons(page, c);
}

// Rebuilds the rows in the order of c.customPapers, so row and index agree. LB_SETCURSEL sends no
// LBN_SELCHANGE, so callers run ShowSelectedOrDefaults themselves; a negative select leaves no row
// chosen.
void FillList(HWND page, const UiContext& c, int select) {
  SendDlgItemMessageW(page, id::kList, LB_RESETCONTENT, 0, 0);
  for (const auto& paper : c.customPapers) {
    const std::wstring name = Wide(driver::FieldText(paper.Name, 32));
    SendDlgItemMessageW(page, id::kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  if (select >= 0) SendDlgItemMessageW(page, id::kList, LB_SETCURSEL, select, 0);
}

void FillKinds(HWND page, const UiContext& c) {
  const bool holes = (c.printerData.capabilities & kHolePaper) != 0;
  for (const auto& item : c.driverData->Items(kPaperKindsFeature)) {
    if (item.Value() == 3 && !holes) continue;
    AddComboItem(page, id::kKind, Wide(item.Name()), item.Value());
  }
  SelectKind(page, c.driverData->DefaultValue(kPaperKindsFeature));
}

void Open(HWND page, UiContext& c) {
  // The kinds must be there before a paper is shown, because ShowPaper selects one of them.
  FillKinds(page, c);
  for (int control : {field::kWidth, field::kLeft, field::kRight, field::kTop, field::kBottom,
                      field::kPrintWidth, field::kLayoutLength, field::kLayoutOffset}) {
    SendDlgItemMessageW(page, control, EM_LIMITTEXT, 5, 0);
  }
  SendDlgItemMessageW(page, field::kLength, EM_LIMITTEXT, 6, 0);
  // One fewer than the 32 units FillList reads from a Name, which leaves room for a terminator.
  SendDlgItemMessageW(page, id::kName, EM_LIMITTEXT, 31, 0);
  const auto* model = c.driverData->First(driver::feature::kModel);
  if (model && (model->Bytes(48, 1)[0] & 0x2)) {
    for (int control : id::kMarginControls) ShowWindow(GetDlgItem(page, control), SW_HIDE);
  }
  CheckRadioButton(page, id::kMillimetres, id::kInches,
                   c.unit == Unit::Inches ? id::kInches : id::kMillimetres);
  FillList(page, c, c.customPapers.empty() ? -1 : 0);
  ShowSelectedOrDefaults(page, c);
}

// Gives each of the four smallest margins twice, in millimetres and then in inches, whatever unit
// the page uses, so the message text has to take eight values in this order.
void ShowMarginMessage(const UiContext& c, HWND page, const KindRanges& r) {
  std::initializer_list<std::wstring> args = {
      Wide(FormatLength(r.smallestMargin[0], Unit::Millimetres)), Wide(FormatLength(r.smallestMargin[0], Unit::Inches)),
      Wide(FormatLength(r.smallestMargin[1], Unit::Millimetres)), Wide(FormatLength(r.smallestMargin[1], Unit::Inches)),
      Wide(FormatLength(r.smallestMargin[2], Unit::Millimetres)), Wide(FormatLength(r.smallestMargin[2], Unit::Inches)),
      Wide(FormatLength(r.smallestMargin[3], Unit::Millimetres)), Wide(FormatLength(r.smallestMargin[3], Unit::Inches))};
  ShowText(c, page, FillMarks(ResourceText(c, kMarginTooSmall), args), kCaptionError,
           MB_OK | MB_ICONERROR);
}

// ReadCustomPaperFields from the page; none after the refusal was shown.
std::optional<driver::CustomPaper> ReadFields(HWND page, const UiContext& c) {
  FieldValues v;
  v.kind = SelectedKind(page);
  v.inches = c.unit == Unit::Inches;
  // Pairs each edit with its member of v, so one loop parses all nine. The order decides which bad
  // field is reported first. Disabled edits are parsed too; ShowPaper fills them for every kind.
  const struct {
    int control;
    int64_t* value;
  } fields[] = {{field::kWidth, &v.width}, {field::kPrintWidth, &v.printWidth},
                {field::kLength, &v.length}, {field::kLayoutLength, &v.layoutLength},
                {field::kLayoutOffset, &v.layoutOffset}, {field::kLeft, &v.left},
                {field::kRight, &v.right}, {field::kTop, &v.top}, {field::kBottom, &v.bottom}};
  for (const auto& f : fields) {
    const auto value = Length(page, c, f.control);
    if (!value) {
      ShowMessage(c, page, 33, kCaptionError, MB_OK | MB_ICONERROR);
      Focus(page, f.control);
      return std::nullopt;
    }
    *f.value = *value;
  }
  const KindRanges ranges = RangesFor(c, v.kind);
  auto result = ReadCustomPaperFields(v, ranges);
  if (const auto* error = std::get_if<FieldError>(&result)) {
    // The margin message is handled apart because its text needs the limits from ranges.
    if (error->message == kMarginTooSmall) {
      ShowMarginMessage(c, page, ranges);
    } else {
      ShowMessage(c, page, static_cast<UINT>(error->message), kCaptionError, MB_OK | MB_ICONERROR);
    }
    Focus(page, error->focus);
    return std::nullopt;
  }
  return std::get<driver::CustomPaper>(result);
}

// Register in add mode, update otherwise; false when refused.
bool RegisterOrUpdate(HWND page, UiContext& c) {
  if (AddMode(page)) {
    const std::u16string name = Narrow(ControlText(page, id::kName));
    if (NameOfDataFilePaper(*c.driverData, name)) {
      ShowMessage(c, page, kNameTaken, kCaptionError, MB_OK | MB_ICONERROR);
      Focus(page, id::kName);
      return false;
    }
    const auto values = ReadFields(page, c);
    if (!values) return false;
    const int at = AddCustomPaper(c.customPapers, *values, name);
    if (at < 0) return false;
    // Add mode ends before the refresh, since UpdateButtons, run by ShowSelectedOrDefaults, reads
    // the box to choose between register and update.
    CheckDlgButton(page, id::kAddMode, BST_UNCHECKED);
    FillList(page, c, at);
  } else {
    const int at = SelectedPaper(page);
    // Nothing selected means nothing to update, which counts as success so that PSN_KILLACTIVE
    // lets the user leave.
    if (at < 0) return true;
    const auto values = ReadFields(page, c);
    if (!values) return false;
    UpdateCustomPaper(c.customPapers, static_cast<size_t>(at), *values);
  }
  // The change lives only in c.customPapers until OnNotify saves the list at PSN_APPLY.
  ShowSelectedOrDefaults(page, c);
  NotifyChanged(page);
  return true;
}

void Delete(HWND page, UiContext& c) {
  const int at = SelectedPaper(page);
  if (at < 0) return;
  const int next = DeleteCustomPaper(c.customPapers, static_cast<size_t>(at));
  FillList(page, c, next);
  ShowSelectedOrDefaults(page, c);
  NotifyChanged(page);
}

void SendToPrinter(HWND page, UiContext& c) {
  if (const auto values = ReadFields(page, c)) AskAndSendPaperLayout(c, page, *values);
}

// All nine lengths are parsed before c.unit changes, because Length reads the text in c.unit;
// after the switch, 25.4 typed as millimetres would be taken as inches. Text that cannot be parsed
// becomes 0.
void ChangeUnit(HWND page, UiContext& c, Unit unit) {
  if (unit == c.unit) return;
  const int kind = SelectedKind(page);
  int64_t values[9];
  const int controls[9] = {field::kWidth, field::kPrintWidth, field::kLength, field::kLayoutLength,
                           field::kLayoutOffset, field::kLeft, field::kRight, field::kTop,
                           field::kBottom};
  for (int i = 0; i < 9; ++i) values[i] = Length(page, c, controls[i]).value_or(0);
  c.unit = unit;
  c.initialising = 1;
  for (int i = 0; i < 9; ++i) SetLength(page, controls[i], values[i], unit);
  c.initialising = 0;
  ShowRanges(page, c, kind);
}

void OnCommand(HWND page, UiContext& c, int control, int code) {
  switch (control) {
    case id::kList:
      if (code == LBN_SELCHANGE) ShowSelectedOrDefaults(page, c);
      return;
    case id::kAddMode:
      if (code == BN_CLICKED) UpdateButtons(page, c);
      return;
    case id::kName:
      if (code == EN_CHANGE) UpdateButtons(page, c);
      return;
    case id::kRegister:
      if (code == BN_CLICKED) RegisterOrUpdate(page, c);
      return;
    case id::kDelete:
      if (code == BN_CLICKED) Delete(page, c);
      return;
    case id::kSend:
      if (code == BN_CLICKED) SendToPrinter(page, c);
      return;
    case id::kMillimetres:
    case id::kInches:
      if (code == BN_CLICKED) ChangeUnit(page, c, control == id::kInches ? Unit::Inches : Unit::Millimetres);
      return;
    // Choosing a kind replaces the typed lengths with that kind's defaults but keeps the list
    // selection, so an update afterwards is made to the selected paper with the new kind.
    case id::kKind:
      if (code == CBN_SELCHANGE) {
        const int kind = SelectedKind(page);
        ShowPaper(page, c, DefaultsOfKind(RangesFor(c, kind)));
        UpdateButtons(page, c);
      }
      return;
    case field::kWidth:
    case field::kLength:
    case field::kLayoutLength:
      if (code == EN_CHANGE && !c.initialising) ShowRanges(page, c, SelectedKind(page));
      return;
    default:
      return;
  }
}

INT_PTR OnNotify(HWND page, UiContext& c, const NMHDR& header) {
  switch (header.code) {
    case PSN_KILLACTIVE: {
      // An enabled Register button stands for an entry still to be stored. If it is refused, the
      // TRUE result keeps this page active so that the user can correct the field that has the
      // focus.
      const bool pending = IsWindowEnabled(GetDlgItem(page, id::kRegister)) && c.mayChange;
      if (pending && !RegisterOrUpdate(page, c)) return PageResult(page, TRUE);
      return PageResult(page, FALSE);
    }
    case PSN_APPLY:
      if (c.initialising) return PageResult(page, PSNRET_NOERROR);
      // The list is saved before the page settings are applied; when saving fails, the sheet stays
      // open and the settings are not applied.
      if (!SaveCustomPapers(c.printer, c.driverName, c.customPapers)) {
        ShowMessage(c, page, kSaveFailed, kCaptionError, MB_OK | MB_ICONERROR);
        return PageResult(page, PSNRET_INVALID_NOCHANGEPAGE);
      }
      ApplyPageSettings(c, page);
      return PageResult(page, PSNRET_NOERROR);
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR CALLBACK CustomPaperPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kCustomPaper, kPageId, Open, OnCommand, OnNotify};
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
