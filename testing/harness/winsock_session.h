#pragma once

namespace rz::harness {

// Starts Winsock once for the life of the test process. Questions to the simulator come from
// several threads at once (the test and the port code it drives), each starting and cleaning
// up Winsock around its question; a cleanup that brings the count to 0 closes every socket of
// the process, also one that another thread has just opened.
void KeepWinsockStarted();

}  // namespace rz::harness
