#pragma once
#include "com/dispatch_object.h"

namespace rz::sample {

// The sample automation object:
//   long Add(long a, long b)        a + b
//   BSTR Echo(BSTR text)            the text unchanged
//   Swap(long* number, BSTR* text)  number <- length of text, text <- decimal text of number
//   long Value                      a read/write property
class SampleObject final : public com::DispatchObject {
 public:
  SampleObject();

 private:
  HRESULT Add(com::Invocation& call);
  HRESULT Echo(com::Invocation& call);
  HRESULT Swap(com::Invocation& call);
  HRESULT GetValue(com::Invocation& call);
  HRESULT PutValue(com::Invocation& call);

  static const com::DispatchMember kMembers[];

  long value_ = 0;
};

}  // namespace rz::sample
