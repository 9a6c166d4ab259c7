#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "com/dispatch_object.h"

namespace rz::opos::testing {

// Plays the control object: the four callbacks a service object calls by name. Each call
// is recorded with the thread it came on; a call that arrives while another is still
// running is counted as an overlap. SOError answers with `errorResponse`.
class TestControlObject final : public com::DispatchObject {
 public:
  struct Call {
    std::string text;  // "StatusUpdate 25", "Error 114/203/1", "OutputComplete 7", "DirectIO 101/5/"
    DWORD threadId;
  };

  TestControlObject();
  ~TestControlObject() override;

  std::vector<Call> Calls() const;
  std::vector<std::string> Texts() const;
  std::size_t CallCount() const;
  int Overlaps() const;

  long errorResponse = 12;
  bool failError = false;  // SOError fails (a control object that has gone)
  // Pumps messages inside each callback for this long, as an application's handler may.
  DWORD pumpInsideMs = 0;
  // Runs as the object goes (a control object closes and frees its service object then).
  std::function<void()> onDestroy;

 private:
  HRESULT SODirectIO(com::Invocation& call);
  HRESULT SOError(com::Invocation& call);
  HRESULT SOOutputComplete(com::Invocation& call);
  HRESULT SOStatusUpdate(com::Invocation& call);
  void Record(std::string text);

  static const com::DispatchMember kMembers[];
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  bool inCall_ = false;
  int overlaps_ = 0;
};

}  // namespace rz::opos::testing
