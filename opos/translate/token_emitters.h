#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "opos/link/print_data.h"
#include "opos/translate/translate_context.h"

namespace rz::opos {

// What the emitters read of the service object and the device entry when a block is sent.
struct EmitterValues {
  std::int32_t recLinesToPaperCut = 0;  // RecLinesToPaperCut (dots)
  std::int32_t capRec2Color = 0;
  std::int32_t modelFeatureFlags = 0;  // CapRecMarkFeed as GetModelFeatureFlags returns it
  std::int32_t mapMode = 1;            // for the map-mode units of ESC |#uF
  std::int32_t recLineWidth = 0;       // dots
  std::int32_t recLineChars = 0;
  bool km66d = false;     // the device name names a KM66D printer
  bool japanese = false;  // FuncLanguageSpec "D" or LanguageSpec "0"
  std::string lineCharacters;  // the settings' line characters ("53", "48", ...)
  std::string extensionFont;
  std::string ankCharsSpacing;
  std::string smoothing;
  // The logos SetLogo keeps; null or empty: none. Both are ignored while a logo is defined.
  const std::vector<std::uint8_t>* topLogo = nullptr;
  const std::vector<std::uint8_t>* bottomLogo = nullptr;
  bool logoInDefinition = false;
};

// Replaces the item's bytes with its printer commands; an unknown code keeps its bytes.
void EmitTokenCommand(CPrintToken& item, TranslateContext& context, const EmitterValues& values);
// Notes upside-down (153), bold and reverse of an item sent.
void TrackTextAttribute(const CPrintToken& item, TranslateContext& context);
// Underline 0, both scales 1.
void ResetTextAttributes(TranslateContext& context);

// The leading setting command of items 100, 128 and token 115.
std::vector<std::uint8_t> BuildSettingCommand(std::int32_t code, const TranslateContext& context,
                                              const EmitterValues& values);
// The character-table byte of a character set.
std::uint8_t CharacterTableByte(std::int32_t characterSet);
// Print width in dots (rotation framing and the setting command).
std::int32_t PrintWidthDots(const EmitterValues& values);

}  // namespace rz::opos
