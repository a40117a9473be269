/*
 * Exercises the platform layer through its public calls: a per-folder single-instance lock,
 * checked within one process and across a forked child; environment overrides for the special
 * folders; folder and file writeability and atomic saves; the file-type table matched by
 * extension; and the OPIE settings file read from the preferences folder. Each test uses its own
 * temporary folder or puts back the globals and environment it changes, so the tests do not depend
 * on their order.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/filetypes.h"
#include "app/opie.h"
#include "platform/files.h"
#include "platform/singleinstance.h"
#include "platform/knownfolders.h"
#include "support/temp_folder.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// The lock is keyed by folder, so a second lock object on the same folder in the same process
// counts as another instance.
TEST(SingleInstance, SecondHolderSeesTheFirstUntilReleased) {
  TempFolder temp;
  platform::SingleInstanceLock first(temp.path());
  EXPECT_FALSE(first.anotherInstanceRunning());
  EXPECT_TRUE(first.held());
  // Asked again in the same program: the first answer, never its own lock.
  EXPECT_FALSE(first.anotherInstanceRunning());

  platform::SingleInstanceLock second(temp.path());
  // The second object sees the first holder and does not take the lock itself.
  EXPECT_TRUE(second.anotherInstanceRunning());
  EXPECT_FALSE(second.held());

  // Once the first object releases, a new object on the same folder sees no other holder.
  first.release();
  platform::SingleInstanceLock third(temp.path());
  EXPECT_FALSE(third.anotherInstanceRunning());
}

TEST(SingleInstance, AnotherProcessIsKeptOut) {
  TempFolder temp;
  platform::SingleInstanceLock mine(temp.path());
  ASSERT_FALSE(mine.anotherInstanceRunning());
  // The child takes its own lock on the same folder and reports through its exit code: 7 if it saw
  // the parent's lock, 0 if not. _exit skips the child's atexit handlers and static destructors,
  // so gtest's state is not torn down twice.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::SingleInstanceLock theirs(temp.path());
    _exit(theirs.anotherInstanceRunning() ? 7 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED is checked first so that a child killed by a signal is not read as an exit status.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(SingleInstance, AMissingFolderDoesNotKeepTheProgramOut) {
  // A folder that cannot be opened does not count as another instance, so the program still
  // starts.
  platform::SingleInstanceLock lock("/nonexistent/pivora/folder");
  EXPECT_FALSE(lock.anotherInstanceRunning());
}

TEST(SpecialFolders, EnvironmentOverrides) {
  ScopedEnv docs("PIVORA_SHARED_DOCUMENTS", "/tmp/docs/");
  ScopedEnv prefs("PIVORA_PREFERENCES", "/tmp/prefs");
  ScopedEnv shared("PIVORA_SHARED_PREFERENCES", "/tmp/shared");
  // The trailing slash in the documents override is dropped from the result.
  EXPECT_EQ(platform::sharedDocumentsFolder(), "/tmp/docs");
  EXPECT_EQ(platform::preferencesFolder(), "/tmp/prefs");
  EXPECT_EQ(platform::sharedPreferencesFolder(), "/tmp/shared");
  // An empty override still yields some folder rather than an empty path.
  ScopedEnv empty("PIVORA_PREFERENCES", "");
  EXPECT_FALSE(platform::preferencesFolder().empty());
}

TEST(Files, WriteabilityAndSafeSave) {
  TempFolder temp;
  const std::string file = temp.file("f");
  EXPECT_TRUE(platform::isWritableFolder(temp.path()));
  EXPECT_FALSE(platform::isWritableFolder(temp.file("missing")));
  EXPECT_TRUE(platform::isWritableFile(file));  // not there yet: the folder decides
  ASSERT_TRUE(platform::writeFileAtomically(file, "one"));
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // The second save replaces the file but keeps the 0640 mode set after the first save.
  ASSERT_TRUE(platform::writeFileAtomically(file, "two"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions kept
  EXPECT_EQ(testsupport::readFile(file), "two");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // At mode 0444 the existing file is refused, even though its folder is still writable.
  EXPECT_FALSE(platform::isWritableFile(file));
  EXPECT_FALSE(platform::isWritableFile(temp.path()));  // a folder is no file
  // A save into a folder that is gone fails and leaves nothing behind.
  EXPECT_FALSE(platform::writeFileAtomically(temp.file("missing/f"), "x"));
}

TEST(FileTypes, NamesByExtension) {
  PivoraFiles::Initialize();
  // The second Initialize call must not add the types again, so the table still holds 3.
  PivoraFiles::Initialize();
  ASSERT_EQ(PivoraFiles::pAllFileTypes().size(), 3u);
  EXPECT_EQ(PivoraFiles::textdatafile(), PivoraFiles::pAllFileTypes()[0]);
  // Each call returns the same object.
  EXPECT_EQ(PivoraFiles::binarydatafile(), PivoraFiles::binarydatafile());
  EXPECT_EQ(PivoraFiles::binarydatafile()->typeCode, "PVRB");
  EXPECT_EQ(PivoraFiles::prefsfile()->identifier, "public.quarnell.pivora.preferences");
  // Matching ignores letter case, folders and spaces and looks only at the final extension, so a
  // name with no dot, a bare extension or a further suffix such as .bak gets an empty type name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/J.Smith 2024.PVB", "Binary/Pivora"}, {"x.pvb", "Binary/Pivora"}, {"sheet.XLS", "Text/Pivora"},
      {"spool 3.xls", "Text/Pivora"},          {"a.PVP", "pivora/prefs"},  {"Pivora Prefs", ""},
      {"a.PVB.bak", ""},                       {"PVB", ""},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(PivoraFiles::typeNameOf(name), type) << name;
  EXPECT_TRUE(PivoraFiles::isBinaryTrialFile("t.PVB"));
  EXPECT_FALSE(PivoraFiles::isTextTrialFile("t.PVB"));
  EXPECT_EQ(PivoraFiles::binarydatafile()->filter().extensions, std::vector<std::string>{"PVB"});
}

TEST(Opie, SettingsFile) {
  TempFolder temp;
  ScopedEnv prefs("PIVORA_PREFERENCES", temp.path());
  const std::string path = temp.file("Pivora OPIE Prefs");
  // OPIEEnabled starts as true so the test shows that a missing file switches it off rather than
  // leaving it as it was.
  OPIE::OPIEEnabled = true;
  EXPECT_FALSE(OPIE::OpieCheck());  // no file: switched off

  // Keys match in any letter case, and the value runs from the first # to the line end, so the #
  // inside the path survives; the value 1.7 turns OPIE on.
  ASSERT_TRUE(testsupport::writeFile(path, "opieenabled#1.7\r\nOPIEPATH#/srv/OPIE #2/db\r\n"));
  EXPECT_TRUE(OPIE::OpieCheck());
  EXPECT_EQ(OPIE::OpieDir, "/srv/OPIE #2/db");

  // With LF line ends and no final line end, 0.9 turns OPIE off, yet the path is still taken from
  // the file.
  ASSERT_TRUE(testsupport::writeFile(path, "OPIEEnabled#0.9\nOPIEPath#/srv/opie"));
  EXPECT_FALSE(OPIE::OpieCheck());
  EXPECT_EQ(OPIE::OpieDir, "/srv/opie");
  // The OPIE settings are globals, so they are reset here for the later tests.
  OPIE::OPIEEnabled = false;
  OPIE::OpieDir.clear();
}

}  // namespace
}  // namespace pivora
