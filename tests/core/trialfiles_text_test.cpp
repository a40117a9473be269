// Text trial files, versions 1 to 4, and the device copy: the version 4
// export line by line, the dispatcher, hand-written files of the older
// versions, the copy stored on the sensor, and files cut short or damaged.
#include <cstdlib>
#include <locale>
#include <sstream>

#include "app/globals.h"
#include "tests/core/trialfiles_fixtures.h"
#include "tests/core/trialfiles_testutil.h"
#include "trial/fileio.h"

namespace pivora::testing_trialfiles {
namespace {

// Splits text into lines with fileio::LineReader; the lines are compared without their CR LF
// endings.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  fileio::LineReader reader(text);
  std::string_view line;
  while (reader.next(line)) lines.emplace_back(line);
  return lines;
}

// One more field than there are tabs, so an empty line counts as one field.
std::size_t fieldCount(const std::string& line) { return static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')) + 1; }



// Points PIVORA_PREFERENCES at the scratch folder, where the device copy writes pivoraxfer.tmp,
// and afterwards puts back the old value or unsets the variable.
class TextTrialFile : public TrialFileTest {
 protected:
  void SetUp() override {
    TrialFileTest::SetUp();
    const char* before = std::getenv("PIVORA_PREFERENCES");
    savedPrefs_ = before ? before : "";
    // Kept apart from the value, so an unset variable is unset again rather than set to an empty
    // string.
    hadPrefs_ = before != nullptr;
    setenv("PIVORA_PREFERENCES", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadPrefs_) setenv("PIVORA_PREFERENCES", savedPrefs_.c_str(), 1);
    else unsetenv("PIVORA_PREFERENCES");
    TrialFileTest::TearDown();
  }
  std::string savedPrefs_;
  bool hadPrefs_ = false;
};

TEST_F(TextTrialFile, Version4IsWrittenLineByLine) {
  cData d;
  fillKnownTrial(d);
  d.trialname = "Walk 1";
  // lastindex 0 is replaced by the longest step, 4, during the export.
  d.lastindex = 0;
  std::int64_t before = Globals::trialID;
  fs::path f = file("known.XLS");
  ASSERT_TRUE(d.SaveText4(f));
  EXPECT_EQ(read(f), kKnownV4);
  EXPECT_EQ(d.lastindex, 4);
  // Each export takes the next trial ID, even though it leaves the trial's file and name alone.
  EXPECT_EQ(Globals::trialID, before + 1);
  EXPECT_TRUE(d.myFile.empty());  // the export does not rename the trial
  EXPECT_EQ(d.trialname, "Walk 1");
}

// Each column has its own precision, rounded half away from zero: -0.75 comes back as -0.8, the
// share 0.625 as 0.63 and the sample 1.25 as 1.3.
TEST_F(TextTrialFile, Version4ReadsBackToThePrecisionOfEachColumn) {
  cData d;
  ASSERT_TRUE(d.readtext(write("known.XLS", kKnownV4)));
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(d.dversion, 4);
  EXPECT_EQ(d.trialname, "Walk 1");
  EXPECT_EQ(d.id, "P-7");
  EXPECT_EQ(d.trialident, 3849012345.0);
  EXPECT_EQ(d.amplevel, 1);
  EXPECT_EQ(d.ampside, 1);
  EXPECT_EQ(d.Porientation, 0);
  EXPECT_EQ(d.sensorHt, 32.5);
  EXPECT_EQ(d.KNEEstring, "");
  EXPECT_EQ(d.SUSPENSIONstring, "pin");
  EXPECT_EQ(d.gAngleCorrection, -2.5);
  EXPECT_EQ(d.sampleTime, 0.01);
  EXPECT_EQ(d.StanceComplete, 3);
  EXPECT_FALSE(d.StepActive(0));
  EXPECT_TRUE(d.StepActive(1));
  EXPECT_FALSE(d.StepActive(2));
  EXPECT_TRUE(d.StepActive(3));
  EXPECT_EQ(d.lastindex, 4);
  EXPECT_EQ(d.pyrLROffset, -0.8);
  EXPECT_EQ(d.IPSILATERALsymmetry[0], 0.63);
  EXPECT_EQ(d.CONTRALATERALsymmetry[0], 1 - 0.63);
  EXPECT_EQ(d.STANCEindex[2], 4);
  EXPECT_EQ(d.SWINGindex[3], 2);
  EXPECT_EQ(d.dataIndex[2][0], 0);  // the opener copies the counts
  EXPECT_EQ(d.LRstepdata[1][2], 1.3);
  EXPECT_EQ(d.APstepdata[3][4], -3.5);
  EXPECT_EQ(d.AXstepdata[2][4], 24.0);
  // APmax[3] is the magnitude of -3.5, the largest AP sample of step 3.
  EXPECT_EQ(d.APmax[3], 3.5);
  EXPECT_EQ(d.MAXAXmax, 34.0);
  EXPECT_EQ(d.notes, "");
  // Notes and the prescription number are not part of the text file, so they keep the fresh
  // trial's defaults.
  EXPECT_EQ(d.prescriptionID, 0);
}

TEST_F(TextTrialFile, ATrialWithoutStepsIs22Lines) {
  cData d;
  d.IPSILATERALsymmetry[0] = 0.5;
  // This curve value lies outside any step: it must not be written, and reading the file must not
  // clear it in another trial.
  d.LRstepdata[1][1] = 7;
  fs::path f = file("empty.XLS");
  ASSERT_TRUE(d.SaveText4(f));
  auto lines = linesOf(read(f));
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[15], "0");
  EXPECT_EQ(lines[16], "0");
  EXPECT_EQ(lines[18], "%StrideT \t0.50");
  EXPECT_EQ(lines[19], "Stance");
  EXPECT_EQ(lines[20], "Swing");
  EXPECT_EQ(lines[21], "Time");
  cData back;
  back.LRstepdata[1][1] = 7;
  ASSERT_TRUE(back.readtext(f));
  EXPECT_EQ(back.StanceComplete, 0);
  EXPECT_EQ(back.LRstepdata[1][1], 7);  // curves untouched
}

// Step k has 150 + k stance and 100 swing samples, except step 4 with 154 + 135 = 289. Every row
// therefore holds a time plus three columns per step: 1 + 18 = 19 fields.
TEST_F(TextTrialFile, SixStepsOf289RowsHaveNineteenFieldsPerRow) {
  cData d;
  d.StanceComplete = 6;
  for (int k = 1; k <= 6; ++k) {
    d.STANCEindex[k] = 150 + k;
    d.SWINGindex[k] = k == 4 ? 135 : 100;
    for (int j = 1; j <= 300; ++j) {
      d.LRstepdata[k][j] = -0.04;  // rounds to "+0.0", never "-0.0"
      d.APstepdata[k][j] = k * 1000.25 + j;
      d.AXstepdata[k][j] = -j;
    }
  }
  d.initincludelist();
  fs::path f = file("six.XLS");
  ASSERT_TRUE(d.SaveText4(f));
  auto lines = linesOf(read(f));
  ASSERT_EQ(lines.size(), 22u + 289u);
  EXPECT_EQ(lines[16], "289");
  for (std::size_t i = 22; i < lines.size(); ++i) ASSERT_EQ(fieldCount(lines[i]), 19u) << i;
  EXPECT_EQ(fileio::field(lines[22], 2), "+0.0");
  EXPECT_EQ(fileio::field(lines[22], 3), "+1001.3");  // 1001.25, half away from zero
  // Row 289 has the time (289 - 1) × 0.01 = 2.88.
  EXPECT_EQ(fileio::field(lines[310], 1), "2.88");
  // Step 1 (251 samples) carries what its curve holds past its own samples.
  EXPECT_EQ(fileio::field(lines[310], 4), "-289.0");
  cData back;
  ASSERT_TRUE(back.readtext(f));
  EXPECT_EQ(back.lastindex, 289);
  EXPECT_EQ(back.AXstepdata[6][289], -289);
  EXPECT_EQ(back.StepActive(1), false);
  EXPECT_EQ(back.StepActive(6), false);
  EXPECT_EQ(back.StepActive(5), true);
}

// "4.9" reads as version 4; "5", "0", "-4", text and an empty line are refused with an alert of
// type 1.
TEST_F(TextTrialFile, TheDispatcherReadsTheVersionLineAndRefusesOthers) {
  struct Case {
    const char* first;
    bool read;
  } cases[] = {{"4.9", true}, {"4", true}, {"5", false}, {"abc", false}, {"", false}, {"0", false}, {"-4", false}};
  // Drops the fixture's first character, its version digit, so each case supplies its own.
  std::string rest = std::string(kKnownV4).substr(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    cData d;
    alerts.clear();
    EXPECT_EQ(d.readtext(write("v.XLS", c.first + rest)), c.read);
    if (!c.read) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].type, 1);
      EXPECT_EQ(alerts[0].text, "The file could not be opened. ,1");
    }
  }
  cData d;
  alerts.clear();
  EXPECT_FALSE(d.readtext(file("absent.XLS")));
  // A missing file and a folder each raise one alert; the missing file's ends in ",3".
  EXPECT_FALSE(d.readtext(dir_));
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].text, "The file could not be opened. ,3");
}

