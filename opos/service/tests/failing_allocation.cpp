// The program's own nothrow allocation, which a test can make fail.
#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> failing{false};

}  // namespace

namespace rz::opos::testing {

void FailNothrowAllocations(bool fail) { failing = fail; }

}  // namespace rz::opos::testing

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failing) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
