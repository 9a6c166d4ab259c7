/*
 * Looks up the port selection's prompt by number; the case labels must stay in step with the
 * kPrompt constants.
 */
#include "texts.h"

namespace rz::installer::texts {

std::string_view PromptText(int promptState) {
  switch (promptState) {
    case 0:
      return "Select Type of \"Interface\".";
    case 1:
      return "Select \"Port Number\".";
    case 2:
      return "Confirm if Type of \"Interface\" and \"Port Number\" \n selected correctly , and click [Install] button.";
    case 4:
      return "Installing it now.\nPlease wait for a while.";
    case 5:
      return "Changing setting of a driver.\nPlease wait for a while.";
    case 6:
      return "Changing setting of a port.\nPlease wait for a while.";
    // 3 and kPromptNone end here, and the empty view clears the prompt.
    default:
      return {};
  }
}

}  // namespace rz::installer::texts
