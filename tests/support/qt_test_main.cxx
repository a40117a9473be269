#include <gtest/gtest.h>

#include "ui/common/catchboundary.h"

// Window tests need a live application object; it is the program's own, so
// events reach handlers through the same catch boundary as in the program.
// The platform plugin comes from QT_QPA_PLATFORM (offscreen under ctest).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  pivora::PivoraApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
