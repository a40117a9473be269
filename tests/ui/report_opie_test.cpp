// OPIE integration and the printed report through the windows: the setup
// window, Save to OPIE from a trial window into real JPEG files, the launch
// line of a started program, and printing through the page setup and print
// dialog hooks to PDF files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/menubar.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "platform/knownfolders.h"
#include "report/opieexport.h"
#include "support/fakemenus.h"
#include "support/file_size_limit.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/recording_graphics.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"
#include "trial/trialident.h"
#include "ui/app/app.h"
#include "ui/app/pagesetup.h"
#include "ui/common/resources.h"
#include "ui/control/controlwin.h"
#include "ui/report/opiepictures.h"
#include "ui/report/opiesetup.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/report/printreport.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Returns the folder named by the test support for screenshots; the tests below also put JPEG
// copies, PNG renders and PDFs there so they can be looked at after a run.
QString screenshots() { return testsupport::screenshotFolder(); }

// Captures the three OPIE settings through its default member initializers when it is constructed
// and writes them back in its destructor, so a test may change them freely. In both fixtures it is
// declared first, so it is built before and destroyed after every other member.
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

// Sends only a key press, with no release, and does so synchronously through sendEvent, so
// whatever the key does has already happened when this returns.
void key(QWidget* target, int code) {
  QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// The shared six-step walk, with a prescription and a recording time.
void fillWalk(cData& d) {
  // The prescription 1234 set below later names the patient folder of the OPIE export (db/1234),
  // and the recording time is compared with the printed page's trialident.
  testsupport::makeWalkingTrial(d, {Globals::transtibial, Globals::left});
  d.id = "AB12";
  d.prescriptionID = 1234;
  d.trialident = trialident::fromLocal({2024, 3, 5, 14, 30, 0});
}

// A trial window holding the walk, outside any frame, with the report
// commands filled in.
class TrialWindowFixture : public ::testing::Test {
 protected:
  // The file types, resource folder and preferences are set before the window is made, since the
  // window may read them while it is built; Update runs after the data and the notes are filled so
  // the window shows them. The notes use CRLF line breaks, and the page test checks that they
  // reach the report unchanged.
  TrialWindowFixture() {
    PivoraFiles::Initialize();
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    Globals::prefs = &prefs_;
    installReportCommands();
    window_ = newTrialWindow();
    fillWalk(window_->trialData());
    window_->trialData().notes = "Heel wedge added\r\nToe load 20 N\r\nRe-check at the next visit";
    window_->Update();
  }
  // Deleting through the QPointer is harmless if the window has already gone, because it then
  // holds null. The static hooks are cleared because the print fixture's lambdas capture this
  // fixture, and a later test must not call into a destroyed object; discardPrinter drops the
  // printer that is kept between prints.
  ~TrialWindowFixture() override {
    delete window_.data();
    ResourceFiles::setFolder({});
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    PrintModule::pageSetupDialog = nullptr;
    PrintModule::printDialog = nullptr;
    PrintModule::discardPrinter();
  }

  // Members are initialized in declaration order, so folder_ must come before prefsEnv_, which
  // reads folder_.path() in its initializer; in reverse, saved_ is destroyed last and restores the
  // OPIE settings after everything else is torn down.
  OpieSettingsScope saved_;
  TempFolder folder_;
  ScopedEnv prefsEnv_{"PIVORA_PREFERENCES", folder_.path()};
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  cPrefs prefs_;
  // A QPointer rather than a raw pointer, so it turns null if the window deletes itself during a
  // test.
  QPointer<cWin> window_;
};

// ---------------------------------------------------------------------------
// The setup window

using OpieSetupTest = TrialWindowFixture;

// With no folder stored, the path field falls back to the applications folder; a stored folder is
// shown as it stands.
TEST_F(OpieSetupTest, FillsFromTheSettings) {
  OPIE::OPIEEnabled = false;
  OPIE::OpieDir.clear();
  OPIESetup first;
  EXPECT_EQ(first.windowTitle(), "OPIE Integration Setup");
  EXPECT_EQ(first.size(), QSize(520, 420));
  EXPECT_FALSE(first.opieenablecheck()->isChecked());
  EXPECT_EQ(first.PathFld()->text().toStdString(), platform::applicationsFolder());
  EXPECT_EQ(first.StaticText1()->text(), "OPIE Pivora File Database Path...");

  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = "/srv/opie/db";
  OPIESetup second;
  EXPECT_TRUE(second.opieenablecheck()->isChecked());
  EXPECT_EQ(second.PathFld()->text(), "/srv/opie/db");
  // Focus order: field, Browse, Cancel, Save, box.
  EXPECT_EQ(second.PathFld()->nextInFocusChain(), second.PushButton1());
  EXPECT_EQ(second.PushButton1()->nextInFocusChain(), second.PushButton2());
  EXPECT_EQ(second.PushButton2()->nextInFocusChain(), second.PushButton3());
  EXPECT_EQ(second.PushButton3()->nextInFocusChain(), second.opieenablecheck());
}

// Browse stores the chosen folder in OPIE::OpieDir at once, but only Save writes the prefs file,
// so Cancel must leave the file byte for byte as written here.
TEST_F(OpieSetupTest, BrowseTakesTheFolderAtOnceAndCancelWritesNothing) {
  const std::string settings = "OPIEEnabled#0\r\nOPIEPATH#/old/db\r\n";
  ASSERT_TRUE(testsupport::writeFile(folder_.file("Pivora OPIE Prefs"), settings));
  OPIE::OPIEEnabled = false;
  OPIE::OpieDir = "/old/db";
  QPointer<OPIESetup> window = showOpieSetup();
  ui_.folderAnswers.push_back(folder_.path());
  window->PushButton1()->click();
  EXPECT_EQ(ui_.texts("folder"), std::vector<std::string>{"OPIE Database Location"});
  EXPECT_EQ(ui_.lastStartFolder, platform::applicationsFolder());
  EXPECT_EQ(ui_.lastPrompt, "Select folder that contains Database folder");
  EXPECT_EQ(ui_.lastActionCaption, "Select");
  EXPECT_EQ(OPIE::OpieDir, folder_.path());
  EXPECT_EQ(window->PathFld()->text().toStdString(), folder_.path());

  // No folder answer is queued for this second click, so the scripted folder prompt is cancelled
  // and the folder taken before is kept.
  window->PushButton1()->click();  // cancelled: nothing changes
  EXPECT_EQ(OPIE::OpieDir, folder_.path());

  window->PushButton2()->click();
  // Cancel closes the window through a deferred delete; handling the posted DeferredDelete events
  // here is what lets the QPointer turn null before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(testsupport::readFile(folder_.file("Pivora OPIE Prefs")), settings);
  EXPECT_EQ(OPIE::OpieDir, folder_.path());
  EXPECT_FALSE(OPIE::OPIEEnabled);
}

// Save writes the prefs file as CRLF lines of key#value. A typed absolute folder is stored even
// though it does not exist, while a relative one such as "db" is stored as an empty path; neither
// case raises an alert.
TEST_F(OpieSetupTest, SaveStoresATypedFolderUncheckedAndARelativeOneAsNone) {
  OPIESetup window;
  window.show();
  window.opieenablecheck()->setChecked(true);
  window.PathFld()->setText("/no/such/db");
  window.PushButton3()->click();
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(OPIE::OPIEEnabled);
  EXPECT_EQ(OPIE::OpieDir, "/no/such/db");
  EXPECT_EQ(testsupport::readFile(folder_.file("Pivora OPIE Prefs")),
            "OPIEEnabled#1\r\nOPIEPATH#/no/such/db\r\n");

  OPIESetup again;
  again.show();
  again.opieenablecheck()->setChecked(false);
  again.PathFld()->setText("db");
  again.PushButton3()->click();
  EXPECT_FALSE(OPIE::OPIEEnabled);
  EXPECT_EQ(OPIE::OpieDir, "");
  EXPECT_EQ(testsupport::readFile(folder_.file("Pivora OPIE Prefs")), "OPIEEnabled#0\r\nOPIEPATH#\r\n");
  EXPECT_TRUE(alerts_.shown.empty());
}

// Return and Enter pressed in the path field must not trigger a default button, so the window
// stays open and the check box change is not applied; Escape then closes it without creating the
// prefs file.
TEST_F(OpieSetupTest, EnterInTheFieldDoesNotSaveEscapeCancels) {
  OPIE::OpieDir = "/db";
  OPIESetup window;
  window.show();
  window.opieenablecheck()->setChecked(true);
  window.PathFld()->setFocus();
  key(window.PathFld(), Qt::Key_Return);
  key(window.PathFld(), Qt::Key_Enter);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(OPIE::OPIEEnabled);
  key(window.PathFld(), Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(OPIE::OPIEEnabled);
  EXPECT_FALSE(fs::exists(folder_.file("Pivora OPIE Prefs")));
}

// The label must be tall and wide enough for its whole text and sit between the check box above it
// and the path field below it; processEvents lets the layout settle before the geometry is read.
TEST_F(OpieSetupTest, ScreenshotWithTheWholeLabel) {
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = "/srv/OPIE/Database";
  QPointer<OPIESetup> window = showOpieSetup();
  QCoreApplication::processEvents();
  const QLabel* label = window->StaticText1();
  EXPECT_GE(label->height(), label->fontMetrics().height());
  EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_LE(label->geometry().bottom(), window->PathFld()->geometry().top());
  EXPECT_GE(label->geometry().top(), window->opieenablecheck()->geometry().bottom());
  ASSERT_TRUE(window->grab().save(screenshots() + "/opie-setup.png"));
  // An empty string from layoutProblems means no layout problem was found in the window.
  EXPECT_EQ(testsupport::layoutProblems(window), "");
  window->close();
}

// ---------------------------------------------------------------------------
// Save to OPIE from a trial window

class OpieExportTest : public TrialWindowFixture {
 protected:
  // Only the database folder is created here; the patient folder under it is left for the export
  // to make.
  OpieExportTest() {
    OPIE::OPIEEnabled = true;
    OPIE::OpieDir = db_;
    fs::create_directory(db_);
  }
  // Returns the patient folder's file names sorted, because directory_iterator gives no defined
  // order.
  std::vector<std::string> patientFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(patient_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // These may read folder_ in their initializers because base class members are fully constructed
  // before the derived class's own members.
  std::string db_ = folder_.file("db");
  std::string patient_ = db_ + "/1234";
};

TEST_F(OpieExportTest, SixJpegsOfTheirSizesAndTheTitle) {
  const std::string title = window_->windowTitle().toStdString();
  window_->_FileSavetoOPIE_Action();  // cancelled: the trial has no file, the title stays
  EXPECT_EQ(window_->windowTitle().toStdString(), title);
  EXPECT_TRUE(fs::is_directory(patient_));

  ui_.saveAnswers.push_back(patient_ + "/Visit2.PVB");
  window_->_FileSavetoOPIE_Action();
  EXPECT_EQ(window_->windowTitle(), "Visit2_DATA.PVB");
  EXPECT_EQ(patientFiles(), (std::vector<std::string>{"Visit2_APST.JPG", "Visit2_APSW.JPG", "Visit2_DATA.PVB",
                                                      "Visit2_MLST.JPG", "Visit2_MLSW.JPG", "Visit2_WBAL.JPG",
                                                      "Visit2_WTDB.JPG"}));
  // Expected picture sizes: the four AP and ML strips are 1000x400, WBAL is 1000x1000 and WTDB is
  // 400x1000.
  const std::pair<const char*, QSize> sizes[] = {
      {"APST", {1000, 400}}, {"APSW", {1000, 400}},  {"MLST", {1000, 400}},
      {"MLSW", {1000, 400}}, {"WBAL", {1000, 1000}}, {"WTDB", {400, 1000}},
  };
  // Old copies are removed first so the folder shows only this run's pictures.
  const QString out = screenshots() + "/opie/1234";
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  for (const auto& [ending, size] : sizes) {
    const QString path = QString::fromStdString(patient_ + "/Visit2_") + ending + ".JPG";
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg") << ending;
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), size) << ending;
    // Mostly white, never the black of a lost alpha channel.
    EXPECT_GT(qGray(image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0)), 180)
        << ending;
    QFile::copy(path, out + "/Visit2_" + ending + ".JPG");
  }
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(ui_.count("beep"), 2);

  // The window on swing: the stance pictures are the same bytes again, and
  // the second export replaces every file under the same names.
  const std::string before = testsupport::readFile(patient_ + "/Visit2_APST.JPG");
  // Index 1 selects the swing display; the stance pictures written afterwards must match the
  // earlier bytes, and button answer 0 picks Replace at the overwrite prompt, so seven files
  // remain.
  window_->displayphasePop()->setCurrentIndex(1);
  ui_.saveAnswers.push_back(patient_ + "/Visit2.PVB");
  ui_.buttonAnswers.push_back(0);  // Replace
  window_->_FileSavetoOPIE_Action();
  EXPECT_EQ(testsupport::readFile(patient_ + "/Visit2_APST.JPG"), before);
  EXPECT_EQ(patientFiles().size(), 7u);
}

