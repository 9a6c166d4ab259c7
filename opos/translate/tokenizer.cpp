/*
 * Splits print data into text, line-end and escape-sequence tokens and appends them to a block in
 * one pass. Run looks at the data byte by byte; bytes between pending_ and at_ are text not yet
 * turned into a token, and they are flushed before any other token so that the order of the data
 * is kept. Sequence acts on what Scan recognises, and counted bodies are taken or handed to the
 * bar-code hook from there. The alignment state is written along the way if the caller wants it.
 */
#include <string_view>

#include "opos/translate/counted_escape.h"
#include "opos/translate/escape_forms.h"
#include "opos/translate/item_codes.h"
#include "opos/translate/print_translation.h"

namespace rz::opos {
namespace {

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The end of a recognised sequence, or the character at which it failed.
struct SequenceScan {
  bool complete = false;
  std::size_t end = 0;  // one past the last character, or the failing character
  std::int32_t code = 0;
};

class EscapeTokenizer {
 public:
  EscapeTokenizer(std::span<const std::uint8_t> data, CPrintData& block, const TokenizerHooks& hooks)
      : data_(data), block_(block), hooks_(hooks) {}

  void Run() {
    SetAlignment(kAlignmentLeft);
    while (at_ < data_.size()) {
      const std::uint8_t byte = data_[at_];
      if (byte == kCr || byte == kLf) {
        FlushText(at_);
        Add(CreateToken(kItemLineFeed, data_.subspan(at_, 1)));
        // CR and LF are handled one by one, so a CR LF that is still in the data gives two
        // line-end tokens.
        pending_ = ++at_;
      } else if (byte == kEsc) {
        FlushText(at_);
        Sequence();
      } else {
        ++at_;
      }
    }
    FlushText(data_.size());
  }

 private:
  void SetAlignment(std::int32_t value) {
    if (hooks_.alignment != nullptr) *hooks_.alignment = value;
  }

  void Add(CPrintToken token) {
    // The length is read before the token is moved into the block, and the total stays in step
    // with the appended bytes.
    block_.total += token.Length();
    block_.Append(std::move(token));
  }

  void FlushText(std::size_t end) {
    if (end > pending_) Add(CreateToken(kItemText, data_.subspan(pending_, end - pending_)));
    pending_ = end;
  }

  // Reads ESC | [!] [digits] letters from at_ (an ESC).
  SequenceScan Scan() const {
    const std::size_t start = at_;
    std::size_t at = start + 1;
    if (at == data_.size() || data_[at] != '|') return {false, at, 0};
    ++at;
    bool bang = false;
    if (at < data_.size() && data_[at] == '!') {
      bang = true;
      ++at;
    }
    const std::size_t digitsStart = at;
    while (at < data_.size() && IsDigit(data_[at])) ++at;
    const std::size_t digitCount = at - digitsStart;
    // Sizes are settled here because their digit chooses the code: 2C gives kItemSizeNormal + 1.
    // 12C or 5C do not match and go on to the letter forms.
    if (digitCount == 1 && at < data_.size() && data_[at] == 'C' && data_[digitsStart] >= '1' &&
        data_[digitsStart] <= '4') {
      return {true, at + 1, kItemSizeNormal + (data_[digitsStart] - '1')};
    }
    const std::size_t lettersStart = at;
    while (at < data_.size()) {
      // The view grows by one letter per round, so rvC is tried as r, rv and rvC until a form is
      // complete or no form can match.
      const std::string_view letters(reinterpret_cast<const char*>(data_.data()) + lettersStart, at + 1 - lettersStart);
      const EscapeForm* form = nullptr;
      const FormMatch match = MatchEscapeForm(letters, digitCount > 0, &form);
      if (match == FormMatch::kNone) break;
      ++at;
      // A ! before a form without an off code is ignored, so !P is the same as P.
      if (match == FormMatch::kComplete) return {true, at, bang && form->offCode != 0 ? form->offCode : form->code};
    }
    return {false, at, 0};
  }

  void Sequence() {
    const SequenceScan scan = Scan();
    if (!scan.complete) {
      at_ = scan.end;  // the failed bytes stay pending text; the failing character is read as text
      return;
    }
    const auto sequence = data_.subspan(at_, scan.end - at_);
    // Both positions move behind the sequence first, because the counted forms below measure their
    // body from at_.
    at_ = pending_ = scan.end;
    if (scan.code == kItemEmbeddedData) return EmbeddedData(ParseTokenNumber(sequence));
    if (scan.code == kFormBarcodeEscape) return BarcodeEscape(ParseTokenNumber(sequence));
    if (scan.code == kItemNormal) SetAlignment(kAlignmentLeft);
    if (scan.code == kItemAlignCentre) SetAlignment(kAlignmentCentre);
    if (scan.code == kItemAlignRight) SetAlignment(kAlignmentRight);
    Add(CreateToken(scan.code, sequence));
  }

  std::size_t PresentBytes(std::int32_t count) const {
    CountedEscape escape;
    escape.count = count;
    return escape.PresentBody(at_, data_.size());
  }

  // The token takes the counted bytes, or what remains of them; nothing to take drops it.
  void EmbeddedData(std::int32_t count) {
    const std::size_t taken = PresentBytes(count);
    if (taken == 0) return;
    CPrintToken token;
    token.code = kItemEmbeddedData;
    // The number becomes the count of bytes taken, so a 99 with two bytes left is stored as 2.
    token.number = static_cast<std::int32_t>(taken);
    const auto body = data_.subspan(at_, taken);
    token.data.assign(body.begin(), body.end());
    Add(std::move(token));
    at_ = pending_ = at_ + taken;
  }

  // A refused escape is dropped and its body read as ordinary data.
  void BarcodeEscape(std::int32_t count) {
    if (count < 1 || !hooks_.barcodeEscape) return;
    // A body that is cut short is not offered to the hook; at_ already stands behind the sequence,
    // so its bytes are scanned as data.
    if (PresentBytes(count) != static_cast<std::size_t>(count)) return;
    const auto body = data_.subspan(at_, static_cast<std::size_t>(count));
    // The hook appends its items and adjusts the total itself. With an answer other than 1 the
    // positions stay at the start of the body.
    if (hooks_.barcodeEscape(body, block_) == 1) at_ = pending_ = at_ + body.size();
  }

  // The data, block and hooks are borrowed, so the object must not outlive the call that made it.
  std::span<const std::uint8_t> data_;
  CPrintData& block_;
  const TokenizerHooks& hooks_;
  std::size_t at_ = 0;
  std::size_t pending_ = 0;
};

}  // namespace

void TokenizeEscapeSequences(std::span<const std::uint8_t> data, CPrintData& block, const TokenizerHooks& hooks) {
  EscapeTokenizer(data, block, hooks).Run();
}

}  // namespace rz::opos
