// The OPIE integration in the core: the settings file both ways, the export's
// names, and Save to OPIE with a scripted save dialog and a recording picture
// writer.
#include "app/opie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/filetypes.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "report/opieexport.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/recording_graphics.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::RecordingGraphics;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Saves and restores the three OPIE settings around a test.
struct OpieSettingsScope {
  bool enabled = OPIE::OPIEEnabled;
  std::string dir = OPIE::OpieDir;
  std::string setup = OPIE::OPIESetupStr;
  ~OpieSettingsScope() {
    OPIE::OPIEEnabled = enabled;
    OPIE::OpieDir = dir;
    OPIE::OPIESetupStr = setup;
  }
};

// Members are built in declaration order. folder_ exists before prefs_ points PIVORA_PREFERENCES
// at it and before file_ names a path inside it. saved_ comes first, so it is destroyed last and
// puts the OPIE globals back after every other scope has ended.
class OpieSettingsTest : public ::testing::Test {
 protected:
  OpieSettingsScope saved_;
  TempFolder folder_;
  ScopedEnv prefs_{"PIVORA_PREFERENCES", folder_.path()};
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  std::string file_ = folder_.file("Pivora OPIE Prefs");
};

// The writer puts one key#value line per setting, each ending in CRLF. The switch is written as 1
// or 0 and the folder as given, so a "#" inside the folder has to come back through the reader
// unchanged.
TEST_F(OpieSettingsTest, WriterBytesAndRoundTripOfAPathWithHashAndUmlaut) {
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = "/srv/OPIE #2/d\xC3\xA4";
  OPIE::OpieSavePrefs();
  EXPECT_EQ(testsupport::readFile(file_), "OPIEEnabled#1\r\nOPIEPATH#/srv/OPIE #2/d\xC3\xA4\r\n");
  EXPECT_TRUE(alerts_.shown.empty());

  // Both globals are cleared before OpieCheck, so the values it restores can only have come from
  // the file.
  OPIE::OPIEEnabled = false;
  OPIE::OpieDir.clear();
  EXPECT_TRUE(OPIE::OpieCheck());
  EXPECT_EQ(OPIE::OpieDir, "/srv/OPIE #2/d\xC3\xA4");

  // With the switch off and no folder, both keys are still written; the path key just has an empty
  // value.
  OPIE::OPIEEnabled = false;
  OPIE::OpieDir.clear();
  OPIE::OpieSavePrefs();
  EXPECT_EQ(testsupport::readFile(file_), "OPIEEnabled#0\r\nOPIEPATH#\r\n");
}

// The cases show the reader's rules. Keys match in any letter case, but only when "#" follows the
// key directly. The switch is on when the value's whole-number part is nonzero (2, -1, 1.7) and
// off for 0, 0.9, x1 or nothing. A later line overrides an earlier one, and a lone CR also ends a
// line. The path is split at its first "#" only, and is taken only when it is absolute and
// nonempty.
TEST_F(OpieSettingsTest, ReaderRules) {
  struct Case {
    const char* file;
    bool enabled;
    const char* dir;
  };
  // Every case starts switched off with the folder "/before".
  const Case cases[] = {
      {"OPIEEnabled#1", true, "/before"},
      {"opieenabled#2\r\n", true, "/before"},
      {"OPIEENABLED#-1\n", true, "/before"},
      {"OPIEEnabled#1.7", true, "/before"},
      {"OPIEEnabled#0", false, "/before"},
      {"OPIEEnabled#0.9", false, "/before"},
      {"OPIEEnabled#x1", false, "/before"},
      {"OPIEEnabled#", false, "/before"},
      // Without "#" the line is its key with an empty value: off, and it wins.
      {"OPIEEnabled#1\r\nOPIEEnabled\r\n", false, "/before"},
      // A blank before "#" makes another key: skipped.
      {"OPIEEnabled#1\r\nOPIEEnabled #0\r\n", true, "/before"},
      {"OPIEEnabled#1\r\nOPIEEnabled#0\r\n", false, "/before"},
      {"OPIEEnabled#0\rOPIEEnabled#1\r", true, "/before"},
      {"\r\n\r\nOPIEEnabled#1\r\n\r\n", true, "/before"},
      {"OPIEPATH#/db/x", false, "/db/x"},
      {"OPIEPath#/db/x\r\nopiepath#/db/y\r\n", false, "/db/y"},
      {"opiepath#/db/a#b#c", false, "/db/a#b#c"},
      {"OPIEPath#relative/db", false, "/before"},
      {"OPIEPath#", false, "/before"},
      {"OPIEPath", false, "/before"},
      {"OPIEPath #/db/x", false, "/before"},
      {"Other#1\r\nOPIEPath#/db/z\r\n", false, "/db/z"},
  };
  // Each case rewrites the file and resets both globals, so what is checked comes from that case's
  // file alone.
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::writeFile(file_, c.file));
    OPIE::OPIEEnabled = false;
    OPIE::OpieDir = "/before";
    // In every case OpieCheck returns the switch as it stands after the read, so the return value
    // and the global are checked together.
    EXPECT_EQ(OPIE::OpieCheck(), c.enabled) << c.file;
    EXPECT_EQ(OPIE::OPIEEnabled, c.enabled) << c.file;
    EXPECT_EQ(OPIE::OpieDir, c.dir) << c.file;
  }
  // No case raises an alert; lines the reader cannot use are passed over silently.
  EXPECT_TRUE(alerts_.shown.empty());
}

