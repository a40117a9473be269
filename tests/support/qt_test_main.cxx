#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/temp_folder.h"
#include "ui/common/catchboundary.h"
#include "ui/common/resources.h"

// Window tests need a live application object; it is the program's own, so
// events reach handlers through the same catch boundary as in the program.
// The platform plugin comes from QT_QPA_PLATFORM (offscreen under ctest).
int main(int argc, char** argv) {
  // With no runtime folder set, Qt makes one of its own in the machine's
  // temporary folder, which outlives the run, and a sound played makes the
  // sound system's folder in the account's home.  Both go into this run's
  // own temporary folder, removed when the run ends; the programs the tests
  // start inherit it.  A build folder may be shared or read-only: it is no
  // place for them.
  std::optional<pivora::testsupport::TempFolder> runtime;
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
    runtime.emplace();
    if (!runtime->path().empty()) setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  // The runtime folder goes after the application.
  pivora::PivoraApplication app(argc, argv);
  pivora::ResourceFiles::ReleaseAtExit releaseResources;  // before the application goes
  return RUN_ALL_TESTS();
}
