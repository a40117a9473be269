// Unsaved work in a trial window, as a user meets it: what the Setup page
// shows is what every save, export, print, store and analysis uses, and
// whatever the user changed (notes, step marks, Setup edits) is asked about
// before the window closes.
#include <QPrinter>
#include <QPointer>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <functional>

#include "analysis/alignment.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/menuenabling.h"
#include "ui/app/menudispatch.h"
#include "ui/app/pagesetup.h"
#include "ui/control/controlwin.h"
#include "ui/report/batchwin.h"
#include "ui/report/printreport.h"
#include "ui/setup/prefwin.h"
#include "ui/trial/alignwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;
using namespace trialwintest::saveanswers;

// The store's name and the stored-trial list, answered as a user would.
class StoragePrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk K"; }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>& rows) override {
    return rows.empty() ? StoredTrialChoice{} : StoredTrialChoice{StoredTrialChoice::read, 0};
  }
};

class UnsavedWork : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and global objects
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    panel_->showPanel();
    Globals::prefs->pUnits = Globals::metric;
    Globals::prefs->pEnableAnalyze = true;
    installReportCommands();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* b = qobject_cast<Batch*>(w)) b->close();
      if (auto* a = dynamic_cast<alignWin*>(w)) a->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    PrintModule::pageSetupDialog = nullptr;
    PrintModule::printDialog = nullptr;
    PrintModule::discardPrinter();
  }

  std::vector<std::string> questions() const { return ui_.texts("ask"); }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A step's check mark clicked where the list draws it.
  static void clickStepMark(cWin* w, int row) {
    QTableWidget* list = w->steplist();
    const QRect cell = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
  }
  // On the Setup page of a transfemoral trial: an identifier, a height and
  // a sagittal offset typed, Transtibial chosen with the keyboard in the
  // level popup.
  void typeIdLevelAndHeight(cWin* w) {
    clickTab(w, 0);
    typeInto(w->idfld(), "K-7");
    typeInto(w->cHtFld(), "42");
    typeInto(w->capfld(), "5");
    w->levelpop()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w->levelpop());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    ASSERT_EQ(w->levelpop()->currentIndex(), 0);
  }

  cControlWin* panel_ = nullptr;
};

// The model alone: what counts as unsaved work, and typed numbers across a
// switch of units.
TEST(TrialDocumentModel, TypedNumbersKeepTheirValueAcrossUnitSwitches) {
  TrialDocument doc;
  doc.trial().sensorHt = 30;
  doc.trial().pyrAPOffset = 1;
  doc.trial().myFile = "walk.PVB";
  SetupPageValues page = doc.fillPage(Globals::metric, {});
  EXPECT_EQ(page.height, "30");
  EXPECT_FALSE(doc.changedSinceWritten());
  page.height = "42";
  doc.pageChanged(page);
  EXPECT_TRUE(doc.pagePending());
  EXPECT_TRUE(doc.changedSinceWritten());
  // To US and back: the typed 42 cm reads 16.5 in, the untouched offset is
  // filled again, and the typed value comes back exactly.
  page = doc.showInUnits(Globals::us);
  EXPECT_EQ(page.height, "16.5");
  EXPECT_EQ(page.apOffset, "0.4");
  EXPECT_EQ(lengthUnitLabel(page.units), "in");
  page = doc.showInUnits(Globals::metric);
  EXPECT_EQ(page.height, "42");
  doc.showInUnits(Globals::us);
  doc.takeInPage();
  EXPECT_EQ(doc.trial().sensorHt, 42);
  EXPECT_EQ(doc.trial().pyrAPOffset, 1);
  EXPECT_FALSE(doc.pagePending());
  EXPECT_TRUE(doc.changedSinceWritten());
  doc.markWritten();
  EXPECT_FALSE(doc.changedSinceWritten());
  // A number typed in US units is read in them, whatever follows.
  page = doc.page();
  page.apOffset = "2";
  doc.pageChanged(page);
  doc.takeInPage();
  EXPECT_DOUBLE_EQ(doc.trial().pyrAPOffset, 5.08);
}

