/*
 * Acts as the semaphore child when asked, otherwise runs the tests.
 */
#include <gtest/gtest.h>

#include "child_process.h"

int main(int argc, char** argv) {
  int code = 0;
  if (rz::win32::testing::RunChildMode(argc, argv, &code)) return code;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
