/*
 * Decodes the first frame of an image file into tightly packed 24-bit BGR rows through WIC.
 * ReadPng runs factory, decoder, frame and converter as one short-circuiting chain, because each
 * step needs the object the step before it filled in. Com releases whatever was obtained, wherever
 * the chain stops.
 */
#include "png_reader.h"

#include <objbase.h>
#include <wincodec.h>

namespace rz::cmnd::testing {
namespace {

template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

}  // namespace

bool ReadPng(const std::wstring& path, Picture& picture) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool ok = false;
  {
    // The inner block ends these pointers' lives before CoUninitialize below; a COM object must
    // not be released after its apartment is shut down.
    Com<IWICImagingFactory> factory;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    Com<IWICBitmapSource> converted;
    UINT width = 0, height = 0;
    ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
         SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                      WICDecodeMetadataCacheOnDemand, &decoder)) &&
         SUCCEEDED(decoder->GetFrame(0, &frame)) &&
         SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame.p, &converted)) &&
         SUCCEEDED(converted->GetSize(&width, &height));
    if (ok) {
      picture.width = static_cast<int>(width);
      picture.height = static_cast<int>(height);
      picture.bgr.assign(static_cast<size_t>(width) * height * 3, 0);
      ok = SUCCEEDED(converted->CopyPixels(nullptr, width * 3,
                                           static_cast<UINT>(picture.bgr.size()),
                                           picture.bgr.data()));
    }
  }
  // S_FALSE (already initialized on this thread) counts as success and needs its matching call; a
  // failed initialization must not be balanced.
  if (SUCCEEDED(init)) CoUninitialize();
  return ok;
}

}  // namespace rz::cmnd::testing
