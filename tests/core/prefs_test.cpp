/*
 * Exercises cPrefs, which reads and writes the "Pivora Prefs" file of Key#value lines in the
 * shared-documents folder. The fixture sends that folder to a temporary one through the
 * environment and scopes the globals, a scripted UI and an alert recorder, so each test sees only
 * its own messages. readPrefs is traced through parsing, repair of bad values and the first-run
 * agreement prompt. writeprefs is traced through the exact defaults text, read-only and unreadable
 * files, missing or read-only folders, and line breaks inside a value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/unreadable_file.h"

namespace pivora {
namespace {

using testsupport::readFile;
using testsupport::writeFile;

// This is the exact text writeprefs produces for a fresh cPrefs: one Key#value line per setting in
// a fixed order, each ending in CRLF, with booleans written as 0 or 1.
const char* const kDefaultsFile =
    "Metric#0\r\n"
    "Portname#\r\n"
    "SampleRate#6\r\n"
    "Cadence#0.9\r\n"
    "BattType#0\r\n"
    "AutoConnect#0\r\n"
    "AutoRotate#1\r\n"
    "Filter#0\r\n"
    "AntBias#0\r\n"
    "LatBias#0\r\n"
    "AutoZero#1\r\n"
    "UseEnglish#0\r\n"
    "EnableAnalyze#1\r\n";

// An agreement prompt with a fixed answer that counts how often it is asked, so tests can show
// that the prompt comes only when no prefs file exists.
class AcceptingPrompt : public AgreementPrompt {
 public:
  explicit AcceptingPrompt(bool accept) : accept_(accept) {}
  bool askAgreement() override {
    ++asked;
    return accept_;
  }
  int asked = 0;

 private:
  bool accept_;
};

class PrefsTest : public ::testing::Test {
 protected:
  testsupport::GlobalsScope globals;
  testsupport::TempFolder temp;
  // Members are built in declaration order, so docs must come after temp and before env, which
  // needs the folder path.
  std::string docs = temp.path() + "/Shared Docs";
  testsupport::ScopedEnv env{"PIVORA_SHARED_DOCUMENTS", docs};
  testsupport::ScriptedUiScope ui;
  testsupport::RecordingAlertScope alerts;
  cPrefs prefs;

  // The environment only names the folder; SetUp creates it so that reads and writes find it.
  void SetUp() override { std::filesystem::create_directories(docs); }
  std::string prefsFile() const { return docs + "/Pivora Prefs"; }
  // Writes the given text, then reads it into a new cPrefs, and fails the test if either step
  // fails.
  cPrefs readFrom(const std::string& contents) {
    EXPECT_TRUE(writeFile(prefsFile(), contents));
    cPrefs p;
    EXPECT_TRUE(p.readPrefs());
    return p;
  }
};

TEST_F(PrefsTest, DefaultsAreWrittenByteForByteAndReportedOnce) {
  ASSERT_TRUE(prefs.writeprefs());
  EXPECT_EQ(readFile(prefsFile()), kDefaultsFile);
  // A successful write shows exactly one UI message and no alert.
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Preferences updated."});
  EXPECT_TRUE(alerts.shown.empty());
  // No temporary file is left beside it.
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(docs)) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(PrefsTest, WrittenValuesReadBackExactly) {
  prefs.pUnits = 1;
  prefs.pPortname = "/dev/ttyUSB0";
  prefs.pSampleRate = 7;
  prefs.pCadence = 1.1;
  prefs.pBattType = 1;
  prefs.pAutoConnect = true;
  prefs.pAutoRotate = false;
  prefs.pFilter = true;
  // -0.1234567890123 needs 13 decimal places, so a write with a short fixed precision would fail
  // the text check below.
  prefs.pAntBias = -0.1234567890123;
  prefs.pLatBias = -0.0;
  prefs.pAutoZero = false;
  prefs.pUseEnglish = true;
  prefs.pEnableAnalyze = false;
  ASSERT_TRUE(prefs.writeprefs());
  const std::string text = readFile(prefsFile());
  EXPECT_NE(text.find("AntBias#-0.1234567890123\r\n"), std::string::npos);
  EXPECT_NE(text.find("LatBias#0\r\n"), std::string::npos);  // never a negative zero

  cPrefs back;
  ASSERT_TRUE(back.readPrefs());
  // The whole fileText is compared, so every field must survive the round trip, and pAntBias must
  // come back as exactly the same double.
  EXPECT_EQ(back.fileText(), prefs.fileText());
  EXPECT_EQ(back.pAntBias, prefs.pAntBias);
  EXPECT_EQ(back.pPortname, "/dev/ttyUSB0");
}

TEST_F(PrefsTest, ParseTable) {
  struct Case {
    const char* file;
    const char* what;
    std::function<bool(const cPrefs&)> check;
  };
  // Values are read as leading numbers. "-1.5mm" gives -1.5 and "6.9" in an integer field gives 6,
  // a word reads as 0 so "true" is false, 1e999 overflows to 0 and is then repaired to 0.9, and a
  // 23-digit integer is clamped to INT64_MAX. A leading space makes the key unknown.
  const std::vector<Case> cases = {
      {"", "empty file keeps every default", [](const cPrefs& p) { return p.fileText() == cPrefs().fileText(); }},
      {"metric#1\r\nSAMPLERATE#5\r\n", "keys in any letter case",
       [](const cPrefs& p) { return p.pUnits == 1 && p.pSampleRate == 5; }},
      {"EnableAnalyze#0\nMetric#1", "LF line ends, last line unterminated",
       [](const cPrefs& p) { return !p.pEnableAnalyze && p.pUnits == 1; }},
      {"EnableAnalyze#0\rMetric#1\r", "CR line ends", [](const cPrefs& p) { return !p.pEnableAnalyze && p.pUnits == 1; }},
      {" Metric#1\r\nOther#5\r\n", "leading blank and unknown key ignored",
       [](const cPrefs& p) { return p.pUnits == 0; }},
      {"Portname#\r\n", "empty port name", [](const cPrefs& p) { return p.pPortname.empty(); }},
      {"Portname#COM4#junk\r\n", "second # ends the value", [](const cPrefs& p) { return p.pPortname == "COM4"; }},
      {"Portname# COM4 \r\n", "value not trimmed", [](const cPrefs& p) { return p.pPortname == " COM4 "; }},
      {"AutoZero\r\n", "Boolean key without # is false", [](const cPrefs& p) { return !p.pAutoZero; }},
      {"AutoRotate#true\r\n", "Boolean word is false", [](const cPrefs& p) { return !p.pAutoRotate; }},
      {"Filter#2\r\nAutoConnect#-1\r\n", "any non-zero number is true",
       [](const cPrefs& p) { return p.pFilter && p.pAutoConnect; }},
      {"Metric#1\r\nMetric#0\r\n", "the later duplicate wins", [](const cPrefs& p) { return p.pUnits == 0; }},
      {"SampleRate#6.9\r\n", "integers truncated", [](const cPrefs& p) { return p.pSampleRate == 6; }},
      {"SampleRate#9\r\n", "out-of-range code kept in the record",
       [](const cPrefs& p) { return p.pSampleRate == 9 && p.sampleRateCode() == 6; }},
      {"AntBias#-1.5mm\r\nLatBias#.25\r\n", "leading number of the text",
       [](const cPrefs& p) { return p.pAntBias == -1.5 && p.pLatBias == 0.25; }},
      {"Cadence#1e999\r\n", "overflowing number reads as 0, then repaired",
       [](const cPrefs& p) { return p.pCadence == 0.9; }},
      {"BattType#99999999999999999999999\r\n", "huge integer held in range",
       [](const cPrefs& p) { return p.pBattType == INT64_MAX && p.batteryCode() == 0; }},
  };
  // Each case writes over the same file with its own text before reading it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cPrefs p = readFrom(c.file);
    EXPECT_TRUE(c.check(p));
  }
  // Reading never writes: the file keeps its text.
  EXPECT_TRUE(ui.messages().empty());
  // The expected text is the last case's, because each readFrom writes over the same file.
  EXPECT_EQ(readFile(prefsFile()), "BattType#99999999999999999999999\r\n");
}

TEST_F(PrefsTest, RepairsAfterReading) {
  struct Case {
    const char* line;
    double cadence;
    std::int64_t rate;
  };
  // A Cadence below 0.1, whether 0.05, 0, -2 or a word that reads as 0, becomes 0.9, while 0.1 is
  // kept. A SampleRate that reads as 0 becomes 6, while 5 is kept.
  for (const Case& c : {Case{"Cadence#0.05", 0.9, 6}, Case{"Cadence#0", 0.9, 6}, Case{"Cadence#slow", 0.9, 6},
                        Case{"Cadence#0.1", 0.1, 6}, Case{"Cadence#-2", 0.9, 6}, Case{"SampleRate#0", 0.9, 6},
                        Case{"SampleRate#fast", 0.9, 6}, Case{"SampleRate#5", 0.9, 5}}) {
    SCOPED_TRACE(c.line);
    const cPrefs p = readFrom(std::string(c.line) + "\r\n");
    EXPECT_EQ(p.pCadence, c.cadence);
    EXPECT_EQ(p.pSampleRate, c.rate);
  }
}

TEST_F(PrefsTest, OutOfRangeCodesStandForTheDefaultWhereUsed) {
  struct Case {
    std::int64_t stored, rate, units, battery;
  };
  // A stored code out of range reads as the default: rate -1 and 8 read as 6, and units and
  // battery -1, 8 and 2 read as 0. Rate 2 is in range and comes back as stored.
  for (const Case& c : {Case{-1, 6, 0, 0}, Case{8, 6, 0, 0}, Case{2, 2, 0, 0}}) {
    cPrefs p;
    p.pSampleRate = c.stored;
    p.pUnits = c.stored;
    p.pBattType = c.stored;
    EXPECT_EQ(p.sampleRateCode(), c.rate);
    EXPECT_EQ(p.unitsCode(), c.units);
    EXPECT_EQ(p.batteryCode(), c.battery);
  }
  // Units 1, battery 1 and rate 7 are in range and come back as stored.
  cPrefs p;
  p.pUnits = 1;
  p.pBattType = 1;
  p.pSampleRate = 7;
  EXPECT_EQ(p.unitsCode(), 1);
  EXPECT_EQ(p.batteryCode(), 1);
  EXPECT_EQ(p.sampleRateCode(), 7);
}

TEST_F(PrefsTest, ReadOnlyFileIsNotReadAndNotReplaced) {
  ASSERT_TRUE(writeFile(prefsFile(), "Metric#1\r\n"));
  // Mode 0444 still lets the file be read, yet readPrefs refuses it before parsing, so Metric#1
  // never reaches pUnits.
  ASSERT_EQ(::chmod(prefsFile().c_str(), 0444), 0);
  cPrefs p;
  EXPECT_FALSE(p.readPrefs());
  EXPECT_EQ(p.pUnits, 0);  // not read at all
  EXPECT_FALSE(p.writeprefs());
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0], (testsupport::RecordingAlertView::Shown{"cone", "Preferences file not writeable", false}));
  EXPECT_EQ(alerts.shown[1],
            (testsupport::RecordingAlertView::Shown{
                "cone", "Preferences not writeable\n" + prefsFile() + "\nIt is marked read-only.", false}));
  // Neither refused call changes the file's text or shows a UI message.
  EXPECT_EQ(readFile(prefsFile()), "Metric#1\r\n");
  EXPECT_TRUE(ui.messages().empty());
}

// A file that is there but cannot be read was replaced with the defaults:
// the user's Metric, port and bias were lost.
TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  const std::string kept = "Metric#1\r\nPortname#/dev/ttyUSB3\r\nAntBias#2.5\r\n";
  // Each case puts a prefs file that exists but cannot be read in place; make returns false when
  // the case cannot be set up, and that case is skipped.
  struct Case {
    const char* what;
    bool (*make)(const std::string& path, const std::string& contents);
  } cases[] = {
      {"a socket in its place",
       [](const std::string& path, const std::string&) { return testsupport::placeUnreadableFile(path); }},
      {"mode 200", [](const std::string& path, const std::string& contents) {
         // Root reads whatever the mode says; the socket stands in for it there.
         if (::geteuid() == 0) return false;
         return writeFile(path, contents) && ::chmod(path.c_str(), 0200) == 0;
       }},
  };
  // ran counts the cases actually set up, so the test fails if every case was skipped.
  int ran = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(prefsFile());
    if (!c.make(prefsFile(), kept)) continue;
    ++ran;
    // The recorders are cleared for each case so its messages are checked on their own.
    ui.events.clear();
    alerts.shown.clear();
    // The inode, mode and size recorded before the read show afterwards that the file was neither
    // replaced nor rewritten.
    struct stat before {};
    ASSERT_EQ(::stat(prefsFile().c_str(), &before), 0);
    const std::string text = "Unable to read the preferences file " + prefsFile() +
                             ". Pivora uses the default preferences and does not write over the file.";
    cPrefs p;
    p.pUnits = Globals::metric;
    // The read still succeeds and reports the problem once through the UI rather than as an alert,
    // and the fileText check shows every field left at its default.
    EXPECT_TRUE(p.readPrefs());
    EXPECT_EQ(ui.messages(), std::vector<std::string>{text});
    EXPECT_EQ(p.fileText(), kDefaultsFile);
    // Refused; the read has told it, and that nothing is written over the file.
    EXPECT_FALSE(p.writeprefs());
    EXPECT_TRUE(alerts.shown.empty());
    // After the refused write, the read's message is still available from unreadableMessage().
    EXPECT_EQ(p.unreadableMessage(), text);
    struct stat after {};
    ASSERT_EQ(::stat(prefsFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    // Only a regular file can be made readable again to compare its text; the socket case stops at
    // the stat checks.
    if (S_ISREG(after.st_mode)) {
      ::chmod(prefsFile().c_str(), 0600);
      EXPECT_EQ(readFile(prefsFile()), kept);
    }
  }
  EXPECT_GE(ran, 1);
}

TEST_F(PrefsTest, MissingFolderOnReadAndOnWrite) {
  std::filesystem::remove_all(docs);
  cPrefs p;
  EXPECT_FALSE(p.readPrefs());
  // With the folder gone, the read fails and reports this once through the UI.
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Shared Documents directory not found or not writeable."});
  // Writing creates the folder, parents included.
  std::filesystem::remove_all(temp.path() + "/Shared Docs");
  EXPECT_TRUE(p.writeprefs());
  EXPECT_EQ(readFile(prefsFile()), kDefaultsFile);
}

TEST_F(PrefsTest, UnwritableFolderOnWriteLeavesTheOldFileWhole) {
  ASSERT_TRUE(writeFile(prefsFile(), "Metric#1\r\n"));
  // With the folder at mode 0555, no new file can be made beside the old one, so the write fails
  // and the old file stays whole. The mode is restored before the asserts so that cleanup can
  // still delete the folder.
  ASSERT_EQ(::chmod(docs.c_str(), 0555), 0);
  cPrefs p;
  EXPECT_FALSE(p.writeprefs());
  ::chmod(docs.c_str(), 0755);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].message,
            "The file could not be opened.\n" + prefsFile() + "\nIts folder is marked read-only.");
  EXPECT_EQ(readFile(prefsFile()), "Metric#1\r\n");
}

TEST_F(PrefsTest, PortNameWithLineBreakCannotSplitTheFile) {
  // Each CR and LF is written as a space, giving "COM1  Metric#1" on one Portname line. Reading
  // stops at the second #, which gives "COM1  Metric", and Metric stays 0.
  prefs.pPortname = "COM1\r\nMetric#1";
  ASSERT_TRUE(prefs.writeprefs());
  cPrefs back;
  ASSERT_TRUE(back.readPrefs());
  EXPECT_EQ(back.pUnits, 0);
  EXPECT_EQ(back.pPortname, "COM1  Metric");
}

TEST_F(PrefsTest, FirstRunAccepted) {
  AcceptingPrompt prompt(true);
  ScopedAgreementPrompt scope(prompt);
  cPrefs p;
  EXPECT_TRUE(p.readPrefs());
  EXPECT_EQ(prompt.asked, 1);
  EXPECT_TRUE(p.licensed);
  // The prompt is asked once, and two "Preferences updated." messages follow from the accepted
  // first run.
  EXPECT_EQ(ui.messages(), (std::vector<std::string>{"Preferences updated.", "Preferences updated."}));
  EXPECT_EQ(readFile(prefsFile()), kDefaultsFile);
  // The next run finds the file and asks nothing.
  cPrefs next;
  // The second cPrefs finds the file and does not call the prompt again.
  EXPECT_TRUE(next.readPrefs());
  EXPECT_EQ(prompt.asked, 1);
}

TEST_F(PrefsTest, FirstRunDeclined) {
  AcceptingPrompt prompt(false);
  ScopedAgreementPrompt scope(prompt);
  cPrefs p;
  // A declined agreement writes no file and shows no message or alert.
  EXPECT_FALSE(p.readPrefs());
  EXPECT_FALSE(p.licensed);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(prefsFile()));
}

TEST_F(PrefsTest, NoAgreementWindowCountsAsDeclined) {
  // No agreement prompt is installed here, and readPrefs writes no file.
  cPrefs p;
  EXPECT_FALSE(p.readPrefs());
  EXPECT_FALSE(std::filesystem::exists(prefsFile()));
}

TEST_F(PrefsTest, FirstRunAcceptedButUnwritable) {
  AcceptingPrompt prompt(true);
  ScopedAgreementPrompt scope(prompt);
  ASSERT_EQ(::chmod(docs.c_str(), 0555), 0);
  cPrefs p;
  // The mode is restored right after the call so that a failing assert cannot leave the folder
  // locked for cleanup.
  EXPECT_FALSE(p.readPrefs());
  ::chmod(docs.c_str(), 0755);
  // R2 refuses an unwritable folder before the agreement.
  EXPECT_EQ(prompt.asked, 0);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Shared Documents directory not found or not writeable."});
}

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

// The agreement is accepted, but by then the folder has turned read-only:
// both writes fail, each with its message, and reading reports failure.
class AcceptThenLockFolder : public AgreementPrompt {
 public:
  explicit AcceptThenLockFolder(std::string folder) : folder_(std::move(folder)) {}
  // Makes the folder read-only and accepts only if that chmod succeeds, so every later write meets
  // a read-only folder.
  bool askAgreement() override { return ::chmod(folder_.c_str(), 0555) == 0; }

 private:
  std::string folder_;
};

TEST_F(PrefsTest, FirstRunAcceptedButTheWritesFail) {
  AcceptThenLockFolder prompt(docs);
  ScopedAgreementPrompt scope(prompt);
  cPrefs p;
  // The read reports failure even though the agreement was accepted, and licensed stays true
  // although nothing was written.
  EXPECT_FALSE(p.readPrefs());
  ::chmod(docs.c_str(), 0755);
  EXPECT_TRUE(p.licensed);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Error registering software."});
  const std::string refused =
      "The file could not be opened.\n" + prefsFile() + "\nIts folder is marked read-only.";
  // Both writes fail with the same read-only-folder alert, and then the read adds its own failure
  // alert.
  EXPECT_EQ(alerts.messages(),
            (std::vector<std::string>{refused, refused, "Unable to read Pivora Preferences."}));
  EXPECT_FALSE(std::filesystem::exists(prefsFile()));
}

}  // namespace
}  // namespace pivora
