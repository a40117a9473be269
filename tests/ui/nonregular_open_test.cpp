// File > Open and the launch line's file given a pipe or a socket: no
// window, the message an unreadable trial file has, and no wait for a writer
// at the pipe's other end.
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/filetypes.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "support/fifo_watchdog.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "ui/app/app.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
namespace LS = LocalizationStrings;
using testsupport::ScopedEnv;

// Walks every widget, not only top-level ones, and counts the visible trial windows.
std::size_t trialWindowsShown() {
  std::size_t n = 0;
  for (QWidget* top : QApplication::allWidgets())
    if (dynamic_cast<cWin*>(top) && top->isVisible()) ++n;
  return n;
}

// Each case makes a pipe or socket under a trial name. The open returns no window, does not block,
// raises exactly the expected alert and leaves the special file in place.
TEST(OpenNotAFile, FileOpenGivesNoWindowAndNeverWaits) {
  struct Case {
    const char* what;
    const char* name;
    bool pipe;
    // The opener under test, openBinaryTrial or openTextTrial. It is called with an empty name, so
    // it takes the file from ui.openAnswers.
    cWin* (*open)(const std::string&);
    std::string told;
  };
  const Case cases[] = {
      {"a pipe as a binary trial", "walk.PVB", true, &openBinaryTrial, LS::filenotopenstr()},
      {"a socket as a binary trial", "walk.PVB", false, &openBinaryTrial, LS::filenotopenstr()},
      {"a pipe as a text trial", "walk.XLS", true, &openTextTrial, LS::filenotopenstr() + " ,3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These scopes are per case, so each iteration starts with fresh globals, prompt answers and
    // alerts.
    testsupport::TempFolder folder;
    testsupport::GlobalsScope globals;
    testsupport::ScriptedUiScope ui;
    testsupport::RecordingAlertScope alerts;
    const std::string file = folder.file(c.name);
    ASSERT_TRUE(c.pipe ? testsupport::makeFifo(file) : testsupport::makeSocket(file));
    ui.openAnswers = {file};
    const std::size_t windows = trialWindowsShown();
    {
      // The watchdog covers only the open call. fired() reports that the open waited on the pipe.
      testsupport::FifoWatchdog watchdog({file});
      EXPECT_EQ(c.open(""), nullptr);
      EXPECT_FALSE(watchdog.fired()) << "the open waited on the pipe";
    }
    EXPECT_EQ(trialWindowsShown(), windows);
    EXPECT_EQ(alerts.messages(), std::vector<std::string>{c.told});
    // The special file is still a pipe or socket after the attempt.
    EXPECT_EQ(c.pipe ? fs::is_fifo(file) : fs::is_socket(file), true);
  }
}

// The launch line's item a pipe: taken as no trial file, quietly.
TEST(OpenNotAFile, ThePipeNamedOnTheLaunchLineIsLeftAlone) {
  // Every preference and document folder, and XDG_RUNTIME_DIR, points at the temp folder.
  // PIVORA_NONINTERACTIVE is set to "1".
  testsupport::TempFolder folder;
  ScopedEnv docs{"PIVORA_SHARED_DOCUMENTS", folder.path()};
  ScopedEnv prefs{"PIVORA_PREFERENCES", folder.path()};
  ScopedEnv shared{"PIVORA_SHARED_PREFERENCES", folder.path()};
  ScopedEnv run{"XDG_RUNTIME_DIR", folder.path()};
  ScopedEnv accept{"PIVORA_NONINTERACTIVE", "1"};
  testsupport::GlobalsScope globals;
  testsupport::ScriptedUiScope ui;
  testsupport::RecordingAlertScope alerts;
  const std::string file = folder.file("walk.PVB");
  ASSERT_TRUE(testsupport::makeFifo(file));
  {
    testsupport::FifoWatchdog watchdog({file});
    App pivora;
    pivora.Event_Open();
    // Hands the pipe to the application as the launch line's document, after Event_Open.
    pivora.Event_OpenDocument(file, "pivora " + file);
    EXPECT_FALSE(watchdog.fired()) << "the start waited on the pipe";
    EXPECT_TRUE(openTrialWindows().empty());
    // Resets the OPIE globals before leaving the block.
    OPIE::OPIEEnabled = false;
    OPIE::OPIESetupStr.clear();
  }
  // No alert may appear. On failure the first message is printed.
  EXPECT_TRUE(alerts.shown.empty()) << alerts.messages().front();
  EXPECT_TRUE(fs::is_fifo(file));
}

}  // namespace
}  // namespace pivora
