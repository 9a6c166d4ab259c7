/*
 * Draws one numbered page with GDI into a top-down 1-bit DIB section and copies the rows into the
 * returned PageImage, which holds no GDI object.
 */
#include "test_pages.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace rz::standins {

PageImage RenderTestPage(int number, int height) {
  PageImage page;
  page.height = height;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = page.width;
  info.header.biHeight = -height;  // top row first
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.colours[1] = {255, 255, 255, 0};  // index 0 black, index 1 white
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  // Without a bitmap the page keeps its height but has no bits, so Black must not be called on it.
  if (!bitmap) {
    DeleteDC(dc);
    return page;
  }
  // All ones is white paper.
  std::memset(bits, 0xFF, static_cast<size_t>(page.stride) * height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 8, 40, 560, 200);
  MoveToEx(dc, 8, 40, nullptr);
  LineTo(dc, 560, 200);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // The box moves 40 dots per page, so pages differ: page 1 inks x 60 to 99, page 2 x 100 to 139.
  Rectangle(dc, 20 + 40 * number, 60, 60 + 40 * number, 100);
  Rectangle(dc, 570, 250, 576, 300);  // ink only beyond dot 568
  SetBkMode(dc, TRANSPARENT);
  const std::wstring text = L"RZ240 page " + std::to_wstring(number);
  TextOutW(dc, 40, 320, text.c_str(), static_cast<int>(text.size()));
  Rectangle(dc, 0, height - 60, 576, height - 50);  // a full-width bar
  // GDI may batch its drawing, so it is flushed before the bits are read directly.
  GdiFlush();
  page.bits.assign(static_cast<uint8_t*>(bits),
                   static_cast<uint8_t*>(bits) + static_cast<size_t>(page.stride) * height);
  // A bitmap still selected into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return page;
}

}  // namespace rz::standins
