// The real program on a desktop with a window manager: closing its main
// window the way the window manager does (Alt+F4) ends the whole program
// with status 0, as File > Exit does, instead of leaving the control panel
// running alone with the single-instance lock held.
#include <gtest/gtest.h>

#include <memory>

#include "e2e_support.h"
#include "trial/cdata.h"
#include "x_desktop.h"

namespace {

using pivora::e2e::XDesktop;

TEST(FrameCloseEndToEnd, TheWindowManagersCloseOfTheMainWindowEndsTheProgram) {
  XDesktop desktop;
  ASSERT_TRUE(desktop.problem().isEmpty()) << desktop.problem().toStdString();
  pivora::e2e::ProgramHome home;
  ASSERT_TRUE(home.isValid());
  // With a trial open from the command line, as a user starts it from a file.
  auto trial = std::make_unique<pivora::cData>();
  pivora::e2e::fillLongTrial(*trial, "J12");
  const QString path = home.filePath("docs/walk.PVB");
  ASSERT_TRUE(trial->SaveBinary5(path.toStdString()));

  for (int run = 1; run <= 2; ++run) {  // the second start finds the lock released
    SCOPED_TRACE("run " + std::to_string(run));
    QProcessEnvironment env = desktop.environment(home.environment("1"));
    env.remove("PIVORA_QUIT_AFTER_START");
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(PIVORA_EXE, {path});
    ASSERT_TRUE(program.waitForStarted(20000));

    QString found;
    const bool shown = desktop.xdotool({"search", "--sync", "--onlyvisible", "--name", "^Pivora$"}, &found, 60000);
    const QStringList ids = found.split('\n', Qt::SkipEmptyParts);
    bool ended = false;
    if (shown && !ids.isEmpty()) {
      EXPECT_TRUE(desktop.xdotool({"windowactivate", "--sync", ids.front()}));
      EXPECT_TRUE(desktop.xdotool({"key", "--clearmodifiers", "alt+F4"}));
      ended = program.waitForFinished(60000);
    }
    if (!ended) {
      program.kill();
      program.waitForFinished(5000);
    }
    const std::string err = QString::fromUtf8(program.readAllStandardError()).toStdString();
    ASSERT_TRUE(shown && !ids.isEmpty()) << "no main window came up: " << err;
    ASSERT_TRUE(ended) << "the program ran on after its main window was closed: " << err;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(program.exitCode(), 0) << err;
  }
}

}  // namespace
