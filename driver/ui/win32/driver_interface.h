#pragma once
// Records of the printer-driver user-interface interface that the SDK headers at hand lack.
#include <windows.h>

namespace rz::ui::win32 {

struct DocumentPropertyHeader {  // DOCUMENTPROPERTYHEADER
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
};

struct DevicePropertyHeader {  // DEVICEPROPERTYHEADER
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};

struct DevQueryPrintInfo {  // DEVQUERYPRINT_INFO
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};

struct DriverUpgradeInfo1 {  // DRIVER_UPGRADE_INFO_1
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};

inline constexpr WORD kDpsNoPermission = 0x0001;
inline constexpr DWORD kDmNoPermission = 0x0020;
inline constexpr DWORD kCdmConvert = 1, kCdmConvert351 = 2, kCdmDriverDefault = 4;

}  // namespace rz::ui::win32
