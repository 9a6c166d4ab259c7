/*
 * Builds the child dialog that holds a barcode record's detail settings, fills it from the record
 * and reads it back. ShowBarcodePanel picks a template by the record's kind, makes or reuses the
 * panel, fills it and sets which controls are enabled. ReadBarcodePanel later takes the lists and
 * check boxes first, then the typed numbers and the postal code, which can be refused. The
 * UiContext carries the panel handle, template and kind between the two calls, and its
 * initialising flag keeps PanelProc from reporting the fill as an edit. A read without a panel, or
 * for another kind, succeeds and leaves the record alone.
 */
#include "barcode_panels.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "barcode_definitions.h"
#include "document_pages.h"
#include "page_help.h"

#include <commctrl.h>

namespace rz::ui::win32 {
namespace {

using driver::BarcodeRecord;

namespace id {
constexpr int kFrame = 76, kDirection = 1402, kModuleWidth = 78, kReadableText = 1078,
              kTextFont = 1079, kPdfLevel = 1100, kTruncated = 1101, kSquare = 145,
              kRectangle = 146, kRectangleSize = 151, kMaxiMode = 1407, kPostalCode = 1415,
              kHeight = 79, kHeightShown = 1409;
constexpr int kReadableTextControls[] = {1078, 1079, 1080, 1081};
constexpr int kSymbolWidthControls[] = {1403, 1404, 1405};
// Switched as one group by UpdatePanelEnabling: live only while the selected mode is 0 or 1.
constexpr int kCarrierControls[] = {1408, 1409, 1410, 1411, 1412, 1413, 1414, 1415};
}  // namespace id

// Offsets as Param and SetParam take them. The one for rectangles goes through Param32 and
// SetParam32, because rows and columns share one 32-bit value.
constexpr int kPdfLevelOffset = 108, kTruncatedOffset = 110, kShapeOffset = 100,
              kRectangleOffset = 104, kPostalDigits = 9;
constexpr UINT kCaptionError = 38, kThinModule = 1703, kLevelText = 13030, kSizeText = 13070;

struct ListItem {
  int value;
  UINT text;
};
constexpr ListItem kDirections[] = {{0, 13000}, {1, 13001}, {2, 13002}, {3, 13003}};
constexpr ListItem kReadableTexts[] = {{0, 13040}, {1, 13041}, {2, 13042}, {3, 13043}};
constexpr ListItem kTextFonts[] = {{0, 13050}, {1, 13051}};
constexpr ListItem kQrLevels[] = {{0, 13010}, {1, 13011}, {2, 13012}, {3, 13013}};
constexpr ListItem kQrModels[] = {{0, 13020}, {1, 13021}};
// The order here is the order shown, so position and value differ: the third entry stands for
// value 4. Selection and reading must therefore go by item value, not by index.
constexpr ListItem kMaxiModes[] = {{0, 13060}, {1, 13061}, {4, 13064}, {2, 13062}, {3, 13063}};

// A list of a panel whose item value is one 16-bit parameter.
struct PanelList {
  int panelTemplate, control, offset;
  std::span<const ListItem> items;
};
// FillPanel and ReadBarcodePanel both walk this table, so one row is enough to have a list filled
// and read back. The PDF417 levels and Data Matrix sizes stay out of it because their texts are
// composed from numbers.
constexpr PanelList kLists[] = {
    {panel::kLinear, id::kReadableText, 106, kReadableTexts},
    {panel::kLinear, id::kTextFont, 108, kTextFonts},
    {panel::kQrCode, 87, 100, kQrLevels},
    {panel::kQrCode, 88, 102, kQrModels},
    {panel::kMaxiCode, id::kMaxiMode, 100, kMaxiModes},
};

// Data Matrix rectangles, rows by columns; the parameter holds columns | rows << 16.
constexpr int kRectangles[][2] = {{8, 18}, {8, 32}, {12, 26}, {12, 36}, {16, 36}, {16, 48}};

void FillList(HWND panel, const UiContext& c, int control, std::span<const ListItem> items,
              int selected) {
  SendDlgItemMessageW(panel, control, CB_RESETCONTENT, 0, 0);
  for (const auto& item : items) AddComboItem(panel, control, ResourceText(c, item.text), item.value);
  // A stored value with no entry falls back to the first one, so the list is not left blank. With
  // kTextFonts, a stored 5 shows the entry of value 0, and that is what the next read takes.
  if (!SelectComboValue(panel, control, selected)) {
    SendDlgItemMessageW(panel, control, CB_SETCURSEL, 0, 0);
  }
}

void FillPdfLevels(HWND panel, const UiContext& c, int selected) {
  SendDlgItemMessageW(panel, id::kPdfLevel, CB_RESETCONTENT, 0, 0);
  for (int level = 0; level <= 8; ++level) {
    AddComboItem(panel, id::kPdfLevel,
                 FillMarks(ResourceText(c, kLevelText), {std::to_wstring(level)}), level);
  }
  if (!SelectComboValue(panel, id::kPdfLevel, selected)) {
    SendDlgItemMessageW(panel, id::kPdfLevel, CB_SETCURSEL, 0, 0);
  }
}

void FillRectangles(HWND panel, const UiContext& c, int32_t selected) {
  SendDlgItemMessageW(panel, id::kRectangleSize, CB_RESETCONTENT, 0, 0);
  // The 8 by 18 entry gets the value 18 | (8 << 16) = 524306, the same form as the stored
  // parameter, so it can be selected and saved without conversion.
  for (const auto& [rows, columns] : kRectangles) {
    AddComboItem(panel, id::kRectangleSize,
                 FillMarks(ResourceText(c, kSizeText), {std::to_wstring(rows), std::to_wstring(columns)}),
                 columns | (rows << 16));
  }
  if (!SelectComboValue(panel, id::kRectangleSize, selected)) {
    SendDlgItemMessageW(panel, id::kRectangleSize, CB_SETCURSEL, 0, 0);
  }
}

// Refines the state EnableChildren has set, so it must run after it. The leading list's own
// enabled state tells whether the panel is editable; a read-only panel therefore stays wholly
// disabled whatever its lists hold.
void UpdatePanelEnabling(HWND panel, const UiContext& c) {
  if (c.barcode.panelTemplate == panel::kLinear) {
    const bool enabled = IsWindowEnabled(GetDlgItem(panel, id::kReadableText)) != FALSE;
    // The font matters only with a readable text: value 0 in that list disables it, 1 to 3 enable
    // it.
    Enable(panel, id::kTextFont, enabled && ComboValue(panel, id::kReadableText) != 0);
  } else if (c.barcode.panelTemplate == panel::kMaxiCode) {
    const bool enabled = IsWindowEnabled(GetDlgItem(panel, id::kMaxiMode)) != FALSE;
    const bool carrier = ComboValue(panel, id::kMaxiMode) <= 1;
    for (int control : id::kCarrierControls) Enable(panel, control, enabled && carrier);
  }
}

// Expects c.barcode.panelTemplate to match the panel's controls and c.initialising to be set,
// since setting texts raises EN_CHANGE.
void FillPanel(HWND panel, UiContext& c, const BarcodeRecord& r) {
  const BarcodeKindInfo kind = KindInfo(*c.driverData, r.kind);
  const int panelTemplate = c.barcode.panelTemplate;
  FillList(panel, c, id::kDirection, kDirections, r.commonChoice);
  for (const auto& n : PanelNumbers(panelTemplate, kind)) {
    SetUpNumber(panel, n.control, n.spin, n.range.low, n.range.high, 1, Param(r, n.offset));
  }
  for (const auto& list : kLists) {
    if (list.panelTemplate == panelTemplate) {
      FillList(panel, c, list.control, list.items, Param(r, list.offset));
    }
  }
  switch (panelTemplate) {
    case panel::kLinear:
      // PanelProc normally copies the height here, but it ignores changes during the fill, so the
      // first text has to be set directly.
      SetDlgItemTextW(panel, id::kHeightShown, std::to_wstring(Param(r, 102)).c_str());
      // Kinds that share the linear template differ in what they support; the controls a kind
      // lacks are hidden, not removed, so the panel can be reused for the next kind.
      for (int control : id::kReadableTextControls) Show(panel, control, kind.readableText);
      for (int control : id::kSymbolWidthControls) Show(panel, control, kind.symbolWidth);
      break;
    case panel::kPdf417:
      FillPdfLevels(panel, c, Param(r, kPdfLevelOffset));
      // Only bit 0 belongs to this check box; ReadBarcodePanel keeps the other bits.
      CheckDlgButton(panel, id::kTruncated,
                     (Param(r, kTruncatedOffset) & 1) ? BST_CHECKED : BST_UNCHECKED);
      break;
    case panel::kDataMatrix:
      // A shape other than 1 shows as square, and reading back then stores 0.
      CheckRadioButton(panel, id::kSquare, id::kRectangle,
                       Param(r, kShapeOffset) == 1 ? id::kRectangle : id::kSquare);
      FillRectangles(panel, c, Param32(r, kRectangleOffset));
      break;
    case panel::kMaxiCode: {
      const std::string code = PostalCode(r);
      SetDlgItemTextW(panel, id::kPostalCode, std::wstring(code.begin(), code.end()).c_str());
      SendDlgItemMessageW(panel, id::kPostalCode, EM_LIMITTEXT, kPostalDigits, 0);
      break;
    }
    default:
      break;
  }
}

// Walks the direct children only, in z-order, and overrides the state each one had before.
void EnableChildren(HWND panel, bool enabled) {
  for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    EnableWindow(child, enabled ? TRUE : FALSE);
  }
}

INT_PTR CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(panel, DWLP_USER, lParam);
    // FALSE keeps the dialog manager from moving the focus into the panel as it is created.
    return FALSE;
  }
  // The pointer is the one CreatePanel passed as the creation parameter; until WM_INITDIALOG
  // stores it, this slot reads as zero.
  auto* c = reinterpret_cast<UiContext*>(GetWindowLongPtrW(panel, DWLP_USER));
  if (!ContextValid(c)) return FALSE;
  if (message == WM_HELP) {
    return OnHelpMessage(*c, panel, c->barcode.panelTemplate,
                         reinterpret_cast<const HELPINFO*>(lParam), c->barcode.panelKind);
  }
  // Changes made by the fill end here, so they neither mark the page as changed nor alter which
  // controls are enabled.
  if (message != WM_COMMAND || c->initialising) return FALSE;
  const int code = HIWORD(wParam);
  // The second height control repeats the text as typed, before any range check; checking waits
  // for ReadNumbers.
  if (code == EN_CHANGE && LOWORD(wParam) == id::kHeight && c->barcode.panelTemplate == panel::kLinear) {
    SetDlgItemTextW(panel, id::kHeightShown, ControlText(panel, id::kHeight).c_str());
  }
  if (code != CBN_SELCHANGE && code != EN_CHANGE && code != BN_CLICKED) return FALSE;
  UpdatePanelEnabling(panel, *c);
  // The parent is the page given to CreatePanel, which learns of edits made inside the panel this
  // way.
  NotifyChanged(GetParent(panel));
  return TRUE;
}

