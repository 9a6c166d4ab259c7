/*
 * Implements an automation object whose members are found through one table given to the
 * DispatchObject base. Each member first reads its arguments from the Invocation and passes a
 * failed read back unchanged; value_ is the only state kept between calls.
 */
#include "sample_object.h"

#include <string>

#include "sample_ids.h"

namespace rz::sample {

using com::Bind;
using com::MemberKind;

// Value has two rows with one dispatch id; the member kind tells get from put.
const com::DispatchMember SampleObject::kMembers[] = {
    {L"Add", kAdd, MemberKind::Method, Bind<&SampleObject::Add>},
    {L"Echo", kEcho, MemberKind::Method, Bind<&SampleObject::Echo>},
    {L"Swap", kSwap, MemberKind::Method, Bind<&SampleObject::Swap>},
    {L"Value", kValue, MemberKind::PropertyGet, Bind<&SampleObject::GetValue>},
    {L"Value", kValue, MemberKind::PropertyPut, Bind<&SampleObject::PutValue>},
};

SampleObject::SampleObject() : DispatchObject(kMembers, kDispatchIid) {}

HRESULT SampleObject::Add(com::Invocation& call) {
  long a = 0;
  long b = 0;
  if (HRESULT read = call.Read(a, b); FAILED(read)) return read;
  call.Return(a + b);
  return S_OK;
}

HRESULT SampleObject::Echo(com::Invocation& call) {
  com::Bstr text;
  if (HRESULT read = call.Read(text); FAILED(read)) return read;
  call.Return(std::move(text));
  return S_OK;
}

HRESULT SampleObject::Swap(com::Invocation& call) {
  long* number = nullptr;
  BSTR* text = nullptr;
  if (HRESULT read = call.Read(number, text); FAILED(read)) return read;
  // The decimal text is made before *number is overwritten, and the length is read before the old
  // string is freed.
  com::Bstr numberText(std::to_wstring(*number));
  *number = static_cast<long>(SysStringLen(*text));
  SysFreeString(*text);
  *text = numberText.Detach();
  return S_OK;
}

HRESULT SampleObject::GetValue(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  call.Return(value_);
  return S_OK;
}

HRESULT SampleObject::PutValue(com::Invocation& call) { return call.Read(value_); }

}  // namespace rz::sample
