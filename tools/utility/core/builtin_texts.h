#pragma once
// The utility's built-in UI texts: English and Japanese, keyed by language-file section and key.
#include <string_view>
#include <vector>

namespace rz::utility {

struct BuiltInText {
  std::u16string_view section;
  std::u16string_view key;
  std::u16string_view english;
  std::u16string_view japanese;
};

// Every text of the dialog, tab and message sections, in language-file order.
const std::vector<BuiltInText>& BuiltInTexts();

}  // namespace rz::utility
