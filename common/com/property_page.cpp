/*
 * Implements an OLE property page over a dialog template and a title string from the module's
 * resources. window_ is the state the methods share: Activate creates the dialog, Deactivate
 * destroys it, and Show, Move and TranslateAccelerator answer E_UNEXPECTED while there is none.
 * GetPageInfo works in either state, because it can build a throwaway dialog to measure. The
 * objects and the site are held through ComPtr until they are replaced or the page goes away.
 */
#include "com/property_page.h"

#include <objbase.h>

#include <cwchar>
#include <new>

namespace rz::com {
namespace {

// TRUE for WM_INITDIALOG lets the dialog manager set the default focus; FALSE leaves other
// messages to its default handling.
INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

HRESULT LastError() {
  const DWORD error = GetLastError();
  // A zero error code would turn into S_OK and make a failure look like success, hence E_FAIL.
  return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// A string resource of the module in task memory, as PROPPAGEINFO carries it.
HRESULT TaskMemText(UINT id, LPOLESTR& out) {
  out = nullptr;
  const wchar_t* text = nullptr;
  // With a buffer size of 0, LoadStringW stores a pointer to the resource text itself and returns
  // its length. That text need not end in a null, so it is copied by length and ended by hand.
  const int length = LoadStringW(Module::Current().Handle(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0) return LastError();
  out = static_cast<LPOLESTR>(CoTaskMemAlloc((static_cast<size_t>(length) + 1) * sizeof(wchar_t)));
  if (out == nullptr) return E_OUTOFMEMORY;
  wmemcpy(out, text, static_cast<size_t>(length));
  out[length] = L'\0';
  return S_OK;
}

SIZE WindowSize(HWND window) {
  RECT bounds{};
  if (!GetWindowRect(window, &bounds)) return {0, 0};
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

}  // namespace

PropertyPage::~PropertyPage() {
  // Covers a page that is released without Deactivate.
  if (window_ != nullptr) DestroyWindow(window_);
}

STDMETHODIMP PropertyPage::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyPage) || IsEqualIID(iid, IID_IPropertyPage2)) {
    *out = static_cast<IPropertyPage2*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) PropertyPage::Release() {
  ULONG left = refs_.Remove();
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP PropertyPage::SetPageSite(IPropertyPageSite* site) {
  site_ = ComPtr<IPropertyPageSite>(site);
  return S_OK;
}

HWND PropertyPage::CreatePageWindow(HWND parent) const {
  return CreateDialogParamW(Module::Current().Handle(), MAKEINTRESOURCEW(description_.dialogId), parent, PageProc, 0);
}

STDMETHODIMP PropertyPage::Activate(HWND parent, LPCRECT rect, BOOL) {
  if (window_ != nullptr) return E_UNEXPECTED;
  window_ = CreatePageWindow(parent);
  if (window_ == nullptr) return LastError();
  // Move refuses to work without window_, so it has to follow the creation.
  if (rect != nullptr) Move(rect);
  return S_OK;
}

STDMETHODIMP PropertyPage::Deactivate() {
  if (window_ != nullptr) DestroyWindow(window_);
  // A null window_ marks the page as inactive and lets Activate run again.
  window_ = nullptr;
  return S_OK;
}

// A child dialog needs a parent: a hidden pop-up stands in while the page is not active.
SIZE PropertyPage::MeasureDialog() const {
  // An active page reports its present size, which Move may have changed from the template's.
  if (window_ != nullptr) return WindowSize(window_);
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                Module::Current().Handle(), nullptr);
  if (parent == nullptr) return {0, 0};
  HWND dialog = CreatePageWindow(parent);
  const SIZE size = dialog != nullptr ? WindowSize(dialog) : SIZE{0, 0};
  DestroyWindow(parent);  // and the dialog with it
  return size;
}

STDMETHODIMP PropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (info == nullptr) return E_POINTER;
  const SIZE size = MeasureDialog();
  // MeasureDialog reports its failures as a zero size.
  if (size.cx == 0 || size.cy == 0) return E_FAIL;
  LPOLESTR title = nullptr;
  // The title is loaded before `info` is written, so a failure leaves the structure untouched. On
  // success the caller owns the title and frees it with CoTaskMemFree.
  if (HRESULT loaded = TaskMemText(description_.titleId, title); FAILED(loaded)) return loaded;
  *info = {};
  info->cb = sizeof(PROPPAGEINFO);
  info->pszTitle = title;
  info->size = size;
  return S_OK;
}

STDMETHODIMP PropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (count > 0 && objects == nullptr) return E_POINTER;
  try {
    // The new list is built aside and moved in only when complete, so running out of memory keeps
    // the old objects. A count of 0 empties the list.
    std::vector<ComPtr<IUnknown>> kept;
    kept.reserve(count);
    for (ULONG i = 0; i < count; ++i) kept.emplace_back(objects[i]);
    objects_ = std::move(kept);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

STDMETHODIMP PropertyPage::Show(UINT command) {
  if (window_ == nullptr) return E_UNEXPECTED;
  ShowWindow(window_, static_cast<int>(command));
  return S_OK;
}

STDMETHODIMP PropertyPage::Move(LPCRECT rect) {
  if (rect == nullptr) return E_POINTER;
  if (window_ == nullptr) return E_UNEXPECTED;
  MoveWindow(window_, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
  return S_OK;
}

// S_FALSE means there are no unsaved changes, which fits an Apply that has nothing to store.
STDMETHODIMP PropertyPage::IsPageDirty() { return S_FALSE; }

STDMETHODIMP PropertyPage::Apply() { return S_OK; }

STDMETHODIMP PropertyPage::Help(LPCOLESTR) { return E_NOTIMPL; }

STDMETHODIMP PropertyPage::TranslateAccelerator(MSG* message) {
  if (message == nullptr) return E_POINTER;
  if (window_ == nullptr) return E_UNEXPECTED;
  // S_OK tells the frame that the dialog has used the message, such as a Tab key, and S_FALSE that
  // the frame should handle it.
  return IsDialogMessageW(window_, message) ? S_OK : S_FALSE;
}

STDMETHODIMP PropertyPage::EditProperty(DISPID) { return E_NOTIMPL; }

}  // namespace rz::com