TEST(TrialDocumentModel, TheIdentifierLevelAndSideReachTheTrialAsTheyChange) {
  TrialDocument doc;
  doc.trial().id = "J12";
  doc.trial().myFile = "walk.PVB";
  SetupPageValues page = doc.fillPage(Globals::metric, {});
  page.id = "K\t7";
  page.level = 1;
  page.side = 1;
  doc.pageChanged(page);
  EXPECT_EQ(doc.trial().id, "K 7");
  EXPECT_EQ(doc.trial().amplevel, 1);
  EXPECT_EQ(doc.trial().ampside, 1);
  EXPECT_TRUE(doc.changedSinceWritten());
  // Undone by the user: the trial holds what it held, nothing to save.
  page.id = "J12";
  page.level = 0;
  page.side = 0;
  doc.pageChanged(page);
  EXPECT_EQ(doc.trial().id, "J12");
  EXPECT_EQ(doc.trial().amplevel, 0);
  EXPECT_FALSE(doc.changedSinceWritten());
}

// Notes typed in the control panel for an opened trial are asked about, and
// Save from the question writes them.
TEST_F(UnsavedWork, NotesTypedInThePanelAreAskedAboutAndSaved) {
  const std::string path = trialFile("walk.PVB");
  cWin* w = opened(path);
  ASSERT_NE(w, nullptr);
  // The user clicks into the panel's notes (a window of its own).
  QPlainTextEdit* notes = panel_->notefld();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    notes->window()->activateWindow();
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    return QApplication::focusWidget() == notes;
  }, 3000));
  QTest::keyClicks(QApplication::focusWidget(), "socket too long");
  EXPECT_EQ(w->trialData().notes, "socket too long");
  ui_.buttonAnswers = {kCancel};
  choose("FileClose");
  ASSERT_TRUE(isOpen(w));
  EXPECT_EQ(questions(), std::vector<std::string>{saveChangesQuestion("walk.PVB")});
  ui_.buttonAnswers = {kSave};
  ui_.saveAnswers = {path};
  choose("FileClose");
  EXPECT_FALSE(isOpen(w));
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.notes, "socket too long");
}

// A step mark unticked on the Walking page is asked about; Save writes the
// include list.
TEST_F(UnsavedWork, AStepMarkChangedIsAskedAboutAndSaved) {
  const std::string path = trialFile("walk.PVB");
  cWin* w = opened(path);
  ASSERT_NE(w, nullptr);
  clickTab(w, 2);
  ASSERT_TRUE(w->trialData().StepActive(3));
  clickStepMark(w, 3);
  ASSERT_FALSE(w->trialData().StepActive(3));
  ui_.buttonAnswers = {kSave};
  ui_.saveAnswers = {path};
  choose("FileClose");
  EXPECT_EQ(questions(), std::vector<std::string>{saveChangesQuestion("walk.PVB")});
  EXPECT_FALSE(isOpen(w));
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_FALSE(back.StepActive(3));
  EXPECT_TRUE(back.StepActive(2));
}

// Ctrl+S with a typed identifier writes it, and closing then asks nothing.
TEST_F(UnsavedWork, CtrlSWithTypedEditsSavesThemAndClosingAsksNothing) {
  const std::string path = trialFile("walk.PVB");
  cWin* w = opened(path);
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  typeInto(w->idfld(), "K-7");
  ui_.saveAnswers = {path};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.id, "K-7");
  EXPECT_FALSE(w->needsSaving());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(isOpen(w));
  EXPECT_TRUE(questions().empty());
}

// A unit switch while a typed height waits: the field follows the units with
// its label, Save stores what was typed, and the trial window in front shows
// the new moment units at once.
TEST_F(UnsavedWork, AUnitSwitchKeepsTypedValuesAndRedrawsAtOnce) {
  const std::string path = trialFile("walk.PVB");
  cWin* w = opened(path);
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  typeInto(w->cHtFld(), "42");
  const auto toUnits = [&](int row) {
    QPointer<prefWin> prefs = showPreferences(pivora_.frame());
    ASSERT_TRUE(prefs);
    QCoreApplication::processEvents();
    prefs->unitpop->setCurrentIndex(row);  // 0 Metric, 1 US
    click(prefs->savebtn);
    QCoreApplication::processEvents();
  };
  toUnits(1);
  ASSERT_EQ(Globals::prefs->pUnits, Globals::us);
  EXPECT_EQ(w->cHtFld()->text().toStdString(), "16.5");
  EXPECT_EQ(w->htunits()->text().toStdString(), "in");
  clickTab(w, 2);
  clickTab(w, 0);
  EXPECT_EQ(w->cHtFld()->text().toStdString(), "16.5");
  ui_.saveAnswers = {path};
  click(w->PushButton1());
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.sensorHt, 42);

  // The Walking page in front redraws its peaks in the new units without a
  // page switch.
  clickTab(w, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->APfld()->text().contains("ft-lb"); }, 5000));
  toUnits(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->APfld()->text().contains("Nm"); }, 5000))
      << w->APfld()->text().toStdString();
  EXPECT_FALSE(w->APfld()->text().contains("ft-lb"));
}

