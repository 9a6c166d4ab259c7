#pragma once
#include <cstdint>
#include <string>

#include "opos/service/printer_properties.h"

namespace rz::opos {

// The member of PrinterProperties that a read of a property index answers as it stands;
// nullptr for an index whose read is computed, converted from dots or kept elsewhere
// (State, PowerState, the printer's conditions, CapRecMarkFeed), and for unknown indexes.
PrinterProperties::Long PrinterProperties::*NumberMember(std::int32_t index);
std::string PrinterProperties::*StringMember(std::int32_t index);

}  // namespace rz::opos
