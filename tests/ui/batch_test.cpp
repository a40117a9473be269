// The batch command and the batch window: the folder set-up, the design, and
// Export Analysis through the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menudispatch.h"
#include "ui/control/controlwin.h"
#include "ui/report/batchwin.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::fileBytes;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
using testsupport::writeBytes;

const std::string kReady = " Pivora files ready to review, export or analyze.";

// Only visible batch windows count, so a window that has been closed but not yet deleted is not
// mistaken for one still open; launch() relies on this to spot the one new window.
std::vector<Batch*> openBatchWindows() {
  std::vector<Batch*> out;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<Batch*>(w); b && b->isVisible()) out.push_back(b);
  return out;
}

// Destroys objects already queued for deferred deletion, so a QPointer to a batch window that
// deleted itself reads null right after this call.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A trial window shown in the frame lives inside an MDI sub-window, and closing that closes the
// trial; a window without one is closed directly.
void closeTrial(cWin* w) {
  if (QMdiSubWindow* sub = w->subWindow()) sub->close();
  else w->close();
}

// The lines of a text from line `from` (1-based) on.
std::string linesFrom(const std::string& text, int from) {
  // Only "\r\n" counts as a line break. For "a\r\nb\r\nc" with from = 3, the first pass moves pos
  // past the break at 1 to 3, the second past the break at 4 to 6, giving "c".
  std::size_t pos = 0;
  for (int line = 1; line < from && pos != std::string::npos; ++line) {
    pos = text.find("\r\n", pos);
    if (pos != std::string::npos) pos += 2;
  }
  // With fewer breaks than asked for, find returns npos and the result is empty; with from = 1 the
  // loop never runs and the whole text comes back.
  return pos == std::string::npos ? std::string() : text.substr(pos);
}

// Members are built in declaration order: the temp folder exists before the environment variables
// that point into it are set, and the App is built after the globals and scripted UI scopes are in
// place.
class BatchWindow : public ::testing::Test {
 protected:
  TempFolder temp_;
  // Documents, both preference locations and the runtime folder all point at the one temp folder,
  // so nothing the tests write reaches the user's own folders.
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", temp_.path()};
  ScopedEnv prefs_{"PIVORA_PREFERENCES", temp_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", temp_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", temp_.path()};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;
  // The fixture's master device and live trial record; SetUp hands their addresses to the globals,
  // so both must outlive every window that reaches them.
  cMaster master_;
  cData live_;
  std::unique_ptr<cControlWin> panel_;
  // Trial files go in "in" and spreadsheets are written to "out", so a test can tell an input from
  // an output by its folder.
  fs::path in_ = fs::path(temp_.path()) / "in";
  fs::path out_ = fs::path(temp_.path()) / "out";
  // Captured at construction, before SetUp changes the default, so TearDown can put back whatever
  // locale was in force.
  QLocale previousLocale_;

  void SetUp() override {
    // Fixes the default locale so that text built by the code under test doesn't change with the
    // machine the tests run on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Globals::master = &master_;
    Globals::LiveData = &live_;
    // The control panel is owned here through the unique_ptr; the global only borrows it.
    panel_ = std::make_unique<cControlWin>();
    Globals::ControlWin = panel_.get();
    fs::create_directory(in_);
    fs::create_directory(out_);
  }
  void TearDown() override {
    // Batch windows are closed and their deferred deletion flushed first, while the panel and
    // globals they may reach still exist.
    for (Batch* b : openBatchWindows()) b->close();
    flushDeletes();
    // Clearing the global before destroying the panel keeps it from ever pointing at a deleted
    // panel.
    Globals::ControlWin = nullptr;
    panel_.reset();
    QLocale::setDefault(previousLocale_);
  }

  // The batch command on a folder; the window it left open, or nullptr.
  Batch* launch(const fs::path& folder) {
    // Snapshot of the windows already open, so the loop below returns only the window this command
    // made.
    const auto before = openBatchWindows();
    // One folder answer is queued for the scripted chooser; the dispatched command takes it as the
    // user's choice.
    ui_.folderAnswers.push_back(folder.string());
    pivora.menuDispatcher()->dispatch("FileStrBatchAnalysis");
    flushDeletes();
    for (Batch* b : openBatchWindows())
      if (std::find(before.begin(), before.end(), b) == before.end()) return b;
    // No new window: the chooser was cancelled or the folder had nothing to list.
    return nullptr;
  }
  // Alerts shown with the "waytogo" picture, which these tests treat as the ones that report
  // finished work.
  std::vector<std::string> doneAlerts() const {
    std::vector<std::string> out;
    for (const auto& s : alerts_.shown)
      if (s.picture == "waytogo") out.push_back(s.message);
    return out;
  }
};