// What the page shows is what every path uses: a typed identifier, a chosen
// level and a typed height, never saved with the page's own button.
TEST_F(UnsavedWork, EveryPathUsesWhatTheSetupPageShows) {
  struct Used {
    std::string id;
    std::int64_t level = -1;
    double height = 0;
  };
  // Transtibial: the typed height changes the advice (the transfemoral
  // model does not read it).
  const Used typed{"K-7", 0, 42};
  const fs::path in = fs::path(folder_.path()) / "review";
  QPointer<Batch> batch;
  // The window of the path: File > Open, or the batch review's.
  // A transfemoral walk whose coronal moments lean to one side: the
  // transtibial advice then names a translation that the height scales.
  const auto leaningWalk = [](cData& d) {
    trialwintest::walkingTrial(d, 6, 1);
    for (std::size_t k = 1; k <= 6; ++k)
      for (std::size_t i = 1; i <= 60; ++i) d.LRstepdata[k][i] += 12;
  };
  const auto openFromFile = [&] {
    auto d = std::make_unique<cData>();
    leaningWalk(*d);
    EXPECT_TRUE(d->SaveBinary5(folder_.file("walk.PVB")));
    return opened(folder_.file("walk.PVB"));
  };
  const auto openForReview = [&]() -> cWin* {
    fs::remove_all(in);
    fs::create_directory(in);
    for (const char* name : {"Visit1.PVB", "Visit2.PVB"}) {
      auto d = std::make_unique<cData>();
      leaningWalk(*d);
      EXPECT_TRUE(d->SaveBinary5(in / name));
    }
    ui_.folderAnswers.push_back(in.string());
    pivora_.menuDispatcher()->dispatch("FileStrBatchAnalysis");
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(top); b && b->isVisible()) batch = b;
    if (!batch) return nullptr;
    click(batch->reviewbtn());
    cWin* w = batch->reviewWindow();
    pivora_.frame()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
    if (w) w->Show();
    return w;
  };
  const auto readBinary = [](const fs::path& file) {
    cData back;
    EXPECT_TRUE(back.readBinary(file));
    return Used{back.id, back.amplevel, back.sensorHt};
  };
  Used printed;
  std::string alignment;

  struct Path {
    const char* name;
    std::function<cWin*()> open;
    std::function<Used(cWin*)> use;
  };
  const std::string saved = folder_.file("saved.PVB");
  const std::vector<Path> paths = {
      {"File > Save File to Computer (Ctrl+S)", openFromFile,
       [&](cWin*) {
         ui_.saveAnswers = {saved};
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
         return readBinary(saved);
       }},
      {"the control panel's Save", openFromFile,
       [&](cWin*) {
         ui_.saveAnswers = {saved};
         click(panel_->Saveasbtn());
         return readBinary(saved);
       }},
      {"the close question's Save", openFromFile,
       [&](cWin*) {
         ui_.buttonAnswers = {kSave};
         ui_.saveAnswers = {saved};
         choose("FileClose");
         return readBinary(saved);
       }},
      {"the batch review's write-back", openForReview,
       [&](cWin*) {
         click(batch->nextbtn());
         return readBinary(in / "Visit1.PVB");
       }},
      {"Export", openFromFile,
       [&](cWin*) {
         const std::string xls = folder_.file("walk.XLS");
         ui_.saveAnswers = {xls};
         choose("FileExport");
         cData back;
         EXPECT_TRUE(back.readtext(xls));
         return Used{back.id, back.amplevel, back.sensorHt};
       }},
      {"Print to a file", openFromFile,
       [&](cWin*) {
         const std::string pdf = folder_.file("walk.pdf");
         PrintModule::discardPrinter();
         PrintModule::pageSetupDialog = [](QPrinter&) { return true; };
         PrintModule::printDialog = [&](QPrinter& printer, QWidget* parent) {
           // What the report is drawn from, as the printer gets it.
           if (auto* window = dynamic_cast<cWin*>(parent))
             printed = Used{window->trialData().id, window->trialData().amplevel, window->trialData().sensorHt};
           printer.setOutputFormat(QPrinter::PdfFormat);
           printer.setOutputFileName(QString::fromStdString(pdf));
           return true;
         };
         click(panel_->Printbtn());
         EXPECT_GT(fs::file_size(pdf), 0u);
         return printed;
       }},
      {"Store on the sensor", openFromFile,
       [&](cWin*) {
         // The simulated unit behind an in-memory line, connected.
         testsupport::DeviceRig rig;
         devicesim::InProcessDevice sim(rig.clock, *rig.port);
         StoragePrompt prompt;
         ScopedTrialStoragePrompt scopedPrompt(prompt);
         Globals::initconnection(Globals::askFirst);
         // The File menu opened: its items follow the link now.
         Globals::menuInputsChanged();
         QCoreApplication::processEvents();
         choose("FileStoreData");
         EXPECT_EQ(sim.device().memory()[79], 1);
         EXPECT_TRUE(rig.ui.messages.empty());
         // Read back from the sensor's memory as Retrieve does.
         EXPECT_TRUE(rig.sensor.ShowDirectory());
         auto back = std::make_unique<cData>();
         EXPECT_TRUE(RetrieveFromSp(*back, rig.sensor.selectedTrial[1], rig.sensor.selectedTrial[2]));
         return Used{back->id, back->amplevel, back->sensorHt};
       }},
      {"Analyze", openFromFile,
       [&](cWin*) {
         click(panel_->analyzebtn());
         for (QWidget* top : QApplication::topLevelWidgets()) {
           if (auto* a = dynamic_cast<alignWin*>(top); a && a->isVisible()) {
             alignment = (a->resultfld1()->text() + "|" + a->resultfld2()->text() + "|" + a->resultfld3()->text())
                             .toStdString();
             a->close();
           }
         }
         QCoreApplication::processEvents();
         // The advice is the one for the trial as the page shows it.
         const auto advice = [&](std::int64_t level, double height) {
           auto t = std::make_unique<cData>();
           EXPECT_TRUE(t->readBinary(folder_.file("walk.PVB")));
           t->id = typed.id;
           t->amplevel = level;
           t->sensorHt = height;
           t->pyrAPOffset = 5;
           const std::string result = analyzeAlignment(*t).result;
           std::string shown;
           for (int field : {2, 4, 6})
             shown += (shown.empty() ? "" : "|") + alignWin::displayText(resultField(result, field)).toStdString();
           return shown;
         };
         EXPECT_NE(advice(typed.level, typed.height), advice(typed.level, 30));
         return alignment == advice(typed.level, typed.height) ? typed : Used{alignment, -1, 0};
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    QPointer<cWin> w = path.open();
    ASSERT_NE(w, nullptr);
    typeIdLevelAndHeight(w);
    // The command is given with the Walking page in front, drawn before the
    // typed offset was taken in.
    clickTab(w, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->APfld()->text().contains("Nm"); }, 5000));
    const QString drawnBefore = w->APfld()->text();
    const Used used = path.use(w);
    EXPECT_EQ(used.id, typed.id);
    EXPECT_EQ(used.level, typed.level);
    EXPECT_EQ(used.height, typed.height);
    // The window's pages show what the command used: the Walking page drawn
    // again with the offset, the Setup page with what was typed.
    if (w && isOpen(w)) {
      EXPECT_EQ(w->modePanel()->currentIndex(), 2);
      EXPECT_TRUE(QTest::qWaitFor([&] { return w->APfld()->text() != drawnBefore; }, 3000))
          << "the Walking page still shows " << drawnBefore.toStdString();
      EXPECT_EQ(w->APfld1()->text().toStdString(), LocalizationStrings::ToeStr());
      EXPECT_EQ(w->idfld()->text().toStdString(), typed.id);
      // In the units the page shows now (connecting to the unit reads its preferences).
      const double perUnit = w->htunits()->text() == "in" ? 2.54 : 1.0;
      EXPECT_NEAR(w->cHtFld()->text().toDouble() * perUnit, 42, 0.26);
      EXPECT_NEAR(w->capfld()->text().toDouble() * perUnit, 5, 0.26);
      EXPECT_EQ(w->levelpop()->currentIndex(), typed.level);
    }
    ui_.buttonAnswers.clear();
    if (batch) batch->close();
    for (cWin* open : openTrialWindows()) open->closeWithoutAsking();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace pivora
