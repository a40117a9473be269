// Quitting after a sound has played: the real program plays two different
// sounds, quits, and ends with exit code 0, every time.  The sounds once sat
// in function-static storage and were destroyed after Qt's audio objects were
// gone (a crash, a heap-corruption abort or a hang at exit).
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(QuitAfterSound, TheProgramEndsCleanlyAfterPlayingSoundsEveryTime) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  for (const char* sub : {"docs", "prefs", "shared", "run"}) ASSERT_TRUE(QDir(temp.path()).mkpath(sub));
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PIVORA_SHARED_DOCUMENTS", temp.filePath("docs"));
    env.insert("PIVORA_PREFERENCES", temp.filePath("prefs"));
    env.insert("PIVORA_SHARED_PREFERENCES", temp.filePath("shared"));
    env.insert("XDG_RUNTIME_DIR", temp.filePath("run"));
    env.insert("PIVORA_NONINTERACTIVE", "1");
    env.insert("PIVORA_QUIT_AFTER_START", "1");
    // Qt's sample cache reports its objects: a sound released after the
    // cache is gone then touches freed memory at once instead of by chance.
    env.insert("QT_LOGGING_RULES", "qt.multimedia.samplecache.debug=true");
    // The click of Pause and the six-step chime.
    env.insert("PIVORA_PLAY_SOUNDS", run % 2 ? "button16,chimes" : "chimes,Arrow");
    process.setProcessEnvironment(env);
    process.start(PIVORA_EXE, {});
    ASSERT_TRUE(process.waitForStarted(20000));
    const bool finished = process.waitForFinished(120000);
    if (!finished) process.kill();
    process.waitForFinished(5000);
    const std::string err = QString::fromUtf8(process.readAllStandardError()).toStdString();
    ASSERT_TRUE(finished) << "the program did not end: " << err;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(process.exitCode(), 0) << err;
    EXPECT_FALSE(QString::fromStdString(err).contains("AddressSanitizer")) << err;
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains("frame: Pivora\n"));
  }
}

}  // namespace
