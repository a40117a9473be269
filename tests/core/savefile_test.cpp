// The one safe save behind every file the program writes whole, through its
// callers: the batch spreadsheet and the trial files.  A name as long as the
// file system allows saves, as a new file and over an old one; a write that
// fails half-way leaves the old file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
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

}  // namespace
}  // namespace pivora