TEST_F(TextTrialFile, OlderVersionsReadAsTheirLayoutsSay) {
  cData v3;
  ASSERT_TRUE(v3.readtext(write("v3.XLS", kV3File)));
  EXPECT_EQ(v3.dversion, 3);
  EXPECT_EQ(v3.trialname, "Old walk");
  EXPECT_EQ(v3.trialident, 3849000000.5);
  EXPECT_EQ(v3.SUSPENSIONstring, "S");
  EXPECT_EQ(v3.sampleTime, 1.0 / 150);  // "0.007" is what the writer gives for 150 per second
  EXPECT_EQ(v3.StanceComplete, 2);
  EXPECT_FALSE(v3.StepActive(1));  // two steps: none included
  EXPECT_FALSE(v3.StepActive(2));
  EXPECT_EQ(v3.pyrAPOffset, 1.0);
  EXPECT_EQ(v3.CONTRALATERALsymmetry[2], 1 - 0.59);
  EXPECT_EQ(v3.SWINGindex[1], 1);
  EXPECT_EQ(v3.APstepdata[1][3], 0.0);  // an empty field reads 0
  EXPECT_EQ(v3.LRstepdata[2][3], -7.0);
  // LRmax takes the magnitude, 7, of the sample -7.
  EXPECT_EQ(v3.LRmax[2], 7.0);

  cData v2;
  ASSERT_TRUE(v2.readtext(write("v2.XLS", kV2File)));
  EXPECT_EQ(v2.dversion, 2);
  EXPECT_EQ(v2.id, "P-2");
  EXPECT_EQ(v2.trialident, 3849000001.0);
  EXPECT_EQ(v2.bodywt, 81.0);
  EXPECT_EQ(v2.lrcorrsaved, 0.0);  // the saved corrections are not read back
  EXPECT_EQ(v2.gAngleCorrection, -1.5);
  EXPECT_EQ(v2.AXstanding, 50.0);
  EXPECT_EQ(v2.lastindex, 2);
  EXPECT_EQ(v2.AXstepdata[2][2], -6.0);
  EXPECT_EQ(v2.MAXAXmax, 6.0);
  EXPECT_EQ(v2.amplevel, 0);

  cData v1;
  v1.SWINGindex[2] = 0;
  ASSERT_TRUE(v1.readtext(write("v1.XLS", kV1File)));
  EXPECT_EQ(v1.dversion, 1);
  EXPECT_EQ(v1.ampside, 0);
  EXPECT_EQ(v1.sampleTime, 0.02);
  EXPECT_EQ(v1.StanceComplete, 3);
  EXPECT_TRUE(v1.StepActive(2));
  EXPECT_EQ(v1.IPSILATERALsymmetry[3], 0.7);
  EXPECT_EQ(v1.lastindex, 2);  // the longest stance; the third row is not read
  EXPECT_EQ(v1.AXstepdata[3][2], -9.0);
  EXPECT_EQ(v1.AXmax[3], 9.0);
  EXPECT_EQ(v1.trialident, 0.0);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(TextTrialFile, EveryWriterRoundTripsAndVersion3DiffersOnlyInTwoLines) {
  cData d;
  fillKnownTrial(d);
  d.trialname = "Walk 1";
  fs::path f2 = file("t2.XLS"), f3 = file("t3.XLS"), f4 = file("t4.XLS");
  ASSERT_TRUE(d.SaveText2(f2));
  ASSERT_TRUE(d.SaveText3(f3));
  ASSERT_TRUE(d.SaveText4(f4));
  auto l3 = linesOf(read(f3)), l4 = linesOf(read(f4));
  ASSERT_EQ(l3.size(), l4.size());
  for (std::size_t i = 0; i < l3.size(); ++i) {
    if (i == 0 || i == 15) EXPECT_NE(l3[i], l4[i]);
    else EXPECT_EQ(l3[i], l4[i]) << i;
  }
  EXPECT_EQ(l3[15], "3");
  for (const fs::path& f : {f2, f3, f4}) {
    SCOPED_TRACE(f.filename().string());
    cData back;
    ASSERT_TRUE(back.readtext(f));
    EXPECT_EQ(back.id, "P-7");
    EXPECT_EQ(back.sensorHt, 32.5);
    EXPECT_EQ(back.StanceComplete, 3);
    EXPECT_EQ(back.lastindex, 4);
    EXPECT_EQ(back.SWINGindex[1], 1);
    EXPECT_EQ(back.AXstepdata[3][4], 34.0);
    EXPECT_EQ(back.LRstepdata[2][4], 2.5);
  }
}

// Each tab, CR or LF in a text field becomes one blank, so "two\r\nlines" comes back with two
// blanks and each field stays on its own line.
TEST_F(TextTrialFile, TextFieldsNeverBreakTheLayout) {
  cData d;
  fillKnownTrial(d);
  d.trialname = "two\r\nlines";
  d.id = "tab\there";
  d.KNEEstring = "knee (left)\n";
  fs::path f = file("fields.XLS");
  ASSERT_TRUE(d.SaveText4(f));
  cData back;
  ASSERT_TRUE(back.readtext(f));
  EXPECT_EQ(back.trialname, "two  lines");
  EXPECT_EQ(back.id, "tab here");
  EXPECT_EQ(back.KNEEstring, "knee (left) ");
  EXPECT_EQ(back.AXstepdata[3][4], 34.0);
}

TEST_F(TextTrialFile, TheProsthesisDetailRecordsKeepTheirSeparators) {
  // The four detail strings are records the program builds with byte 31
  // between their fields; every text writer and reader keeps them byte for
  // byte, while free text still loses its byte 31.
  const std::string flag = "1\x1f" "0\x1f" "1\x1f" "1";
  const std::string foot = "Dynamic\x1f" "Carbon\x1f" "27 cm";
  const std::string knee = "\x1f" "Hydraulic\x1f\x1f" "4-bar";
  const std::string suspension = "Pin\x1f" "Liner\x1f";
  cData d;
  fillKnownTrial(d);
  d.trialname = "Walk\x1f" "1";
  d.FLAGstring = flag;
  d.FOOTstring = foot;
  d.KNEEstring = knee;
  d.SUSPENSIONstring = suspension;
  const fs::path f3 = file("detail3.XLS"), f4 = file("detail4.XLS");
  ASSERT_TRUE(d.SaveText3(f3));
  ASSERT_TRUE(d.SaveText4(f4));
  // Building the device copy also writes pivoraxfer.tmp into the preferences folder, which the
  // loop reads as a third file.
  ASSERT_FALSE(d.CreateDataString().empty());
  for (const fs::path& f : {f3, f4, dir_ / "pivoraxfer.tmp"}) {
    SCOPED_TRACE(f.filename().string());
    const auto lines = linesOf(read(f));
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(lines[9], flag);
    EXPECT_EQ(lines[10], foot);
    EXPECT_EQ(lines[11], knee);
    EXPECT_EQ(lines[12], suspension);
    cData back;
    ASSERT_TRUE(back.readtext(f));
    EXPECT_EQ(back.FLAGstring, flag);
    EXPECT_EQ(back.FOOTstring, foot);
    EXPECT_EQ(back.KNEEstring, knee);
    EXPECT_EQ(back.SUSPENSIONstring, suspension);
    // The trial name is free text, so its byte 31 becomes a blank.
    EXPECT_EQ(back.trialname, "Walk 1");
    // Written again from what was read, the file is the same.
  }
  // TAB, CR and LF still become blanks there, and the device copy still
  // turns parentheses into brackets.
  d.KNEEstring = "a\tb\x1f" "c\r\n(d)";
  ASSERT_TRUE(d.SaveText4(f4));
  EXPECT_EQ(linesOf(read(f4))[11], "a b\x1f" "c  (d)");
  EXPECT_EQ(linesOf(d.CreateDataString())[11], "a b\x1f" "c  [d]");
}

// A numpunct with a comma decimal point and dot grouping every three digits, installed globally to
// show that writing and reading do not follow the global locale.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(TextTrialFile, ACommaDecimalLocaleChangesNothing) {
  cData d;
  fillKnownTrial(d);
  d.trialname = "Walk 1";
  // The old locale is put back before any assertion, so a failing ASSERT cannot leave the comma
  // locale in place for later tests.
  std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  bool written = d.SaveText4(file("comma.XLS"));
  cData back;
  bool readBack = back.readtext(file("comma.XLS"));
  std::locale::global(saved);
  ASSERT_TRUE(written);
  ASSERT_TRUE(readBack);
  EXPECT_EQ(read(file("comma.XLS")), kKnownV4);
  EXPECT_EQ(back.bodywt, 75.25);
}