// A disk that fills part-way through the seven files: none of the new ones
// is left beside the old set, and the alert names every file that did not fit.
TEST_F(OpieExportTest, ADiskThatFillsPartWayLeavesTheOldSetWhole) {
  // The sizes this trial's files take, from an export under another name.
  ui_.saveAnswers.push_back(patient_ + "/Probe.PVB");
  // Each recorded size below is the size of one of Probe's files, in the order of endings, which
  // is also the order in which failing files appear in the alert.
  window_->_FileSavetoOPIE_Action();
  const char* endings[] = {"DATA.PVB", "APST.JPG", "APSW.JPG", "MLST.JPG", "MLSW.JPG", "WBAL.JPG", "WTDB.JPG"};
  std::vector<std::uintmax_t> sizes;
  for (const char* ending : endings) sizes.push_back(fs::file_size(patient_ + "/Probe_" + ending));
  std::vector<std::uintmax_t> sorted = sizes;
  std::sort(sorted.rbegin(), sorted.rend());
  // The second largest size must be strictly larger than the third so that one byte less than it
  // excludes exactly two files; for example, with sizes 90000, 60000 and 40000, room is 59999 and
  // only the first two exceed it.
  ASSERT_GT(sorted[1], sorted[2]);
  const std::uintmax_t room = sorted[1] - 1;  // the two largest do not fit

  // An old Visit1 set whose contents ("old DATA.PVB" and so on) differ from any real export, so a
  // replaced file would show in the listing.
  for (const char* ending : endings) testsupport::writeFile(patient_ + "/Visit1_" + ending, std::string("old ") + ending);
  // Maps every file name in the patient folder to its contents; it takes in the Probe files too,
  // so any new or temporary file, or any changed one, makes the two listings differ.
  const auto listing = [this] {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(patient_))
      files[e.path().filename().string()] = testsupport::readFile(e.path().string());
    return files;
  };
  const auto before = listing();
  alerts_.shown.clear();
  ui_.saveAnswers.push_back(patient_ + "/Visit1.PVB");
  ui_.buttonAnswers.push_back(0);  // Replace
  {
    // The limit lasts only for this block, so the checks after it run without the cap.
    testsupport::FileSizeLimit full(room);
    ASSERT_TRUE(full.ok());
    window_->_FileSavetoOPIE_Action();
  }
  std::vector<std::string> failed;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] > room) failed.push_back(patient_ + "/Visit1_" + endings[i]);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(alerts_.messages(),
            std::vector<std::string>{
                "Unable to save \"Visit1_DATA.PVB\" to OPIE; none of the trial's files was "
                "changed.\n" +
                failed[0] + "\n" + failed[1] + "\nThey could not be written; the disk may be full."});
  EXPECT_EQ(listing(), before);  // no new file, no temporary one
  // The window still points at the Probe data file: a failed export does not move the trial onto
  // the new name.
  EXPECT_EQ(window_->trialData().myFile, fs::path(patient_ + "/Probe_DATA.PVB"));
}

