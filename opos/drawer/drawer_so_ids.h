#pragma once
#include <windows.h>

namespace rz::opos {

// Identity of the CashDrawer service object class.
inline constexpr wchar_t kCashDrawerSoProgId[] = L"OPOS.CASHDRAWER.SO.PX.RZDSO.1";
inline constexpr CLSID kCashDrawerSoClassId = {
    0xb682c4c3, 0x64d4, 0x4cee, {0xb8, 0xea, 0xc9, 0x72, 0x57, 0x91, 0x35, 0xb2}};
// Its dispatch interface.
inline constexpr IID kCashDrawerSoDispatchId = {
    0xf7e16452, 0x464b, 0x4e2f, {0x8b, 0xfb, 0xfb, 0x3e, 0x26, 0x80, 0xaa, 0xcb}};

}  // namespace rz::opos
