/*
 * Receives a service object's callbacks through a dispatch table and keeps each as a line of text
 * with its thread id. The callbacks read their arguments and hand the text to Record, which also
 * detects overlapping calls. One mutex guards the list and the counters, so tests can read them
 * while callbacks arrive on other threads. The public settings are read without that mutex and
 * belong before the first callback.
 */
#include "test_control_object.h"

#include "com/invocation.h"
#include "pump.h"

namespace rz::opos::testing {
namespace {

const IID kTestControlIid = {0x6f3c2a11, 0x54d2, 0x4f0e, {0x9a, 0x41, 0x2b, 0x7d, 0x10, 0xe3, 0x55, 0x0c}};

}  // namespace

// Static, because the base class receives the table before this object's own members are
// constructed.
const com::DispatchMember TestControlObject::kMembers[] = {
    {L"SODirectIO", 1, com::MemberKind::Method, com::Bind<&TestControlObject::SODirectIO>},
    {L"SOError", 2, com::MemberKind::Method, com::Bind<&TestControlObject::SOError>},
    {L"SOOutputComplete", 3, com::MemberKind::Method, com::Bind<&TestControlObject::SOOutputComplete>},
    {L"SOStatusUpdate", 4, com::MemberKind::Method, com::Bind<&TestControlObject::SOStatusUpdate>},
};

TestControlObject::TestControlObject() : DispatchObject(kMembers, kTestControlIid) {}

TestControlObject::~TestControlObject() {
  // Runs in the destructor's body, while the members still exist, so the handler may still read
  // the recorded calls.
  if (onDestroy) onDestroy();
}

void TestControlObject::Record(std::string text) {
  {
    std::lock_guard lock(mutex_);
    // A call that enters while an earlier one is still pumping finds inCall_ set and raises
    // overlaps_ by one.
    if (inCall_) ++overlaps_;
    inCall_ = true;
  }
  // The mutex is free while messages are pumped: a callback dispatched here re-enters Record on
  // the same thread and could not lock it a second time. Such a nested call finishes first and so
  // stands before the outer one in calls_.
  if (pumpInsideMs != 0) harness::PumpFor(pumpInsideMs);
  std::lock_guard lock(mutex_);
  calls_.push_back({std::move(text), GetCurrentThreadId()});
  inCall_ = false;
}

HRESULT TestControlObject::SODirectIO(com::Invocation& call) {
  long number = 0;
  long* data = nullptr;
  BSTR* text = nullptr;
  if (HRESULT read = call.Read(number, data, text); FAILED(read)) return read;
  const std::wstring wide = com::Bstr::Text(*text);
  Record("DirectIO " + std::to_string(number) + "/" + std::to_string(*data) + "/" +
         std::string(wide.begin(), wide.end()));
  return S_OK;
}

HRESULT TestControlObject::SOError(com::Invocation& call) {
  long resultCode = 0, extended = 0, locus = 0;
  long* response = nullptr;
  if (HRESULT read = call.Read(resultCode, extended, locus, response); FAILED(read)) return read;
  // Returns before Record, so a refused error event does not appear among the calls.
  if (failError) return RPC_E_DISCONNECTED;
  // Records the response as the caller passed it in, before it is overwritten: 114, 203, 1 and an
  // incoming 12 give "Error 114/203/1/12".
  Record("Error " + std::to_string(resultCode) + "/" + std::to_string(extended) + "/" + std::to_string(locus) + "/" +
         std::to_string(*response));
  *response = errorResponse;
  return S_OK;
}

HRESULT TestControlObject::SOOutputComplete(com::Invocation& call) {
  long outputId = 0;
  if (HRESULT read = call.Read(outputId); FAILED(read)) return read;
  Record("OutputComplete " + std::to_string(outputId));
  return S_OK;
}

HRESULT TestControlObject::SOStatusUpdate(com::Invocation& call) {
  long data = 0;
  if (HRESULT read = call.Read(data); FAILED(read)) return read;
  Record("StatusUpdate " + std::to_string(data));
  return S_OK;
}

std::vector<TestControlObject::Call> TestControlObject::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> TestControlObject::Texts() const {
  std::vector<std::string> texts;
  // Works on the copy from Calls, so the mutex is not held while the texts are gathered.
  for (const Call& call : Calls()) texts.push_back(call.text);
  return texts;
}

std::size_t TestControlObject::CallCount() const {
  std::lock_guard lock(mutex_);
  return calls_.size();
}

int TestControlObject::Overlaps() const {
  std::lock_guard lock(mutex_);
  return overlaps_;
}

}  // namespace rz::opos::testing
