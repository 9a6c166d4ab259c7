/*
 * Holds the identifiers shared by the sample server's object, its registration and its tests.
 */
#pragma once
#include <windows.h>
#include <oaidl.h>

namespace rz::sample {

inline constexpr wchar_t kProgId[] = L"RZ.Sample.1";
// Text form of kClassId; change both together, as registry paths are built from this one.
inline constexpr wchar_t kClassIdText[] = L"{A6625FB5-D77E-4035-8A53-91A350FD52E5}";
inline constexpr CLSID kClassId = {0xa6625fb5, 0xd77e, 0x4035, {0x8a, 0x53, 0x91, 0xa3, 0x50, 0xfd, 0x52, 0xe5}};
inline constexpr IID kDispatchIid = {0x4361e7fc, 0xd386, 0x4ee2, {0x91, 0xec, 0x63, 0x08, 0x7f, 0xbd, 0x9d, 0xab}};

// Dispatch ids of the sample object's members.
enum SampleDispid : DISPID { kAdd = 1, kEcho = 2, kSwap = 3, kValue = 4 };

}  // namespace rz::sample