// The template as the resource library holds it, mirrored for right-to-left languages.
HWND CreatePanel(HWND page, UiContext& c, int panelTemplate) {
  HRSRC found = FindResourceW(c.resources, MAKEINTRESOURCEW(panelTemplate), RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(c.resources, found) : nullptr;
  const auto* bytes = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (!bytes) return nullptr;
  // Resource memory is read-only, so the style change below needs a copy of its own. The copy has
  // to last only until the dialog has been created.
  std::vector<uint8_t> copy(bytes, bytes + SizeofResource(c.resources, found));
  constexpr size_t kExStyleAt = 8;  // DLGTEMPLATEEX: version, signature 0xFFFF, help id
  // The 0xFFFF signature at bytes 2 and 3 marks an extended template; a plain DLGTEMPLATE has its
  // extended style elsewhere, and writing at byte 8 would damage it. The size test makes sure that
  // bytes 8 to 11 exist.
  if (c.rightToLeft && copy.size() > kExStyleAt + 4 && copy[2] == 0xFF && copy[3] == 0xFF) {
    DWORD exStyle = 0;
    std::memcpy(&exStyle, copy.data() + kExStyleAt, sizeof exStyle);
    exStyle |= WS_EX_LAYOUTRTL;
    std::memcpy(copy.data() + kExStyleAt, &exStyle, sizeof exStyle);
  }
  HWND panel = CreateDialogIndirectParamW(c.resources,
                                          reinterpret_cast<const DLGTEMPLATE*>(copy.data()), page,
                                          PanelProc, reinterpret_cast<LPARAM>(&c));
  if (!panel) return nullptr;
  HWND frame = GetDlgItem(page, id::kFrame);
  RECT area{};
  GetWindowRect(frame, &area);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&area), 2);
  // On a mirrored page x runs from the right, so the mapped edges can come out swapped; the
  // smaller one is the starting edge either way. Inserting the panel after the frame in z-order
  // also gives it the frame's place in the tab order.
  SetWindowPos(panel, frame, std::min(area.left, area.right), area.top, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return panel;
}

