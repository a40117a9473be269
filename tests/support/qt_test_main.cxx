#include <gtest/gtest.h>

#include "ui/common/catchboundary.h"
#include "ui/common/resources.h"

// Window tests need a live application object; it is the program's own, so
// events reach handlers through the same catch boundary as in the program.
// The platform plugin comes from QT_QPA_PLATFORM (offscreen under ctest).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  pivora::PivoraApplication app(argc, argv);
  pivora::ResourceFiles::ReleaseAtExit releaseResources;  // before the application goes
  return RUN_ALL_TESTS();
}