// A drawer that does nothing leaves the picture at its background colour. A second write to the
// same path replaces the file with the new size, and a write into a missing folder returns false
// and leaves the earlier file as it was.
TEST_F(OpieExportTest, PictureWriterReplacesOrLeavesTheOldFile) {
  const auto white = [](Graphics&) {};
  const fs::path target = folder_.file("p.JPG");
  ASSERT_TRUE(writeJpegPicture(40, 20, white, target));
  EXPECT_EQ(QImage(QString::fromStdString(target.string())).size(), QSize(40, 20));
  ASSERT_TRUE(writeJpegPicture(30, 10, white, target));
  EXPECT_EQ(QImage(QString::fromStdString(target.string())).size(), QSize(30, 10));
  EXPECT_FALSE(writeJpegPicture(30, 10, white, folder_.file("missing/p.JPG")));
  EXPECT_EQ(QImage(QString::fromStdString(target.string())).size(), QSize(30, 10));
  const QImage picture = drawnPicture(4, 4, white);
  // RGB32 has no alpha channel, so JPEG encoding cannot turn transparent areas black.
  EXPECT_EQ(picture.format(), QImage::Format_RGB32);
  // Text sizes are design pixels: 10 points are 10 pixels, as the captions' places assume.
  EXPECT_EQ(picture.dotsPerMeterX(), 2835);
  EXPECT_EQ(picture.dotsPerMeterY(), 2835);
}