// Extensions match without regard to case and names sort without regard to case; the .bak file,
// the spreadsheet, the folder named like a trial and the dangling link are all left out.
TEST_F(BatchWindow, TheCommandListsTheFolderTrialFilesInNameOrder) {
  for (const char* name : {"b.PVB", "A.pvb", "Z.PVB", "a.PVB.bak", "sheet.XLS"}) writeBytes(in_ / name, "x");
  fs::create_directory(in_ / "sub.PVB");
  fs::create_symlink(in_ / "missing", in_ / "x.PVB");

  Batch* batch = launch(in_);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(ui_.texts("folder"), (std::vector<std::string>{"Select directory of files for batch"}));
  // Four entries for three files: entry 0 is an empty placeholder, so files are numbered from 1,
  // as currFIle and the status text count them.
  ASSERT_EQ(batch->fileList.size(), 4u);
  EXPECT_TRUE(batch->fileList[0].empty());
  EXPECT_EQ(batch->fileList[1].filename(), "A.pvb");
  EXPECT_EQ(batch->fileList[2].filename(), "b.PVB");
  EXPECT_EQ(batch->fileList[3].filename(), "Z.PVB");
  EXPECT_EQ(batch->fileCount, 3);
  // 0 means no file is under review yet.
  EXPECT_EQ(batch->currFIle, 0);
  EXPECT_EQ(batch->statusfld()->text().toStdString(), "3" + kReady);
  EXPECT_EQ(batch->folderpathfld()->toPlainText().toStdString(), in_.string());
  EXPECT_TRUE(batch->reviewbtn()->isEnabled());
  EXPECT_TRUE(batch->runbtn()->isEnabled());
  EXPECT_FALSE(batch->prevbtn()->isEnabled());
  EXPECT_FALSE(batch->nextbtn()->isEnabled());
  // -1 is the bar's reset position, which draws nothing.
  EXPECT_EQ(batch->ProgressBar1()->position(), -1);
  // The window opens 10 pixels to the right of the control panel's width.
  EXPECT_EQ(batch->geometry().left(), panel_->width() + 10);
  EXPECT_TRUE(ui_.messages().empty());

  // The screenshot is for a person to look at; the layout check is what fails the test.
  EXPECT_TRUE(testsupport::saveScreenshot(batch, "batch-ready.png"));
  EXPECT_EQ(testsupport::layoutProblems(batch), "");
}

// The folder is not empty, so a window opens even though none of its entries is a trial file.
TEST_F(BatchWindow, AFolderWithoutTrialFilesStillOffersBothButtons) {
  fs::create_directory(in_ / "sub");
  writeBytes(in_ / "trial.XLS", "x");
  Batch* batch = launch(in_);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->fileCount, 0);
  EXPECT_EQ(batch->fileList.size(), 1u);
  // With no trial files the count is 0 and fileList holds only the placeholder.
  EXPECT_EQ(batch->statusfld()->text().toStdString(), "0" + kReady);
  EXPECT_TRUE(batch->reviewbtn()->isEnabled());
  EXPECT_TRUE(batch->runbtn()->isEnabled());
}

// A folder with nothing in it gets a message and no window.
TEST_F(BatchWindow, AnEmptyFolderOrACancelledChooserLeavesNoWindow) {
  EXPECT_EQ(launch(in_), nullptr);
  EXPECT_EQ(ui_.messages(), (std::vector<std::string>{"No files in folder."}));
  EXPECT_TRUE(openBatchWindows().empty());

  ui_.events.clear();
  // Nothing is queued for the chooser this time, which the scripted UI treats as a cancel: one
  // chooser shown, no message, no window.
  pivora.menuDispatcher()->dispatch("FileStrBatchAnalysis");  // no answer: cancelled
  flushDeletes();
  EXPECT_TRUE(openBatchWindows().empty());
  EXPECT_EQ(ui_.count("folder"), 1);
  EXPECT_TRUE(ui_.messages().empty());
}

// The second command does not reuse the first window; each keeps its own folder and count.
TEST_F(BatchWindow, EachCommandOpensItsOwnWindow) {
  writeBytes(in_ / "a.PVB", "x");
  writeBytes(out_ / "b.PVB", "x");
  writeBytes(out_ / "c.PVB", "x");
  Batch* first = launch(in_);
  Batch* second = launch(out_);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->fileCount, 1);
  EXPECT_EQ(second->fileCount, 2);
  EXPECT_EQ(openBatchWindows().size(), 2u);
}

