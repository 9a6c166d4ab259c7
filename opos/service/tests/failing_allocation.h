#pragma once

namespace rz::opos::testing {

// While set, every allocation with std::nothrow in this program fails (returns null).
void FailNothrowAllocations(bool fail);

}  // namespace rz::opos::testing