// Save to OPIE is enabled only when the prescription is positive and OPIE is on; zero or a
// negative prescription disables it even when OPIE is on.
TEST_F(OpieExportTest, MenuItemEnablingFourCases) {
  testing::ScopedFakeMenuBar menus;
  struct Case {
    std::int64_t prescription;
    bool on;
    bool enabled;
  };
  const Case cases[] = {{0, true, false}, {-3, true, false}, {1, false, false}, {1, true, true}};
  for (const Case& c : cases) {
    window_->trialData().prescriptionID = c.prescription;
    OPIE::OPIEEnabled = c.on;
    window_->Event_EnableMenuItems();
    EXPECT_EQ(menus.bar.at("FileSavetoOPIE").enabled(), c.enabled) << c.prescription << " " << c.on;
  }
}

// ---------------------------------------------------------------------------
// The launch line of a started program

class OpieLaunchTest : public ::testing::Test {
 protected:
  // Clears the same static print and export hooks as the trial window fixture, so no hook outlives
  // the test.
  void TearDown() override {
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    PrintModule::pageSetupDialog = nullptr;
    PrintModule::printDialog = nullptr;
    PrintModule::discardPrinter();
  }
  // Every folder the program looks in points to the temporary folder, and PIVORA_NONINTERACTIVE is
  // set to 1 for the app that this test starts.
  OpieSettingsScope saved_;
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefs_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  ScopedEnv accept_{"PIVORA_NONINTERACTIVE", "1"};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
};