// Built directly rather than through launch(), so this is the window as designed, before any
// folder is chosen.
TEST_F(BatchWindow, DesignedControlsAndNoDefaultButton) {
  Batch batch;
  EXPECT_EQ(batch.windowTitle(), "Batch Processing of Step Data");
  EXPECT_EQ(batch.size(), QSize(415, 264));
  // Equal minimum and maximum sizes make the window fixed-size.
  EXPECT_EQ(batch.minimumSize(), batch.maximumSize());
  EXPECT_TRUE(batch.windowFlags() & Qt::Tool);
  EXPECT_TRUE(batch.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(batch.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(batch.windowFlags() & Qt::WindowMaximizeButtonHint);
  const struct {
    QWidget* control;
    QRect rect;
    QString text;
    bool enabled;
  } design[] = {
      {batch.StaticText1(), {9, 14, 78, 43}, "Batch Input  Folder:", true},
      {batch.folderpathfld(), {100, 14, 295, 80}, "None Selected", true},
      {batch.reviewbtn(), {99, 106, 152, 20}, "Review Files...", false},
      {batch.prevbtn(), {263, 106, 60, 22}, "Previous", false},
      {batch.nextbtn(), {335, 106, 60, 22}, "Next", false},
      {batch.statusfld(), {9, 140, 394, 34}, "Status: Choose a folder containing files to analyze.", true},
      {batch.ProgressBar1(), {54, 179, 296, 20}, {}, true},
      {batch.Separator2(), {66, 211, 273, 9}, {}, true},
      {batch.cancelbtn(), {19, 232, 80, 20}, "Cancel", true},
      {batch.runbtn(), {270, 232, 125, 20}, "Export Analysis", false},
  };
  // Text is read by control type; the progress bar and separator fit none of the three casts, so
  // they give an empty QString that matches the table's {}.
  for (const auto& d : design) {
    EXPECT_EQ(d.control->geometry(), d.rect) << d.text.toStdString();
    EXPECT_EQ(d.control->isEnabled(), d.enabled) << d.text.toStdString();
    // Each row's text is also streamed into the failure messages, naming the control that broke.
    QString text;
    if (auto* l = qobject_cast<QLabel*>(d.control)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(d.control)) text = b->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(d.control)) text = e->toPlainText();
    EXPECT_EQ(text, d.text);
  }
  // Tab reaches Previous and Next too; a click leaves the focus where it was.
  EXPECT_EQ(batch.prevbtn()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(batch.nextbtn()->focusPolicy(), Qt::TabFocus);
  // Tab order among the controls that take the focus.
  std::vector<QWidget*> tabbing;
  // Walks the focus chain from Export Analysis, keeping the first four direct children that accept
  // Tab; the break stops the walk if the chain wraps round before four are found.
  for (QWidget* w = batch.runbtn(); tabbing.size() < 4; w = w->nextInFocusChain()) {
    if (w->focusPolicy() & Qt::TabFocus && w->parentWidget() == &batch) tabbing.push_back(w);
    if (w->nextInFocusChain() == batch.runbtn()) break;
  }
  EXPECT_EQ(tabbing, (std::vector<QWidget*>{batch.runbtn(), batch.cancelbtn(), batch.folderpathfld(), batch.reviewbtn()}));

  // No default or cancel button: Return and Escape that reach the window, or
  // a button without the focus, press nothing.  (Return on the focused button
  // presses it: FrameKeys.EveryButtonOnTheMainRoadIsReachedWithTabAndPressedWithReturn.)
  batch.runbtn()->setEnabled(true);
  // Counts clicks from either button; Export Analysis is enabled first so a disabled button can't
  // hide a press.
  int pressed = 0;
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(batch.runbtn()), static_cast<QAbstractButton*>(batch.cancelbtn())})
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++pressed; });
  // Return, Enter and Escape are each sent as press and release to both buttons and to the window
  // itself.
  for (QWidget* target : {static_cast<QWidget*>(batch.runbtn()), static_cast<QWidget*>(batch.cancelbtn()),
                          static_cast<QWidget*>(&batch)}) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
  }
  // Not one of the nine key pairs clicked a button, and Escape didn't close the window.
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(batch.isVisible());
  // Typed text is never read back.
  batch.folderpathfld()->setPlainText("/elsewhere");
  // Only the folder chosen through the command fills the list; text typed in the path field leaves
  // the count as it was.
  EXPECT_EQ(batch.fileCount, 0);
}

// max() and position() are the bar's own values; value() is what Qt draws.
TEST_F(BatchWindow, ProgressBarAtMaximumZeroOrValueMinusOneDrawsEmpty) {
  BatchProgressBar bar;
  EXPECT_EQ(bar.max(), 100);
  EXPECT_EQ(bar.position(), -1);
  // A value one below the minimum is Qt's reset state, which draws no bar.
  EXPECT_EQ(bar.value(), bar.minimum() - 1);  // reset: nothing drawn
  bar.setMax(0);
  bar.setPosition(3);
  EXPECT_EQ(bar.max(), 0);
  EXPECT_EQ(bar.position(), 3);
  // A QProgressBar whose maximum equals its minimum shows a busy animation, so setMax(0) never
  // hands Qt a zero range.
  EXPECT_GT(bar.maximum(), bar.minimum());  // never Qt's busy bar
  // With max 0 and position 3 the drawn value is 0; once max becomes 4 the same position draws 3.
  EXPECT_EQ(bar.value(), 0);
  bar.setMax(4);
  EXPECT_EQ(bar.value(), 3);
}

