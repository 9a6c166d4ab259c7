#pragma once
// Tests count KwStartup and KwCleanup per process and see the sizes of writes: when the
// environment variable RZ_KWLINK32_TRACE names a file, each call appends "startup <pid>",
// "cleanup <pid>" or "write:<count> <pid>" to it.
namespace rz::kwlink_standin {

inline constexpr char kTraceVariable[] = "RZ_KWLINK32_TRACE";

void TraceCall(const char* what);

}  // namespace rz::kwlink_standin
