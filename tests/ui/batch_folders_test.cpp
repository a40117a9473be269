// Where the batch's dialogs start, reached as a user reaches them in the
// frame: after Save to OPIE has left the system's dialogs in a patient's
// folder, File > Batch Analysis... still starts in the folder chosen last for
// a batch (the documents folder before the first), and Export Analysis
// proposes the sheet in the batch's own folder.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/opie.h"
#include "ui/report/batchwin.h"
#include "ui/report/printreport.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

class BatchFoldersInFrame : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and global objects
    installReportCommands();
    OPIE::OPIEEnabled = true;
    OPIE::OpieDir = db_.string();
    fs::create_directories(db_);
    Batch::lastFolder.clear();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(w)) b->close();
    settle();
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    OPIE::OPIEEnabled = opieEnabled_;
    OPIE::OpieDir = opieDir_;
    Batch::lastFolder = lastBatchFolder_;
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    settle();
  }
  // The trial window brought to the front, as a click on it does.
  void toFront(cWin* w) {
    pivora_.frame()->activateWindow();
    pivora_.mdiArea()->setActiveSubWindow(w->subWindow());
    settle();
  }
  static Batch* shownBatch() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(top); b && b->isVisible()) return b;
    return nullptr;
  }

  const bool opieEnabled_ = OPIE::OPIEEnabled;
  const std::string opieDir_ = OPIE::OpieDir;
  const std::string lastBatchFolder_ = Batch::lastFolder;
  const fs::path db_ = fs::path(folder_.path()) / "opie";
  const fs::path patient_ = db_ / "1234";
};

TEST_F(BatchFoldersInFrame, TheChooserStartsWhereTheLastBatchWasAndTheSheetInTheBatchsFolder) {
  const fs::path clinic = fs::path(folder_.path()) / "clinic";
  const fs::path visitsA = clinic / "march", visitsB = clinic / "april";
  for (const fs::path& visits : {visitsA, visitsB}) {
    fs::create_directories(visits);
    cData d;
    trialwintest::walkingTrial(d);
    ASSERT_TRUE(d.SaveBinary5(visits / "Visit1.PVB"));
  }
  cData patientTrial;
  trialwintest::walkingTrial(patientTrial);
  patientTrial.prescriptionID = 1234;
  ASSERT_TRUE(patientTrial.SaveBinary5(clinic / "walk.PVB"));
  cWin* trial = opened((clinic / "walk.PVB").string());
  ASSERT_NE(trial, nullptr);

  struct Round {
    const char* what;
    fs::path chooserStart;
    fs::path chosen;
  };
  const Round rounds[] = {
      {"the run's first batch: the documents folder", folder_.path(), visitsA},
      {"the next batch: the folder chosen for the last one", visitsA, visitsB},
  };
  int saved = 0;
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    // Save to OPIE first: the system's dialogs were last in the patient's folder.
    toFront(trial);
    const std::string name = "Visit" + std::to_string(++saved);
    ui_.saveAnswers = {(patient_ / (name + ".PVB")).string()};
    choose("FileSavetoOPIE");
    ASSERT_EQ(ui_.lastStartFolder, patient_.string());
    ASSERT_TRUE(fs::exists(patient_ / (name + "_DATA.PVB")));

    ui_.events.clear();
    ui_.folderAnswers = {r.chosen.string()};
    choose("FileStrBatchAnalysis");
    ASSERT_EQ(ui_.texts("folder"), std::vector<std::string>{"Select directory of files for batch"});
    EXPECT_EQ(ui_.lastStartFolder, r.chooserStart.string());
    QPointer<Batch> batch = shownBatch();
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->fileCount, 1);

    const fs::path sheet = r.chosen / "Pivora Gait Analysis.XLS";
    ui_.saveAnswers = {sheet.string()};
    click(batch->runbtn());
    ASSERT_EQ(ui_.count("save"), 1);
    EXPECT_EQ(ui_.lastSuggestedName, "Pivora Gait Analysis.XLS");
    EXPECT_EQ(ui_.lastStartFolder, r.chosen.string());
    EXPECT_TRUE(fs::is_regular_file(sheet));
    EXPECT_FALSE(batch);
  }
}

// A cancelled chooser starts the next one where the last batch was; a folder
// gone since starts it in the documents folder.
TEST_F(BatchFoldersInFrame, ACancelledChooserKeepsTheLastFolderAndAFolderGoneFallsBack) {
  const fs::path visits = fs::path(folder_.path()) / "visits";
  fs::create_directories(visits);
  cData d;
  trialwintest::walkingTrial(d);
  ASSERT_TRUE(d.SaveBinary5(visits / "Visit1.PVB"));
  ui_.folderAnswers = {visits.string()};
  choose("FileStrBatchAnalysis");
  ASSERT_NE(shownBatch(), nullptr);
  shownBatch()->close();
  settle();

  const struct {
    const char* what;
    std::function<void()> before;
    std::string start;
  } cases[] = {
      {"the last batch's folder", [] {}, visits.string()},
      {"the folder removed", [&] { fs::remove_all(visits); }, folder_.path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    ui_.events.clear();
    choose("FileStrBatchAnalysis");  // no answer: the chooser is cancelled
    EXPECT_EQ(ui_.count("folder"), 1);
    EXPECT_EQ(ui_.lastStartFolder, c.start);
    EXPECT_EQ(shownBatch(), nullptr);
  }
}

}  // namespace
}  // namespace pivora