// Export Analysis on the golden folder: the spreadsheet from line 3 on as
// committed, today's date on line 2, alerts, progress to n + 1, the window
// closed, every input untouched.
TEST_F(BatchWindow, ExportWritesTheSpreadsheetAndCloses) {
  // Each input's bytes are recorded before the export so the end of the test can show none was
  // changed.
  testsupport::writeGoldenFolder(in_);
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(in_)) before[e.path().filename().string()] = fileBytes(e.path());
  // A trial window the user has open stays as it is, and stays the kept one.
  testsupport::workedStepTrial()->SaveBinary5(out_ / "open.PVB");
  // Opened and made the current trial before the batch starts, to show the export leaves both the
  // window and the panel's file field alone.
  cWin* open = openBinaryTrial((out_ / "open.PVB").string());
  ASSERT_NE(open, nullptr);
  Globals::PivoraWin = open;
  const QString fileText = panel_->filefld()->text();
  QPointer<Batch> batch = launch(in_);
  ASSERT_TRUE(batch);
  std::vector<int> positions;
  // Records every value the bar takes during the export, so the last one can be checked.
  QObject::connect(batch->ProgressBar1(), &QProgressBar::valueChanged, [&](int v) { positions.push_back(v); });
  const fs::path sheet = out_ / "Pivora Gait Analysis.XLS";
  ui_.saveAnswers.push_back(sheet.string());
  // The queued save answer becomes the path the export writes to.
  batch->runbtn()->click();
  EXPECT_EQ(ui_.lastSuggestedName, "Pivora Gait Analysis.XLS");
  const std::string written = fileBytes(sheet);
  const std::string expected = fileBytes(fs::path(PIVORA_SOURCE_DIR) / "tests/fixtures/batch/expected.XLS");
  EXPECT_EQ(linesFrom(written, 3), linesFrom(expected, 3));
  EXPECT_EQ(written.substr(0, written.size() - linesFrom(written, 3).size()),
            "Pivora Gait Analysis 1.5 Batch Processed FIles\r\nAnalysis Generated: " +
                report::longLocalDate(std::time(nullptr)) + "\r\n");
  // Three "waytogo" alerts in all, the last being the completion notice.
  EXPECT_EQ(doneAlerts().size(), 3u);
  EXPECT_EQ(doneAlerts().back(), "Batch processing is complete.");
  // One box for each of the two unreadable files, and nothing more.
  EXPECT_EQ(alerts_.shown.size(), 3u);
  EXPECT_TRUE(ui_.messages().empty());
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 7);  // six files: n + 1
  flushDeletes();
  // Once deferred deletes run the window is gone: a finished export closes it.
  EXPECT_FALSE(batch);
  // Every input file still holds exactly the bytes it had before.
  for (const auto& [name, bytes] : before) EXPECT_EQ(fileBytes(in_ / name), bytes) << name;
  EXPECT_EQ(openTrialWindows(), std::vector<cWin*>{open});
  EXPECT_EQ(Globals::PivoraWin, open);
  EXPECT_EQ(panel_->filefld()->text(), fileText);
  // Lets pending events settle before the kept trial window is closed and deleted.
  QCoreApplication::processEvents();
  closeTrial(open);
  flushDeletes();
}

// A folder with no trial file still yields a window, and the export writes a sheet for it.
TEST_F(BatchWindow, ExportOfNoFilesWritesTheHeaderOnly) {
  writeBytes(in_ / "notes.txt", "x");
  QPointer<Batch> batch = launch(in_);
  ASSERT_TRUE(batch);
  ui_.saveAnswers.push_back((out_ / "s.XLS").string());
  // Called directly rather than through the button; the save answer queued above is still the one
  // it consumes.
  batch->WriteAnalysis();
  // Zero files gives a bar maximum of 1, the same n + 1 rule that gave 7 for six files.
  EXPECT_EQ(batch->ProgressBar1()->max(), 1);
  // Nothing follows the third line break: the sheet holds only its header.
  EXPECT_EQ(linesFrom(fileBytes(out_ / "s.XLS"), 4), "");
  EXPECT_EQ(doneAlerts(), (std::vector<std::string>{"Batch processing is complete."}));
  flushDeletes();
  EXPECT_FALSE(batch);
}