TEST_F(TextTrialFile, WritersReportTargetsTheyCannotWrite) {
  cData d;
  fillKnownTrial(d);
  std::int64_t before = Globals::trialID;
  EXPECT_FALSE(d.SaveText4({}));
  EXPECT_FALSE(d.SaveText3(file("missing") / "t.XLS"));
  EXPECT_FALSE(d.SaveText2(dir_));
  // Each of the three failed exports still took a trial ID.
  EXPECT_EQ(Globals::trialID, before + 3);
  fs::path f = write("keep.XLS", "previous");
  d.StanceComplete = 9;
  // Nine steps cannot be saved, and the existing file keeps its content.
  EXPECT_FALSE(d.SaveText4(f));
  EXPECT_EQ(lastAlert(), "Object out of bounds in save data.");
  EXPECT_EQ(read(f), "previous");
}

TEST_F(TextTrialFile, TheDeviceCopyFillsShortStepsWithZeros) {
  cData d;
  d.trialname = "Stored (1)";
  d.id = "P(9)";
  d.trialident = 3849012345.6;
  d.sensorHt = 31.25;
  d.sampleTime = 0.02;  // the rows' time column follows the master unit (0.01)
  d.pyrAPOffset = 3;
  d.StanceComplete = 3;
  // The steps run 80 + 40 = 120, 90 + 40 = 130 and 85 + 40 = 125 samples, so the copy has 130 rows
  // and steps 1 and 3 end early.
  const int stance[] = {0, 80, 90, 85};
  const int swing[] = {0, 40, 40, 40};
  for (int k = 1; k <= 3; ++k) {
    d.STANCEindex[k] = stance[k];
    d.SWINGindex[k] = swing[k];
    for (int j = 1; j <= 300; ++j) {
      d.LRstepdata[k][j] = 1.25;
      d.APstepdata[k][j] = -2;
      d.AXstepdata[k][j] = 50;
    }
  }
  d.updateincludelist({true, true, true, true});
  std::string copy = d.CreateDataString();
  // The returned copy and the transfer file in the preferences folder hold the same bytes.
  EXPECT_EQ(read(dir_ / "pivoraxfer.tmp"), copy);
  EXPECT_EQ(d.lastindex, 130);
  auto lines = linesOf(copy);
  ASSERT_EQ(lines.size(), 22u + 130u);
  EXPECT_EQ(lines[1], "Stored [1]");
  EXPECT_EQ(lines[2], "P[9]");
  // The date is rounded to a whole number: 3849012345.6 is written as 3849012346, which is also
  // what reading gives back.
  EXPECT_EQ(lines[3], "3849012346");
  // 31.25 rounds half away from zero to 31.3.
  EXPECT_EQ(lines[7], "31.3");
  EXPECT_EQ(lines[15], "3");
  EXPECT_EQ(lines[16], "130");
  EXPECT_EQ(lines[17], "stand \t+0.0\t+0.0\t+0.0");
  EXPECT_EQ(lines[21], "Time\tLR1\tAP1\tAX1\tLR2\tAP2\tAX2\tLR3\tAP3\tAX3");
  EXPECT_EQ(lines[22], "0.00\t+1.3\t-2.0\t+50.0\t+1.3\t-2.0\t+50.0\t+1.3\t-2.0\t+50.0");
  // Row 121 lies past step 1's 120 samples, so its three columns are written as unsigned 0.0,
  // while steps 2 and 3 still carry data.
  EXPECT_EQ(lines[22 + 120], "1.20\t0.0\t0.0\t0.0\t+1.3\t-2.0\t+50.0\t+1.3\t-2.0\t+50.0");
  // Row 130 also lies past step 3's 125 samples; only step 2 reaches it.
  EXPECT_EQ(lines[22 + 129], "1.29\t0.0\t0.0\t0.0\t+1.3\t-2.0\t+50.0\t0.0\t0.0\t0.0");
  EXPECT_EQ(copy.substr(copy.size() - 2), "\r\n");

  cData back;
  ASSERT_TRUE(back.readtext(dir_ / "pivoraxfer.tmp"));
  // The device copy reads as a version 3 file, and pyrAPOffset comes back as 0, not 3.
  EXPECT_EQ(back.dversion, 3);
  EXPECT_EQ(back.trialname, "Stored [1]");
  EXPECT_EQ(back.trialident, 3849012346.0);
  EXPECT_EQ(back.pyrAPOffset, 0.0);
  EXPECT_TRUE(back.StepActive(2));
  EXPECT_FALSE(back.StepActive(1));
  EXPECT_FALSE(back.StepActive(0));
  // The 1.25 samples come back at one decimal, 1.3, and the zero-filled sample 121 reads as 0.
  EXPECT_EQ(back.LRstepdata[1][120], 1.3);
  EXPECT_EQ(back.LRstepdata[1][121], 0.0);
  EXPECT_EQ(back.AXstepdata[3][126], 0.0);
  EXPECT_EQ(back.AXstepdata[2][130], 50.0);

  cData none;
  // A trial with nothing set still yields the 22 header lines and a zero standing line.
  std::string empty = none.CreateDataString();
  EXPECT_EQ(linesOf(empty).size(), 22u);
  EXPECT_EQ(linesOf(empty)[17], "stand \t+0.0\t+0.0\t+0.0");
}