// The prefs file is written before the app opens so that it starts with OPIE enabled. The
// slash-separated fields of the launch argument fill the live trial's prescription, id, level,
// side, weight, orientation and sensor height, as checked below.
TEST_F(OpieLaunchTest, LaunchFillsTheLiveTrialAndItsTrialsOfferTheExport) {
  ASSERT_TRUE(testsupport::writeFile(folder_.file("Pivora OPIE Prefs"),
                                     "OPIEEnabled#1\r\nOPIEPATH#" + folder_.path() + "\r\n"));
  installReportCommands();
  App pivora;
  pivora.Event_Open();
  const std::string line =
      platform::rebuildCommandLine({"/opt/Pivora Apps/pivora", "57/anyid/TF/L/176/D/10"});
  pivora.Event_OpenDocument("57/anyid/TF/L/176/D/10", line);
  const cData& live = *Globals::LiveData;
  EXPECT_EQ(live.prescriptionID, 57);
  EXPECT_EQ(live.id, "anyid");
  EXPECT_EQ(live.amplevel, Globals::transfemoral);
  EXPECT_EQ(live.ampside, Globals::left);
  EXPECT_DOUBLE_EQ(live.bodywt, 80);
  EXPECT_EQ(live.Porientation, Globals::down);
  EXPECT_DOUBLE_EQ(live.sensorHt, 25.4);

  // The trial made from the live recording carries prescription 57, so with OPIE enabled its Save
  // to OPIE item is enabled alongside Print.
  cWin* trial = processLiveRecording();
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->trialData().prescriptionID, 57);
  trial->Event_EnableMenuItems();
  EXPECT_TRUE(Menu::FileSavetoOPIE().enabled());
  EXPECT_TRUE(Menu::FilePrint().enabled());

  // The panel's Print button prints the trial window in front, over it.
  std::vector<QWidget*> parents;
  // Both dialogs decline, so nothing is printed; the print dialog hook only records the window it
  // is given as its parent.
  PrintModule::pageSetupDialog = [](QPrinter&) { return false; };
  PrintModule::printDialog = [&parents](QPrinter&, QWidget* parent) {
    parents.push_back(parent);
    return false;
  };
  auto* panel = dynamic_cast<cControlWin*>(Globals::ControlWin);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->Printbtn()->isEnabled());
  panel->Printbtn_Action();
  EXPECT_EQ(parents, std::vector<QWidget*>{trial});

  // A line equal to the one being taken over, letter case aside, is left alone.
  Globals::LiveData->id = "kept";
  OPIE::OPIESetupStr = "PIVORA 57/OTHER/TF/L/176/D/10";
  pivora.Event_OpenDocument("57/other/TF/L/176/D/10", "pivora 57/other/tf/l/176/d/10");
  EXPECT_EQ(Globals::LiveData->id, "kept");
}

// ---------------------------------------------------------------------------
// Printing

class ReportPrintTest : public TrialWindowFixture {
 protected:
  // The page setup hook counts its calls and answers acceptPageSetup_. The print dialog hook
  // records its parent and cancels when printTo_ is unset; otherwise it sends the job to a PDF at
  // printTo_ with pageSize_.
  ReportPrintTest() {
    PrintModule::discardPrinter();
    PrintModule::pageSetupDialog = [this](QPrinter&) {
      ++pageSetups_;
      return acceptPageSetup_;
    };
    PrintModule::printDialog = [this](QPrinter& printer, QWidget* parent) {
      ++printDialogs_;
      parents_.push_back(parent);
      if (!printTo_) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(*printTo_));
      printer.setPageSize(QPageSize(pageSize_));
      return true;
    };
  }

  // Reads the page count from pdfinfo's "Pages:" line, where the six characters of that label are
  // skipped before the number. It returns -1 when the tool does not finish within 20 seconds or
  // prints no such line.
  static int pdfPages(const std::string& path) {
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(path)});
    if (!info.waitForFinished(20000)) return -1;
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    for (const QString& line : out.split('\n'))
      if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
  }

  int pageSetups_ = 0;
  int printDialogs_ = 0;
  // False by default, so the page setup hook cancels unless a test sets it.
  bool acceptPageSetup_ = false;
  std::vector<QWidget*> parents_;
  std::optional<std::string> printTo_;
  QPageSize::PageSizeId pageSize_ = QPageSize::Letter;
};