// A cancelled dialog, an output that names an input, an output that cannot
// be created (one that is no file is named): the window stays, Review
// Files... disabled, the bar at 1.
TEST_F(BatchWindow, ExportEndedEarlyLeavesTheWindowReadyToTryAgain) {
  // Two readable trials, so every attempt below reaches the save dialog with two files in the
  // list.
  testsupport::sixStepTrial()->SaveBinary5(in_ / "a.PVB");
  testsupport::sixStepTrial()->SaveBinary5(in_ / "b.PVB");
  // A folder and a FIFO both carry the .XLS name, so each can be offered as an output that is not
  // a regular file.
  fs::create_directory(out_ / "folder.XLS");
  ASSERT_EQ(::mkfifo((out_ / "pipe.XLS").c_str(), 0600), 0);
  // An empty answer queues nothing, which the scripted dialog treats as a cancel and shows no
  // message.
  const struct {
    std::string answer;
    std::vector<std::string> messages;
  } cases[] = {
      {"", {}},
      {(in_ / "b.PVB").string(), {"The analysis cannot replace one of the batch's trial files."}},
      {(out_ / "folder.XLS").string(), {"Error creating file.\n" + (out_ / "folder.XLS").string()}},
      {(out_ / "pipe.XLS").string(), {"Error creating file.\n" + (out_ / "pipe.XLS").string()}},
      {(out_ / "missing" / "s.XLS").string(), {"Error creating file.\n" + (out_ / "missing" / "s.XLS").string()}},
  };
  QPointer<Batch> batch = launch(in_);
  ASSERT_TRUE(batch);
  // File b's bytes, to show that naming it as the output never overwrites it.
  const std::string b = fileBytes(in_ / "b.PVB");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    ui_.events.clear();
    alerts_.shown.clear();
    if (!c.answer.empty()) ui_.saveAnswers.push_back(c.answer);
    batch->runbtn()->click();
    flushDeletes();
    ASSERT_TRUE(batch);
    // Each attempt shows exactly one save dialog, and the window survives it.
    EXPECT_EQ(ui_.count("save"), 1);
    EXPECT_EQ(ui_.messages(), c.messages);
    EXPECT_TRUE(doneAlerts().empty());
    EXPECT_FALSE(batch->reviewbtn()->isEnabled());
    EXPECT_TRUE(batch->runbtn()->isEnabled());
    // Two files give a maximum of 3 (n + 1), and the bar stops at 1 on every early end.
    EXPECT_EQ(batch->ProgressBar1()->max(), 3);
    EXPECT_EQ(batch->ProgressBar1()->position(), 1);
    EXPECT_EQ(fileBytes(in_ / "b.PVB"), b);
  }
  // The export never wrote anything into the folder it was pointed at.
  EXPECT_TRUE(fs::is_empty(out_ / "folder.XLS"));
}

// ---------------------------------------------------------------------------
// Review

class BatchReview : public BatchWindow {
 protected:
  // A preferences record with pEnableAnalyze on, installed as the global for the review tests.
  cPrefs prefsRecord_;
  QPointer<Batch> batch_;

  void SetUp() override {
    BatchWindow::SetUp();
    prefsRecord_.pEnableAnalyze = true;
    Globals::prefs = &prefsRecord_;
    // The frame is sized and shown so the reviewed trial windows open inside a visible frame.
    pivora.frame()->resize(1200, 800);
    pivora.frame()->show();
  }
  void TearDown() override {
    for (cWin* w : openTrialWindows()) closeTrial(w);
    flushDeletes();
    BatchWindow::TearDown();
  }
  // Runs pending events, then the deletions they queued, so closed windows are gone before the
  // next check.
  static void settle() {
    QCoreApplication::processEvents();
    flushDeletes();
  }
  // Version 3 files Visit1..Visit9 then Visitx1..: steps as given, in order.
  void makeVisits(const std::vector<int>& steps) {
    // Nine names from Visit1 and the rest from Visitx1: with index 11 the name is Visitx3.
    // "Visit10" would sort before "Visit2", whereas "x" sorts after every digit, so name order
    // keeps index order.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      auto trial = testsupport::sixStepTrial();
      trial->StanceComplete = steps[i];
      const std::string name = i < 9 ? "Visit" + std::to_string(i + 1) : "Visitx" + std::to_string(i - 8);
      // Saved as version 3, so any file the review writes back shows up as a first byte of 5.
      trial->SaveBinary3(in_ / (name + ".PVB"));
    }
    batch_ = launch(in_);
    ASSERT_TRUE(batch_);
  }
  // Index into fileList, where 0 is the placeholder and trial files start at 1.
  fs::path at(std::int64_t i) const { return batch_->fileList[static_cast<std::size_t>(i)]; }
  // The first byte of the file, which these tests read as its format version; -1 for an empty
  // file.
  int version(std::int64_t i) const { return fileBytes(at(i)).empty() ? -1 : fileBytes(at(i))[0]; }
  std::vector<std::string> allBytes() const {
    std::vector<std::string> out;
    // Files 1 to fileCount in list order, so element 0 belongs to file 1.
    for (std::int64_t i = 1; i <= batch_->fileCount; ++i) out.push_back(fileBytes(at(i)));
    return out;
  }
  void press(QAbstractButton* b) {
    b->click();
    settle();
  }
  std::string status() const { return batch_->statusfld()->text().toStdString(); }
  // Empty when no trial window is kept for the review.
  std::string reviewedTitle() const {
    return batch_->reviewWindow() ? batch_->reviewWindow()->windowTitle().toStdString() : std::string();
  }
};

