// Quitting after a sound has played: the real program plays two different
// sounds, quits, and ends with exit code 0, every time.  The sounds once sat
// in function-static storage and were destroyed after Qt's audio objects were
// gone (a crash, a heap-corruption abort or a hang at exit).
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace {

TEST(QuitAfterSound, TheProgramEndsCleanlyAfterPlayingSoundsEveryTime) {
  pivora::e2e::ProgramHome home;
  ASSERT_TRUE(home.isValid());
  for (int run = 1; run <= 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    QProcessEnvironment env = home.environment("1");
    // Qt's sample cache reports its objects: a sound released after the
    // cache is gone then touches freed memory at once instead of by chance.
    env.insert("QT_LOGGING_RULES", "qt.multimedia.samplecache.debug=true");
    // The click of Pause and the six-step chime.
    env.insert("PIVORA_PLAY_SOUNDS", run % 2 ? "button16,chimes" : "chimes,Arrow");
    const pivora::e2e::ProgramRun process = pivora::e2e::runProgram(env);
    ASSERT_TRUE(process.started);
    const std::string err = process.err.toStdString();
    ASSERT_TRUE(process.finished) << "the program did not end: " << err;
    EXPECT_EQ(process.exitStatus, QProcess::NormalExit) << err;
    EXPECT_EQ(process.exitCode, 0) << err;
    EXPECT_FALSE(QString::fromStdString(err).contains("AddressSanitizer")) << err;
    EXPECT_TRUE(process.out.contains("frame: Pivora\n"));
  }
}

}  // namespace