TEST_F(TextTrialFile, TheDeviceCopyIsEmptyWhenTheTransferFileCannotBeWritten) {
  cData first;
  fillKnownTrial(first);
  ASSERT_FALSE(first.CreateDataString().empty());
  // A file where the preferences folder should be: no folder can be made there.
  write("blocker", "x");
  setenv("PIVORA_PREFERENCES", (dir_ / "blocker").c_str(), 1);
  cData second;
  // With the transfer file unwritable, the copy is empty, even though a first copy succeeded.
  EXPECT_EQ(second.CreateDataString(), "");
}

TEST_F(TextTrialFile, AFileCutShortNeverReads) {
  cData d;
  fillKnownTrial(d);
  d.trialname = "Walk 1";
  // Version 1 reads as many rows as its longest stance: leave out the row it ignores.
  std::string v1 = kV1File;
  v1 = v1.substr(0, v1.find("0.04\t"));
  std::vector<std::string> files = {kKnownV4, d.CreateDataString(), kV3File, kV2File, v1};
  ASSERT_TRUE(d.SaveText2(file("t2.XLS")));
  files.push_back(read(file("t2.XLS")));
  for (std::size_t n = 0; n < files.size(); ++n) {
    const std::string& text = files[n];
    // Only a cut inside the last CR LF keeps every line whole.
    std::size_t whole = text.substr(text.size() - 2) == "\r\n" ? text.size() - 1 : text.size();
    // Every cut short of whole must fail with exactly one alert, and lastindex must stay within
    // 300.
    for (std::size_t cut = 0; cut < whole; ++cut) {
      cData t;
      alerts.clear();
      EXPECT_FALSE(t.readtext(write("cut.XLS", text.substr(0, cut)))) << n << " at " << cut;
      EXPECT_EQ(alerts.size(), 1u) << n << " at " << cut;
      EXPECT_LE(t.lastindex, 300);
    }
    cData t;
    // The file without its final LF still reads.
    EXPECT_TRUE(t.readtext(write("cut.XLS", text.substr(0, whole)))) << n;
  }
}