// The two states of the window, the status line, the progress and the
// position as the review moves and ends.
TEST_F(BatchReview, StatesCaptionsProgressAndPosition) {
  // Twelve files, so the names run Visit1 to Visit9, then Visitx1 to Visitx3.
  makeVisits(std::vector<int>(12, 4));
  press(batch_->reviewbtn());
  EXPECT_EQ(batch_->reviewbtn()->text(), "Proceed");
  EXPECT_FALSE(batch_->runbtn()->isEnabled());
  EXPECT_TRUE(batch_->prevbtn()->isEnabled());
  EXPECT_TRUE(batch_->nextbtn()->isEnabled());
  EXPECT_TRUE(batch_->cancelbtn()->isEnabled());
  EXPECT_EQ(batch_->currFIle, 1);
  EXPECT_EQ(batch_->ProgressBar1()->max(), 12);
  EXPECT_EQ(batch_->ProgressBar1()->position(), 1);
  EXPECT_EQ(status(), "1 of 12 :Visit1.PVB");
  EXPECT_EQ(reviewedTitle(), "Visit1.PVB");
  // The reviewed window becomes the current trial window.
  EXPECT_EQ(Globals::PivoraWin, batch_->reviewWindow());
  EXPECT_EQ(panel_->filefld()->text().toStdString(), "File: Visit1.PVB");

  press(batch_->nextbtn());
  press(batch_->nextbtn());
  EXPECT_EQ(batch_->currFIle, 3);
  EXPECT_EQ(status(), "3 of 12 :Visit3.PVB");
  EXPECT_EQ(batch_->ProgressBar1()->position(), 3);
  EXPECT_EQ(reviewedTitle(), "Visit3.PVB");
  EXPECT_EQ(panel_->filefld()->text().toStdString(), "File: Visit3.PVB");
  // Moving on replaces the kept trial window rather than adding another.
  EXPECT_EQ(openTrialWindows().size(), 1u);
  EXPECT_EQ(Globals::lastDir, in_.string());

  // Pressed while it reads "Proceed", this ends the review.
  press(batch_->reviewbtn());  // Proceed
  EXPECT_EQ(batch_->reviewbtn()->text(), "Review Files...");
  EXPECT_TRUE(batch_->runbtn()->isEnabled());
  EXPECT_FALSE(batch_->prevbtn()->isEnabled());
  EXPECT_FALSE(batch_->nextbtn()->isEnabled());
  EXPECT_EQ(status(), "Ready to review or analyse...");
  // Ending sets the maximum to 0 and leaves the position at 3, which the bar draws empty as shown
  // earlier.
  EXPECT_EQ(batch_->ProgressBar1()->max(), 0);
  EXPECT_EQ(batch_->ProgressBar1()->position(), 3);
  EXPECT_EQ(batch_->currFIle, 3);
  EXPECT_TRUE(openTrialWindows().empty());
  // Ending wrote the last shown file, 3, as version 5; file 4 was never shown and is still version
  // 3.
  EXPECT_EQ(version(3), 5);
  EXPECT_EQ(version(4), 3);
  EXPECT_TRUE(ui_.messages().empty());
  // The review asked for nothing: no open or save dialogs.
  EXPECT_EQ(ui_.count("open"), 0);
  EXPECT_EQ(ui_.count("save"), 0);

  // A new review starts at file 1 again.
  press(batch_->reviewbtn());
  // currFIle had stayed at 3 after Proceed; starting again resets it to 1.
  EXPECT_EQ(batch_->currFIle, 1);
  EXPECT_EQ(reviewedTitle(), "Visit1.PVB");

  // Shown for a person to look at: the batch window over the frame with its trial window.
  // The batch window floats where a person would have dragged it, clear of
  // the trial window's step list.
  QPixmap shot = pivora.frame()->grab();
  // The batch window's own picture is painted onto the frame's, 20 pixels in from the bottom right
  // corner.
  QPainter painter(&shot);
  painter.drawPixmap(shot.width() - Batch::kWidth - 20, shot.height() - Batch::kHeight - 20, batch_->grab());
  painter.end();
  EXPECT_TRUE(shot.save(testsupport::screenshotFolder() + "/batch-review.png"));
  EXPECT_EQ(testsupport::layoutProblems(batch_), "");
}

