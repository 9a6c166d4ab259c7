// The Paper page: paper, output size, orientation, copies, sources, print position and the
// preview; it opens the paper-cut and version dialogs and sends the paper's layout.
#include <algorithm>
#include <cwchar>

#include "document_pages.h"
#include "length_units.h"
#include "paper_choices.h"
#include "paper_dialogs.h"
#include "paper_lookup.h"
#include "paper_setting_job.h"
#include "paper_send_question.h"
#include "property_pages.h"

#include <commctrl.h>

namespace rz::ui::win32 {
namespace {

namespace id {
// Control ids of the page's dialog. Handlers and Fill address controls by these numbers, so a
// change here must match the dialog template.
constexpr int kPaper = 16, kOutputSize = 20, kPortrait = 18, kLandscape = 19, kCopies = 21,
              kCopiesSpin = 23, kCollate = 1025, kSource = 25, kFeature12 = 30, kMedia = 27,
              kFeature45 = 22, kUpsideDown = 1107, kAdjustX = 1206, kAdjustXSpin = 1207,
              kAdjustY = 1210, kAdjustYSpin = 1211, kWidth = 102, kLength = 103, kLeft = 114,
              kRight = 116, kMillimetres = 115, kInches = 117, kPaperCut = 1200, kVersion = 28,
              kSend = 1516, kPreview = 1351, kDefaults = 11;
constexpr int kUnitLabels[] = {104, 105, 106, 107};
// The order width, length, left, right is relied on by ChangeUnit, which saves four values by
// index and writes them back by the same index.
constexpr int kUserFields[] = {kWidth, kLength, kLeft, kRight};
}  // namespace id

constexpr int kPageId = 1;
// Bits of the printer record's capabilities: the first is needed for the Send button, the second
// goes into the choice of preview bitmap.
constexpr uint32_t kTransferToPrinter = 0x80000, kPositionAdjustment = 0x800000;
// Tested against docMode, which the document sheet copies from fMode in the caller's header.
constexpr DWORD kEditingMode = 0x40;
constexpr UINT kCaptionError = 38, kCaptionConfirm = 56, kOwnSize = 1608, kOutOfRange = 33,
               kMarginsTooWide = 32, kAskReduce = 12023, kNeedsOutputSize = 12024,
               kOtherKind = 12025, kNothingFits = 12026;
constexpr uint16_t kPaperKindsFeature = 35;

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

// Builds the list afresh on each call from the driver data, the custom papers and the private
// settings. Callers keep it in a local variable because FindChoice hands out pointers to its
// entries.
std::vector<PaperChoice> Choices(const UiContext& c) {
  return PaperChoices(*c.driverData, c.customPapers, c.devmode.priv);
}

std::wstring UnitText(const UiContext& c) { return ResourceText(c, c.unit == Unit::Inches ? 31 : 30); }

// A custom paper's entry carries its size in the current unit, so the lists must be filled again
// whenever the unit changes.
std::wstring ChoiceText(const UiContext& c, const PaperChoice& p) {
  if (!p.custom) return Wide(p.name);
  return Wide(p.name) + L" (" + Wide(FormatLength(p.width, c.unit)) + L" x " +
         Wide(FormatLength(p.length, c.unit)) + L" " + UnitText(c) + L")";
}

// dmPaperWidth and dmPaperLength of a paper: its printable size, the whole user paper.
PrintableSize DevModeSize(const PaperChoice& p) {
  return p.id == driver::kUserPaperId ? PrintableSize{p.width, p.length} : p.printable;
}

void SetLength(HWND page, int control, int64_t tenths, Unit unit) {
  SetDlgItemTextW(page, control, Wide(FormatLength(tenths, unit)).c_str());
}

// Empty when the text does not parse. Each caller picks its own answer: ReadUserPaper refuses,
// ReadAdjust keeps the previous value, ChangeUnit and Step take 0.
std::optional<int64_t> Length(HWND page, int control, Unit unit) {
  const std::wstring text = ControlText(page, control);
  return ParseLength(std::u16string(text.begin(), text.end()), unit);
}

// The chosen paper's width, length and side margins; editable for the user paper only.
void ShowPaperFields(HWND page, const UiContext& c, const PaperChoice& p) {
  // Margins come from the private settings for the user paper, else from the custom papers, else
  // from the data file. They stay 0 when the id is in none of these.
  int32_t left = 0, right = 0;
  if (p.id == driver::kUserPaperId) {
    left = c.devmode.priv.UserPaperMarginLeft;
    right = c.devmode.priv.UserPaperMarginRight;
  } else if (const auto* custom = driver::FindCustomPaper(c.customPapers, p.id)) {
    left = custom->MarginLeft;
    right = custom->MarginRight;
  } else if (const auto* item = driver::FindDataFilePaper(*c.driverData, p.id)) {
    left = item->I32(driver::paper::kLeft);
    right = item->I32(driver::paper::kRight);
  }
  SetLength(page, id::kWidth, p.width, c.unit);
  SetLength(page, id::kLength, p.length, c.unit);
  SetLength(page, id::kLeft, left, c.unit);
  SetLength(page, id::kRight, right, c.unit);
  const bool user = p.id == driver::kUserPaperId;
  for (int control : id::kUserFields) {
    SendDlgItemMessageW(page, control, EM_SETREADONLY, user ? FALSE : TRUE, 0);
  }
  for (int label : id::kUnitLabels) SetDlgItemTextW(page, label, UnitText(c).c_str());
}

// Each entry carries the paper's id, so the selection follows dmPaperSize and not a list position.
void FillPapers(HWND page, const UiContext& c, const std::vector<PaperChoice>& choices) {
  SendDlgItemMessageW(page, id::kPaper, CB_RESETCONTENT, 0, 0);
  for (const auto& p : choices) AddComboItem(page, id::kPaper, ChoiceText(c, p), p.id);
  SelectComboValue(page, id::kPaper, c.devmode.pub.dmPaperSize);
}

// The list depends on dmPaperSize, paperKindOnPage and MaxPaperwidth, so these must be up to date
// before the call. It may also change the settings, not just the control; see the reset at the
// end.
void FillOutputSizes(HWND page, UiContext& c, const std::vector<PaperChoice>& choices) {
  SendDlgItemMessageW(page, id::kOutputSize, CB_RESETCONTENT, 0, 0);
  const PaperChoice* chosen = FindChoice(choices, c.devmode.pub.dmPaperSize);
  const PrintableSize from = chosen ? DevModeSize(*chosen) : PrintableSize{};
  auto& p = c.devmode.priv;
  for (const auto& o : OutputSizeChoices(choices, from, c.paperKindOnPage, p.MaxPaperwidth)) {
    const PaperChoice* paper = FindChoice(choices, o.id);
    AddComboItem(page, id::kOutputSize, paper ? ChoiceText(c, *paper) : ResourceText(c, kOwnSize),
                 o.id);
  }
  // A stored output size that the new list does not offer is dropped to 0, the paper's own size,
  // so that the context and the combo agree.
  if (!SelectComboValue(page, id::kOutputSize, p.output_size)) {
    p.output_size = 0;
    SelectComboValue(page, id::kOutputSize, 0);
  }
}

// The feature can be chosen only for paper kind 0 without an output size. Otherwise the combo is
// forced to 0; the context follows when Read or the paper-cut command takes the combo's value.
void UpdateFeature45(HWND page, const UiContext& c) {
  const bool free = c.paperKindOnPage == 0 && c.devmode.priv.output_size == 0;
  if (!free) SelectComboValue(page, id::kFeature45, 0);
  Enable(page, id::kFeature45, free);
}

// A single copy has nothing to collate, so the box is disabled at 1. Its check mark stays as it
// was.
void UpdateCollate(HWND page) {
  Enable(page, id::kCollate, ReadNumber(page, id::kCopies, 1, 999, 1) != 1);
}

// Position adjustments are shown in millimetres whatever unit the page uses. ReadAdjust and Step
// parse them the same way, which is why ChangeUnit leaves these two fields alone.
void SetAdjust(HWND page, int control, int32_t tenths) {
  SetDlgItemTextW(page, control, Wide(FormatLength(tenths, Unit::Millimetres)).c_str());
}

void FillMedia(HWND page, const UiContext& c) {
  SendDlgItemMessageW(page, id::kMedia, CB_RESETCONTENT, 0, 0);
  for (const auto& item : c.driverData->Items(driver::feature::kMedia13)) {
    AddComboItem(page, id::kMedia, Wide(item.Name()), item.I16(16));
  }
  // When the stored media type is not in the list, the first entry is selected. The context keeps
  // the old value until Read takes the combo's.
  if (!SelectComboValue(page, id::kMedia, static_cast<int>(c.devmode.pub.dmMediaType))) {
    SendDlgItemMessageW(page, id::kMedia, CB_SETCURSEL, 0, 0);
  }
}

// Carries the context into the controls, for Open and Defaults. The order matters: the paper kind
// is set before the output sizes are filtered by it, and UpdateFeature45 runs after both the
// output size is settled and its own combo is filled. UpdateCollate needs the copies field filled.
void Fill(HWND page, UiContext& c) {
  const auto& pub = c.devmode.pub;
  const auto& priv = c.devmode.priv;
  const auto choices = Choices(c);
  const PaperChoice* chosen = FindChoice(choices, pub.dmPaperSize);
  // If the stored paper is no longer among the choices, the kind saved by an earlier Read stands
  // in for it.
  c.paperKindOnPage = chosen ? chosen->kind : priv.PaperKind;
  FillPapers(page, c, choices);
  if (chosen) ShowPaperFields(page, c, *chosen);
  CheckRadioButton(page, id::kMillimetres, id::kInches,
                   c.unit == Unit::Inches ? id::kInches : id::kMillimetres);
  FillOutputSizes(page, c, choices);
  CheckRadioButton(page, id::kPortrait, id::kLandscape,
                   pub.dmOrientation == 2 ? id::kLandscape : id::kPortrait);
  SetUpNumber(page, id::kCopies, id::kCopiesSpin, 1, 999, 1, pub.dmCopies);
  CheckDlgButton(page, id::kCollate, pub.dmCollate == 1 ? BST_CHECKED : BST_UNCHECKED);
  UpdateCollate(page);
  FillFeature(page, id::kSource, c, driver::feature::kSource, pub.dmDefaultSource);
  FillFeature(page, id::kFeature12, c, driver::feature::kMedia12, priv.Feature12Choice);
  FillMedia(page, c);
  FillFeature(page, id::kFeature45, c, driver::feature::kFeature45, priv.Feature45Choice);
  UpdateFeature45(page, c);
  CheckDlgButton(page, id::kUpsideDown,
                 (priv.OptionFlags & driver::options::kRotate180) ? BST_CHECKED : BST_UNCHECKED);
  SetAdjust(page, id::kAdjustX, priv.PrnPosAdjustX);
  SetAdjust(page, id::kAdjustY, priv.PrnPosAdjustY);
  // Sending needs both the mode bit from the caller and the capability bit of the printer.
  Enable(page, id::kSend, (c.docMode & kEditingMode) &&
                              (c.printerData.capabilities & kTransferToPrinter));
  InvalidateRect(GetDlgItem(page, id::kPreview), nullptr, TRUE);
}

void Open(HWND page, UiContext& c) { Fill(page, c); }

// The user paper's fields into the private part; false after a refusal was shown.
bool ReadUserPaper(HWND page, UiContext& c) {
  auto& priv = c.devmode.priv;
  struct Field {
    int control;
    int64_t low, high;
  };
  // The driver data may give limits for width and length, at offsets 16 and 18 of its items.
  // Without an item the range is 1 to INT16_MAX, the most the 16-bit members can hold.
  const auto* widths = c.driverData->First(driver::feature::kUserWidth);
  const auto* lengths = c.driverData->First(driver::feature::kUserLength);
  const Field fields[] = {
      {id::kWidth, widths ? widths->I16(16) : 1, widths ? widths->I16(18) : INT16_MAX},
      {id::kLength, lengths ? lengths->I16(16) : 1, lengths ? lengths->I16(18) : INT16_MAX},
      {id::kLeft, 0, INT16_MAX},
      {id::kRight, 0, INT16_MAX}};
  int64_t values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto value = Length(page, fields[i].control, c.unit);
    // The first field that does not parse or is out of range ends the reading, with the focus put
    // on it for correction.
    if (!value || *value < fields[i].low || *value > fields[i].high) {
      ShowMessage(c, page, kOutOfRange, kCaptionError, MB_OK | MB_ICONERROR);
      Focus(page, fields[i].control);
      return false;
    }
    values[i] = *value;
  }
  // Some width must remain between the margins. With a width of 1000, margins of 500 and 500 add
  // up to 1000 and are refused, while 500 and 499 pass.
  if (values[2] + values[3] >= values[0]) {
    ShowMessage(c, page, kMarginsTooWide, kCaptionError, MB_OK | MB_ICONERROR);
    Focus(page, id::kLeft);
    return false;
  }
  // Stored only after all four fields have passed, so a refusal leaves the settings unchanged. The
  // public size repeats the whole user paper, as DevModeSize does.
  priv.UserPaperWidth = static_cast<int16_t>(values[0]);
  priv.UserPaperLength = static_cast<int16_t>(values[1]);
  priv.UserPaperMarginLeft = static_cast<int32_t>(values[2]);
  priv.UserPaperMarginRight = static_cast<int32_t>(values[3]);
  c.devmode.pub.dmPaperWidth = priv.UserPaperWidth;
  c.devmode.pub.dmPaperLength = priv.UserPaperLength;
  return true;
}

// Unreadable text keeps the previous value; other values are pulled into -limit to limit. With a
// limit of 2100, 3000 becomes 2100 and -2500 becomes -2100. The limit must not be negative, since
// std::clamp needs its low bound at or below its high one.
int32_t ReadAdjust(HWND page, int control, int32_t limit, int32_t previous) {
  const auto value = Length(page, control, Unit::Millimetres);
  if (!value) return previous;
  return static_cast<int32_t>(std::clamp<int64_t>(*value, -limit, limit));
}

// Carries the controls into the DEVMODE; OnNotify hands it to DocumentNotify. Paper and output
// size are not read here because their handlers store them as soon as they are chosen. The user
// paper comes first: it is the one step that can refuse, and its size sets the limits for the
// adjustments below.
bool Read(HWND page, UiContext& c) {
  auto& pub = c.devmode.pub;
  auto& priv = c.devmode.priv;
  if (pub.dmPaperSize == driver::kUserPaperId && !ReadUserPaper(page, c)) return false;
  pub.dmOrientation = IsDlgButtonChecked(page, id::kLandscape) == BST_CHECKED ? 2 : 1;
  pub.dmCopies = static_cast<int16_t>(ReadNumber(page, id::kCopies, 1, 999, 1));
  // Writes the number back so that the field shows the value that was stored, even if the typed
  // text differed.
  SetDlgItemInt(page, id::kCopies, static_cast<UINT>(pub.dmCopies), FALSE);
  pub.dmCollate = IsDlgButtonChecked(page, id::kCollate) == BST_CHECKED ? 1 : 0;
  pub.dmDefaultSource = static_cast<int16_t>(ComboValue(page, id::kSource, pub.dmDefaultSource));
  priv.Feature12Choice = static_cast<int16_t>(ComboValue(page, id::kFeature12, priv.Feature12Choice));
  pub.dmMediaType = static_cast<uint32_t>(ComboValue(page, id::kMedia, static_cast<int>(pub.dmMediaType)));
  // dmFields tells readers of a DEVMODE which public members hold a value, so the members set here
  // need their bits.
  pub.dmFields |= driver::fields::kOrientation | driver::fields::kCopies |
                  driver::fields::kCollate | driver::fields::kDefaultSource | 0x2000000;
  // A disabled combo was already forced to 0 by UpdateFeature45, so 0 is what gets stored in that
  // case.
  priv.Feature45Choice = static_cast<int16_t>(ComboValue(page, id::kFeature45, 0));
  // Only the rotation bit is changed; the other option flags keep their values.
  priv.OptionFlags = IsDlgButtonChecked(page, id::kUpsideDown) == BST_CHECKED
                         ? priv.OptionFlags | driver::options::kRotate180
                         : priv.OptionFlags & ~driver::options::kRotate180;
  priv.PrnPosAdjustX = ReadAdjust(page, id::kAdjustX, pub.dmPaperWidth, priv.PrnPosAdjustX);
  priv.PrnPosAdjustY = ReadAdjust(page, id::kAdjustY, pub.dmPaperLength, priv.PrnPosAdjustY);
  pub.dmFields |= driver::fields::kPaperSize | driver::fields::kFormName;
  // Kept so that Fill still knows the kind if the paper later disappears from the choices.
  priv.PaperKind = static_cast<int16_t>(c.paperKindOnPage);
  return true;
}

// Makes a paper the current one. Id, form name and size change together so that the DEVMODE
// describes one paper. They and the kind must be set before the refills, because FillOutputSizes
// looks up dmPaperSize and both it and UpdateFeature45 use the kind.
void TakePaper(HWND page, UiContext& c, const std::vector<PaperChoice>& choices,
               const PaperChoice& p) {
  auto& pub = c.devmode.pub;
  pub.dmPaperSize = static_cast<int16_t>(p.id);
  driver::SetFieldText(pub.dmFormName, 32, p.name);
  const PrintableSize size = DevModeSize(p);
  pub.dmPaperWidth = static_cast<int16_t>(size.width);
  pub.dmPaperLength = static_cast<int16_t>(size.length);
  c.paperKindOnPage = p.kind;
  ShowPaperFields(page, c, p);
  FillOutputSizes(page, c, choices);
  UpdateFeature45(page, c);
}

// The combo already shows the new entry when the notification arrives, while dmPaperSize still
// holds the old one. A refusal therefore has to select the old paper again; TakePaper runs only
// once the questions are answered with OK.
void OnPaperChosen(HWND page, UiContext& c) {
  const auto choices = Choices(c);
  const PaperChoice* p = FindChoice(choices, ComboValue(page, id::kPaper));
  auto& priv = c.devmode.priv;
  const auto restore = [&] { SelectComboValue(page, id::kPaper, c.devmode.pub.dmPaperSize); };
  if (!p) return restore();
  // An output size goes with the kind of paper it was chosen for, so moving to another kind drops
  // it, after a confirmation.
  if (p->kind != c.paperKindOnPage && priv.output_size != 0) {
    if (ShowMessage(c, page, kOtherKind, kCaptionConfirm, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      return restore();
    }
    priv.output_size = 0;
  }
  // Without an output size the paper itself must fit the printer. With MaxPaperwidth at 1000, a
  // printable width of 1000 passes and 1200 leads to the offer to reduce onto the widest paper of
  // the same kind that fits.
  if (priv.output_size == 0 && p->printable.width > priv.MaxPaperwidth) {
    const auto widest = WidestPaperWithin(choices, p->kind, priv.MaxPaperwidth);
    if (!widest) {
      ShowMessage(c, page, kNothingFits, kCaptionError, MB_OK | MB_ICONERROR);
      return restore();
    }
    const std::wstring text =
        FillMarks(ResourceText(c, kAskReduce), {ChoiceText(c, *FindChoice(choices, *widest))});
    if (ShowText(c, page, text, kCaptionConfirm, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
      return restore();
    }
    // Set before TakePaper, whose refill of the output sizes then selects it.
    priv.output_size = static_cast<int16_t>(*widest);
  }
  TakePaper(page, c, choices, *p);
}

// Value 0 means printing at the paper's own size. That is refused while the paper's printable
// width exceeds MaxPaperwidth, and the combo goes back to the stored output size.
void OnOutputSizeChosen(HWND page, UiContext& c) {
  const auto choices = Choices(c);
  const PaperChoice* chosen = FindChoice(choices, c.devmode.pub.dmPaperSize);
  const int value = ComboValue(page, id::kOutputSize);
  if (value == 0 && chosen && chosen->printable.width > c.devmode.priv.MaxPaperwidth) {
    ShowMessage(c, page, kNeedsOutputSize, kCaptionError, MB_OK | MB_ICONERROR);
    SelectComboValue(page, id::kOutputSize, c.devmode.priv.output_size);
    return;
  }
  c.devmode.priv.output_size = static_cast<int16_t>(value);
  // Choosing or clearing an output size can lock or free this combo.
  UpdateFeature45(page, c);
}

// The fields must be parsed in the old unit before c.unit changes. The text for 254 mm gives 2540
// tenths and comes back as 10 inches; parsed after the change it would count as 254 inches. Text
// that does not parse becomes 0.
void ChangeUnit(HWND page, UiContext& c, Unit unit) {
  if (unit == c.unit) return;
  int64_t values[4] = {};
  for (int i = 0; i < 4; ++i) values[i] = Length(page, id::kUserFields[i], c.unit).value_or(0);
  c.unit = unit;
  const auto choices = Choices(c);
  // Both lists show custom papers with their sizes, so their texts need the new unit as well.
  FillPapers(page, c, choices);
  FillOutputSizes(page, c, choices);
  for (int i = 0; i < 4; ++i) SetLength(page, id::kUserFields[i], values[i], unit);
  for (int label : id::kUnitLabels) SetDlgItemTextW(page, label, UnitText(c).c_str());
}

// The record of the paper the page prints on: the output size when set, else the paper.
std::optional<driver::CustomPaper> JobPaper(const UiContext& c) {
  // Custom papers are searched before the data file, the same order as in ShowPaperFields. An id
  // found in neither gives nullopt, and Send then does nothing.
  const int id = c.devmode.priv.output_size ? c.devmode.priv.output_size : c.devmode.pub.dmPaperSize;
  if (const auto* custom = driver::FindCustomPaper(c.customPapers, id)) return *custom;
  if (const auto* item = driver::FindDataFilePaper(*c.driverData, id)) {
    return PaperRecordFromDataFile(*item);
  }
  return std::nullopt;
}

void Send(HWND page, UiContext& c) {
  if (const auto paper = JobPaper(c)) AskAndSendPaperLayout(c, page, *paper);
}

// Resets just the members listed here; what other pages edit, and the stored user paper, stay. Of
// OptionFlags only the rotation bit is taken from the defaults.
void Defaults(HWND page, UiContext& c) {
  const driver::DriverDevMode defaults = DefaultDevMode(c);
  auto& pub = c.devmode.pub;
  auto& priv = c.devmode.priv;
  using Pub = driver::PublicDevMode;
  using Priv = driver::PrivateDevMode;
  CopyMembers(pub, defaults.pub, &Pub::dmPaperSize, &Pub::dmFormName, &Pub::dmPaperWidth,
              &Pub::dmPaperLength, &Pub::dmOrientation, &Pub::dmCopies, &Pub::dmCollate,
              &Pub::dmDefaultSource, &Pub::dmMediaType);
  CopyMembers(priv, defaults.priv, &Priv::Feature12Choice, &Priv::Feature45Choice,
              &Priv::output_size, &Priv::PrnPosAdjustX, &Priv::PrnPosAdjustY);
  priv.OptionFlags = (priv.OptionFlags & ~driver::options::kRotate180) |
                     (defaults.priv.OptionFlags & driver::options::kRotate180);
  // Filling the edit fields raises change notifications; the flag marks the context as being
  // filled while they arrive.
  c.initialising = 1;
  Fill(page, c);
  c.initialising = 0;
}

// One step is 5 tenths, half a millimetre. From 10 tenths a delta of 1 gives 15, shown as 1.5 mm.
// Unreadable text counts as 0, and the result stays within the limit on both sides.
void Step(HWND page, int control, int delta, int32_t limit) {
  const int64_t value = Length(page, control, Unit::Millimetres).value_or(0) + delta * 5;
  SetAdjust(page, control, static_cast<int32_t>(std::clamp<int64_t>(value, -limit, limit)));
}

// A case that breaks goes on to redraw the preview and mark the page as changed; one that returns
// does neither. Unit, version and send return because they alter no setting.
void OnCommand(HWND page, UiContext& c, int control, int code) {
  switch (control) {
    case id::kPaper:
      if (code != CBN_SELCHANGE) return;
      OnPaperChosen(page, c);
      break;
    case id::kOutputSize:
      if (code != CBN_SELCHANGE) return;
      OnOutputSizeChosen(page, c);
      break;
    case id::kCopies:
      if (code != EN_CHANGE) return;
      UpdateCollate(page);
      break;
    case id::kMillimetres:
    case id::kInches:
      if (code != BN_CLICKED) return;
      ChangeUnit(page, c, control == id::kInches ? Unit::Inches : Unit::Millimetres);
      return;
    case id::kPaperCut:
      if (code != BN_CLICKED) return;
      // The dialog gets its values from the context, and Read has not run yet, so the combo's
      // current choice is stored first. Cancelling the dialog leaves the page unmarked.
      c.devmode.priv.Feature45Choice = static_cast<int16_t>(ComboValue(page, id::kFeature45, 0));
      if (!ShowPaperCutDialog(c, page)) return;
      break;
    case id::kVersion:
      if (code == BN_CLICKED) ShowVersionDialog(c, page);
      return;
    case id::kSend:
      if (code == BN_CLICKED) Send(page, c);
      return;
    case id::kDefaults:
      if (code != BN_CLICKED) return;
      Defaults(page, c);
      break;
    default:
      if (code != BN_CLICKED && code != CBN_SELCHANGE && code != EN_CHANGE) return;
      break;
  }
  InvalidateRect(GetDlgItem(page, id::kPreview), nullptr, TRUE);
  NotifyChanged(page);
}

// Orientation, rotation and the feature 45 choice are taken from the controls, which run ahead of
// the DEVMODE until Read. Output size and paper kind come from the context, which their handlers
// keep current.
void DrawPreview(const UiContext& c, HWND page, const DRAWITEMSTRUCT& item) {
  const RECT area = item.rcItem;
  FillRect(item.hDC, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PreviewState state;
  state.landscape = IsDlgButtonChecked(page, id::kLandscape) == BST_CHECKED;
  state.upsideDown = IsDlgButtonChecked(page, id::kUpsideDown) == BST_CHECKED;
  state.feature45 = ComboValue(page, id::kFeature45, 0);
  state.outputSize = c.devmode.priv.output_size != 0;
  state.positionAdjustment = (c.printerData.capabilities & kPositionAdjustment) != 0;
  if (HBITMAP bitmap = LoadBitmapW(c.resources, MAKEINTRESOURCEW(PreviewBitmap(state)))) {
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Centres the bitmap: in an area 200 wide, a bitmap of 120 starts 40 from the left edge.
    BitBlt(item.hDC, area.left + (area.right - area.left - info.bmWidth) / 2,
           area.top + (area.bottom - area.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
           memory, 0, 0, SRCCOPY);
    // The bitmap must be selected out of the memory DC before it is deleted, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
  }
  SetBkMode(item.hDC, TRANSPARENT);
  RECT text = area;
  InflateRect(&text, -2, -2);
  for (const auto& kind : c.driverData->Items(kPaperKindsFeature)) {
    if (kind.Value() != c.paperKindOnPage) continue;
    const std::wstring name = Wide(kind.Name());
    DrawTextW(item.hDC, name.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
  if (c.devmode.priv.output_size != 0) {
    const auto choices = Choices(c);
    const PaperChoice* from = FindChoice(choices, c.devmode.pub.dmPaperSize);
    const PaperChoice* to = FindChoice(choices, c.devmode.priv.output_size);
    if (from && to) {
      // Sixteen characters hold any int: at most 11 for the number, then the percent sign and the
      // terminator.
      wchar_t percent[16];
      // The percentage compares the size stored for the chosen paper with the printable size of
      // the output paper, and is drawn only when both are found.
      swprintf(percent, 16, L"%d%%", Reduction(DevModeSize(*from), to->printable));
      DrawTextW(item.hDC, percent, -1, &text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    }
  }
}

INT_PTR OnNotify(HWND page, UiContext& c, const NMHDR& header) {
  if (header.code == static_cast<UINT>(PSN_SETACTIVE)) {
    UpdateCollate(page);
    return FALSE;
  }
  if (header.code == static_cast<UINT>(UDN_DELTAPOS) &&
      (header.idFrom == id::kAdjustXSpin || header.idFrom == id::kAdjustYSpin)) {
    // The sign is turned round, so an iDelta of -1 raises the value by one step. The horizontal
    // value is limited by the paper's width, the vertical one by its length.
    const auto& change = reinterpret_cast<const NMUPDOWN&>(header);
    const bool x = header.idFrom == id::kAdjustXSpin;
    Step(page, x ? id::kAdjustX : id::kAdjustY, -change.iDelta,
         x ? c.devmode.pub.dmPaperWidth : c.devmode.pub.dmPaperLength);
    NotifyChanged(page);
    // TRUE keeps the spin control from moving its own position; the number lives in the edit field
    // alone.
    return PageResult(page, TRUE);
  }
  return DocumentNotify(page, c, header, Read);
}

}  // namespace

// The preview is drawn here because it needs the page's context; other messages go to RunPage.
// Without a context nothing is painted, but the message still counts as handled.
INT_PTR CALLBACK PaperPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kPaper, kPageId, Open, OnCommand, OnNotify};
  if (message == WM_DRAWITEM && wParam == static_cast<WPARAM>(id::kPreview)) {
    if (const UiContext* c = PageContext(page)) {
      DrawPreview(*c, page, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    }
    return TRUE;
  }
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
