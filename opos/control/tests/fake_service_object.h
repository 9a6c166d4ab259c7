#pragma once
#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>
#include <vector>

#include "com/com_ptr.h"

namespace rz::opos::testing {

// What the fake service objects of a test saw and how they answer.
struct FakeServiceState {
  // Every call, e.g. "PrintNormal(2,abc)", "DirectIO(7,&5,&'text')".
  std::vector<std::string> calls;
  // Results by method name; a method not listed answers 0.
  std::map<std::string, long> results;
  long openResult = 0;  // what GetOpenResult answers
  // The dispatch interface OpenService was given.
  com::ComPtr<IDispatch> control;
  int alive = 0;

  // The calls of one method, without the others.
  std::vector<std::string> CallsOf(const std::string& method) const;
};

// A fake POSPrinter service object class, written with the COM kit and registered for this
// process under its own ProgID (HKEY_CLASSES_ROOT\<ProgID>\CLSID and a class object) for the
// lifetime of the object. It answers every method name of the real one, or all but
// DrawRuledLine. GetPropertyNumber answers 1000 + index, GetPropertyString "S<index>";
// every by-reference argument is answered: a number gets 1 more, a text a "!" more.
class FakeServiceObjectClass {
 public:
  enum class Methods { All, WithoutDrawRuledLine };

  FakeServiceObjectClass(FakeServiceState& state, Methods methods = Methods::All);
  ~FakeServiceObjectClass();
  FakeServiceObjectClass(const FakeServiceObjectClass&) = delete;
  FakeServiceObjectClass& operator=(const FakeServiceObjectClass&) = delete;

  const std::string& ProgId() const { return progId_; }
  bool Registered() const { return cookie_ != 0; }

 private:
  std::string progId_;
  CLSID classId_{};
  DWORD cookie_ = 0;
};

}  // namespace rz::opos::testing
