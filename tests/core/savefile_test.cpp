// The one safe save behind every file the program writes whole, through its
// callers: the batch spreadsheet and the trial files.  A name as long as the
// file system allows saves, as a new file and over an old one; a write that
// fails half-way leaves the old file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/localizationstrings_batch.h"
#include "platform/files.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::fileBytes;
using testsupport::writeBytes;

constexpr std::time_t kGenerated = 1709596800;

// A file name of exactly `bytes` bytes ending in `ending`, with letters of
// two bytes in it, as a user's language gives them.
std::string nameOfLength(std::size_t bytes, const std::string& ending) {
  const std::string words = "Ganganalyse Überprüfung März ";
  std::string name;
  for (std::size_t i = 0;;) {
    const std::size_t length = (words[i] & 0x80) ? 2 : 1;
    if (name.size() + length + ending.size() > bytes) break;
    name.append(words, i, length);
    i = (i + length) % words.size();
  }
  name.append(bytes - ending.size() - name.size(), 'x');
  return name + ending;
}

// Writes into any file stop at `bytes` while this lives (EFBIG, as on a full
// disk); the signal such a write raises is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

class SafeSave : public ::testing::Test {
 protected:
  testsupport::ScopedEnv tz_{"TZ", "UTC"};
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  testsupport::TempFolder temp_;
  fs::path in_ = fs::path(temp_.path()) / "in";
  fs::path out_ = fs::path(temp_.path()) / "out";

  void SetUp() override {
    ::tzset();
    fs::create_directory(in_);
    fs::create_directory(out_);
  }
  // The names in the output folder: after a save, the saved file only.
  std::vector<std::string> outNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename().string());
    return names;
  }
};

// "Error creating file." was the answer to a batch output name of 249 to 255
// bytes: the temporary name beside it was longer than the file system takes.
TEST_F(SafeSave, BatchOutputNamedUpToTheNameLimitIsWrittenNewAndOverAnOldOne) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "short.XLS", kGenerated));
  const std::string sheet = fileBytes(out_ / "short.XLS");
  fs::remove(out_ / "short.XLS");
  for (std::size_t length : {248u, 249u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path output = out_ / nameOfLength(length, ".XLS");
    ASSERT_EQ(output.filename().string().size(), length);
    for (const char* stage : {"new", "over an old file"}) {
      SCOPED_TRACE(stage);
      if (fs::exists(output)) writeBytes(output, "old sheet");
      ui_.events.clear();
      EXPECT_TRUE(report::writeBatchAnalysis(in_, output, kGenerated));
      EXPECT_TRUE(ui_.messages().empty());
      EXPECT_EQ(fileBytes(output), sheet);
      EXPECT_EQ(outNames(), std::vector<std::string>{output.filename().string()});
    }
    fs::remove(output);
  }
}

// Until the last row is written the old spreadsheet stays in place; a write
// that fails half-way gives the message and leaves it as it was.
TEST_F(SafeSave, BatchOutputThatFailsHalfWayLeavesTheOldOne) {
  testsupport::writeGoldenFolder(in_);
  const fs::path output = out_ / nameOfLength(255, ".XLS");
  ASSERT_TRUE(report::writeBatchAnalysis(in_, output, kGenerated));
  const auto whole = static_cast<rlim_t>(fs::file_size(output));
  writeBytes(output, "old sheet");
  std::vector<std::string> seenDuringTheRun;
  ui_.events.clear();
  {
    FileSizeLimit limit(whole - 1);  // the last row does not fit
    EXPECT_FALSE(report::writeBatchAnalysis(in_, output, kGenerated, [&](std::size_t, std::size_t) {
      if (seenDuringTheRun.empty()) seenDuringTheRun.push_back(fileBytes(output));
    }));
  }
  EXPECT_EQ(seenDuringTheRun, std::vector<std::string>{"old sheet"});
  const auto messages = ui_.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Error creating file."), 1);
  EXPECT_EQ(fileBytes(output), "old sheet");
  EXPECT_EQ(outNames(), std::vector<std::string>{output.filename().string()});
}

struct TrialWriter {
  const char* name;
  bool (cData::*save)(const fs::path&);
  const char* ending;
};
const TrialWriter kTrialWriters[] = {{"save", &cData::SaveBinary5, ".PVB"}, {"export", &cData::SaveText4, ".XLS"}};

