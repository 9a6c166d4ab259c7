#pragma once
// The exports of VELDCMND, the driver's command plug-in, as the rendering engine calls them.
// Every export but CmndEnableExtPDEV takes the record first and returns 1 for success, 0 for
// failure (also for a null record).
#include <windows.h>

extern "C" {

// A new per-device record for the job's DEVMODE (read within its dmSize + dmDriverExtra),
// writing to `printer` with WritePrinter through the engine's output buffer of 0xFFFF bytes,
// which stays the engine's and must outlive the record (null: the record keeps its own).
// Null when the DEVMODE is unusable or memory runs out. A null printer makes every write fail.
void* WINAPI CmndEnableExtPDEV(const DEVMODEW* devmode, HANDLE printer, BYTE* outputBuffer);
WORD WINAPI CmndDisableExtPDEV(void* pdev);
WORD WINAPI CmndStartDoc(void* pdev, void* reserved1, void* reserved2, DWORD jobId);
// `pageSize` points to two LONGs, `pageRect` to four (or is null); `pageFlag` 1 marks the page
// that counts as the last one for the rotated logos.
WORD WINAPI CmndStartPage(void* pdev, const DEVMODEW* devmode, const LONG* pageSize,
                          const LONG* pageRect, ULONGLONG value, LONG pageFlag);
WORD WINAPI CmndEndPage(void* pdev);
WORD WINAPI CmndEndDoc(void* pdev);
// `bandInfo` points to the 2320-byte band information; the band's bits span its rows.
WORD WINAPI CmndSendBand(void* pdev, const BYTE* bits, const void* bandInfo, ULONG_PTR a4,
                         ULONG_PTR a5, ULONG_PTR a6, ULONG_PTR a7, ULONG_PTR a8, ULONG_PTR a9,
                         ULONG_PTR a10, ULONG_PTR a11);
// 16000: band information (exactly 2320 bytes); 16001: the band's bits; others: nothing.
WORD WINAPI CmndExtEscape(void* pdev, DWORD escape, DWORD size, const void* data);

}  // extern "C"
