// The entry point of every test program: the host's side of the PC installed (clock,
// idle sleep, DOS files), as the program's own start-up does, then the tests.
#include <gtest/gtest.h>

#include "host/backends.h"

int main(int argc, char** argv) {
  host::installBackends();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
