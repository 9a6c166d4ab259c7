#pragma once
#include <windows.h>

namespace rz::opos {

// Identity of the POSPrinter service object class.
inline constexpr wchar_t kPosPrinterSoProgId[] = L"OPOS.POSPRINTER.SO.PX.RZ.1";
inline constexpr wchar_t kPosPrinterSoClassIdText[] = L"{FAD65245-3E6B-469D-8F21-D74BB5B7E3B1}";
inline constexpr CLSID kPosPrinterSoClassId = {
    0xfad65245, 0x3e6b, 0x469d, {0x8f, 0x21, 0xd7, 0x4b, 0xb5, 0xb7, 0xe3, 0xb1}};
// Its dispatch interface.
inline constexpr IID kPosPrinterSoDispatchId = {
    0xfa43fe06, 0x3739, 0x4cdd, {0xab, 0xb4, 0x47, 0x1e, 0x50, 0x20, 0x5c, 0x19}};

}  // namespace rz::opos
