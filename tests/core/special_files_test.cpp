// The stand-ins the refusal tests put where a file is expected: each is made
// in a temporary folder however deep it lies, and leaves nothing else behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/unreadable_file.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

struct StandIn {
  const char* what;
  std::function<bool(const std::string& path)> make;
  mode_t type;
};

const std::vector<StandIn>& standIns() {
  static const std::vector<StandIn> kinds = {
      {"a pipe", testsupport::makeFifo, S_IFIFO},
      {"a socket", testsupport::makeSocket, S_IFSOCK},
      {"an unreadable file", testsupport::placeUnreadableFile, S_IFSOCK},
  };
  return kinds;
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

// The socket was bound at its final path: with a temporary folder deeper than
// a socket's name may be (TMPDIR on a CI machine) every refusal test failed in
// its set-up.  The temporary folder here lies that deep, as a long TMPDIR puts
// it, and each stand-in still takes its place, the only entry there.
TEST(SpecialFiles, MadeInATemporaryFolderLongerThanASocketsName) {
  TempFolder outer;
  std::string deep = outer.path();
  do {
    deep += "/a-folder-name-of-some-length";
  } while (deep.size() <= sizeof(sockaddr_un::sun_path));
  ASSERT_TRUE(fs::create_directories(deep));
  ScopedEnv tmpdir("TMPDIR", deep);
  for (const auto& kind : standIns()) {
    SCOPED_TRACE(kind.what);
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    ASSERT_GT(folder.path().size(), sizeof(sockaddr_un::sun_path));
    const std::string file = folder.file("the preferences file of a rather long name.txt");
    ASSERT_TRUE(kind.make(file));
    struct stat made {};
    ASSERT_EQ(::lstat(file.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & S_IFMT, kind.type);
    if (kind.type == S_IFSOCK) {
      // What the refusal tests count on: no one, root included, opens it as a file.
      const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
      EXPECT_EQ(fd, -1);
      if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{fs::path(file).filename().string()});
  }
}

// A stand-in never replaces what is there already (a test would read its
// own leftover), and a failed attempt leaves no half-made name behind.
TEST(SpecialFiles, NeverReplacesWhatIsThere) {
  for (const auto& kind : standIns()) {
    SCOPED_TRACE(kind.what);
    TempFolder folder;
    const std::string file = folder.file("prefs.txt");
    ASSERT_TRUE(testsupport::writeFile(file, "kept"));
    EXPECT_FALSE(kind.make(file));
    EXPECT_EQ(testsupport::readFile(file), "kept");
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"prefs.txt"});
  }
}

}  // namespace
}  // namespace pivora
