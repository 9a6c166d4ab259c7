#pragma once
#include <gtest/gtest.h>

#include "simulator_process.h"

namespace rz::harness {

// A test with a fresh printer simulator behind a COM port of the Wine prefix.
class SimulatorTest : public ::testing::Test {
 protected:
  virtual SimulatorProcess::Options SimulatorOptions() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(sim.Start(SimulatorOptions())) << sim.Error();
  }
  void TearDown() override { sim.Stop(); }

  SimulatorProcess sim;
};

}  // namespace rz::harness