// A folder sits at the settings path. Reading it changes nothing and keeps the switch on. Saving
// raises one alert with the "cone" picture, and the folder stays where it was.
TEST_F(OpieSettingsTest, FolderInPlaceOfTheFile) {
  fs::create_directory(file_);
  OPIE::OPIEEnabled = true;
  EXPECT_TRUE(OPIE::OpieCheck());  // unreadable: the switch stays
  OPIE::OpieDir = "/db";
  OPIE::OpieSavePrefs();
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].message, "The file could not be opened.\n" + file_ + "\nIt is not a file.");
  EXPECT_EQ(alerts_.shown[0].picture, "cone");
  EXPECT_TRUE(fs::is_directory(file_));
}

// Traced cases: "visit2.pvb" gains "_DATA" and comes out as "visit2_DATA.PVB". A name with no
// extension, or one that already holds "_DATA" in any case ("Knee_DATA_v2.PVB", "visit_data.pvb"),
// is kept as chosen. The picture base drops a "_DATA.PVB" part, in any case, where there is one
// ("a_DATA.PVB.PVB" gives "a.PVB"). Otherwise the whole name is the base, as
// "Knee_DATA_v2.PVB_APST.JPG" shows.
TEST(OpieNames, DataFileAndPictureNames) {
  struct Case {
    const char* chosen;
    const char* dataFile;
    const char* firstPicture;
  };
  const Case cases[] = {
      {"Visit2.PVB", "Visit2_DATA.PVB", "Visit2_APST.JPG"},
      {"visit2.pvb", "visit2_DATA.PVB", "visit2_APST.JPG"},
      {"Visit2_DATA.PVB", "Visit2_DATA.PVB", "Visit2_APST.JPG"},
      {"Knee_DATA_v2.PVB", "Knee_DATA_v2.PVB", "Knee_DATA_v2.PVB_APST.JPG"},
      {"Visit2", "Visit2", "Visit2_APST.JPG"},
      {"visit_data.pvb", "visit_data.pvb", "visit_APST.JPG"},
      {"a.PVB.PVB", "a_DATA.PVB.PVB", "a.PVB_APST.JPG"},
  };
  for (const Case& c : cases) {
    // The picture name is built from the data file name, not from the chosen one, so the two steps
    // are checked in sequence.
    const std::string data = OPIE::dataFileName(c.chosen);
    EXPECT_EQ(data, c.dataFile) << c.chosen;
    EXPECT_EQ(OPIE::pictureBaseName(data) + OPIE::exportPictures()[0].ending, c.firstPicture) << c.chosen;
  }
}

// A separator at the end of the database folder is not doubled, and spaces and "#" in the folder
// pass through as they are.
TEST(OpieNames, PatientFolderJoinsWithoutDoubleSeparators) {
  EXPECT_EQ(OPIE::patientFolder("/db", 1234), fs::path("/db/1234"));
  EXPECT_EQ(OPIE::patientFolder("/db/", 1234), fs::path("/db/1234"));
  EXPECT_EQ(OPIE::patientFolder("/srv/OPIE #2", 57), fs::path("/srv/OPIE #2/57"));
}