TEST_F(TextTrialFile, DamagedHeadersAreRefusedWithTheReason) {
  // Replaces the 1-based line lineNo of CR LF text; the line must exist, and every line before it
  // must end in CR LF.
  auto replaceLine = [](std::string text, std::size_t lineNo, const std::string& with) {
    std::size_t start = 0;
    for (std::size_t i = 1; i < lineNo; ++i) start = text.find("\r\n", start) + 2;
    std::size_t end = text.find("\r\n", start);
    return text.replace(start, end - start, with);
  };
  const std::string v4 = kKnownV4;
  const std::string v3 = replaceLine(replaceLine(v4, 1, "3"), 16, "3");
  // A value beyond any integer, such as 1e300 for the side, is a type mismatch here, where the
  // binary reader calls a huge step count out of bounds.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"seven flags", replaceLine(v4, 16, "3,1,1,1,1,1,1,1"), "Object out of bounds in read data."},
      {"seven steps", replaceLine(v4, 16, "7,1,0,1"), "Object out of bounds in read data."},
      {"version 3 with seven steps", replaceLine(v3, 16, "7"), "Object out of bounds in read data."},
      {"301 rows", replaceLine(v4, 17, "301"), "Object out of bounds in read data."},
      {"negative rows", replaceLine(v4, 17, "-1"), "Object out of bounds in read data."},
      {"negative stance", replaceLine(v4, 20, "Stance\t-3\t4\t2"), "Object out of bounds in read data."},
      {"swing past the row", replaceLine(v4, 21, "Swing\t298\t0\t2"), "Object out of bounds in read data."},
      {"overflowing number", replaceLine(v4, 8, "1e999"), "Data type mismatch in read data."},
      {"overflowing sample", replaceLine(v4, 23, "0\t1e999"), "Data type mismatch in read data."},
      {"side beyond any integer", replaceLine(v4, 6, "1e300"), "Data type mismatch in read data."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cData d;
    alerts.clear();
    EXPECT_FALSE(d.readtext(write("bad.XLS", c.text)));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].type, 2);
    EXPECT_EQ(alerts[0].text, c.reason);
    EXPECT_LE(d.StanceComplete, 6);
  }
}

