/*
 * Answers questions about a command id; the name switch expands the same list as the enum, so both
 * stay in step.
 */
#include "command.h"

namespace rzsim {

std::string_view CommandName(CommandId id) {
  switch (id) {
#define RZSIM_NAME(id, name) \
  case CommandId::id:        \
    return name;
    RZSIM_COMMANDS(RZSIM_NAME)
#undef RZSIM_NAME
  }
  return "UNKNOWN";
}

bool IsRealTime(CommandId id) {
  return id == CommandId::DleEot || id == CommandId::DleEnq || id == CommandId::DleDc4;
}

}  // namespace rzsim