TEST(OpieNames, CaptionsAndPictureOrder) {
  // Unit codes 0 and 2 both give " (ft.lb.)" and 1 gives " (Nm)". Of the four graphs checked, the
  // load line and the axial load get an empty caption.
  const std::pair<std::int64_t, const char*> units[] = {{0, " (ft.lb.)"}, {1, " (Nm)"}, {2, " (ft.lb.)"}};
  for (const auto& [u, text] : units) {
    EXPECT_EQ(OPIE::exportCaption(OPIE::ExportGraph::sagittalStance, u),
              std::string("Sagittal Moment") + text);
    EXPECT_EQ(OPIE::exportCaption(OPIE::ExportGraph::coronalSwing, u), std::string("Coronal Moment") + text);
    EXPECT_EQ(OPIE::exportCaption(OPIE::ExportGraph::loadLine, u), "");
    EXPECT_EQ(OPIE::exportCaption(OPIE::ExportGraph::axialLoad, u), "");
  }
  // Each entry is the picture's ending followed by its width x height. The six come in a fixed
  // order, and the last is taller than it is wide.
  std::vector<std::string> order;
  for (const auto& p : OPIE::exportPictures())
    order.push_back(std::string(p.ending) + " " + std::to_string(p.width) + "x" + std::to_string(p.height));
  EXPECT_EQ(order,
            (std::vector<std::string>{"APST.JPG 1000x400", "APSW.JPG 1000x400", "MLST.JPG 1000x400",
                                      "MLSW.JPG 1000x400", "WBAL.JPG 1000x1000", "WTDB.JPG 400x1000"}));
}

// ---------------------------------------------------------------------------
// Save to OPIE

struct WrittenPicture {
  // The size passed to the encoder, kept with the drawing calls recorded for that picture.
  int width;
  int height;
  std::vector<RecordingGraphics::Call> calls;
};

class OpieExportTest : public ::testing::Test {
 protected:
  // Globals::prefs points at the fixture's own prefs, so a test can switch units on prefs_.
  // Prescription ID 1234 makes patient_ equal to db_ + "/1234". The member initializers have
  // already run here, so db_ is set.
  OpieExportTest() {
    PivoraFiles::Initialize();
    Globals::prefs = &prefs_;
    OPIE::OPIEEnabled = true;
    OPIE::OpieDir = db_;
    trial_.prescriptionID = 1234;
    trial_.id = "AB12";
    // Each drawer leaves its name, so the pictures show which graph drew them.
    auto named = [](const char* name) { return [name](Graphics& g) { g.drawText(name, 0, 0); }; };
    // Seven drawers are given. In the first export test, picture i is drawn by drawer i for all
    // six pictures, so "stanceShare" never heads a picture.
    graphs_ = {named("apStance"),  named("apSwing"),  named("lrStance"),   named("lrSwing"),
               named("copStance"), named("axStance"), named("stanceShare")};
  }

  // Records every picture and makes stand-in bytes; a picture drawn by a
  // drawer named in `failing_` cannot be made.
  OPIE::PictureEncoder writer() {
    // Size and calls are recorded before failure is decided, so a picture that fails is still
    // counted in pictures_. The bytes are "jpeg " plus the running count, so the first picture of
    // a second export in the same test reads "jpeg 7".
    return [this](int w, int h, const std::function<void(Graphics&)>& draw, std::string& bytes) {
      RecordingGraphics g(w, h);
      draw(g);
      pictures_.push_back({w, h, g.calls});
      // The first recorded call is the drawer's own name, and that is what decides which pictures
      // fail.
      for (const auto& name : failing_)
        if (!g.calls.empty() && g.calls.front().text == name) return false;
      bytes = "jpeg " + std::to_string(pictures_.size());
      return true;
    };
  }

  // The pictures in the patient folder, by name.
  std::vector<std::string> pictureNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // This uses the error_code form, so a missing patient folder gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(patient_, ec))
      if (e.path().extension() == ".JPG") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every entry of a folder with its contents, to show what an export left.
  static std::map<std::string, std::string> contents(const std::string& folder) {
    std::map<std::string, std::string> files;
    // This form throws if the folder is missing, so it is only used on folders the test made. The
    // map is keyed by name, so comparisons do not depend on directory order.
    for (const auto& e : fs::directory_iterator(folder))
      files[e.path().filename().string()] = testsupport::readFile(e.path().string());
    return files;
  }