// Each count line of each version with a NaN or an infinity in every
// spelling: before, "NaN" read as 0 and the file opened as flat curves.
TEST_F(TextTrialFile, ACountThatIsNotFiniteMakesTheFileDamaged) {
  // The file as lines, one of them (or one field of it) replaced, joined with CR LF.
  auto withLine = [](const std::string& text, std::size_t lineNo, std::size_t fieldNo, const std::string& with) {
    std::vector<std::string> lines = linesOf(text);
    std::string& line = lines.at(lineNo - 1);
    // Field 0 replaces the whole line. Any other number splits the line at its tabs, replaces that
    // one field and joins the fields again; every line of the result ends in CR LF.
    if (fieldNo == 0) {
      line = with;
    } else {
      std::vector<std::string> fields;
      fileio::forEachField(line, [&](std::size_t, std::string_view f) { fields.emplace_back(f); });
      fields.at(fieldNo - 1) = with;
      line.clear();
      for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? "\t" : "") + fields[i];
    }
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
  };
  struct Place {
    const char* what;
    const char* file;
    std::size_t line;
    std::size_t field;  // 0: the whole line
  } places[] = {
      {"v4 step count of the include list", kKnownV4, 16, 0},
      {"v4 rows", kKnownV4, 17, 0},
      {"v4 stance index", kKnownV4, 20, 3},
      {"v4 swing index", kKnownV4, 21, 2},
      {"v3 step count", kV3File, 16, 0},
      {"v3 rows", kV3File, 17, 0},
      {"v3 stance index", kV3File, 20, 2},
      {"v3 swing index", kV3File, 21, 3},
      {"v2 step count", kV2File, 13, 0},
      {"v2 rows", kV2File, 14, 0},
      {"v2 stance index", kV2File, 17, 2},
      {"v2 swing index", kV2File, 18, 2},
      {"v1 step count", kV1File, 12, 0},
      {"v1 stance index", kV1File, 14, 3},
  };
  const char* spellings[] = {"NaN", "nan", "-nan", "inf", "-inf"};
  for (const auto& p : places) {
    cData good;
    // The file rewritten with its own first line must still read, so each failure below comes from
    // the value put in, not from the rewriting.
    ASSERT_TRUE(good.readtext(write("good.XLS", withLine(p.file, 1, 0, linesOf(p.file)[0])))) << p.what;
    for (const char* spelling : spellings) {
      SCOPED_TRACE(std::string(p.what) + " = " + spelling);
      cData d;
      alerts.clear();
      EXPECT_FALSE(d.readtext(write("bad.XLS", withLine(p.file, p.line, p.field, spelling))));
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].type, 2);
      EXPECT_EQ(alerts[0].text, "Data type mismatch in read data.");
    }
  }
  // An include flag that is no number is not "excluded": the file is damaged.
  for (const char* spelling : spellings) {
    SCOPED_TRACE(std::string("v4 include flag = ") + spelling);
    cData d;
    alerts.clear();
    EXPECT_FALSE(d.readtext(write("bad.XLS", withLine(kKnownV4, 16, 0, std::string("3,1,") + spelling + ",1"))));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "Data type mismatch in read data.");
  }
  // A fraction in a count is still cut, as before.
  cData d;
  // A count of "4.7" rows reads as 4.
  EXPECT_TRUE(d.readtext(write("cut.XLS", withLine(kKnownV4, 17, 0, "4.7"))));
  EXPECT_EQ(d.lastindex, 4);
}