// Moving from 2 to 3 writes the trial into file 2 only, as version 5.
TEST_F(BatchReview, AMoveWritesBackOnlyTheFileItLeaves) {
  // After the first move file 1 is already version 5, so the snapshot below isolates the second
  // move.
  makeVisits({4, 4, 4, 4});
  press(batch_->reviewbtn());
  press(batch_->nextbtn());
  EXPECT_EQ(version(1), 5);
  const auto before = allBytes();
  press(batch_->nextbtn());
  const auto after = allBytes();
  // Index 1 is file 2, the file left by this move.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == 1) {
      EXPECT_NE(after[i], before[i]);
      EXPECT_EQ(after[i][0], 5);
    } else {
      EXPECT_EQ(after[i], before[i]) << "file " << i + 1;
    }
  }
  // The written file reads back as the trial that was shown.
  cData back;
  // Reading back proves the written file holds the shown trial and can be read again.
  ASSERT_TRUE(back.readBinary(at(2)));
  EXPECT_EQ(back.StanceComplete, 4);
  EXPECT_EQ(back.id, "six");
}

// Two files, so Previous on file 1 and Next on file 2 are both at an end.
TEST_F(BatchReview, AtEitherEndTheButtonsOnlySound) {
  makeVisits({4, 4});
  press(batch_->reviewbtn());
  const auto bytes = allBytes();
  cWin* shown = batch_->reviewWindow();
  ui_.events.clear();
  press(batch_->prevbtn());
  // At an end the press only beeps: the position, the kept window and the status don't move.
  EXPECT_EQ(ui_.count("beep"), 1);
  EXPECT_EQ(batch_->currFIle, 1);
  EXPECT_EQ(batch_->reviewWindow(), shown);
  EXPECT_EQ(status(), "1 of 2 :Visit1.PVB");
  press(batch_->nextbtn());
  shown = batch_->reviewWindow();
  const auto moved = allBytes();
  ui_.events.clear();
  press(batch_->nextbtn());
  EXPECT_EQ(ui_.count("beep"), 1);
  EXPECT_EQ(batch_->currFIle, 2);
  EXPECT_EQ(batch_->reviewWindow(), shown);
  EXPECT_EQ(status(), "2 of 2 :Visit2.PVB");
  // Next on the last file wrote nothing, and file 2 still holds its original bytes.
  EXPECT_EQ(allBytes(), moved);
  EXPECT_EQ(moved[1], bytes[1]);
}

// A file that cannot be read: no window is kept, nothing is written into it,
// and only Previous adds its own message.
TEST_F(BatchReview, AnUnreadableFileIsNeverOverwritten) {
  // File 2's first byte, which version() reads, is overwritten with one the reader rejects.
  makeVisits({4, 4, 4});
  std::string bad = fileBytes(at(2));
  bad[0] = 9;
  writeBytes(at(2), bad);
  press(batch_->reviewbtn());
  ui_.events.clear();
  press(batch_->nextbtn());
  EXPECT_EQ(ui_.messages(), (std::vector<std::string>{"File type not recognized."}));
  // The unreadable file leaves no trial window, though the status and position still move to it.
  EXPECT_EQ(batch_->reviewWindow(), nullptr);
  EXPECT_TRUE(openTrialWindows().empty());
  EXPECT_EQ(status(), "2 of 3 :Visit2.PVB");
  EXPECT_EQ(batch_->currFIle, 2);
  // Leaving the unreadable file writes nothing into it, and the next file opens as usual.
  press(batch_->nextbtn());
  EXPECT_EQ(fileBytes(at(2)), bad);
  EXPECT_EQ(reviewedTitle(), "Visit3.PVB");
  ui_.events.clear();
  // Going back writes file 3 as version 5, then tries file 2 again, which adds a second message
  // after the reader's own.
  press(batch_->prevbtn());
  EXPECT_EQ(version(3), 5);
  EXPECT_EQ(ui_.messages(),
            (std::vector<std::string>{"File type not recognized.",
                                      "Sorry, I am unable to read data from the file: Visit2.PVB.  I will try to "
                                      "continue with batch...."}));
  // Ending the review on the unreadable file still leaves its bytes alone.
  press(batch_->reviewbtn());  // Proceed
  EXPECT_EQ(fileBytes(at(2)), bad);
}

// The user closes the kept window: the next move still writes its trial,
// with the changes made in it, and closing it again harms nothing.
TEST_F(BatchReview, AWindowClosedByHandIsStillWrittenBack) {
  // Six steps each, and the window's id is changed so the file on disk no longer matches the
  // trial.
  makeVisits({6, 6});
  press(batch_->reviewbtn());
  cWin* shown = batch_->reviewWindow();
  ASSERT_NE(shown, nullptr);
  shown->trialData().id = "changed";
  // A trial that differs from its file is asked about; the user saves it.
  ui_.buttonAnswers = {0};
  ui_.saveAnswers = {at(1).string()};
  closeTrial(shown);
  settle();
  // Closing the window by hand drops the batch's hold on it.
  EXPECT_EQ(batch_->reviewWindow(), nullptr);
  // This move still writes file 1, and the id read back shows the change made in the closed
  // window.
  press(batch_->nextbtn());
  cData back;
  ASSERT_TRUE(back.readBinary(at(1)));
  EXPECT_EQ(back.id, "changed");
  EXPECT_EQ(reviewedTitle(), "Visit2.PVB");
}

