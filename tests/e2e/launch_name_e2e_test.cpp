// The real program started with launch items whose names are not valid
// UTF-8: a trial file so named opens; a folder or another file so named is
// passed over without a message.  QProcess takes its arguments as text, so
// the program is started with the bytes through fork and exec.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "trial/cdata.h"

#include "e2e_support.h"

namespace {

struct ByteRun {
  bool finished = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program with the arguments' bytes as given, to its end (killed
// after two minutes).
ByteRun runWithBytes(const QProcessEnvironment& env, const std::vector<std::string>& arguments) {
  std::vector<std::string> envText;
  for (const QString& entry : env.toStringList()) envText.push_back(entry.toStdString());
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = PIVORA_EXE;
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  int err[2];
  ByteRun run;
  if (::pipe(out) != 0 || ::pipe(err) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (::poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  run.finished = open == 0 && WIFEXITED(status);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(LaunchNames, ATrialFileNamedWithBytesThatAreNotUtf8Opens) {
  std::filesystem::path made;
  {
    pivora::e2e::ProgramHome home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = home.filePath("").toStdString();
    made = std::filesystem::path(folder);
    const std::string trial = folder + "/bad\xff\xfename.PVB";
    {
      pivora::cData d;
      d.id = "J12";
      ASSERT_TRUE(d.SaveBinary5(std::filesystem::path(trial)));
    }
    const ByteRun run = runWithBytes(home.environment("1"), {trial});
    ASSERT_TRUE(run.finished) << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The title shows each byte that is not UTF-8 as a replacement character.
    EXPECT_NE(run.out.find("frame: Pivora\nwindow: bad\xEF\xBF\xBD\xEF\xBF\xBDname.PVB\n"), std::string::npos) << run.out;

    // Launch items of other kinds so named are passed over without a message.
    const std::string dir = folder + "/walks\xff.PVB";
    ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::path(dir)));
    const std::string other = folder + "/notes\xfe.txt";
    ASSERT_TRUE(std::filesystem::copy_file(std::filesystem::path(trial), std::filesystem::path(other)));
    for (const std::string& item : {dir, other}) {
      const ByteRun passed = runWithBytes(home.environment("decline"), {item});
      ASSERT_TRUE(passed.finished) << passed.err;
      EXPECT_EQ(passed.exitCode, 0) << passed.err;
      EXPECT_NE(passed.out.find("frame: Pivora\n"), std::string::npos) << passed.out;
      EXPECT_EQ(passed.out.find("window:"), std::string::npos) << passed.out;
      EXPECT_EQ(passed.err.find("message:"), std::string::npos) << passed.err;
    }
  }
  // The run leaves nothing behind, the names that are not UTF-8 included.
  EXPECT_FALSE(made.empty());
  EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

}  // namespace
