// Files that are not files, and the folders the program keeps its files in.
// Every reader takes a pipe, a socket or a link to one in a file's place as
// a file it cannot read, with the words that case already has, and never
// waits on it; the folders the program writes into are made when missing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "device/portlist.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "support/fifo_watchdog.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "trial/trialfilecommon.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
namespace LS = LocalizationStrings;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// What lies where a reader expects its file.
struct NotAFile {
  const char* what;
  // Makes it at `path`; the pipes made are added to `pipes` for the watchdog.
  std::function<bool(const fs::path& path, std::vector<std::string>& pipes)> make;
};

const std::vector<NotAFile>& notFiles() {
  static const std::vector<NotAFile> kinds = {
      {"a pipe",
       [](const fs::path& path, std::vector<std::string>& pipes) {
         pipes.push_back(path.string());
         return testsupport::makeFifo(path.string());
       }},
      {"a socket", [](const fs::path& path, std::vector<std::string>&) { return testsupport::makeSocket(path.string()); }},
      {"a link to a pipe",
       [](const fs::path& path, std::vector<std::string>& pipes) {
         const fs::path pipe = path.parent_path() / "the pipe";
         pipes.push_back(pipe.string());
         std::error_code ec;
         fs::create_symlink(pipe, path, ec);
         return !ec && testsupport::makeFifo(pipe.string());
       }},
  };
  return kinds;
}

struct OpieSettingsScope {
  bool enabled = OPIE::OPIEEnabled;
  std::string dir = OPIE::OpieDir;
  ~OpieSettingsScope() {
    OPIE::OPIEEnabled = enabled;
    OPIE::OpieDir = dir;
  }
};

// Each reader, with the file it reads in `folder` and what it does there.
struct Reader {
  const char* name;
  std::function<fs::path(const fs::path& folder)> file;
  // Runs the read; checks the outcome and what was said.
  std::function<void(const fs::path& file, testsupport::ScriptedUiServices& ui,
                     testsupport::RecordingAlertView& alerts)>
      read;
};

std::vector<Reader> everyReader() {
  return {
      {"the preferences", [](const fs::path& folder) { return folder / "Pivora Prefs"; },
       [](const fs::path& file, testsupport::ScriptedUiServices& ui, testsupport::RecordingAlertView& alerts) {
         cPrefs prefs;
         EXPECT_TRUE(prefs.readPrefs());
         EXPECT_TRUE(prefs.unreadableFile);
         EXPECT_EQ(ui.messages(), std::vector<std::string>{"Unable to read the preferences file " + file.string() +
                                                           ". Pivora uses the default preferences and does not "
                                                           "write over the file."});
         EXPECT_TRUE(alerts.shown.empty());
       }},
      {"the OPIE settings", [](const fs::path& folder) { return folder / "Pivora OPIE Prefs"; },
       [](const fs::path&, testsupport::ScriptedUiServices& ui, testsupport::RecordingAlertView& alerts) {
         OPIE::OPIEEnabled = false;
         EXPECT_FALSE(OPIE::OpieCheck());
         EXPECT_TRUE(ui.messages().empty());
         EXPECT_TRUE(alerts.shown.empty());
       }},
      {"the port names", [](const fs::path& folder) { return folder / portlist::kAliasFolderName / portlist::kAliasFileName; },
       [](const fs::path&, testsupport::ScriptedUiServices& ui, testsupport::RecordingAlertView& alerts) {
         ConnectionListMenu menu;
         EXPECT_FALSE(menu.LoadSavedPortNames());
         EXPECT_TRUE(menu.savedPorts.empty());
         EXPECT_TRUE(ui.messages().empty());
         EXPECT_TRUE(alerts.shown.empty());
       }},
      {"a binary trial", [](const fs::path& folder) { return folder / "walk.PVB"; },
       [](const fs::path& file, testsupport::ScriptedUiServices&, testsupport::RecordingAlertView& alerts) {
         cData trial;
         EXPECT_FALSE(trial.readBinary(file));
         EXPECT_EQ(alerts.messages(), std::vector<std::string>{LS::filenotopenstr()});
       }},
      {"a text trial", [](const fs::path& folder) { return folder / "walk.XLS"; },
       [](const fs::path& file, testsupport::ScriptedUiServices&, testsupport::RecordingAlertView& alerts) {
         cData trial;
         EXPECT_FALSE(trial.readtext(file));
         EXPECT_EQ(alerts.messages(), std::vector<std::string>{LS::filenotopenstr() + " ,3"});
       }},
      {"a batch's trial", [](const fs::path& folder) { return folder / "walk.PVB"; },
       [](const fs::path& file, testsupport::ScriptedUiServices&, testsupport::RecordingAlertView& alerts) {
         // The file was listed as a trial and became a pipe before its read.
         const fs::path output = file.parent_path() / "sheet.XLS";
         EXPECT_EQ(report::runBatchAnalysis({file}, output, 1709596800), report::BatchOutcome::written);
         ASSERT_EQ(alerts.shown.size(), 2u);  // the file named, then the run's end
         EXPECT_NE(alerts.shown[0].message.find(file.filename().string()), std::string::npos)
             << alerts.shown[0].message;
         std::error_code ec;
         fs::remove(output, ec);
       }},
  };
}

