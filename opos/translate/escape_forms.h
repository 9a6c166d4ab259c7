#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rz::opos {

// Whether a form after ESC | takes a number ("#" in ESC |#lF).
enum class FormDigits { kNone, kOptional, kRequired };

// One accepted form of a UnifiedPOS escape sequence: the letters after the optional number.
struct EscapeForm {
  std::string_view letters;
  FormDigits digits;
  std::int32_t code;
  std::int32_t offCode;  // the code with "!", or 0 when "!" changes nothing
};

// Codes the tokenizer handles itself rather than as a token of the table.
inline constexpr std::int32_t kFormBarcodeEscape = -1;

enum class FormMatch { kNone, kPrefix, kComplete };

// How `letters` (read so far, after a number when `hasDigits`) stands against the forms;
// `form` receives the form when complete.
FormMatch MatchEscapeForm(std::string_view letters, bool hasDigits, const EscapeForm** form);

}  // namespace rz::opos