  OpieSettingsScope saved_;
  TempFolder folder_;
  std::string db_ = folder_.file("db");
  std::string patient_ = db_ + "/1234";
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  cPrefs prefs_;
  cData trial_;
  report::TrialGraphDrawers graphs_;
  std::vector<WrittenPicture> pictures_;
  std::vector<std::string> failing_;
};

// The data file goes where the dialog chose, here outside the patient folder, while the pictures
// still go into the patient folder. The dialog starts in the patient folder with the PVB filter.
TEST_F(OpieExportTest, DataFileWhereTheDialogChoseAndSixPicturesInThePatientFolder) {
  fs::create_directory(db_);
  fs::create_directory(folder_.file("elsewhere"));
  ui_.saveAnswers.push_back(folder_.file("elsewhere/Visit2.PVB"));
  OPIE::SaveToOpie(trial_, graphs_, writer());

  EXPECT_TRUE(fs::is_directory(patient_));
  EXPECT_EQ(ui_.texts("save"), std::vector<std::string>{"Saving to OPIE Database..."});
  EXPECT_EQ(ui_.lastSuggestedName, "Trial Name");
  EXPECT_EQ(ui_.lastPrompt, "Name The Pivora Trial");
  EXPECT_EQ(fs::path(ui_.lastStartFolder), fs::path(patient_));
  ASSERT_EQ(ui_.lastFilters.size(), 1u);
  EXPECT_EQ(ui_.lastFilters[0].extensions, std::vector<std::string>{"PVB"});

  // The chosen "Visit2.PVB" becomes "Visit2_DATA.PVB". The trial's file and its name, without
  // extension, follow the data file actually written.
  const fs::path data = folder_.file("elsewhere/Visit2_DATA.PVB");
  EXPECT_TRUE(fs::is_regular_file(data));
  EXPECT_EQ(trial_.myFile, data);
  EXPECT_EQ(trial_.trialname, "Visit2_DATA");
  EXPECT_EQ(pictureNames(),
            (std::vector<std::string>{"Visit2_APST.JPG", "Visit2_APSW.JPG", "Visit2_MLST.JPG",
                                      "Visit2_MLSW.JPG", "Visit2_WBAL.JPG", "Visit2_WTDB.JPG"}));
  const char* drawers[] = {"apStance", "apSwing", "lrStance", "lrSwing", "copStance", "axStance"};
  const char* captions[] = {"Sagittal Moment (ft.lb.)",
                            "Sagittal Moment (ft.lb.)",
                            "Coronal Moment (ft.lb.)",
                            "Coronal Moment (ft.lb.)",
                            nullptr,
                            nullptr};
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    const auto& p = pictures_[i];
    EXPECT_EQ(p.width, OPIE::exportPictures()[i].width);
    EXPECT_EQ(p.height, OPIE::exportPictures()[i].height);
    ASSERT_FALSE(p.calls.empty());
    EXPECT_EQ(p.calls.front().text, drawers[i]);
    // The caption, measured in its own font, goes over the finished graph.
    std::vector<RecordingGraphics::Call> shapes;
    for (const auto& call : p.calls)
      if (call.op == "drawTextShape") shapes.push_back(call);
    if (captions[i]) {
      ASSERT_EQ(shapes.size(), 1u);
      EXPECT_EQ(p.calls.back().op, "drawTextShape");
      EXPECT_EQ(shapes[0].text, captions[i]);
      // The caption shape's arguments are pinned exactly, so any change to caption placement or
      // size must change them here too.
      EXPECT_EQ(shapes[0].args, (std::vector<double>{75, 28, 10, 0}));
    } else {
      // A graph without a caption records only its drawer's text call.
      EXPECT_EQ(p.calls.size(), 1u) << i;
    }
  }
  EXPECT_TRUE(alerts_.shown.empty());
  // There is one beep per run here, as in the cancel test, so a beep alone does not mean files
  // were written.
  EXPECT_EQ(ui_.count("beep"), 1);
}