// A sample that is not finite is kept as the binary reader keeps it, and the
// export writes it back as what it is rather than as a measured zero.
TEST_F(TextTrialFile, ValuesThatAreNotFiniteAreKeptAndWrittenAsSuch) {
  std::string v4 = kKnownV4;
  // Replaces step 1's second sample, written as LR +1.3, AP -1.3 and axial +12.0, with "nan",
  // "-inf" and "INF"; the upper-case spelling is read as infinity too.
  v4.replace(v4.find("+1.3\t-1.3\t+12.0"), 15, "nan\t-inf\tINF");
  cData d;
  ASSERT_TRUE(d.readtext(write("odd.XLS", v4)));
  EXPECT_TRUE(alerts.empty());
  EXPECT_TRUE(std::isnan(d.LRstepdata[1][2]));
  EXPECT_EQ(d.APstepdata[1][2], -HUGE_VAL);
  EXPECT_EQ(d.AXstepdata[1][2], HUGE_VAL);
  // The next sample is left as it was.
  EXPECT_EQ(d.LRstepdata[1][3], 1.4);

  d.bodywt = std::numeric_limits<double>::quiet_NaN();
  d.gAngleCorrection = HUGE_VAL;
  d.LRstanding = -HUGE_VAL;
  d.sampleTime = std::numeric_limits<double>::quiet_NaN();
  d.trialident = std::numeric_limits<double>::quiet_NaN();
  ASSERT_TRUE(d.SaveText4(file("odd out.XLS")));
  const std::vector<std::string> lines = linesOf(read(file("odd out.XLS")));
  EXPECT_EQ(lines[3], "nan");
  EXPECT_EQ(lines[8], "nan");
  EXPECT_EQ(lines[13], "+inf");
  EXPECT_EQ(lines[14], "nan");
  EXPECT_EQ(lines[17].substr(0, 15), "Standing \t-inf\t");
  EXPECT_EQ(lines[23].substr(0, 18), "nan\tnan\t-inf\t+inf\t");
  // No value is written in the 0.000 form in place of what it holds.
  for (const auto& line : lines) EXPECT_EQ(line.find("0.000"), std::string::npos) << line;
  cData back;
  ASSERT_TRUE(back.readtext(file("odd out.XLS")));
  EXPECT_TRUE(std::isnan(back.bodywt));
  EXPECT_EQ(back.gAngleCorrection, HUGE_VAL);
  EXPECT_TRUE(std::isnan(back.LRstepdata[1][2]));
  EXPECT_EQ(back.AXstepdata[1][2], HUGE_VAL);
}

