#pragma once
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

namespace rz::zenqlm {

// True on Windows 5.0 exactly, whose spooler knows the shorter MONITOR2.
bool IsWindows50();

// The monitor's MONITOR2 table, its size set for the running system.
MONITOR2* MonitorTable();

}  // namespace rz::zenqlm