// A trial saved or exported under a name of the longest length the file
// system allows, new and over an older file of that name.
TEST_F(SafeSave, TrialFileNamedAtTheNameLimitIsSavedNewAndOverAnOldOne) {
  for (const TrialWriter& w : kTrialWriters) {
    SCOPED_TRACE(w.name);
    auto trial = testsupport::sixStepTrial();
    const fs::path reference = in_ / (std::string("reference") + w.ending);
    ASSERT_TRUE(((*trial).*w.save)(reference));
    const fs::path file = out_ / nameOfLength(255, w.ending);
    for (const char* stage : {"new", "over an old file"}) {
      SCOPED_TRACE(stage);
      if (fs::exists(file)) writeBytes(file, "old trial");
      EXPECT_TRUE(((*trial).*w.save)(file));
      EXPECT_EQ(fileBytes(file), fileBytes(reference));
      EXPECT_EQ(outNames(), std::vector<std::string>{file.filename().string()});
    }
    fs::remove(file);
  }
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(SafeSave, TrialFileThatFailsHalfWayLeavesTheOldOne) {
  for (const TrialWriter& w : kTrialWriters) {
    SCOPED_TRACE(w.name);
    auto trial = testsupport::sixStepTrial();
    const fs::path file = out_ / (std::string("walk") + w.ending);
    ASSERT_TRUE(((*trial).*w.save)(file));
    const auto whole = static_cast<rlim_t>(fs::file_size(file));
    writeBytes(file, "old trial");
    {
      FileSizeLimit limit(whole / 2);
      EXPECT_FALSE(((*trial).*w.save)(file));
    }
    EXPECT_EQ(fileBytes(file), "old trial");
    EXPECT_EQ(outNames(), std::vector<std::string>{file.filename().string()});
    fs::remove(file);
  }
}

// A save given up before its commit, or whose folder is gone, leaves
// nothing behind.
TEST_F(SafeSave, AnUnfinishedSaveLeavesTheTargetAndNoTemporaryFile) {
  const fs::path file = out_ / nameOfLength(255, ".txt");
  writeBytes(file, "old");
  {
    platform::SaveFile save(file);
    ASSERT_TRUE(save.open());
    ASSERT_TRUE(save.write("new"));
    EXPECT_EQ(outNames().size(), 2u);  // the old file and the temporary one
  }
  EXPECT_EQ(fileBytes(file), "old");
  EXPECT_EQ(outNames(), std::vector<std::string>{file.filename().string()});
  platform::SaveFile folder(out_);
  EXPECT_FALSE(folder.open());
  EXPECT_FALSE(folder.write("x"));
  EXPECT_FALSE(folder.commit());
  EXPECT_FALSE(platform::writeFileAtomically(out_ / "missing" / "f", "x"));
  EXPECT_TRUE(fs::is_directory(out_));
  EXPECT_EQ(outNames(), std::vector<std::string>{file.filename().string()});
}

// Every kind of whole-file save, as the program's writers call it.
struct Writer {
  const char* name;
  std::function<bool(const fs::path&)> save;
};
std::vector<Writer> everyWriter(const fs::path& input) {
  return {
      {"trial", [](const fs::path& f) { return testsupport::sixStepTrial()->SaveBinary5(f); }},
      {"export", [](const fs::path& f) { return testsupport::sixStepTrial()->SaveText4(f); }},
      {"one buffer (preferences, PDF, pictures)",
       [](const fs::path& f) { return platform::writeFileAtomically(f, "new contents"); }},
      {"a set (OPIE files)",
       [](const fs::path& f) {
         platform::SaveFile file(f);
         return file.open() && file.write("new contents") && file.finish() && file.commit();
       }},
      {"batch spreadsheet", [input](const fs::path& f) { return report::writeBatchAnalysis(input, f, kGenerated); }},
  };
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// mine/Visit1.PVB is a link to shared/Visit1.PVB: a save through it writes
// the shared file (beside it, then renamed) and leaves the link, so whoever
// reads the shared copy sees the save.  Relative links, chains of links and a
// link to a file not made yet all end at the file they name.
TEST_F(SafeSave, ASaveThroughALinkWritesTheFileItPointsToAndLeavesTheLink) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  const fs::path mine = out_ / "mine";
  const fs::path shared = out_ / "shared";
  struct Link {
    const char* what;
    std::function<fs::path()> make;  // the path the user saves to
    bool targetExists;
  };
  const Link links[] = {
      {"absolute link",
       [&] {
         fs::create_symlink(shared / "Visit1.PVB", mine / "Visit1.PVB");
         return mine / "Visit1.PVB";
       },
       true},
      {"relative link",
       [&] {
         fs::create_symlink(fs::path("..") / "shared" / "Visit1.PVB", mine / "Visit1.PVB");
         return mine / "Visit1.PVB";
       },
       true},
      {"link to a link",
       [&] {
         fs::create_symlink("Visit1.PVB", shared / "Latest.PVB");
         fs::create_symlink(shared / "Latest.PVB", mine / "Visit1.PVB");
         return mine / "Visit1.PVB";
       },
       true},
      {"link to a file not made yet",
       [&] {
         fs::create_symlink(shared / "Visit1.PVB", mine / "Visit1.PVB");
         return mine / "Visit1.PVB";
       },
       false},
  };
  for (const Writer& w : everyWriter(in_)) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(w.save(in_ / "reference"));
    const std::string expected = fileBytes(in_ / "reference");
    fs::remove(in_ / "reference");
    for (const Link& l : links) {
      SCOPED_TRACE(l.what);
      fs::remove_all(mine);
      fs::remove_all(shared);
      fs::create_directory(mine);
      fs::create_directory(shared);
      if (l.targetExists) {
        writeBytes(shared / "Visit1.PVB", "old trial");
        fs::permissions(shared / "Visit1.PVB", fs::perms(0640));
      }
      const fs::path through = l.make();
      const std::vector<std::string> mineBefore = namesIn(mine);
      const std::vector<std::string> sharedBefore = l.targetExists ? namesIn(shared) : [&] {
        auto names = namesIn(shared);
        names.push_back("Visit1.PVB");
        std::sort(names.begin(), names.end());
        return names;
      }();

      EXPECT_TRUE(w.save(through));
      EXPECT_TRUE(fs::is_symlink(mine / "Visit1.PVB")) << "the link became a plain file";
      ASSERT_TRUE(fs::is_regular_file(shared / "Visit1.PVB"));
      EXPECT_FALSE(fs::is_symlink(shared / "Visit1.PVB"));
      EXPECT_EQ(fileBytes(shared / "Visit1.PVB"), expected);
      if (l.targetExists) {
        EXPECT_EQ(fs::status(shared / "Visit1.PVB").permissions() & fs::perms::all, fs::perms(0640));
      }
      // No temporary file is left in either folder, and nothing else is made.
      EXPECT_EQ(namesIn(mine), mineBefore);
      EXPECT_EQ(namesIn(shared), sharedBefore);
    }
  }
  // Only the batch run's own word that it is done.
  for (const std::string& message : alerts_.messages()) EXPECT_EQ(message, LocalizationStrings::BatchCompleteStr());
}

