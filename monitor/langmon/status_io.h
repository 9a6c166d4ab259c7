#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

#include "monitor_port.h"

namespace rz::zenqlm {

// Sets the print queue's status bits for a code: through `printer` when given, else by the
// port's printer name.
void SetQueueStatusFor(PortContext& port, int code, HANDLE printer = nullptr);
void SetQueueBits(PortContext& port, DWORD bits, HANDLE printer = nullptr);

// The status writer: hands a command to the port monitor with the status write time-out. The
// caller holds the port lock. True when all of it was written.
bool SendStatusCommand(PortContext& port, std::span<const std::uint8_t> command);

// The reset the port kind's printer takes during a job cancel.
std::span<const std::uint8_t> ResetCommandFor(PortKind kind);

// Block status write of the idle side: printer name, port name and status, block-busy meanwhile.
void WriteBlockStatus(PortContext& port, int code);

// Whether the system is suspending (bit 0 of "SysStatus", written by the helper application).
bool SystemSuspending();
// Whether the suspend event is set.
bool SuspendEventSet(const PortContext& port);

}  // namespace rz::zenqlm
