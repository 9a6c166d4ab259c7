/*
 * Allocates and frees for Bstr: both copying paths turn a null result into std::bad_alloc, and
 * Reset empties the slot before freeing.
 */
#include "com/bstr.h"

#include <new>

namespace rz::com {

Bstr::Bstr(std::wstring_view text) {
  raw_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (raw_ == nullptr) throw std::bad_alloc();
}

Bstr Bstr::Copy(BSTR source) {
  if (source == nullptr) return Bstr();
  // Counting bytes keeps odd-length binary data whole: 5 bytes stay 5.
  BSTR copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), SysStringByteLen(source));
  if (copy == nullptr) throw std::bad_alloc();
  return Attach(copy);
}

void Bstr::Reset(BSTR raw) {
  BSTR old = std::exchange(raw_, raw);
  if (old != nullptr) SysFreeString(old);
}

}  // namespace rz::com