// A pipe, a folder or a socket is never replaced by a file, named directly
// or through a link, and a loop of links saves nothing: each save fails
// without making anything.  (All of them made here: a save that got past the
// refusal must find nothing of the machine's own to replace.)
TEST_F(SafeSave, ATargetThatIsNotARegularFileIsRefusedAndLeftAsItWas) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  const fs::path pipe = out_ / "pipe.PVB";
  ASSERT_TRUE(testsupport::makeFifo(pipe.string()));
  const fs::path folder = out_ / "folder.PVB";
  fs::create_directory(folder);
  const fs::path socket = out_ / "socket.PVB";
  ASSERT_TRUE(testsupport::makeSocket(socket.string()));
  fs::create_symlink(socket, out_ / "to socket.PVB");
  fs::create_symlink(pipe, out_ / "to pipe.PVB");
  fs::create_symlink(folder, out_ / "to folder.PVB");
  fs::create_symlink(out_ / "loop b.PVB", out_ / "loop a.PVB");
  fs::create_symlink(out_ / "loop a.PVB", out_ / "loop b.PVB");
  const std::vector<fs::path> targets = {
      pipe, folder, socket, out_ / "to socket.PVB", out_ / "to pipe.PVB", out_ / "to folder.PVB", out_ / "loop a.PVB",
  };
  const std::vector<std::string> before = namesIn(out_);
  for (const Writer& w : everyWriter(in_)) {
    SCOPED_TRACE(w.name);
    for (const fs::path& target : targets) {
      SCOPED_TRACE(target.string());
      EXPECT_FALSE(platform::isSaveableTarget(target));
      EXPECT_FALSE(w.save(target));
      EXPECT_EQ(namesIn(out_), before);
      EXPECT_TRUE(fs::is_fifo(pipe));
      EXPECT_TRUE(fs::is_directory(folder));
      EXPECT_TRUE(fs::is_empty(folder));
      EXPECT_TRUE(fs::is_socket(socket));
    }
  }
  // The writers below the windows are silent; the batch run says its own
  // words, naming each target as it was given.
  EXPECT_TRUE(alerts_.shown.empty());
  std::vector<std::string> named;
  for (const fs::path& target : targets) named.push_back("Error creating file.\n" + target.string());
  EXPECT_EQ(ui_.messages(), named);
}

