#pragma once
// Shared pieces of the fuzz targets (test equipment).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace rz::fuzz {

// A property every input must keep; a broken one is a finding like a crash.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

// One of the values of an array, chosen by the input.
template <typename T, std::size_t N>
const T& PickOne(FuzzedDataProvider& input, const T (&values)[N]) {
  return values[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

}  // namespace rz::fuzz