// A pipe in place of the preferences file held the program at its start
// with nothing shown: every read opened it and waited for a writer.
TEST(NotAFile, EveryReaderTakesItAsUnreadableAndNeverWaits) {
  for (const Reader& reader : everyReader()) {
    SCOPED_TRACE(reader.name);
    for (const NotAFile& kind : notFiles()) {
      SCOPED_TRACE(kind.what);
      TempFolder temp;
      const fs::path folder = temp.path();
      ScopedEnv documents("PIVORA_SHARED_DOCUMENTS", temp.path());
      ScopedEnv preferences("PIVORA_PREFERENCES", temp.path());
      ScopedEnv shared("PIVORA_SHARED_PREFERENCES", temp.path());
      testsupport::GlobalsScope globals;
      testsupport::ScriptedUiScope ui;
      testsupport::RecordingAlertScope alerts;
      OpieSettingsScope opie;
      const fs::path file = reader.file(folder);
      fs::create_directories(file.parent_path());
      std::vector<std::string> pipes;
      ASSERT_TRUE(kind.make(file, pipes));
      struct stat before {};
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      {
        testsupport::FifoWatchdog watchdog(pipes);
        reader.read(file, ui, alerts);
        EXPECT_FALSE(watchdog.fired()) << "the read waited on the pipe";
      }
      // Left as it was: nothing is written over it.
      struct stat after {};
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
  }
}

// On a new account the preferences folder may not be there yet: the
// transfer file, the OPIE settings and the port names are written into it
// all the same, as the preferences file is written into a documents folder
// made for it.
TEST(KnownFolders, EveryFolderTheProgramWritesIntoIsMadeWhenMissing) {
  struct Case {
    const char* what;
    std::function<bool()> write;
    fs::path (*file)(const fs::path& preferences);
  };
  const Case cases[] = {
      {"the transfer file (Process Steps)",
       [] { return testsupport::sixStepTrial()->SaveBinary5(trialfile::transferFile()); },
       [](const fs::path& folder) { return folder / "pivoraxfer.tmp"; }},
      {"the transfer file (Store on the sensor)",
       [] { return !testsupport::sixStepTrial()->CreateDataString().empty(); },
       [](const fs::path& folder) { return folder / "pivoraxfer.tmp"; }},
      {"the OPIE settings",
       [] {
         OPIE::OpieSavePrefs();
         return true;
       },
       [](const fs::path& folder) { return folder / "Pivora OPIE Prefs"; }},
      {"the preferences",
       [] {
         cPrefs prefs;
         return prefs.writeprefs();
       },
       [](const fs::path& folder) { return folder / "Pivora Prefs"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path folder = fs::path(temp.path()) / "home" / ".config";
    ScopedEnv documents("PIVORA_SHARED_DOCUMENTS", folder.string());
    ScopedEnv preferences("PIVORA_PREFERENCES", folder.string());
    testsupport::GlobalsScope globals;
    testsupport::ScriptedUiScope ui;
    testsupport::RecordingAlertScope alerts;
    OpieSettingsScope opie;
    EXPECT_TRUE(c.write());
    EXPECT_TRUE(fs::is_regular_file(c.file(folder)));
    EXPECT_TRUE(alerts.shown.empty()) << alerts.messages().front();
  }
}

}  // namespace
}  // namespace pivora
