// The batch folder scan and the batch analysis spreadsheet, without windows.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::fileBytes;
using testsupport::writeBytes;

constexpr std::time_t kGenerated = 1709596800;  // 2024-03-05 00:00 UTC
// The unreadable-file alert puts the file name between these two pieces.
const std::string kUnreadable = "Sorry, I am unable to read data from the file: ";
const std::string kUnreadableEnd = ". It may not be a binary format Pivora file.  I will try to continue with batch....";

// Counts the entries in /proc/self/fd, which exists only on Linux. The iterator's own descriptor
// is counted in every call alike, so equal counts before and after mean no file was left open.
int openDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Name to contents for regular files only, used to prove a folder's files were left unchanged.
std::map<std::string, std::string> folderBytes(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().filename().string()] = fileBytes(e.path());
  return out;
}

// en_US dates in UTC, recorded alerts and message boxes, saved globals.
class BatchCore : public ::testing::Test {
 protected:
  // TZ is set before SetUp calls tzset, so every date is formatted in UTC. The locale is saved
  // here and restored in TearDown.
  testsupport::ScopedEnv tz_{"TZ", "UTC"};
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  testsupport::TempFolder temp_;
  fs::path in_ = fs::path(temp_.path()) / "in";
  fs::path out_ = fs::path(temp_.path()) / "out";
  QLocale previousLocale_;

  void SetUp() override {
    ::tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    fs::create_directory(in_);
    fs::create_directory(out_);
  }
  void TearDown() override { QLocale::setDefault(previousLocale_); }

  // Type 4 alerts are recognised by their "waytogo" picture.
  std::vector<std::string> alertsOfType4() const {
    std::vector<std::string> out;
    for (const auto& s : alerts_.shown)
      if (s.picture == "waytogo") out.push_back(s.message);
    return out;
  }
  // A ".tmp" file left in a folder would mean a write did not clean up after itself.
  std::vector<fs::path> tempFilesIn(const fs::path& folder) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") out.push_back(e.path());
    return out;
  }
};

// All 8 entries are counted. Only regular ".PVB" files are kept, ignoring case and following
// links: the broken link, the folder, the ".bak" and the ".XLS" are dropped, while the link to
// b.PVB stays. Names are sorted ignoring case, so A comes before b.
TEST_F(BatchCore, ScanKeepsRegularPvbFilesInNameOrderIgnoringCase) {
  for (const char* name : {"b.PVB", "A.pvb", "Z.PVB", "a.PVB.bak", "sheet.XLS"}) writeBytes(in_ / name, "x");
  fs::create_directory(in_ / "sub.PVB");
  fs::create_symlink(in_ / "missing", in_ / "x.PVB");
  fs::create_symlink(in_ / "b.PVB", in_ / "link.PVB");
  const report::BatchFolder scan = report::scanBatchFolder(in_);
  EXPECT_EQ(scan.entries, 8);
  std::vector<std::string> names;
  for (const auto& f : scan.files) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"A.pvb", "b.PVB", "link.PVB", "Z.PVB"}));
}

// Hidden entries are counted. An empty folder, a missing folder or a path that is a file gives 0
// entries or no files.
TEST_F(BatchCore, ScanCountsHiddenEntriesAndTreatsAnUnlistableFolderAsEmpty) {
  writeBytes(in_ / ".hidden", "x");
  EXPECT_EQ(report::scanBatchFolder(in_).entries, 1);
  EXPECT_EQ(report::scanBatchFolder(out_).entries, 0);
  EXPECT_EQ(report::scanBatchFolder(in_ / "nowhere").entries, 0);
  EXPECT_TRUE(report::scanBatchFolder(in_ / ".hidden").files.empty());
}