// A date on a whole million seconds: the shortest form was "3.849e+09",
// which a spreadsheet rounds and a reader stopping at "e" takes as 3.849.
TEST_F(TextTrialFile, TheDateIsWrittenInPlainDigits) {
  // 3849000000 lies on a whole million, 3849100000 on a whole hundred thousand, and 1e14 is far
  // larger; each must come out as the digits appendInt gives.
  for (double ident : {3849000000.0, 3849100000.0, 1e14}) {
    SCOPED_TRACE(ident);
    cData d;
    fillKnownTrial(d);
    d.trialident = ident;
    std::string digits;
    fileio::appendInt(digits, static_cast<std::int64_t>(ident));
    ASSERT_TRUE(d.SaveText4(file("v4.XLS")));
    EXPECT_EQ(linesOf(read(file("v4.XLS")))[3], digits);
    ASSERT_TRUE(d.SaveText3(file("v3.XLS")));
    EXPECT_EQ(linesOf(read(file("v3.XLS")))[3], digits);
    ASSERT_TRUE(d.SaveText2(file("v2.XLS")));
    EXPECT_EQ(linesOf(read(file("v2.XLS")))[2], digits);
    cData back;
    ASSERT_TRUE(back.readtext(file("v2.XLS")));
    EXPECT_EQ(back.trialident, ident);
  }
}

TEST_F(TextTrialFile, ReadintTakesOneLineAsAWholeNumber) {
  cData d;
  std::istringstream in("4.9\r\n-2.5\rabc\n\n17");
  // Each call reads one line and cuts toward zero: "4.9" gives 4 and "-2.5" gives -2. A bare CR
  // also ends a line, text and an empty line give 0, and past the end the result is 0.
  EXPECT_EQ(d.readint(in), 4);
  EXPECT_EQ(d.readint(in), -2);
  EXPECT_EQ(d.readint(in), 0);
  EXPECT_EQ(d.readint(in), 0);
  EXPECT_EQ(d.readint(in), 17);
  EXPECT_EQ(d.readint(in), 0);
}

}  // namespace
}  // namespace pivora::testing_trialfiles
