// The end-to-end tests' own desktop comes up even when its window manager
// exits during its start, as one that loses a start-up race on a busy
// machine does: the desktop notices the exit and starts the manager again.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>

#include "support/temp_folder.h"
#include "x_desktop.h"

namespace {

using pivora::e2e::XDesktop;

TEST(TestDesktop, AWindowManagerThatExitsDuringItsStartIsStartedAgain) {
  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (openbox.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
    GTEST_SKIP() << "Xvfb and openbox are needed (tools/install-deps installs them)";
  // An "openbox" found first on the path that exits at once on its first
  // start and is the real one from its second start on.
  QTemporaryDir bin;
  ASSERT_TRUE(bin.isValid());
  const QString starts = bin.filePath("starts");
  QFile script(bin.filePath("openbox"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write(QString("#!/bin/sh\n"
                       "echo start >> '%1'\n"
                       "[ \"$(wc -l < '%1')\" -gt 1 ] || exit 1\n"
                       "exec '%2' \"$@\"\n")
                   .arg(starts, openbox)
                   .toUtf8());
  script.close();
  ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  pivora::testsupport::ScopedEnv path("PATH", bin.path().toStdString() + ":" + qEnvironmentVariable("PATH").toStdString());

  XDesktop desktop;
  EXPECT_TRUE(desktop.problem().isEmpty()) << desktop.problem().toStdString();
  QFile count(starts);
  ASSERT_TRUE(count.open(QIODevice::ReadOnly));
  EXPECT_EQ(count.readAll().count('\n'), 2) << "the manager was started once more after its exit";
}

}  // namespace