// The first print runs page setup once even though it is cancelled, and a cancelled setup stores
// no settings; the second print reuses the printer and does not show page setup again.
TEST_F(ReportPrintTest, FirstPrintRunsPageSetupEvenCancelledThenPrintsOnePage) {
  printTo_ = folder_.file("first.pdf");
  window_->_FilePrint_Action();
  EXPECT_EQ(pageSetups_, 1);
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_EQ(parents_, std::vector<QWidget*>{window_.data()});
  EXPECT_EQ(pdfPages(*printTo_), 1);
  EXPECT_TRUE(PrintModule::PrintSettings.empty());

  printTo_ = folder_.file("second.pdf");
  window_->Print();
  EXPECT_EQ(pageSetups_, 1);  // the printer setup is kept for the run
  EXPECT_EQ(pdfPages(*printTo_), 1);
  EXPECT_TRUE(alerts_.shown.empty());
}

// An accepted page setup choosing A4 is stored in PrintSettings; a later print whose dialog picks
// Letter must not overwrite it, and the next page setup opens on A4.
TEST_F(ReportPrintTest, AcceptedPageSetupIsRestoredAndThePrintDialogNeverTouchesIt) {
  PrintModule::pageSetupDialog = [this](QPrinter& printer) {
    ++pageSetups_;
    printer.setPageSize(QPageSize(QPageSize::A4));
    return true;
  };
  PrintModule::PageSetup();
  const std::string accepted = PrintModule::PrintSettings;
  ASSERT_FALSE(accepted.empty());
  printTo_ = folder_.file("letter.pdf");  // the print dialog picks Letter
  window_->Print();
  EXPECT_EQ(PrintModule::PrintSettings, accepted);
  QPageSize::PageSizeId seen = QPageSize::Letter;
  PrintModule::pageSetupDialog = [&seen](QPrinter& printer) {
    seen = printer.pageLayout().pageSize().id();
    return false;
  };
  PrintModule::PageSetup();
  EXPECT_EQ(seen, QPageSize::A4);
  EXPECT_EQ(PrintModule::PrintSettings, accepted);
}

// With printTo_ unset the print dialog cancels, and the temporary folder, which is also the
// preferences folder, stays completely empty.
TEST_F(ReportPrintTest, CancelledPrintDialogPrintsNothing) {
  window_->Print();
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_TRUE(fs::is_empty(folder_.path()));
  EXPECT_TRUE(alerts_.shown.empty());
}

// A drawer that throws while the page is drawn ends the job with one alert carrying the "baby"
// picture, and the next print still produces a one-page PDF without adding another alert.
TEST_F(ReportPrintTest, FailuresEndTheJobWithOneAlert) {
  PrintModule::ReportPage page = PrintModule::reportPageOf(*window_);
  page.coronal = [](Graphics&) { throw std::out_of_range("step row"); };
  printTo_ = folder_.file("failing.pdf");
  PrintModule::Print(page, window_);
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].picture, "baby");

  printTo_ = folder_.file("after.pdf");
  window_->Print();
  EXPECT_EQ(pdfPages(*printTo_), 1);
  EXPECT_EQ(alerts_.shown.size(), 1u);
}

