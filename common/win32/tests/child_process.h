#pragma once
#include <windows.h>

#include <string>

namespace rz::win32::testing {

// Child mode of the test program: `--try-semaphore NAME` opens the semaphore, tries to take it
// without waiting and exits with a ChildExit code.
enum ChildExit : DWORD { kChildObtained = 10, kChildTimeout = 11, kChildFailed = 12 };

// Handles the child arguments; returns true when this process was a child (exit with *code).
bool RunChildMode(int argc, char** argv, int* code);

// Runs this test program again with `arguments` and returns its exit code (or ~0u on failure).
DWORD RunSelf(const std::string& arguments, DWORD timeoutMs);

}  // namespace rz::win32::testing
