#pragma once
// The setting sequences the setup tool sends after a reset: the RZ240's, the other models'
// and the batch variant, and the buzzer test command.
#include <string>
#include <string_view>

#include "device_entry.h"
#include "dialog_choices.h"
#include "user_setting_commands.h"

namespace rz::setup {

using usersetting::Bytes;

// The RZ240's sequence. `fromEntry` (the LAN batch) takes every choice from the entry;
// otherwise the dialog's choices count and the entry gives only what the dialog does not show.
Bytes BuildRZ240Settings(const CDeviceEntry& entry, const DialogChoices& choices, bool serial, bool fromEntry);

// The other models' sequence; `batch` is the variant sent to unregistered LAN printers.
Bytes BuildOtherModelSettings(const CDeviceEntry& entry, const DialogChoices& choices, Model model,
                              std::string_view deviceName, bool serial, bool batch);

// ESC p 3 t1 t2 n: the buzzer pattern (0-4) sounded `repetitions` times (1-5, else 3).
Bytes BuzzerCommand(int pattern, int repetitions);

}  // namespace rz::setup