// Metric units change the captions to Nm. The second run to the same name finds the first run's
// set and is answered with Replace. Files outside the set, like keep.txt, are left alone.
TEST_F(OpieExportTest, MetricCaptionsAndAnExistingPatientFolderReusedTwice) {
  prefs_.pUnits = Globals::metric;
  fs::create_directories(patient_);
  testsupport::writeFile(patient_ + "/keep.txt", "x");
  for (int run = 0; run < 2; ++run) {
    ui_.saveAnswers.push_back(patient_ + "/visit2.pvb");
    if (run == 1) ui_.buttonAnswers.push_back(0);  // Replace
    OPIE::SaveToOpie(trial_, graphs_, writer());
  }
  EXPECT_TRUE(fs::exists(patient_ + "/keep.txt"));
  EXPECT_TRUE(fs::is_regular_file(patient_ + "/visit2_DATA.PVB"));
  // Two runs of six pictures each.
  ASSERT_EQ(pictures_.size(), 12u);
  // The third picture of the first run is the coronal stance graph, and its last call is the
  // caption.
  EXPECT_EQ(pictures_[2].calls.back().text, "Coronal Moment (Nm)");
  // The second run replaced the first run's pictures under the same names.
  EXPECT_EQ(testsupport::readFile(patient_ + "/visit2_APST.JPG"), "jpeg 7");
  EXPECT_EQ(ui_.count("beep"), 2);
}

// No save answer is queued, so the dialog cancels. The patient folder is made before the dialog
// and is the only thing that remains.
TEST_F(OpieExportTest, CancelLeavesOnlyThePatientFolder) {
  fs::create_directory(db_);
  OPIE::OpieDir = db_ + "/";  // a separator at the end changes nothing
  OPIE::SaveToOpie(trial_, graphs_, writer());
  EXPECT_TRUE(fs::is_directory(patient_));
  EXPECT_TRUE(fs::is_empty(patient_));
  EXPECT_TRUE(pictures_.empty());
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(ui_.count("beep"), 1);
  EXPECT_TRUE(trial_.myFile.empty());
}

