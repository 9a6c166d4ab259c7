#pragma once
// A test process that outlives its time-out is killed by the test runner without a word of
// where it stood. The watchdog prints the stacks of the process's threads (through Wine's
// debugger) shortly before that time-out, which RZ_TEST_TIMEOUT gives in seconds.
namespace rz::harness {

void StartHangWatchdog();

}  // namespace rz::harness