// Whole numbers are written without an exponent, -0 as "0", up to 16 significant digits for 1/3,
// infinities as INF or -INF, and NaN of either sign as NAN.
TEST_F(BatchCore, NumbersAndDatesAsTheSpreadsheetWritesThem) {
  const std::pair<double, const char*> cases[] = {
      {3792493800.0, "3792493800"}, {12.5, "12.5"}, {-0.0, "0"}, {0.25, "0.25"}, {1.0 / 3, "0.3333333333333333"},
      {1.0 / 0.0, "INF"}, {-1.0 / 0.0, "-INF"}, {std::nan(""), "NAN"}, {-std::nan(""), "NAN"}};
  for (const auto& [value, text] : cases) {
    std::string out;
    report::appendBatchNumber(out, value);
    EXPECT_EQ(out, text) << value;
  }
  EXPECT_EQ(report::longLocalDate(kGenerated), "Tuesday, March 5, 2024");
}

// The committed spreadsheet of the golden folder, byte for byte, in both unit
// preferences; one type 4 alert per unreadable file, then the end.
TEST_F(BatchCore, GoldenSpreadsheetByteForByte) {
  testsupport::writeGoldenFolder(in_);
  const fs::path expectedFile = fs::path(PIVORA_SOURCE_DIR) / "tests/fixtures/batch/expected.XLS";
  // Both unit preferences are compared with the one expected file, so the spreadsheet's bytes must
  // not depend on the units.
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    SCOPED_TRACE(units);
    cPrefs prefs;
    prefs.pUnits = units;
    // Points at a prefs object that lives only for this iteration of the loop.
    Globals::prefs = &prefs;
    alerts_.shown.clear();
    ui_.events.clear();
    const fs::path sheet = out_ / "Pivora Gait Analysis.XLS";
    ASSERT_TRUE(report::writeBatchAnalysis(in_, sheet, kGenerated));
    const std::string written = fileBytes(sheet);
    // With PIVORA_WRITE_GOLDEN set, the expected file is rewritten first, so the comparison below
    // cannot fail on that run.
    if (std::getenv("PIVORA_WRITE_GOLDEN")) writeBytes(expectedFile, written);
    EXPECT_EQ(written, fileBytes(expectedFile));
    EXPECT_EQ(alertsOfType4(), (std::vector<std::string>{kUnreadable + "2 bad version.PVB" + kUnreadableEnd,
                                                         kUnreadable + "3 truncated.PVB" + kUnreadableEnd,
                                                         "Batch processing is complete."}));
    // One box per unreadable file: the reader's own message is not a second one.
    EXPECT_EQ(alerts_.shown.size(), 3u);
    EXPECT_TRUE(ui_.messages().empty());
    EXPECT_TRUE(tempFilesIn(out_).empty());
  }
}

TEST_F(BatchCore, TheWorkedStepRow) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated));
  const std::string text = fileBytes(out_ / "s.XLS");
  // The row must appear whole: tab-separated in the header's column order and ending in "\r\n".
  EXPECT_NE(text.find("\r\nw.PVB\t3792493800\t3/5/24\t1\t1\t1.6\t0.625\t-23\t-24\t0.01\t0.25\t20\t100\t100\t35\t"
                      "0.6\t30\t30\t-5\t3\t7.5\r\n"),
            std::string::npos)
      << text;
}

// A date on a whole million seconds: a spreadsheet would show "3.849e+09"
// rounded and write a different identifier back.
TEST_F(BatchCore, TheIdentifierIsWrittenInPlainDigits) {
  auto trial = testsupport::workedStepTrial();
  trial->trialident = 3849000000.0;
  trial->SaveBinary5(in_ / "w.PVB");
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated));
  const std::string text = fileBytes(out_ / "s.XLS");
  EXPECT_NE(text.find("\r\nw.PVB\t3849000000\t"), std::string::npos) << text;
}