// The seven files go as a set: a data file or a picture that cannot be
// written leaves none of the new ones, the old set stays, and the alert
// names what failed.
TEST_F(OpieExportTest, AFileThatCannotBeWrittenLeavesTheOldSetWhole) {
  // Each old file gets its own contents, so any overwrite or removal shows in the comparison.
  fs::create_directories(patient_);
  const std::vector<std::string> names = {"V_APST.JPG", "V_APSW.JPG", "V_DATA.PVB", "V_MLST.JPG",
                                          "V_MLSW.JPG", "V_WBAL.JPG", "V_WTDB.JPG"};
  for (const auto& name : names) testsupport::writeFile(patient_ + "/" + name, "old " + name);
  const auto before = contents(patient_);
  struct Case {
    const char* what;
    std::string chosen;
    std::vector<std::string> failingDrawers;
    std::string failed;  // each failed file on a line, then the cause
  };
  // In the first case the chosen folder does not exist, so only the data file fails. In the
  // second, the second and fifth pictures fail.
  const Case cases[] = {
      {"data file in a folder that is gone",
       folder_.file("missing/V.PVB"),
       {},
       folder_.file("missing/V_DATA.PVB") + "\nIts folder does not exist."},
      {"two pictures",
       patient_ + "/V.PVB",
       {"apSwing", "copStance"},
       patient_ + "/V_APSW.JPG\n" + patient_ + "/V_WBAL.JPG\nThey could not be drawn."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts_.shown.clear();
    // A known earlier path, so a failed save that leaves the trial's file alone can be seen.
    trial_.myFile = "/old/Trial.PVB";
    failing_ = c.failingDrawers;
    ui_.saveAnswers.push_back(c.chosen);
    // The old set exists, so the replace question comes up; answering Replace makes the failure
    // come from writing, not from the question.
    ui_.buttonAnswers.push_back(0);  // Replace
    OPIE::SaveToOpie(trial_, graphs_, writer());
    EXPECT_EQ(alerts_.messages(),
              std::vector<std::string>{"Unable to save \"V_DATA.PVB\" to OPIE; none of the trial's files was "
                                       "changed.\n" +
                                       c.failed});
    EXPECT_EQ(alerts_.shown[0].picture, "cone");
    EXPECT_EQ(contents(patient_), before);
    EXPECT_EQ(trial_.myFile, fs::path("/old/Trial.PVB"));
  }
  // The two cases draw six pictures each. Even when the data file fails, all pictures are drawn,
  // and both picture failures are listed together.
  EXPECT_EQ(pictures_.size(), 12u);  // every picture was tried, so every failure is named
}

// Files of the chosen name are never replaced unasked: Cancel keeps every
// one; Replace writes the whole set.
TEST_F(OpieExportTest, ExistingFilesAreReplacedOnlyWhenTheUserSaysSo) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    std::string question;
  };
  // The question's wording depends on whether the data file itself exists or only some of its
  // pictures do.
  const Case cases[] = {
      {"the data file and its pictures", {"Visit1_DATA.PVB", "Visit1_APST.JPG", "Visit1_WTDB.JPG"},
       "\"Visit1_DATA.PVB\" already exists in the OPIE database. Replace it and its six pictures with this "
       "trial?"},
      {"one picture", {"Visit1_MLSW.JPG"},
       "Pictures of \"Visit1_DATA.PVB\" already exist in the OPIE database. Replace them with this trial's "
       "data file and pictures?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The database is cleared for each case, so each case sees only its own existing files.
    fs::remove_all(db_);
    fs::create_directories(patient_);
    for (const auto& name : c.existing) testsupport::writeFile(patient_ + "/" + name, "old");
    const auto before = contents(patient_);
    ui_.events.clear();
    ui_.saveAnswers.push_back(patient_ + "/Visit1.PVB");
    // Cancel leaves every file and the trial's file untouched, with one beep for the run.
    ui_.buttonAnswers.push_back(1);  // Cancel
    OPIE::SaveToOpie(trial_, graphs_, writer());
    EXPECT_EQ(ui_.texts("ask"), std::vector<std::string>{c.question});
    EXPECT_EQ(contents(patient_), before);
    EXPECT_TRUE(trial_.myFile.empty());
    EXPECT_EQ(ui_.count("beep"), 1);

    ui_.saveAnswers.push_back(patient_ + "/Visit1.PVB");
    ui_.buttonAnswers.push_back(0);  // Replace
    OPIE::SaveToOpie(trial_, graphs_, writer());
    // After Replace there are exactly six pictures, and none of the old files still holds "old".
    EXPECT_EQ(pictureNames().size(), 6u);
    for (const auto& name : c.existing) EXPECT_NE(testsupport::readFile(patient_ + "/" + name), "old") << name;
    EXPECT_EQ(trial_.myFile, fs::path(patient_ + "/Visit1_DATA.PVB"));
    trial_.myFile.clear();
  }
  EXPECT_TRUE(alerts_.shown.empty());
}

// An empty or relative folder is refused before the save dialog, with one alert for each run.
TEST_F(OpieExportTest, NoUsableDatabaseFolderStopsBeforeAnything) {
  for (const char* dir : {"", "relative/db"}) {
    OPIE::OpieDir = dir;
    OPIE::SaveToOpie(trial_, graphs_, writer());
  }
  EXPECT_EQ(
      alerts_.messages(),
      std::vector<std::string>(2, "No OPIE database folder is set. Choose one in OPIE Integration Setup."));
  EXPECT_EQ(ui_.count("save"), 0);
  EXPECT_EQ(ui_.count("beep"), 2);  // the alerts' own
  EXPECT_TRUE(pictures_.empty());
}

// In the first run db_ was never made, and the export does not make it, so the run stops with an
// alert. In the second run a plain file blocks the patient folder. Both give the same alert, and
// neither opens the dialog.
TEST_F(OpieExportTest, PatientFolderThatCannotBeMadeStops) {
  // The database folder is gone: the patient folder is made one level deep only.
  OPIE::SaveToOpie(trial_, graphs_, writer());
  EXPECT_FALSE(fs::exists(db_));
  // A file in the way.
  fs::create_directory(db_);
  testsupport::writeFile(patient_, "not a folder");
  OPIE::SaveToOpie(trial_, graphs_, writer());
  EXPECT_EQ(alerts_.messages(),
            (std::vector<std::string>{"Unable to create the OPIE patient folder: " + patient_,
                                      "Unable to create the OPIE patient folder: " + patient_}));
  EXPECT_EQ(ui_.count("save"), 0);
  EXPECT_TRUE(pictures_.empty());
}

}  // namespace
}  // namespace pivora
