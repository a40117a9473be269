// The tests' own temporary folder: its clean-up removes everything in it and
// reaches nothing outside it, whatever a test left there.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_folder.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// The clean-up opened every entry up before removing it, following links:
// a link to /dev/null left the machine's /dev/null at mode 0766.  A file and
// a folder outside, reached through links (and a folder locked inside),
// keep their modes; the folder goes entirely.
TEST(TempFolderCleanUp, NeverFollowsALinkToWhatLiesOutside) {
  TempFolder outside;
  const fs::path file = outside.file("kept.txt");
  const fs::path folder = outside.file("kept folder");
  ASSERT_TRUE(testsupport::writeFile(file.string(), "outside"));
  fs::create_directory(folder);
  fs::permissions(file, fs::perms(0400));
  fs::permissions(folder, fs::perms(0500));
  std::string removed;
  {
    TempFolder temp;
    removed = temp.path();
    fs::create_symlink(file, temp.file("to file"));
    fs::create_symlink(folder, temp.file("to folder"));
    fs::create_directory(temp.file("locked"));
    fs::create_symlink(file, temp.file("locked/to file"));
    fs::permissions(temp.file("locked"), fs::perms(0500));
  }
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0400));
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms(0500));
  EXPECT_EQ(testsupport::readFile(file.string()), "outside");
  fs::permissions(folder, fs::perms(0700));
}

}  // namespace
}  // namespace pivora