// Progress is called once per trial file with the total, counting 1 to 6. No descriptor is left
// open, and the input folder keeps its bytes.
TEST_F(BatchCore, ProgressAdvancesForEveryFileAndNoFileIsLeftOpen) {
  testsupport::writeGoldenFolder(in_);
  const auto before = folderBytes(in_);
  const int fds = openDescriptors();
  std::vector<std::size_t> done;
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated,
                                         [&](std::size_t d, std::size_t total) {
                                           EXPECT_EQ(total, 6u);
                                           done.push_back(d);
                                         }));
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(openDescriptors(), fds);
  EXPECT_EQ(folderBytes(in_), before);
}

TEST_F(BatchCore, AFolderWithoutTrialFilesGivesTheThreeHeaderLines) {
  writeBytes(in_ / "notes.txt", "x");
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated));
  // Only the three header lines are written, each ending "\r\n", and the completion alert is still
  // shown.
  EXPECT_EQ(fileBytes(out_ / "s.XLS"), report::batchHeaderLines(kGenerated));
  EXPECT_EQ(report::batchHeaderLines(kGenerated),
            "Pivora Gait Analysis 1.5 Batch Processed FIles\r\nAnalysis Generated: Tuesday, March 5, 2024\r\n"
            "File\tIDent\tDate\tStep\tStanceT\tCycleT\tCadence\tAPInit\tAPMin\tAPMin%\tInitAPX%\tAP45\tMin45Slp\t"
            "MinPkSlp\tMaxAP\tMaxAP%\tMaxAP-5\tMaxAP+5\tLastAP\tML30\tML75\r\n");
  EXPECT_EQ(alertsOfType4(), (std::vector<std::string>{"Batch processing is complete."}));
}

// (One marked read-only is refused, as by every save.)
TEST_F(BatchCore, AnExistingOutputIsReplacedKeepingItsPermissions) {
  // Owner read and write plus group read: the replaced file must keep exactly this mode.
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  writeBytes(out_ / "s.XLS", "old contents");
  fs::permissions(out_ / "s.XLS", mode);
  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated));
  EXPECT_EQ(fileBytes(out_ / "s.XLS"), report::batchHeaderLines(kGenerated));
  EXPECT_EQ(fs::status(out_ / "s.XLS").permissions(), mode);
}

// Outputs that must not or cannot be written: the message, nothing read,
// nothing changed, nothing left behind.
TEST_F(BatchCore, RefusedOutputsChangeNothing) {
  testsupport::writeGoldenFolder(in_);
  fs::create_directory(out_ / "folder.XLS");
  fs::create_symlink(in_ / "1 six.PVB", out_ / "link.XLS");
  struct Case {
    fs::path output;
    std::string message;
  };
  // An output that is one of the trial files, or a link to one, is refused with the first message.
  // A folder, or a path in a missing folder, gives "Error creating file." and the path on the next
  // line.
  const Case cases[] = {
      {in_ / "1 six.PVB", "The analysis cannot replace one of the batch's trial files."},
      {out_ / "link.XLS", "The analysis cannot replace one of the batch's trial files."},
      {out_ / "folder.XLS", "Error creating file.\n" + (out_ / "folder.XLS").string()},
      {out_ / "missing" / "s.XLS", "Error creating file.\n" + (out_ / "missing" / "s.XLS").string()},
  };
  const auto before = folderBytes(in_);
  const int fds = openDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.string());
    alerts_.shown.clear();
    ui_.events.clear();
    EXPECT_FALSE(report::writeBatchAnalysis(in_, c.output, kGenerated));
    EXPECT_EQ(ui_.messages(), (std::vector<std::string>{c.message}));
    EXPECT_TRUE(alerts_.shown.empty());
    EXPECT_EQ(folderBytes(in_), before);
    EXPECT_TRUE(tempFilesIn(in_).empty());
    EXPECT_TRUE(tempFilesIn(out_).empty());
  }
  // The folder in the way is neither removed nor filled.
  EXPECT_TRUE(fs::is_directory(out_ / "folder.XLS"));
  EXPECT_TRUE(fs::is_empty(out_ / "folder.XLS"));
  EXPECT_EQ(openDescriptors(), fds);
}

