// The Barcode page: the named bar-code definitions of the private part, each with a kind, a font
// and the parameters of its kind's panel; new ones are made in add mode and registered.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "barcode_definitions.h"
#include "barcode_panels.h"
#include "document_pages.h"
#include "property_pages.h"

namespace rz::ui::win32 {
namespace {

using driver::BarcodeRecord;

namespace id {
constexpr int kList = 72, kAddMode = 68, kName = 67, kKind = 70, kFont = 75, kRegister = 133,
              kDelete = 134, kDefaults = 11;
}  // namespace id

constexpr int kPageId = 4;
constexpr DWORD kEditingMode = 0x40;
constexpr uint32_t kAddModeFlag = 0x80;
constexpr UINT kCaptionError = 38, kCaptionConfirm = 56, kPrinterFont = 12, kFontTaken = 23,
               kDeleteQuestion = 1416, kNewFontTaken = 1479, kBadName = 1480;
// Limits both what can be typed and what KeepTypedName copies into a record.
constexpr int kNameCharacters = 31;

// The span looks straight into the DEVMODE, so a write through it changes the settings themselves
// and not a copy.
std::span<BarcodeRecord> Records(UiContext& c) { return c.devmode.priv.BarcodeFonts; }
uint32_t Capabilities(const UiContext& c) { return c.printerData.capabilities; }
bool Editing(const UiContext& c) { return (c.docMode & kEditingMode) != 0; }
bool AddMode(const UiContext& c) { return (c.devmode.priv.PrivateFlags & kAddModeFlag) != 0; }
int Usable(UiContext& c) { return CountUsable(Records(c), Capabilities(c)); }
bool Japanese(const UiContext& c) { return PRIMARYLANGID(c.uiLanguage) == LANG_JAPANESE; }

// The mode is a flag in the private part of the DEVMODE, so it goes wherever the settings go; Open
// drops it when editing is not allowed.
void SetAddMode(UiContext& c, bool on) {
  auto& flags = c.devmode.priv.PrivateFlags;
  flags = on ? flags | kAddModeFlag : flags & ~kAddModeFlag;
}

std::wstring Wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

// The record index of the list's selected entry, -1 for none.
int Selected(HWND page) {
  const LRESULT at = SendDlgItemMessageW(page, id::kList, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return -1;
  // A list position is not a record index, since ListOrder decides which records are listed and in
  // what order. The index therefore travels as item data.
  return static_cast<int>(SendDlgItemMessageW(page, id::kList, LB_GETITEMDATA, at, 0));
}

// An index that is not listed, such as -1, selects the first entry, and an empty list ends with no
// selection. LB_SETCURSEL sends no LBN_SELCHANGE, so OnListChosen is not entered again from here.
void SelectRecord(HWND page, int index) {
  const LRESULT count = SendDlgItemMessageW(page, id::kList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendDlgItemMessageW(page, id::kList, LB_GETITEMDATA, i, 0) == index) {
      SendDlgItemMessageW(page, id::kList, LB_SETCURSEL, i, 0);
      return;
    }
  }
  SendDlgItemMessageW(page, id::kList, LB_SETCURSEL, count > 0 ? 0 : -1, 0);
}

// The definition the controls show: the working record in add mode, else the selected one.
BarcodeRecord& Current(HWND page, UiContext& c) {
  // The result is a reference that handlers write through: outside add mode an edit lands in the
  // DEVMODE record at once, in add mode it stays in the working record until Register copies it.
  // The choice follows the list selection, so that must be right before the call.
  const int selected = Selected(page);
  if (AddMode(c) || selected < 0) return c.barcode.working;
  return Records(c)[static_cast<size_t>(selected)];
}

void FillList(HWND page, UiContext& c, int select) {
  SendDlgItemMessageW(page, id::kList, LB_RESETCONTENT, 0, 0);
  for (int index : ListOrder(Records(c), *c.driverData, Capabilities(c))) {
    const std::wstring name = Wide(RecordName(Records(c)[static_cast<size_t>(index)]));
    const LRESULT at = SendDlgItemMessageW(page, id::kList, LB_ADDSTRING, 0,
                                           reinterpret_cast<LPARAM>(name.c_str()));
    if (at >= 0) SendDlgItemMessageW(page, id::kList, LB_SETITEMDATA, at, index);
  }
  SelectRecord(page, select);
}

void FillKinds(HWND page, const UiContext& c) {
  SendDlgItemMessageW(page, id::kKind, CB_RESETCONTENT, 0, 0);
  for (const auto& item : c.driverData->Items(driver::feature::kBarcodes)) {
    // Kinds the printer's capabilities rule out are not offered; Show then leaves the box without
    // a selection for a record of such a kind.
    if (!KindUsable(item.Value(), Capabilities(c))) continue;
    AddComboItem(page, id::kKind, ResourceText(c, KindInfo(*c.driverData, item.Value()).nameId),
                 item.Value());
  }
}

int CALLBACK CollectTrueTypeFont(const LOGFONTW* font, const TEXTMETRICW*, DWORD type,
                                 LPARAM names) {
  // Returning 1 goes on with the enumeration, so fonts of other types are passed over without
  // ending it.
  if (!(type & TRUETYPE_FONTTYPE)) return 1;
  // A TrueType font's enumeration record carries its full name behind the logical font.
  const std::wstring full = reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName;
  auto& list = *reinterpret_cast<std::vector<std::wstring>*>(names);
  if (!full.empty() && std::find(list.begin(), list.end(), full) == list.end()) {
    list.push_back(full);
  }
  return 1;
}

void FillFonts(HWND page, const UiContext& c) {
  std::vector<std::wstring> names;
  HDC dc = GetDC(page);
  EnumFontsW(dc, nullptr, CollectTrueTypeFont, reinterpret_cast<LPARAM>(&names));
  ReleaseDC(page, dc);
  std::sort(names.begin(), names.end());
  SendDlgItemMessageW(page, id::kFont, CB_RESETCONTENT, 0, 0);
  // The printer font has to be item 0: ChosenFont reads that position as no font name, SelectFont
  // falls back to it, and IsInstalledFontName starts its search at 1.
  AddComboItem(page, id::kFont, ResourceText(c, kPrinterFont), 0);
  for (const auto& name : names) AddComboItem(page, id::kFont, name, 1);
}

// The chosen font as a definition stores it: the printer font is empty.
std::string ChosenFont(HWND page) {
  const LRESULT at = SendDlgItemMessageW(page, id::kFont, CB_GETCURSEL, 0, 0);
  // Covers both the printer font at 0 and CB_ERR, which is -1, when nothing is chosen.
  if (at <= 0) return {};
  wchar_t text[LF_FULLFACESIZE] = {};
  // CB_GETLBTEXT takes no buffer size, so the length is checked first. It does not count the
  // terminator: with a buffer of 64 characters, 63 is the longest name that fits.
  if (SendDlgItemMessageW(page, id::kFont, CB_GETLBTEXTLEN, at, 0) >= LF_FULLFACESIZE) return {};
  SendDlgItemMessageW(page, id::kFont, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
  char ansi[sizeof(BarcodeRecord::fontName)] = {};
  // The last byte is held back from the conversion and stays zero, so the text is terminated even
  // when the name does not fit.
  WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi - 1, nullptr, nullptr);
  return ansi;
}

void SelectFont(HWND page, const BarcodeRecord& r) {
  const std::string font = RecordFont(r);
  LRESULT at = 0;
  if (!font.empty()) {
    wchar_t wide[sizeof(BarcodeRecord::fontName) + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, font.c_str(), -1, wide, static_cast<int>(std::size(wide)));
    at = SendDlgItemMessageW(page, id::kFont, CB_FINDSTRINGEXACT, 0,
                             reinterpret_cast<LPARAM>(wide));
    // A stored font that this system lacks is shown as the printer font; the record itself keeps
    // its name.
    if (at == CB_ERR) at = 0;
  }
  SendDlgItemMessageW(page, id::kFont, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void StoreFont(BarcodeRecord& r, const std::string& font) {
  // Clearing the whole field first leaves no tail of a longer former name, and copying at most one
  // byte less than its size keeps it terminated.
  std::memset(r.fontName, 0, sizeof r.fontName);
  std::memcpy(r.fontName, font.data(), std::min(font.size(), sizeof r.fontName - 1));
}

bool IsInstalledFontName(HWND page, const std::u16string& name) {
  const LRESULT count = SendDlgItemMessageW(page, id::kFont, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 1; i < count; ++i) {
    wchar_t text[LF_FULLFACESIZE] = {};
    if (SendDlgItemMessageW(page, id::kFont, CB_GETLBTEXTLEN, i, 0) >= LF_FULLFACESIZE) continue;
    SendDlgItemMessageW(page, id::kFont, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    if (SameName(name, std::u16string(text, text + wcslen(text)))) return true;
  }
  return false;
}

std::u16string TypedName(HWND page) {
  const std::wstring text = ControlText(page, id::kName);
  return std::u16string(text.begin(), text.end());
}

bool NameListed(UiContext& c, const std::u16string& name) {
  for (const auto& r : Records(c)) {
    // Only definitions this printer can use block a name; one held by an unusable record may be
    // typed again.
    if (DefinitionUsable(r, Capabilities(c)) && SameName(RecordName(r), name)) return true;
  }
  return false;
}

// Serves twice, to enable the Register button and as the guard at the start of Register, so the
// two cannot disagree. The name may match neither a usable definition nor an installed font.
bool RegisterAllowed(HWND page, UiContext& c) {
  const std::u16string name = TypedName(page);
  return AddMode(c) && Editing(c) && Usable(c) < kBarcodeDefinitionLimit && !name.empty() &&
         !NameListed(c, name) && !IsInstalledFontName(page, name);
}

void UpdateEnabling(HWND page, UiContext& c) {
  const bool editing = Editing(c), any = Usable(c) > 0, add = AddMode(c);
  Enable(page, id::kList, any);
  Enable(page, id::kFont, editing || any);
  Enable(page, id::kDefaults, editing || any);
  Enable(page, id::kAddMode, editing && any);
  Enable(page, id::kName, editing);
  // Outside add mode the name is read-only, so a registered definition cannot be renamed here.
  SendDlgItemMessageW(page, id::kName, EM_SETREADONLY, add ? FALSE : TRUE, 0);
  Enable(page, id::kKind, editing);
  Enable(page, id::kRegister, RegisterAllowed(page, c));
  Enable(page, id::kDelete, editing && !add && any);
}

// The definition the controls stand for, shown in them.
void Show(HWND page, UiContext& c) {
  // Filling the controls raises notices such as EN_CHANGE, just as typing does, so the page is
  // marked as initialising meanwhile. The former value is put back instead of zero, so a call made
  // during initialisation does not end it early.
  const int wasInitialising = c.initialising;
  c.initialising = 1;
  const BarcodeRecord& r = Current(page, c);
  CheckDlgButton(page, id::kAddMode, AddMode(c) ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextW(page, id::kName, Wide(RecordName(r)).c_str());
  if (!SelectComboValue(page, id::kKind, r.kind)) {
    SendDlgItemMessageW(page, id::kKind, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
  SelectFont(page, r);
  // Remembers which record the panel belongs to; OnListChosen needs it once the list box has moved
  // on.
  c.barcode.shown = Selected(page);
  ShowBarcodePanel(page, c, r, Editing(c));
  UpdateEnabling(page, c);
  c.initialising = wasInitialising;
}

// The default definition of `kind`, as a new DEVMODE would hold it.
std::optional<BarcodeRecord> DefaultDefinition(const UiContext& c, int kind) {
  const driver::DriverDevMode defaults = DefaultDevMode(c);
  for (const auto& r : defaults.priv.BarcodeFonts) {
    // A negative kind accepts any, so the first named default is taken; otherwise the first named
    // one of that kind.
    if (r.name[0] != 0 && (kind < 0 || r.kind == kind)) return r;
  }
  return std::nullopt;
}

void Open(HWND page, UiContext& c) {
  c.barcode.panel = nullptr;
  c.barcode.thinModuleAsked = false;
  if (!Editing(c)) SetAddMode(c, false);
  SendDlgItemMessageW(page, id::kName, EM_LIMITTEXT, kNameCharacters, 0);
  FillKinds(page, c);
  FillFonts(page, c);
  FillList(page, c, -1);
  const int selected = Selected(page);
  if (selected >= 0) {
    // The working record starts as a copy of the selected definition, so it holds usable values
    // should add mode already be on.
    c.barcode.working = Records(c)[static_cast<size_t>(selected)];
  } else {
    // With nothing listed the controls still need a record to show: the first default definition,
    // or a zeroed one when there is none. If editing is allowed, add mode starts at once, as there
    // is nothing else to edit.
    c.barcode.working = DefaultDefinition(c, -1).value_or(BarcodeRecord{});
    if (Editing(c)) SetAddMode(c, true);
  }
  Show(page, c);
}

// Runs the panel check on the shown definition while definitions exist; false keeps the
// controls as they are.
bool CheckShown(HWND page, UiContext& c) {
  // Without any usable definition there is nothing to verify, and an unfinished new one does not
  // hold the user on the page.
  if (Usable(c) == 0) return true;
  return ReadBarcodePanel(c, Current(page, c));
}

void KeepTypedName(BarcodeRecord& r, const std::u16string& name) {
  std::memset(r.name, 0, sizeof r.name);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), kNameCharacters), r.name);
}

// The panel check runs on the definition shown before; a refusal keeps it selected.
void OnListChosen(HWND page, UiContext& c) {
  const int chosen = Selected(page);
  if (chosen < 0 || chosen == c.barcode.shown) return;
  // The list box has already moved to the new entry, while the panel still holds the values of the
  // old one. Since Current goes by the selection, it is moved back for the check. From record 2 to
  // record 5 the selection runs 5, 2, check, 5; a refusal leaves it at 2.
  SelectRecord(page, c.barcode.shown);
  if (!CheckShown(page, c)) return;
  SelectRecord(page, chosen);
  if (AddMode(c)) {
    // In add mode an entry serves as a template: its values replace the working record, but the
    // name typed so far is kept. It must be copied out before the record is overwritten.
    const std::u16string name = RecordName(c.barcode.working);
    c.barcode.working = Records(c)[static_cast<size_t>(chosen)];
    KeepTypedName(c.barcode.working, name);
  }
  Show(page, c);
}

void OnAddMode(HWND page, UiContext& c) {
  const bool on = IsDlgButtonChecked(page, id::kAddMode) == BST_CHECKED;
  if (on) {
    // The flag is not set yet, so with an entry selected this checks that definition. A refusal
    // unticks the box again, which keeps it in step with the flag.
    if (!ReadBarcodePanel(c, Current(page, c))) {
      CheckDlgButton(page, id::kAddMode, BST_UNCHECKED);
      return;
    }
    // The copy brings the name along, and NameListed finds it among the usable definitions, so
    // Register stays disabled until another name is typed.
    c.barcode.working = Current(page, c);
  }
  SetAddMode(c, on);
  Show(page, c);
}

void OnKind(HWND page, UiContext& c) {
  BarcodeRecord& r = Current(page, c);
  const int kind = ComboValue(page, id::kKind, r.kind);
  if (kind == r.kind) return;
  const auto defaults = DefaultDefinition(c, kind);
  r.kind = static_cast<int16_t>(kind);
  // One copy covers params and reserved together, so reserved must directly follow params in the
  // record. Name and font are left alone; without a default of this kind the former parameters
  // stay.
  if (defaults) std::memcpy(r.params, defaults->params, sizeof r.params + sizeof r.reserved);
  Show(page, c);
}

void OnFont(HWND page, UiContext& c) {
  BarcodeRecord& r = Current(page, c);
  const std::string font = ChosenFont(page);
  // In add mode the font goes into the working record unchecked, and Register makes this test
  // later. A refusal here puts the box back to the font the record still holds.
  if (!AddMode(c) && FontTaken(Records(c), Capabilities(c), Selected(page), font)) {
    ShowMessage(c, page, kFontTaken, kCaptionError, MB_OK | MB_ICONERROR);
    SelectFont(page, r);
    return;
  }
  StoreFont(r, font);
}

void Register(HWND page, UiContext& c) {
  if (!RegisterAllowed(page, c)) return;
  BarcodeRecord& r = c.barcode.working;
  const std::u16string name = TypedName(page);
  if (!NameAllowed(name, Japanese(c))) {
    ShowMessage(c, page, kBadName, kCaptionError, MB_OK | MB_ICONERROR);
    Focus(page, id::kName);
    return;
  }
  // The new definition has no place in the table yet, so -1 is passed where OnFont passes the
  // selected record.
  if (FontTaken(Records(c), Capabilities(c), -1, RecordFont(r))) {
    ShowMessage(c, page, kNewFontTaken, kCaptionError, MB_OK | MB_ICONERROR);
    Focus(page, id::kFont);
    return;
  }
  if (!ReadBarcodePanel(c, r)) return;
  const int slot = SlotForNewDefinition(Records(c), Capabilities(c));
  if (slot < 0) return;
  KeepTypedName(r, name);
  Records(c)[static_cast<size_t>(slot)] = r;
  // Once the table is full RegisterAllowed would refuse any further name, so add mode ends and the
  // new definition is shown as the selected one.
  if (Usable(c) >= kBarcodeDefinitionLimit) SetAddMode(c, false);
  FillList(page, c, slot);
  Show(page, c);
  NotifyChanged(page);
}

void Delete(HWND page, UiContext& c) {
  const int selected = Selected(page);
  if (selected < 0 || AddMode(c)) return;
  BarcodeRecord& r = Records(c)[static_cast<size_t>(selected)];
  const std::wstring question = FillMarks(ResourceText(c, kDeleteQuestion), {Wide(RecordName(r))});
  if (ShowText(c, page, question, kCaptionConfirm, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The record is zeroed in place and the others do not move up, so their indexes remain valid.
  // The reference r must not be read for its name after this.
  std::memset(&r, 0, sizeof r);
  FillList(page, c, -1);
  // Deleting the last usable definition goes over to add mode, the same state Open chooses for an
  // empty list.
  if (Usable(c) == 0) SetAddMode(c, true);
  Show(page, c);
  NotifyChanged(page);
}

void Defaults(HWND page, UiContext& c) {
  BarcodeRecord& r = Current(page, c);
  const auto defaults = DefaultDefinition(c, r.kind);
  if (!defaults) return;
  // Taken as a copy, because the next assignment replaces the whole record. Only the name
  // survives; the font returns to the default along with the parameters.
  const std::u16string name = RecordName(r);
  r = *defaults;
  KeepTypedName(r, name);
  Show(page, c);
}

void OnName(HWND page, UiContext& c) {
  if (!AddMode(c)) return;
  // Keeping the working record in step with each keystroke lets Show redraw the page without
  // losing the typed name, and Register is enabled or disabled as the text changes.
  KeepTypedName(c.barcode.working, TypedName(page));
  UpdateEnabling(page, c);
}

// What each control's notice does, and whether it changes the settings.
struct CommandEntry {
  int control, code;
  void (*act)(HWND page, UiContext& c);
  bool changes;
};
// Register and Delete are marked false because they call NotifyChanged themselves, and only after
// they have succeeded; a refused name or a declined question reports no change.
constexpr CommandEntry kCommands[] = {
    {id::kList, LBN_SELCHANGE, OnListChosen, false}, {id::kAddMode, BN_CLICKED, OnAddMode, true},
    {id::kName, EN_CHANGE, OnName, false},           {id::kKind, CBN_SELCHANGE, OnKind, true},
    {id::kFont, CBN_SELCHANGE, OnFont, true},        {id::kRegister, BN_CLICKED, Register, false},
    {id::kDelete, BN_CLICKED, Delete, false},        {id::kDefaults, BN_CLICKED, Defaults, true},
};

void OnCommand(HWND page, UiContext& c, int control, int code) {
  for (const auto& entry : kCommands) {
    // Control and notice code must both match, so notices without an entry here are ignored.
    if (entry.control != control || entry.code != code) continue;
    entry.act(page, c);
    if (entry.changes) NotifyChanged(page);
    return;
  }
}

}  // namespace

INT_PTR CALLBACK BarcodePageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  static constexpr PageHandlers kHandlers{page::kBarcode, kPageId, Open, OnCommand,
                                          NotifyReading<CheckShown>};
  return RunPage(kHandlers, page, message, wParam, lParam);
}

}  // namespace rz::ui::win32