// Accepts one to six plain digits, so the value is at most 999999 and cannot overflow an int.
// "0012" gives 12; an empty text, a sign or a blank gives no value.
std::optional<int> TypedNumber(HWND panel, int control) {
  const std::wstring text = ControlText(panel, control);
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (wchar_t ch : text) {
    if (ch < L'0' || ch > L'9') return std::nullopt;
    value = value * 10 + (ch - L'0');
  }
  return value;
}

// The result is false in every case, so that a reader can show the message and stop in one return
// statement.
bool Refuse(HWND panel, const UiContext& c, int control, const std::wstring& text) {
  ShowText(c, panel, text, kCaptionError, MB_OK | MB_ICONERROR);
  Focus(panel, control);
  return false;
}

// The thin module width asks once while the page is open; false when the person declines.
bool AcceptThinModule(HWND panel, UiContext& c) {
  if (c.barcode.thinModuleAsked) return true;
  if (ShowMessage(c, panel, kThinModule, kCaptionError, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
    Focus(panel, id::kModuleWidth);
    return false;
  }
  // Set only after OK, so a declined width of 1 is asked about again at the next read.
  c.barcode.thinModuleAsked = true;
  return true;
}

// Stops at the first refused number. Those before it are already in `r`, and ReadBarcodePanel
// keeps them.
bool ReadNumbers(HWND panel, UiContext& c, BarcodeRecord& r, const BarcodeKindInfo& kind) {
  for (const auto& n : PanelNumbers(c.barcode.panelTemplate, kind)) {
    // A disabled control does not count as input; its parameter keeps the value it had.
    if (!IsWindowEnabled(GetDlgItem(panel, n.control))) continue;
    const auto typed = TypedNumber(panel, n.control);
    if (n.message == 0) {
      // Numbers without a message are corrected silently: with a range of 1 to 10, a typed 25 is
      // stored as 10. A text that is no number leaves the parameter as it was.
      if (typed) SetParam(r, n.offset, static_cast<int16_t>(std::clamp(*typed, n.range.low, n.range.high)));
      continue;
    }
    // Text that is not a number gets the entry's own message, which is nonzero here, so past the
    // refusal below `typed` surely holds a value.
    const int message = typed ? RefusalMessage(n, *typed) : n.message;
    if (message != 0) {
      return Refuse(panel, c, n.control,
                    FillMarks(ResourceText(c, static_cast<UINT>(message)),
                              {std::to_wstring(n.range.low), std::to_wstring(n.range.high)}));
    }
    if (n.control == id::kModuleWidth && *typed == 1 && !AcceptThinModule(panel, c)) return false;
    SetParam(r, n.offset, static_cast<int16_t>(*typed));
  }
  return true;
}

bool ReadPostalCode(HWND panel, const UiContext& c, BarcodeRecord& r) {
  const std::wstring code = ControlText(panel, id::kPostalCode);
  // ReadBarcodePanel has already stored the mode chosen in the list, so this is the new mode and
  // not the one the panel was filled with.
  const int mode = Param(r, 100);
  if (mode > 1 || !IsWindowEnabled(GetDlgItem(panel, id::kPostalCode))) return true;
  if (const int message = PostalCodeMessage(mode, std::u16string(code.begin(), code.end()))) {
    return Refuse(panel, c, id::kPostalCode, ResourceText(c, static_cast<UINT>(message)));
  }
  // Narrowing each character to a byte waits until PostalCodeMessage has raised no objection to
  // the text.
  SetPostalCode(r, std::string(code.begin(), code.end()));
  return true;
}

}  // namespace

