#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/common/catchboundary.h"
#include "ui/common/resources.h"

// Window tests need a live application object; it is the program's own, so
// events reach handlers through the same catch boundary as in the program.
// The platform plugin comes from QT_QPA_PLATFORM (offscreen under ctest).
int main(int argc, char** argv) {
  // A sound played with no runtime folder set makes the sound system's own
  // folder in the account's home; the tests keep theirs below the build.
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr && std::getenv("PULSE_RUNTIME_PATH") == nullptr) {
    setenv("PULSE_RUNTIME_PATH", PIVORA_BINARY_DIR "/pulse-runtime", 0);
  }
  ::testing::InitGoogleTest(&argc, argv);
  pivora::PivoraApplication app(argc, argv);
  pivora::ResourceFiles::ReleaseAtExit releaseResources;  // before the application goes
  return RUN_ALL_TESTS();
}
