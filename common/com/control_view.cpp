// ControlBase: IViewObject2. The control draws its design-time bitmap when the bounds are
// exactly its fixed size, and nothing otherwise.
#include "com/control_base.h"
#include "com/module.h"

namespace rz::com {
namespace {

// OLE measures extents in HIMETRIC units of 0.01 mm, and an inch of 25.4 mm holds 2540 of them.
constexpr long kHimetricPerInch = 2540;

// With no screen DC to ask, 96 pixels per inch stand in, which keeps the divisors in
// ExtentHimetric from being zero.
SIZE ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  SIZE dpi{96, 96};
  if (screen != nullptr) {
    dpi = {GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
  }
  return dpi;
}

// Copies from the bitmap's top left corner without scaling. A bitmap or memory DC that cannot be
// made leaves the target as it was, and the caller is not told.
void DrawBitmap(HDC target, const RECTL& bounds, UINT bitmapId) {
  HBITMAP bitmap = LoadBitmapW(Module::Current().Handle(), MAKEINTRESOURCEW(bitmapId));
  if (bitmap == nullptr) return;
  HDC source = CreateCompatibleDC(target);
  if (source != nullptr) {
    HGDIOBJ previous = SelectObject(source, bitmap);
    BitBlt(target, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, source, 0, 0,
           SRCCOPY);
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(source, previous);
    DeleteDC(source);
  }
  DeleteObject(bitmap);
}

}  // namespace

// MulDiv rounds to the nearest unit: 48 pixels at 96 per inch give 48 * 2540 / 96 = 1270.
SIZEL ControlBase::ExtentHimetric() const {
  const SIZE dpi = ScreenPixelsPerInch();
  return {MulDiv(description_.extentPixels.cx, kHimetricPerInch, dpi.cx),
          MulDiv(description_.extentPixels.cy, kHimetricPerInch, dpi.cy)};
}

STDMETHODIMP ControlBase::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC drawDc, LPCRECTL bounds,
                               LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (drawDc == nullptr || bounds == nullptr) return E_INVALIDARG;
  if (bounds->right - bounds->left == description_.extentPixels.cx &&
      bounds->bottom - bounds->top == description_.extentPixels.cy) {
    DrawBitmap(drawDc, *bounds, description_.designBitmapId);
  }
  return S_OK;
}

STDMETHODIMP ControlBase::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) {
  if (colors == nullptr) return E_POINTER;
  *colors = nullptr;
  // S_FALSE with a null palette tells the container that there is no colour set to give.
  return S_FALSE;
}

STDMETHODIMP ControlBase::Freeze(DWORD, LONG, void*, DWORD* freeze) {
  if (freeze != nullptr) *freeze = 0;
  return E_NOTIMPL;
}

STDMETHODIMP ControlBase::Unfreeze(DWORD) { return E_NOTIMPL; }

STDMETHODIMP ControlBase::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  // One sink is held at a time, so a new call replaces the earlier sink together with its aspects
  // and flags.
  viewSink_ = ComPtr<IAdviseSink>(sink);
  viewAspects_ = aspects;
  viewFlags_ = flags;
  return S_OK;
}

STDMETHODIMP ControlBase::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewAspects_;
  if (flags != nullptr) *flags = viewFlags_;
  // Detaching a temporary copy hands the caller a reference of its own, while viewSink_ keeps the
  // one it holds.
  if (sink != nullptr) *sink = ComPtr<IAdviseSink>(viewSink_).Detach();
  return S_OK;
}

STDMETHODIMP ControlBase::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
  return GetExtent(aspect, size);
}

}  // namespace rz::com
