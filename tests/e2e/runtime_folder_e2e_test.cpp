// Runs without a runtime folder set (XDG_RUNTIME_DIR unset: a root shell, a
// CI job): Qt then makes /tmp/runtime-<user>, and the sound system a folder
// in the account's home, unless the tests give them one of their own.  The
// temporary folder and the home here are fresh, so whatever a run leaves
// behind shows.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

#include "e2e_support.h"

namespace {

using pivora::testsupport::TempFolder;

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// The program's own runs had a runtime folder Qt refused (mode 0755): each
// made runtime-<user> in the temporary folder and left it there.
TEST(RuntimeFolder, TheProgramPlayingSoundsLeavesNothingInTheTemporaryFolder) {
  pivora::e2e::ProgramHome home;
  ASSERT_TRUE(home.isValid());
  TempFolder tmp;
  QProcessEnvironment env = home.environment("1");
  env.insert("TMPDIR", QString::fromStdString(tmp.path()));
  env.insert("PIVORA_PLAY_SOUNDS", "chimes");
  const pivora::e2e::ProgramRun run = pivora::e2e::runProgram(env);
  ASSERT_TRUE(run.finished) << run.err.toStdString();
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
}

// A test program started without a runtime folder: its main gives it one in
// its own temporary folder, which goes with the run; the program it starts
// and Qt in the test program itself use that one.
TEST(RuntimeFolder, ATestRunWithoutOneLeavesNothingInTheTemporaryFolderOrTheHome) {
  TempFolder tmp;
  TempFolder home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("XDG_RUNTIME_DIR");
  env.remove("PULSE_RUNTIME_PATH");
  env.insert("TMPDIR", QString::fromStdString(tmp.path()));
  env.insert("HOME", QString::fromStdString(home.path()));
  QProcess tests;
  tests.setProcessEnvironment(env);
  tests.setProcessChannelMode(QProcess::MergedChannels);
  tests.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=RuntimeFolder.TheProgramPlayingSoundsLeavesNothingInTheTemporaryFolder"});
  ASSERT_TRUE(tests.waitForStarted());
  ASSERT_TRUE(tests.waitForFinished(300'000)) << "the test run did not end";
  const std::string output = tests.readAll().toStdString();
  EXPECT_EQ(tests.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(tests.exitCode(), 0) << output;
  EXPECT_EQ(entries(tmp.path()), std::vector<std::string>{});
  EXPECT_EQ(entries(home.path()), std::vector<std::string>{});
}

}  // namespace
