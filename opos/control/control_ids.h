#pragma once
#include <windows.h>

// Identity of the POSPrinter control. The GUIDs are defined by widl from RZPOSPrinterCO.idl.
extern "C" {
extern const IID LIBID_RZPOSPrinterLib;
extern const IID DIID__DRZPOSPrinter;
extern const IID DIID__DRZPOSPrinterEvents;
extern const CLSID CLSID_RZPOSPrinter;
}

namespace rz::opos {

inline constexpr wchar_t kPosPrinterControlProgId[] = L"OPOS.POSPrinter";
inline constexpr wchar_t kPosPrinterControlClassIdText[] = L"{CCB90152-B81E-11D2-AB74-0040054C3719}";
// The control's only property page.
inline constexpr CLSID kPropertyPageClassId = {
    0xfaca37db, 0x4c3e, 0x4d6e, {0xac, 0x6f, 0x72, 0xbf, 0xcf, 0x3c, 0xaa, 0x69}};
inline constexpr WORD kControlTypeLibMajor = 1;
inline constexpr WORD kControlTypeLibMinor = 0;

// OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE |
// SETCLIENTSITEFIRST | INVISIBLEATRUNTIME
inline constexpr DWORD kControlMiscStatus = 0x20591;
inline constexpr SIZE kControlExtentPixels = {28, 28};

// Event dispatch ids.
inline constexpr DISPID kDirectIOEventId = 1;
inline constexpr DISPID kErrorEventId = 2;
inline constexpr DISPID kOutputCompleteEventId = 3;
inline constexpr DISPID kStatusUpdateEventId = 4;

}  // namespace rz::opos