// One save rule for every writer: a file marked read-only (directly or
// through a link), and a file in a folder marked read-only, is refused by
// each alike and stays as it was; the batch spreadsheet names it.  Before,
// the one-buffer save (OPIE settings, port names, pictures), the OPIE set
// and the batch spreadsheet replaced a read-only file, and every writer
// replaced a file in a read-only folder when the process could (as root).
TEST_F(SafeSave, AFileTheUserMayNotWriteIsRefusedByEveryWriterAlike) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  const fs::path open = out_ / "open";
  const fs::path locked = out_ / "locked";
  struct Case {
    const char* what;
    fs::path target;
    fs::path file;  // what the target names
  };
  const Case cases[] = {
      {"a file marked read-only", open / "read-only.PVB", open / "read-only.PVB"},
      {"a link to a file marked read-only", open / "to read-only.PVB", open / "read-only.PVB"},
      {"a writable file in a folder marked read-only", locked / "Visit.PVB", locked / "Visit.PVB"},
      {"a new file in a folder marked read-only", locked / "New.PVB", locked / "New.PVB"},
  };
  fs::create_directory(open);
  fs::create_directory(locked);
  writeBytes(open / "read-only.PVB", "old trial");
  fs::permissions(open / "read-only.PVB", fs::perms(0444));
  fs::create_symlink(open / "read-only.PVB", open / "to read-only.PVB");
  writeBytes(locked / "Visit.PVB", "old trial");
  fs::permissions(locked / "Visit.PVB", fs::perms(0644));
  fs::permissions(locked, fs::perms(0555));
  const std::vector<std::string> openBefore = namesIn(open);
  const std::vector<std::string> lockedBefore = namesIn(locked);
  std::vector<std::string> named;
  for (const Writer& w : everyWriter(in_)) {
    SCOPED_TRACE(w.name);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_FALSE(w.save(c.target));
      if (fs::exists(c.file)) {
        EXPECT_EQ(fileBytes(c.file), "old trial");
      }
      EXPECT_EQ(namesIn(open), openBefore);
      EXPECT_EQ(namesIn(locked), lockedBefore);
      if (std::string(w.name) == "batch spreadsheet") named.push_back("Error creating file.\n" + c.target.string());
    }
  }
  EXPECT_TRUE(fs::is_symlink(open / "to read-only.PVB"));
  EXPECT_EQ(fs::status(open / "read-only.PVB").permissions(), fs::perms(0444));
  EXPECT_EQ(fs::status(locked / "Visit.PVB").permissions(), fs::perms(0644));
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(ui_.messages(), named);
}

// The save rule says what it found, before anything is made and through the
// save itself, so each writer can tell the user the cause: only a write that
// failed is a full disk.
TEST_F(SafeSave, TheSaveRuleSaysWhatItFound) {
  using platform::SaveProblem;
  const fs::path locked = out_ / "locked";
  fs::create_directory(locked);
  writeBytes(out_ / "read-only", "old");
  fs::permissions(out_ / "read-only", fs::perms(0444));
  fs::create_symlink(out_ / "read-only", out_ / "to read-only");
  fs::create_symlink(out_ / "loop b", out_ / "loop a");
  fs::create_symlink(out_ / "loop a", out_ / "loop b");
  fs::create_directory(out_ / "folder");
  writeBytes(locked / "kept", "old");
  fs::permissions(locked, fs::perms(0555));
  struct Case {
    const char* what;
    fs::path target;
    SaveProblem found;  // by the rule, before anything is made
    SaveProblem saved;  // by the save
    bool fullDisk;
  };
  const Case cases[] = {
      {"a new file", out_ / "new", SaveProblem::none, SaveProblem::none, false},
      {"a folder", out_ / "folder", SaveProblem::notAFile, SaveProblem::notAFile, false},
      {"a loop of links", out_ / "loop a", SaveProblem::notAFile, SaveProblem::notAFile, false},
      {"a file marked read-only", out_ / "read-only", SaveProblem::fileMarkedReadOnly,
       SaveProblem::fileMarkedReadOnly, false},
      {"a link to one", out_ / "to read-only", SaveProblem::fileMarkedReadOnly,
       SaveProblem::fileMarkedReadOnly, false},
      {"a missing folder", out_ / "missing" / "f", SaveProblem::folderMissing, SaveProblem::folderMissing,
       false},
      {"a file in a folder marked read-only", locked / "kept", SaveProblem::folderMarkedReadOnly,
       SaveProblem::folderMarkedReadOnly, false},
      {"a new file on a full disk", out_ / "full", SaveProblem::none, SaveProblem::writeFailed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::saveProblem(c.target), c.found);
    SaveProblem problem = SaveProblem::replaceFailed;
    bool saved = false;
    {
      std::optional<FileSizeLimit> full;
      if (c.fullDisk) full.emplace(4);
      saved = platform::writeFileAtomically(c.target, "new contents", &problem);
    }
    EXPECT_EQ(saved, c.saved == SaveProblem::none);
    EXPECT_EQ(problem, c.saved);
  }
  EXPECT_EQ(fileBytes(out_ / "read-only"), "old");
  EXPECT_EQ(fileBytes(locked / "kept"), "old");
  EXPECT_FALSE(fs::exists(out_ / "full"));
  fs::permissions(locked, fs::perms(0755));
}

}  // namespace
}  // namespace pivora
