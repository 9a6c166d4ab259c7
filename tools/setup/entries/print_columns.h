#pragma once
// The print-columns choices of the main dialog (combo 1005) and the language setting's effect on
// the entry.
#include <string>
#include <vector>

#include "device_entry.h"

namespace rz::setup {

struct ColumnsChoice {
  std::string text;           // "80mm 48column (Font A)"
  std::string recLineChars;   // "48"
  std::string recLineCharsList;  // "48,57,72"
  std::string recLineWidth;   // "576"
};

// The choices of combo 1005 for a model, in index order (KM-66D: see Km66dColumns).
std::vector<ColumnsChoice> ColumnsChoices(Model model, bool hasFontC);
// The values of a choice by index; an index outside the choices gives the model's fallback.
ColumnsChoice ColumnsAt(Model model, bool hasFontC, int index);
// The index whose column count and list the entry holds, or -1.
int ColumnsIndexOf(Model model, const CDeviceEntry& entry);

// The KM-66D's choices from the entry's line width, and the one selected (the first whose
// column count reaches RecLineChars, else `previous`, else the first).
struct Km66dColumns {
  std::vector<ColumnsChoice> choices;
  int selected = 0;
};
Km66dColumns Km66dColumnsOf(const CDeviceEntry& entry, int previous);

// Combo 1196's entries for FuncLanguageSpec "1" or "2" (none for "D").
std::vector<std::string> LanguageSpecTexts(std::string_view funcLanguageSpec);
// The index LanguageSpec selects.
int LanguageSpecIndex(std::string_view languageSpec);
// The language values of index 0-3 put into the entry (LanguageSpec, fonts, code pages).
void ApplyLanguageSpec(CDeviceEntry& entry, int index);
// The column list and count of a collected entry after a language change: the two-font form
// of the paper for indexes 1 to 3, the three-font form for index 0.
void ApplyLanguageColumns(CDeviceEntry& entry, int index);

// Collect step helpers: Protocol from combos 1006/1007 and back.
std::string ProtocolOf(int baudIndex, int formatIndex);
int BaudIndexOf(std::string_view protocol);
int FormatIndexOf(std::string_view protocol);

}  // namespace rz::setup