// Files that vanished after the scan or are far too large to be trial files:
// one type 4 alert each, and the run goes on.
TEST_F(BatchCore, MissingAndOversizedFilesAreReportedAndPassedOver) {
  testsupport::workedStepTrial()->SaveBinary5(in_ / "w.PVB");
  writeBytes(in_ / "huge.PVB", "\x05");
  // 17u << 20 is 17,825,792 bytes.
  fs::resize_file(in_ / "huge.PVB", 17u << 20);  // sparse: nothing is really written
  // The empty path is passed over without being counted, so four entries give a total of 3.
  const std::vector<fs::path> files = {in_ / "gone.PVB", fs::path(), in_ / "huge.PVB", in_ / "w.PVB"};
  std::vector<std::size_t> done;
  EXPECT_EQ(report::runBatchAnalysis(files, out_ / "s.XLS", kGenerated,
                                     [&](std::size_t d, std::size_t total) {
                                       EXPECT_EQ(total, 3u);
                                       done.push_back(d);
                                     }),
            report::BatchOutcome::written);
  EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(alertsOfType4(), (std::vector<std::string>{kUnreadable + "gone.PVB" + kUnreadableEnd,
                                                       kUnreadable + "huge.PVB" + kUnreadableEnd,
                                                       "Batch processing is complete."}));
  EXPECT_EQ(alerts_.shown.size(), 3u);  // and not the reader's "The file could not be opened." beside them
  EXPECT_TRUE(ui_.messages().empty());
  const std::string text = fileBytes(out_ / "s.XLS");
  // The count is 4: the three header lines plus one row.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);  // three header lines and the one row
}

// One valid file and copies of it cut at many lengths: only the whole file
// gives rows; every cut copy is reported once and the run goes on.
TEST_F(BatchCore, TruncationSweep) {
  testsupport::sixStepTrial()->SaveBinary5(in_ / "whole.PVB");
  const std::string whole = fileBytes(in_ / "whole.PVB");
  std::vector<std::size_t> lengths = {0, 1};
  // Lengths 0, 1 and 63 cuts at k/64 of the whole, sorted and deduplicated so that every file name
  // is unique.
  for (std::size_t k = 1; k < 64; ++k) lengths.push_back(k * whole.size() / 64);
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  for (std::size_t n : lengths) writeBytes(in_ / ("cut" + std::to_string(n) + ".PVB"), whole.substr(0, n));

  ASSERT_TRUE(report::writeBatchAnalysis(in_, out_ / "s.XLS", kGenerated));
  std::string expected = report::batchHeaderLines(kGenerated);
  {
    // A folder holding only the whole file gives the reference sheet. Equal bytes mean the cut
    // copies added no rows.
    fs::create_directory(out_ / "one");
    fs::copy_file(in_ / "whole.PVB", out_ / "one" / "whole.PVB");
    ASSERT_TRUE(report::writeBatchAnalysis(out_ / "one", out_ / "one.XLS", kGenerated));
  }
  EXPECT_EQ(fileBytes(out_ / "s.XLS"), fileBytes(out_ / "one.XLS"));
  const auto reports = alertsOfType4();
  // Plus 2 because each of the two runs ends with its own "complete" alert.
  EXPECT_EQ(reports.size(), lengths.size() + 2);  // one per cut file, two "complete"
  // Those are all the boxes: the reader's own words about a cut file are not
  // shown beside them.
  EXPECT_EQ(alerts_.shown.size(), reports.size());
  EXPECT_TRUE(ui_.messages().empty());
  for (std::size_t n : lengths)
    EXPECT_EQ(std::count(reports.begin(), reports.end(), kUnreadable + "cut" + std::to_string(n) + ".PVB" + kUnreadableEnd), 1)
        << n;
}

}  // namespace
}  // namespace pivora