// A write-back that fails is told once; with nothing of the user's to lose
// the review goes on to the next file, which is written back as usual.
TEST_F(BatchReview, AFailedWriteBackIsReportedAndTheReviewGoesOn) {
  // After this move file 2 is the one shown; it is then replaced by a folder so writing it back
  // must fail.
  makeVisits({4, 4, 4});
  press(batch_->reviewbtn());
  press(batch_->nextbtn());
  fs::remove(at(2));
  fs::create_directory(at(2));
  press(batch_->nextbtn());
  // One alert with the "cone" picture names the path; no question is asked and the review moves on
  // to file 3.
  EXPECT_EQ(alerts_.messages(), (std::vector<std::string>{"Error saving data to file.\n" + at(2).string()}));
  EXPECT_EQ(alerts_.shown.back().picture, "cone");
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_EQ(batch_->currFIle, 3);
  EXPECT_EQ(reviewedTitle(), "Visit3.PVB");
  // The failed write left the folder in place.
  EXPECT_TRUE(fs::is_directory(at(2)));
  alerts_.shown.clear();
  press(batch_->reviewbtn());  // Proceed
  EXPECT_TRUE(alerts_.shown.empty());
  // Ending the review wrote file 3 as usual, with no further alert.
  EXPECT_EQ(version(3), 5);
}

// A folder without trial files, so Review Files... has nothing to open.
TEST_F(BatchReview, ReviewWithoutFilesOnlySounds) {
  writeBytes(in_ / "notes.txt", "x");
  batch_ = launch(in_);
  ASSERT_TRUE(batch_);
  ui_.events.clear();
  press(batch_->reviewbtn());
  // The only event recorded is a beep; the window stays in its first state at file 0.
  EXPECT_EQ(ui_.events, (std::vector<testsupport::ScriptedUiServices::Event>{{"beep", ""}}));
  EXPECT_EQ(batch_->reviewbtn()->text(), "Review Files...");
  EXPECT_TRUE(batch_->runbtn()->isEnabled());
  EXPECT_FALSE(batch_->nextbtn()->isEnabled());
  EXPECT_EQ(batch_->currFIle, 0);
  EXPECT_TRUE(openTrialWindows().empty());
}

// Four or more steps offer the analysis; fewer leave it as the closing of
// the previous window left it: off.
TEST_F(BatchReview, ThePanelFollowsTheReviewedTrial) {
  // Six steps turn analysis on and three leave it off, so each move shows the panel following the
  // kept trial.
  makeVisits({6, 3});
  press(batch_->reviewbtn());
  EXPECT_TRUE(panel_->analysisEnabled());
  press(batch_->nextbtn());
  EXPECT_FALSE(panel_->analysisEnabled());
  EXPECT_EQ(panel_->filefld()->text().toStdString(), "File: Visit2.PVB");
  press(batch_->prevbtn());
  EXPECT_TRUE(panel_->analysisEnabled());
  // After coming back to the six-step trial the panel is on its second tab.
  EXPECT_EQ(panel_->controltabs()->currentIndex(), 1);
}

// Review Files... closes whatever trial window is kept without writing it;
// closing the batch window mid-review writes nothing and leaves the trial
// window open.
TEST_F(BatchReview, StartingAndAbandoningAReviewWriteNothing) {
  makeVisits({4, 4});
  // A window the user opened on file 2 is made current before the review starts.
  cWin* other = openBinaryTrial(at(2).string());
  ASSERT_NE(other, nullptr);
  Globals::PivoraWin = other;
  const auto before = allBytes();
  press(batch_->reviewbtn());
  // Starting the review closed that window without writing it: one window is open and no file
  // changed.
  EXPECT_EQ(openTrialWindows().size(), 1u);
  EXPECT_EQ(reviewedTitle(), "Visit1.PVB");
  EXPECT_EQ(allBytes(), before);
  cWin* kept = batch_->reviewWindow();
  // The paths are copied now because cancelling destroys the batch window, and with it fileList.
  const std::vector<fs::path> files(batch_->fileList.begin() + 1, batch_->fileList.end());
  batch_->cancelbtn()->click();
  settle();
  EXPECT_FALSE(batch_);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(fileBytes(files[i]), before[i]);
  // Cancelling wrote nothing and left the kept trial window open as the only one.
  EXPECT_EQ(openTrialWindows(), std::vector<cWin*>{kept});
}

}  // namespace
}  // namespace pivora
