/*
 * Rewrites mixed single-byte and double-byte text so that the printer is switched into Kanji mode
 * before a pair and out of it before single bytes. KanjiPass walks the input once, with at_ as the
 * shared read position, and each step moves it forward. Mode commands are written only on a
 * change, so a row of pairs costs one switch.
 */
#include "opos/translate/counted_escape.h"
#include "opos/translate/print_translation.h"
#include "opos/translate/shift_jis.h"

namespace rz::opos {
namespace {

// Pairs the printer prints from its own extension table: FS C 1, the pair, FS C 0.
bool IsExtensionPair(std::uint16_t code) {
  const std::uint8_t lead = code >> 8;
  const std::uint8_t trail = code & 0xFF;
  if (lead == 0xED || lead == 0xEE || lead == 0xFA || lead == 0xFB) return trail >= 0x40 && trail <= 0xFC;
  // Lead byte 0xFC has a shorter range: FC4B is an extension pair, FC4C is not.
  return lead == 0xFC && trail >= 0x40 && trail <= 0x4B;
}

class KanjiPass {
 public:
  KanjiPass(std::span<const std::uint8_t> data, const KanjiPassSystem& system) : data_(data), system_(system) {
    out_.reserve(data.size() + data.size() / 2 + 8);
  }

  std::vector<std::uint8_t> Run() {
    while (at_ < data_.size()) {
      // Tried before the lead-byte test, so that binary bytes inside a counted body are never
      // taken for character pairs.
      if (CopyCountedBody()) continue;
      if (IsLeadByte(data_[at_])) {
        WritePair();
      } else {
        CopySingleBytes();
      }
    }
    // Leaves the printer in single-byte mode for whatever is sent next; nothing is written if it
    // is there already.
    SetKanjiMode(false);
    // The buffer is moved out, so a pass object can be run once only.
    return std::move(out_);
  }

 private:
  bool IsLeadByte(std::uint8_t byte) const {
    return system_.isLeadByte ? system_.isLeadByte(byte) : IsCp932LeadByte(byte);
  }

  void SetKanjiMode(bool on) {
    if (on == kanji_) return;
    out_.insert(out_.end(), {0x1C, static_cast<std::uint8_t>(on ? 0x26 : 0x2E)});
    kanji_ = on;
  }

  // Single-byte characters up to the next ESC or lead byte, copied at once.
  void CopySingleBytes() {
    SetKanjiMode(false);
    const std::size_t start = at_;
    // The first byte is taken untested. It may be an ESC that starts no counted body, and stopping
    // on it would leave the main loop stuck.
    do {
      ++at_;
    } while (at_ < data_.size() && data_[at_] != kEsc && !IsLeadByte(data_[at_]));
    out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(start),
                data_.begin() + static_cast<std::ptrdiff_t>(at_));
  }

  // Embedded data and bar-code bodies are copied as they are; the mode stays as it was.
  bool CopyCountedBody() {
    const auto escape = data_[at_] == kEsc ? MatchCountedEscape(data_, at_) : std::nullopt;
    if (!escape) return false;
    const std::size_t bodyStart = at_ + escape->sequenceLength;
    const std::size_t end = bodyStart + escape->PresentBody(bodyStart, data_.size());
    out_.insert(out_.end(), data_.begin() + static_cast<std::ptrdiff_t>(at_),
                data_.begin() + static_cast<std::ptrdiff_t>(end));
    at_ = end;
    return true;
  }

  void WritePair() {
    SetKanjiMode(true);
    const std::uint8_t lead = data_[at_++];
    // A lead byte at the very end has no partner and is passed through alone.
    if (at_ == data_.size()) {
      out_.push_back(lead);
      return;
    }
    const std::uint8_t trail = data_[at_++];
    const std::uint16_t code = static_cast<std::uint16_t>((lead << 8) | trail);
    if (IsExtensionPair(code)) {
      // The pair goes out unconverted between the two code-system switches; FS C 0 returns to JIS,
      // which the ordinary pairs are sent in.
      out_.insert(out_.end(), {0x1C, 0x43, 0x01, lead, trail, 0x1C, 0x43, 0x00});
      return;
    }
    // On code page 932 the pair 82 A0 becomes 24 22. On any other page two zero bytes are written
    // in its place.
    const std::uint16_t jis = system_.ansiCodePage == 932 ? ShiftJisToJis(lead, trail) : 0;
    out_.insert(out_.end(), {static_cast<std::uint8_t>(jis >> 8), static_cast<std::uint8_t>(jis & 0xFF)});
  }

  std::span<const std::uint8_t> data_;
  // Held by reference, so the system settings must outlive the pass.
  const KanjiPassSystem& system_;
  std::vector<std::uint8_t> out_;
  std::size_t at_ = 0;
  bool kanji_ = false;
};

}  // namespace

std::vector<std::uint8_t> InsertKanjiMode(std::span<const std::uint8_t> data, const KanjiPassSystem& system) {
  return KanjiPass(data, system).Run();
}

}  // namespace rz::opos