// A file where none can be made: the warning names the file and says why,
// as the full disk's does.
TEST_F(ReportPrintTest, APrintWhereNoFileCanBeMadeNamesTheFileAndTheReason) {
  // Owner read and execute only: files in this folder can be listed but none can be created.
  const std::string readOnly = folder_.file("read-only");
  fs::create_directory(readOnly);
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
  // A regular file, so "plain/report.pdf" names a folder that is not a folder.
  std::ofstream(folder_.file("plain")) << "x";
  struct Case {
    std::string file;
    std::string why;
  };
  // The save rule reads the folder's mode itself, so the administrator is
  // refused alike.
  const std::vector<Case> cases = {
      {folder_.file("missing/report.pdf"), "Its folder does not exist."},
      {folder_.file("plain/report.pdf"), "Its folder does not exist."},
      {readOnly + "/report.pdf", "Its folder is marked read-only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    alerts_.shown.clear();
    printTo_ = c.file;
    window_->Print();
    EXPECT_EQ(alerts_.messages(),
              std::vector<std::string>{"Unable to print the report to the file; no file was "
                                       "made.\n" +
                                       c.file + "\n" + c.why});
    // Each of these warnings carries the "cone" picture.
    EXPECT_EQ(alerts_.shown[0].picture, "cone");
    EXPECT_FALSE(fs::exists(c.file));
  }
  // Write permission is given back so the temporary folder can be removed.
  fs::permissions(readOnly, fs::perms::owner_all);
}

// A print to a file on a disk that fills: the report is never left cut short
// in place of the file, and the failure is told once, naming the file.
TEST_F(ReportPrintTest, APrintToAFullDiskKeepsTheOldFileAndSaysSo) {
  // The first print makes the existing report whose bytes must survive the failing prints below.
  printTo_ = folder_.file("report.pdf");
  window_->Print();
  const std::string before = testsupport::readFile(*printTo_);
  ASSERT_EQ(pdfPages(*printTo_), 1);
  struct Case {
    std::string file;
    std::string words;
  };
  const Case cases[] = {
      {*printTo_, "it keeps what it held before."},
      {folder_.file("new.pdf"), "no file was made."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    alerts_.shown.clear();
    printTo_ = c.file;
    {
      // A 4096-byte cap, which the one-page report exceeds, as the expected disk-full messages
      // below assume; it lasts only for this block.
      testsupport::FileSizeLimit full(4096);
      ASSERT_TRUE(full.ok());
      window_->Print();
    }
    EXPECT_EQ(alerts_.messages(),
              std::vector<std::string>{"Unable to print the report to the file; " + c.words + "\n" + c.file +
                                       "\nIt could not be written; the disk may be full."});
  }
  // The existing report keeps its old bytes and the new file is never created.
  EXPECT_EQ(testsupport::readFile(folder_.file("report.pdf")), before);
  EXPECT_FALSE(fs::exists(folder_.file("new.pdf")));
  // Nothing else is left in the folder: no draft beside the files.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder_.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"report.pdf"});

  // With room again the same file is replaced by the new page.
  alerts_.shown.clear();
  printTo_ = folder_.file("report.pdf");
  window_->Print();
  EXPECT_TRUE(alerts_.shown.empty()) << alerts_.messages().front();
  EXPECT_EQ(pdfPages(*printTo_), 1);
}

// Print to File onto a link: the file the link points to gets the page
// (its draft beside it, then renamed), and the link stays a link.
TEST_F(ReportPrintTest, APrintToAFileThroughALinkWritesTheFileItPointsTo) {
  // A relative link mine/report.pdf pointing to ../shared/report.pdf, so it resolves from the
  // folder the link is in.
  const fs::path mine = fs::path(folder_.path()) / "mine";
  const fs::path shared = fs::path(folder_.path()) / "shared";
  fs::create_directories(mine);
  fs::create_directories(shared);
  std::ofstream(shared / "report.pdf") << "old report";
  fs::create_symlink(fs::path("..") / "shared" / "report.pdf", mine / "report.pdf");
  printTo_ = (mine / "report.pdf").string();
  window_->Print();
  EXPECT_TRUE(alerts_.shown.empty()) << alerts_.messages().front();
  EXPECT_TRUE(fs::is_symlink(mine / "report.pdf")) << "the link became a plain file";
  EXPECT_EQ(pdfPages((shared / "report.pdf").string()), 1);
  std::vector<std::string> names;
  // Each folder holds only its report.pdf, the link in mine and the target in shared, so no draft
  // is left in either.
  for (const fs::path& folder : {mine, shared})
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"report.pdf", "report.pdf"}));  // no draft left
}

// Print to File onto a pipe, a folder or a socket (directly or through a
// link) replaces none of them: one warning names the file, and nothing is
// left beside it.
TEST_F(ReportPrintTest, APrintOntoAFileThatIsNotARegularFileIsRefused) {
  // A FIFO, a directory, a socket and links to the socket and to the pipe; the socket itself is
  // tried only through its link.
  const fs::path pipe = fs::path(folder_.path()) / "pipe.pdf";
  ASSERT_TRUE(testsupport::makeFifo(pipe.string()));
  fs::create_directory(folder_.file("folder.pdf"));
  ASSERT_TRUE(testsupport::makeSocket(folder_.file("socket.pdf")));
  fs::create_symlink(folder_.file("socket.pdf"), folder_.file("to socket.pdf"));
  fs::create_symlink(pipe, folder_.file("to pipe.pdf"));
  // Sorted names taken before any print, compared with the listing after each attempt to show that
  // nothing was added or removed.
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(folder_.path())) before.push_back(e.path().filename().string());
  std::sort(before.begin(), before.end());
  for (const std::string& file :
       {pipe.string(), folder_.file("folder.pdf"), folder_.file("to socket.pdf"), folder_.file("to pipe.pdf")}) {
    SCOPED_TRACE(file);
    alerts_.shown.clear();
    printTo_ = file;
    window_->Print();
    EXPECT_EQ(
        alerts_.messages(),
        std::vector<std::string>{"Unable to print the report to the file; it keeps what it held before.\n" +
                                 file + "\nIt is not a file."});
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(folder_.path())) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    // Every special file keeps its kind after each attempt, and the directory stays empty.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(folder_.file("to socket.pdf")));
    EXPECT_TRUE(fs::is_symlink(folder_.file("to pipe.pdf")));
    EXPECT_TRUE(fs::is_empty(folder_.file("folder.pdf")));
    EXPECT_TRUE(fs::is_socket(folder_.file("socket.pdf")));
  }
}