void ShowBarcodePanel(HWND page, UiContext& c, const BarcodeRecord& r, bool editable) {
  const int panelTemplate = PanelTemplate(r.kind);
  // Two kinds with the same template share the window and only refill it. A handle whose window is
  // gone is dropped as well, for instance after its page was destroyed.
  if (c.barcode.panel && (!IsWindow(c.barcode.panel) || c.barcode.panelTemplate != panelTemplate)) {
    DestroyWindow(c.barcode.panel);
    c.barcode.panel = nullptr;
  }
  // Stored before the panel is made and filled, because FillPanel and PanelProc take the template
  // from the context.
  c.barcode.panelTemplate = panelTemplate;
  c.barcode.panelKind = r.kind;
  if (!c.barcode.panel) c.barcode.panel = CreatePanel(page, c, panelTemplate);
  if (!c.barcode.panel) return;
  // The earlier value is put back rather than zero, since the caller may itself be in the middle
  // of initialising the page.
  const int wasInitialising = c.initialising;
  c.initialising = 1;
  FillPanel(c.barcode.panel, c, r);
  EnableChildren(c.barcode.panel, editable);
  UpdatePanelEnabling(c.barcode.panel, c);
  c.initialising = wasInitialising;
}

bool ReadBarcodePanel(UiContext& c, BarcodeRecord& r) {
  HWND panel = c.barcode.panel;
  if (!panel || !IsWindow(panel) || c.barcode.panelKind != r.kind) return true;
  const BarcodeKindInfo kind = KindInfo(*c.driverData, r.kind);
  // The fallbacks below come from `r` while results go into this copy; a list that yields no value
  // thus keeps the stored one.
  BarcodeRecord read = r;
  read.commonChoice = static_cast<int16_t>(ComboValue(panel, id::kDirection, r.commonChoice));
  for (const auto& list : kLists) {
    if (list.panelTemplate == c.barcode.panelTemplate) {
      SetParam(read, list.offset,
               static_cast<int16_t>(ComboValue(panel, list.control, Param(r, list.offset))));
    }
  }
  switch (c.barcode.panelTemplate) {
    case panel::kPdf417: {
      SetParam(read, kPdfLevelOffset,
               static_cast<int16_t>(ComboValue(panel, id::kPdfLevel, Param(r, kPdfLevelOffset))));
      const int16_t flags = Param(r, kTruncatedOffset);
      const bool truncated = IsDlgButtonChecked(panel, id::kTruncated) == BST_CHECKED;
      // Only bit 0 changes: flags of 6 become 7 when checked, and 7 becomes 6 when cleared.
      SetParam(read, kTruncatedOffset, static_cast<int16_t>(truncated ? flags | 1 : flags & ~1));
      break;
    }
    case panel::kDataMatrix:
      SetParam(read, kShapeOffset,
               IsDlgButtonChecked(panel, id::kRectangle) == BST_CHECKED ? 1 : 0);
      SetParam32(read, kRectangleOffset,
                 ComboValue(panel, id::kRectangleSize, Param32(r, kRectangleOffset)));
      break;
    default:
      break;
  }
  // The numbers go first, and the postal code is read only if none was refused, so the person sees
  // one message at a time.
  const bool ok = ReadNumbers(panel, c, read, kind) &&
                  (c.barcode.panelTemplate != panel::kMaxiCode || ReadPostalCode(panel, c, read));
  // Copied on failure too: lists, check boxes and accepted numbers survive, and only the refused
  // parameter and those not yet reached keep their old values.
  r = read;
  return ok;
}

}  // namespace rz::ui::win32
