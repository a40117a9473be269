// Starts the real program offscreen with every folder redirected to a
// temporary one, the way the demo runs it, and checks what a first start
// leaves behind.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/singleinstance.h"
#include "trial/cdata.h"

#include "e2e_support.h"

namespace {

using pivora::e2e::ProgramRun;

class StartupSmoke : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test body, so no test runs against a home that could not be
  // made.
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }

  // The nonInteractive value goes into the child's environment through home_; these tests pass "1"
  // to accept the first-run prompt and "decline" to refuse it.
  ProgramRun start(const QString& nonInteractive, const QStringList& arguments = {}) {
    return pivora::e2e::runProgram(home_.environment(nonInteractive), arguments);
  }

  QString prefsFile() const { return home_.filePath("docs/Pivora Prefs"); }

  pivora::e2e::ProgramHome home_;
};

// A first start answered with "1" shows the preferences message twice on stderr, writes a prefs
// file of 13 CRLF-ended lines beginning "Metric#", and exits 0.
TEST_F(StartupSmoke, FirstRunAcceptedWritesThePreferencesAndEndsCleanly) {
  const ProgramRun run = start("1");
  ASSERT_TRUE(run.finished) << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("frame: Pivora\n")) << run.out.toStdString();
  EXPECT_EQ(run.err.count("message: Preferences updated."), 2) << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("Unable to find program preferences"));

  QFile file(prefsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_EQ(text.count("\r\n"), 13);
  EXPECT_TRUE(text.startsWith("Metric#"));

  // The second start finds the file: no agreement, no message of start-up.
  const ProgramRun again = start("decline");
  ASSERT_TRUE(again.finished);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_TRUE(again.out.contains("frame: Pivora\n"));
  EXPECT_FALSE(again.err.contains("message:")) << again.err.toStdString();
}

TEST_F(StartupSmoke, FirstRunDeclinedStillStartsWithDefaults) {
  const ProgramRun run = start("decline");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(
      "message: Unable to find program preferences. I will try to create  a new file.\nmessage: Preferences "
      "updated.\n"))
      << run.err.toStdString();
  // Declining still shows "Preferences updated." exactly once and creates the prefs file, so the
  // program goes on with defaults.
  EXPECT_EQ(run.err.count("message: Preferences updated."), 1);
  EXPECT_TRUE(QFile::exists(prefsFile()));
  EXPECT_TRUE(run.out.contains("frame: Pivora\n"));
}

TEST_F(StartupSmoke, SecondCopyQuitsSilentlyAndTouchesNothing) {
  // Holding this lock on home_/run makes each launched program find another instance already
  // running.
  pivora::platform::SingleInstanceLock first(home_.filePath("run").toStdString());
  ASSERT_FALSE(first.anotherInstanceRunning());
  const QString trial = home_.filePath("walk.PVB");
  {
    QFile f(trial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x05");
  }
  // Both runs, with no argument and with a trial path, must print nothing, show no message and
  // leave no prefs file behind.
  for (const QStringList& arguments : {QStringList{}, QStringList{trial}}) {
    const ProgramRun run = start("1", arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains("message:")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(prefsFile()));
  }
}

TEST_F(StartupSmoke, TrialFileGivenAtLaunchOpensInAWindow) {
  const QString trial = home_.filePath("walk.PVB");
  {
    pivora::cData d;
    d.id = "J12";
    // The trial is written in its binary form before the program starts, so the launch argument
    // names a readable file.
    ASSERT_TRUE(d.SaveBinary5(trial.toStdString()));
  }
  const ProgramRun run = start("1", {trial});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("frame: Pivora\nwindow: walk.PVB\n")) << run.out.toStdString();

  // A file the reader refuses leaves no window.
  QFile bad(home_.filePath("bad.PVB"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // A single byte the reader refuses must open no window; only the absence of "window:" is
  // checked.
  bad.write("\x09");
  bad.close();
  const ProgramRun refused = start("1", {bad.fileName()});
  ASSERT_TRUE(refused.finished);
  EXPECT_FALSE(refused.out.contains("window:")) << refused.out.toStdString();
}

}  // namespace
