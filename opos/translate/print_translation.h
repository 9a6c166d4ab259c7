#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "opos/link/print_data.h"

namespace rz::opos {

// Pass flags of TranslatePrintData.
inline constexpr int kSkipKanjiPass = 1;
inline constexpr int kSkipLineEndPass = 2;

// OPOS bar-code alignment codes the tokenizer leaves in the receipt station.
inline constexpr std::int32_t kAlignmentLeft = -1;
inline constexpr std::int32_t kAlignmentCentre = -2;
inline constexpr std::int32_t kAlignmentRight = -3;

// The values the leading items of a block capture when the data is translated.
struct LeadingValues {
  std::int32_t letterQuality = 0;  // RecLetterQuality
  std::int32_t fontNumber = 1;     // the receipt station's font number
  std::int32_t characterSet = 0;   // CharacterSet
  std::int32_t lineSpacing = 0;    // RecLineSpacing in dots
  bool rotated = false;            // items 128 and 402 in place of 100 and 401
};

// Whether a byte leads a double-byte character in the system's ANSI code page.
using LeadBytePredicate = std::function<bool(std::uint8_t)>;

// The Kanji-mode pass's view of the system: its ANSI code page and lead-byte table.
struct KanjiPassSystem {
  std::uint32_t ansiCodePage = 932;
  // Null: the code page 932 table (0x81-0x9F, 0xE0-0xFC).
  LeadBytePredicate isLeadByte;
};

// The bar-code escape (ESC |#R): the bytes after "R" (exactly the count) and the block the
// tokens go into; 1 when it took the bytes (and added its items), anything else otherwise.
using BarcodeEscapeHook = std::function<int(std::span<const std::uint8_t> body, CPrintData& block)>;

// What the tokenizer reads and writes besides the block.
struct TokenizerHooks {
  std::int32_t* alignment = nullptr;  // the receipt station's alignment code; may be null
  BarcodeEscapeHook barcodeEscape;    // null: every bar-code escape is dropped as refused
};

// ParseTokenNumber: the first run of digits of the sequence, saturating at INT32_MAX; -1
// when the sequence holds no digit.
std::int32_t ParseTokenNumber(std::span<const std::uint8_t> sequence);
// CreateToken: one token of `code` made from its sequence text (number as above for the
// codes that carry one, else -1; code 101 copies the bytes as its data).
CPrintToken CreateToken(std::int32_t code, std::span<const std::uint8_t> sequence);

// The byte passes. Each returns a new buffer; the input is left as it was.
std::vector<std::uint8_t> NormalizeLineEnds(std::span<const std::uint8_t> data);
std::vector<std::uint8_t> InsertKanjiMode(std::span<const std::uint8_t> data, const KanjiPassSystem& system);

// Adds the tokens of `data` behind the items already in `block` and their lengths to its total.
void TokenizeEscapeSequences(std::span<const std::uint8_t> data, CPrintData& block, const TokenizerHooks& hooks);

// Steps 2-7 of the translation into a new, empty block: the leading items (404, 403, 405,
// 401/402, 100/128), then the passes the flags leave on, then the tokens.
void TranslateInto(CPrintData& block, std::span<const std::uint8_t> data, int passFlags,
                   const LeadingValues& leading, const KanjiPassSystem& system, const TokenizerHooks& hooks);

}  // namespace rz::opos