// With the window showing swing (index 1), the page's sagittal plot still records the same drawing
// calls as the stance drawer and differs from the swing drawer's; each recorder gets the same
// 843x562 size so the call lists are comparable.
TEST_F(ReportPrintTest, PageOfTheWindowDrawsStancePlotsWhileItShowsSwing) {
  window_->displayphasePop()->setCurrentIndex(1);
  const PrintModule::ReportPage page = PrintModule::reportPageOf(*window_);
  const report::TrialGraphDrawers graphs = graphDrawersOf(*window_);
  testsupport::RecordingGraphics onPage(843, 562), stance(843, 562), swing(843, 562);
  page.sagittal(onPage);
  graphs.sagittalStance(stance);
  graphs.sagittalSwing(swing);
  EXPECT_EQ(onPage.calls, stance.calls);
  EXPECT_NE(onPage.calls, swing.calls);
  EXPECT_EQ(page.notes, window_->trialData().notes);
  EXPECT_EQ(page.trialident, window_->trialData().trialident);
  EXPECT_EQ(page.logo.name, "PivoraLogo_MEDIUM");
}

// pdfinfo reports page sizes in points: Letter's 8.5 x 11 inches at 72 points per inch gives 612 x
// 792, and A4's 210 x 297 mm gives about 595 x 842.
TEST_F(ReportPrintTest, LetterAndA4PdfsOfOnePage) {
  const std::pair<const char*, QPageSize::PageSizeId> sheets[] = {{"report-letter", QPageSize::Letter},
                                                                  {"report-a4", QPageSize::A4}};
  const std::pair<const char*, const char*> boxes[] = {{"report-letter", "612 x 792"},
                                                       {"report-a4", "595 x 842"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& [name, size] = sheets[i];
    const std::string pdf = (screenshots() + "/" + name + ".pdf").toStdString();
    fs::remove(pdf);
    printTo_ = pdf;
    pageSize_ = size;
    PrintModule::Print(PrintModule::reportPageOf(*window_), window_);
    ASSERT_TRUE(fs::exists(pdf)) << name;
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString("Page size:       ") + boxes[i].second)) << out.toStdString();
    // Renders each PDF at 100 dpi into a single PNG beside it in the screenshots folder.
    QProcess::execute("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf),
                                   screenshots() + "/" + name});
  }
  EXPECT_TRUE(alerts_.shown.empty());
}

// The page a print to a file holds is the page the paper print draws: laid
// out on a printer of the paper's kind (the user's printer), not on one of
// the screen's resolution.
TEST_F(ReportPrintTest, APrintToAFileShowsThePagePaperShows) {
  // The file print goes through Print and the print dialog hook, while the reference below draws
  // the same page straight onto a high-resolution PDF printer set to full page at 72 dpi.
  const std::string file = folder_.file("file.pdf");
  printTo_ = file;
  const PrintModule::ReportPage page = PrintModule::reportPageOf(*window_);
  PrintModule::Print(page, window_);
  ASSERT_TRUE(fs::exists(file));
  // The paper's page: the user's printer (a high-resolution one) set up as
  // the print sets it up, its output caught in a PDF.
  const std::string paper = folder_.file("paper.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(paper));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    printer.setResolution(72);
    // The painter is declared after the printer, so it is destroyed first and ends painting before
    // the printer closes the file; the block ends both before the PDFs are rendered.
    QPainter painter(&printer);
    QPainterGraphics g(painter, printer.width(), printer.height());
    PrintModule::imagePivoraReport(g, page);
  }
  // Renders a PDF's one page at 100 dpi to a PNG named after the PDF, and loads it.
  const auto rendered = [&](const std::string& pdf) {
    const QString base = QString::fromStdString(pdf) + "-page";
    QProcess::execute("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf), base});
    return QImage(base + ".png");
  };
  const QImage a = rendered(file), b = rendered(paper);
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(a.size(), b.size());
  // Counts pixels that differ over the area both images share; any difference at all fails the
  // test.
  int differing = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace pivora
