// Starting with a preferences file that is there but cannot be read: the
// program says so and where it is, starts with the defaults, and leaves the
// file as it was.
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/globals.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/unreadable_file.h"
#include "ui/app/app.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/setup/prefwin.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;

TEST(UnreadablePreferences, TheProgramStartsWithTheDefaultsAndLeavesTheFile) {
  testsupport::TempFolder folder;
  // All four folder variables name the one temporary folder, so the preferences file the program
  // looks for is the one placed in it below.
  ScopedEnv docs{"PIVORA_SHARED_DOCUMENTS", folder.path()};
  ScopedEnv prefs{"PIVORA_PREFERENCES", folder.path()};
  ScopedEnv shared{"PIVORA_SHARED_PREFERENCES", folder.path()};
  ScopedEnv run{"XDG_RUNTIME_DIR", folder.path()};
  ScopedEnv accept{"PIVORA_NONINTERACTIVE", "1"};
  testsupport::GlobalsScope globals;
  testsupport::ScriptedUiScope ui;
  const std::string file = folder.file("Pivora Prefs");
  // The check at the end expects this path to be a socket, so it exists but cannot be read as a
  // preferences file.
  ASSERT_TRUE(testsupport::placeUnreadableFile(file));
  struct stat before {};
  // The inode is kept so the end of the test can tell whether the file was replaced rather than
  // left alone.
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  {
    App pivora;
    pivora.Event_Open();
    pivora.Event_NewDocument();
    // An unreadable preferences file must not stop the program.
    EXPECT_FALSE(pivora.quitRequested());
    // Exactly one message is expected, and it carries the full path of the file.
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"Unable to read the preferences file " + file +
                                                      ". Pivora uses the default preferences and does not "
                                                      "write over the file."});
    ASSERT_NE(Globals::prefs, nullptr);
    // The units are the default ones, which shows the defaults were loaded.
    EXPECT_EQ(Globals::prefs->pUnits, Globals::us);
    EXPECT_TRUE(dynamic_cast<QWidget*>(Globals::ControlWin)->isVisible());
    // The OPIE settings live outside the App object, so they are put back before the scope ends
    // and cannot leak into the next test.
    OPIE::OPIEEnabled = false;
    OPIE::OPIESetupStr.clear();
  }
  // The App has been destroyed by now, so any write it makes on the way out has already happened.
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The same inode and the socket type together show the file was neither rewritten nor swapped
  // for a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(S_ISSOCK(after.st_mode));
}

// The file that cannot be read is one failure: told once at the start, not
// again at every Connect, and once (not twice) when the user saves the
// preferences, in the words that name it.
TEST(UnreadablePreferences, TheFailureIsToldOnceNotAtEveryConnectAndOnceOnSave) {
  testsupport::TempFolder folder;
  ScopedEnv docs{"PIVORA_SHARED_DOCUMENTS", folder.path()};
  ScopedEnv prefs{"PIVORA_PREFERENCES", folder.path()};
  ScopedEnv shared{"PIVORA_SHARED_PREFERENCES", folder.path()};
  ScopedEnv run{"XDG_RUNTIME_DIR", folder.path()};
  ScopedEnv accept{"PIVORA_NONINTERACTIVE", "1"};
  testsupport::GlobalsScope globals;
  testsupport::ScriptedUiScope ui;
  const std::string file = folder.file("Pivora Prefs");
  ASSERT_TRUE(testsupport::placeUnreadableFile(file));
  // The same text is expected at startup and again on save.
  const std::string told = "Unable to read the preferences file " + file +
                           ". Pivora uses the default preferences and does not write over the file.";
  {
    App pivora;
    pivora.Event_Open();
    pivora.Event_NewDocument();
    EXPECT_EQ(ui.messages(), std::vector<std::string>{told});
    // Alerts are recorded only from here on, so the startup message does not count among them.
    testsupport::RecordingAlertScope alerts;

    for (int connect = 0; connect < 2; ++connect) {
      // Each dialog is destroyed at the end of its pass, so the two Connect presses use two
      // separate dialogs.
      ConnectWin dialog(pivora.frame());
      dialog.show();
      QTest::mouseClick(dialog.PushButton1(), Qt::LeftButton);
    }
    // Neither Connect may repeat the failure.
    EXPECT_TRUE(alerts.shown.empty());

    // The QPointer goes null if the window deletes itself, which the close below checks for.
    QPointer<prefWin> window = showPreferences(pivora.frame());
    ASSERT_TRUE(window);
    QTest::mouseClick(window->savebtn, Qt::LeftButton);
    // Saving tells the failure once, as an alert.
    EXPECT_EQ(alerts.messages(), std::vector<std::string>{told});
    // The list of messages still holds only the startup message, so the save did not tell it a
    // second time through it.
    EXPECT_EQ(ui.messages(), std::vector<std::string>{told});
    if (window) window->close();
    OPIE::OPIEEnabled = false;
    OPIE::OPIESetupStr.clear();
  }
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_TRUE(S_ISSOCK(after.st_mode));
}

}  // namespace
}  // namespace pivora
