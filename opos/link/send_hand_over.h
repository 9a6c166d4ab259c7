#pragma once
#include <windows.h>

#include "win32/guarded.h"
#include "win32/named_objects.h"

namespace rz::opos {

// How the data-output thread and the send thread of the serial and the LAN link hand a
// request over. Each looks at the send list and the flags at least once per millisecond (the
// device state's errors are only seen by looking); the other side cuts the wait short when
// there is something to see.
class SendHandOver {
 public:
  static constexpr DWORD kPollMs = 1;

  // The data-output thread filled the send list; the send thread waits for that.
  void ListFilled() { listFilled_.Set(); }
  void AwaitListFilled() { listFilled_.Wait(kPollMs); }
  // The send thread took the list, or a flag changed that ends the data-output thread's wait.
  void Progressed() { progress_.Set(); }
  void AwaitProgress() { progress_.Wait(kPollMs); }
  // Sets a flag; when it changed to a value that ends the data-output thread's wait, wakes it.
  void SetAndWake(win32::Guarded<int>& flag, int value, bool endsWait) {
    if (flag.Exchange(value) != value && endsWait) progress_.Set();
  }

 private:
  win32::NamedEvent listFilled_{"", false, false};
  win32::NamedEvent progress_{"", false, false};
};

}  // namespace rz::opos
