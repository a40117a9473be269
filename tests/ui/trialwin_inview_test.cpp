// One trial in view: whatever brings another window to the front, the
// control panel's trial section shows the trial window in front and its
// notes and buttons act on that trial; with none in front it is cleared and
// takes nothing.  Ctrl+W and the Window menu name the same window.
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <filesystem>
#include <functional>

#include "app/opie.h"
#include "app/uiservices.h"
#include "app/windowlist.h"
#include "ui/common/qtuiservices.h"
#include "support/title_bar.h"
#include "ui/app/menudispatch.h"
#include "ui/control/controlwin.h"
#include "ui/live/livewin.h"
#include "ui/report/batchwin.h"
#include "ui/report/printreport.h"
#include "ui/setup/setupwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

class OneTrialInView : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and global objects
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    panel_->showPanel();
    installReportCommands();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(w)) b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
  }

  // A saved trial with notes of its own.
  std::string notedFile(const std::string& name, const std::string& notes) {
    auto d = std::make_unique<cData>();
    trialwintest::walkingTrial(*d);
    d->notes = notes;
    const std::string path = folder_.file(name);
    EXPECT_TRUE(d->SaveBinary5(path));
    return path;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    settle();
  }
  // A key to whatever has the focus, as the keyboard sends it.
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : pivora_.frame(), k, modifiers);
    settle();
  }
  // The user clicks at the end of the panel's notes and types; false when
  // the field would not take the focus.
  bool typeNotes(const QString& text) {
    QPlainTextEdit* notes = panel_->notefld();
    const auto clickInto = [&] {
      notes->window()->activateWindow();
      QTest::mouseClick(notes->viewport(), Qt::LeftButton, {},
                        QPoint(notes->viewport()->width() - 4, notes->viewport()->height() - 4));
      return QApplication::focusWidget() == notes;
    };
    // The panel is a window of its own: it may take a moment to be active.
    if (!clickInto() && !(notes->isEnabled() && QTest::qWaitFor(clickInto, 3000))) return false;
    QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(notes, text);
    settle();
    return true;
  }
  void openSetupAndCancel() {
    click(panel_->setupbtn());
    auto* setup = dynamic_cast<setupWin*>(panel_->mySetup.data());
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(setup->isVisible());
    click(setup->cancelbtn);
    ASSERT_FALSE(setup->isVisible());
  }
  void minimise(cWin* w) {
    testsupport::clickTitleBar(w->subWindow(), QStyle::SC_TitleBarMinButton);
    ASSERT_TRUE(w->subWindow()->isMinimized());
    settle();
  }
  // A batch review of one file started and ended with Proceed.
  void reviewAndProceed() {
    const fs::path in = fs::path(folder_.path()) / "review";
    fs::create_directory(in);
    notedFile("review/Visit1.PVB", "");
    ui_.folderAnswers.push_back(in.string());
    pivora_.menuDispatcher()->dispatch("FileStrBatchAnalysis");
    QPointer<Batch> batch;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(top); b && b->isVisible()) batch = b;
    ASSERT_TRUE(batch);
    click(batch->reviewbtn());
    ASSERT_NE(batch->reviewWindow(), nullptr);
    click(batch->reviewbtn());  // Proceed
    ASSERT_EQ(batch->reviewWindow(), nullptr);
  }

  // A step's check mark clicked where the list draws it.
  static void clickStepMark(cWin* w, int row) {
    QTableWidget* list = w->steplist();
    const QRect cell = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    settle();
  }

  cControlWin* panel_ = nullptr;
};

using namespace trialwintest::saveanswers;

// The scripted dialogs, with the real message box for the questions whose
// default button matters.
class RealQuestions : public testsupport::ScriptedUiServices {
 public:
  int askWithDefault(const std::string& text, const std::vector<std::string>& buttons, int defaultButton) override {
    asked.push_back(text);
    return QtUiServices().askWithDefault(text, buttons, defaultButton);
  }
  std::vector<std::string> asked;
};

// Presses `key` in the next message box once it has the focus, or clicks its
// button captioned `caption` when one is given.
void answerNextBox(Qt::Key key, const QString& caption = {}) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, key, caption] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !QApplication::focusWidget() || !box->isAncestorOf(QApplication::focusWidget()))
      return;
    timer->stop();
    timer->deleteLater();
    if (!caption.isEmpty()) {
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) b->click();
      return;
    }
    QTest::keyClick(QApplication::focusWidget(), key);
  });
  timer->start(20);
}

// Each way another window comes to the front, and what the panel's trial
// section then shows and does.  Where a trial is in view, what the user types
// into the notes reaches that trial and Ctrl+S writes it into its file;
// where none is, the section is cleared and disabled and takes no typing.
TEST_F(OneTrialInView, ThePanelShowsAndActsOnTheTrialWindowInFront) {
  struct Case {
    const char* what;
    // Arranges the windows; returns the trial window that should be in view
    // (null: none), the file it came from in `file`.
    std::function<cWin*(std::string& file)> arrange;
  };
  const std::vector<Case> cases = {
      {"Ctrl+W on the front trial with another behind, the Setup window opened and cancelled earlier",
       [&](std::string& file) -> cWin* {
         openSetupAndCancel();
         file = notedFile("ben1.PVB", "ben1 notes");
         cWin* ben1 = opened(file);
         opened(notedFile("ben2.PVB", "ben2 notes"));
         key(Qt::Key_W);
         return ben1;
       }},
      {"the front trial window minimised, another behind",
       [&](std::string& file) -> cWin* {
         file = notedFile("ben1.PVB", "ben1 notes");
         cWin* ben1 = opened(file);
         minimise(opened(notedFile("ben2.PVB", "ben2 notes")));
         return ben1;
       }},
      {"the only trial window minimised",
       [&](std::string&) -> cWin* {
         minimise(opened(notedFile("ben1.PVB", "ben1 notes")));
         return nullptr;
       }},
      {"the only trial window minimised and restored",
       [&](std::string& file) -> cWin* {
         file = notedFile("ben1.PVB", "ben1 notes");
         cWin* ben1 = opened(file);
         minimise(ben1);
         testsupport::clickTitleBar(ben1->subWindow(), QStyle::SC_TitleBarNormalButton);
         settle();
         return ben1;
       }},
      {"the prosthesis Setup window in front of a trial window",
       [&](std::string&) -> cWin* {
         opened(notedFile("ben1.PVB", "ben1 notes"));
         click(panel_->setupbtn());
         return nullptr;
       }},
      {"the batch review ended with Proceed, a trial window open behind it",
       [&](std::string& file) -> cWin* {
         file = notedFile("ben1.PVB", "ben1 notes");
         cWin* ben1 = opened(file);
         reviewAndProceed();
         return ben1;
       }},
      {"the last trial window closed",
       [&](std::string&) -> cWin* {
         opened(notedFile("ben1.PVB", "ben1 notes"));
         key(Qt::Key_W);
         return nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file;
    cWin* inView = c.arrange(file);
    std::vector<std::pair<QPointer<cWin>, std::string>> before;
    for (cWin* w : openTrialWindows()) before.emplace_back(w, w->trialData().notes);
    if (inView) {
      const std::string own = inView->trialData().notes;
      EXPECT_EQ(panel_->filefld()->text().toStdString(), "File: " + inView->windowTitle().toStdString());
      EXPECT_EQ(panel_->notefld()->toPlainText().toStdString(), own);
      EXPECT_TRUE(panel_->Saveasbtn()->isEnabled());
      EXPECT_TRUE(panel_->Printbtn()->isEnabled());
      EXPECT_TRUE(typeNotes(" socket loose"));
      EXPECT_EQ(inView->trialData().notes, own + " socket loose");
      for (const auto& [w, notes] : before) {
        if (w && w != inView) {
          EXPECT_EQ(w->trialData().notes, notes) << w->windowTitle().toStdString();
        }
      }
      // The notes shown are the notes saved, into the trial's own file.
      ui_.saveAnswers = {file};
      inView->subWindow()->mdiArea()->setActiveSubWindow(inView->subWindow());
      clickTab(inView, inView->modePanel()->currentIndex());
      key(Qt::Key_S);
      cData back;
      ASSERT_TRUE(back.readBinary(file));
      EXPECT_EQ(back.notes, own + " socket loose");
    } else {
      EXPECT_EQ(panel_->filefld()->text().toStdString(), "File");
      EXPECT_TRUE(panel_->notefld()->toPlainText().isEmpty());
      EXPECT_FALSE(panel_->Saveasbtn()->isEnabled());
      EXPECT_FALSE(panel_->Printbtn()->isEnabled());
      EXPECT_FALSE(panel_->analyzebtn()->isEnabled());
      EXPECT_FALSE(typeNotes(" socket loose")) << "the notes field takes no typing";
      for (const auto& [w, notes] : before) {
        if (w) {
          EXPECT_EQ(w->trialData().notes, notes) << w->windowTitle().toStdString();
        }
      }
    }
    // The next case starts from an empty frame.
    ui_.saveAnswers.clear();
    if (auto* setup = dynamic_cast<setupWin*>(panel_->mySetup.data())) setup->hide();
    for (cWin* open : openTrialWindows()) open->closeWithoutAsking();
    for (QMdiSubWindow* sub : pivora_.mdiArea()->subWindowList())
      if (auto* w = dynamic_cast<cWin*>(sub->widget())) w->closeWithoutAsking();
    settle();
  }
}

// With the live window opened earlier behind two trial windows, Ctrl+W on
// the front one brings the other on screen: the next Ctrl+W closes that
// trial window, not the live window, and the Window menu's check mark and the
// panel name it in between.
TEST_F(OneTrialInView, CtrlWClosesTheWindowOnScreen) {
  openLiveWindow(pivora_.mdiArea());
  settle();
  ASSERT_NE(Globals::PivoraLiveWin, nullptr);
  cWin* ben1 = opened(notedFile("ben1.PVB", "ben1 notes"));
  cWin* ben2 = opened(notedFile("ben2.PVB", "ben2 notes"));
  ASSERT_NE(ben1, ben2);
  key(Qt::Key_W);
  ASSERT_FALSE(isOpen(ben2));
  EXPECT_EQ(panel_->filefld()->text().toStdString(), "File: ben1.PVB");
  QMenu* windows = nullptr;
  for (QAction* a : pivora_.menuBar()->actions())
    if (a->menu() && a->text().contains("Window")) windows = a->menu();
  ASSERT_NE(windows, nullptr);
  emit windows->aboutToShow();
  std::string checked;
  for (QAction* a : windows->actions())
    if (a->isChecked()) checked = a->text().toStdString();
  EXPECT_EQ(checked, "ben1.PVB");
  key(Qt::Key_W);
  EXPECT_FALSE(isOpen(ben1));
  EXPECT_NE(Globals::PivoraLiveWin, nullptr) << "the live window stays open";
}

// A trial whose saved state the user comes back to asks nothing on closing:
// what counts is whether it differs from what was last written.
TEST_F(OneTrialInView, AChangeUndoneOrNeverSavedIsNoChange) {
  const bool opieEnabled = OPIE::OPIEEnabled;
  const std::string opieDir = OPIE::OpieDir;
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = folder_.path();
  const fs::path patient = fs::path(folder_.path()) / "1234";
  fs::create_directories(patient);
  const std::string file = (patient / "walk_DATA.PVB").string();
  struct Case {
    const char* what;
    std::function<void(cWin*)> act;
  };
  const std::vector<Case> cases = {
      {"notes typed and erased",
       [&](cWin*) {
         ASSERT_TRUE(typeNotes("xy"));
         QTest::keyClick(panel_->notefld(), Qt::Key_Backspace);
         QTest::keyClick(panel_->notefld(), Qt::Key_Backspace);
       }},
      {"a step mark unticked and ticked again",
       [&](cWin* w) {
         clickTab(w, 2);
         clickStepMark(w, 3);
         ASSERT_FALSE(w->trialData().StepActive(3));
         clickStepMark(w, 3);
         ASSERT_TRUE(w->trialData().StepActive(3));
       }},
      {"the Average row ticked (never saved)",
       [&](cWin* w) {
         clickTab(w, 2);
         const bool before = w->stepMarks().front();
         clickStepMark(w, 0);
         ASSERT_NE(w->stepMarks().front(), before);
       }},
      {"notes typed, then Save to OPIE into the trial's own file",
       [&](cWin*) {
         ASSERT_TRUE(typeNotes(" socket loose"));
         ui_.saveAnswers = {file};
         ui_.buttonAnswers = {0};  // Replace: the trial's own file is there
         choose("FileSavetoOPIE");
         cData back;
         ASSERT_TRUE(back.readBinary(file));
         EXPECT_EQ(back.notes, "walk notes socket loose");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = std::make_unique<cData>();
    trialwintest::walkingTrial(*d);
    d->notes = "walk notes";
    d->prescriptionID = 1234;
    ASSERT_TRUE(d->SaveBinary5(file));
    cWin* w = opened(file);
    ASSERT_NE(w, nullptr);
    c.act(w);
    ui_.events.clear();
    ui_.buttonAnswers = {kCancel};
    choose("FileClose");
    settle();
    EXPECT_TRUE(ui_.texts("ask").empty()) << testing::PrintToString(ui_.texts("ask"));
    EXPECT_FALSE(isOpen(w));
    for (cWin* open : openTrialWindows()) open->closeWithoutAsking();
    settle();
  }
  OPIE::OPIEEnabled = opieEnabled;
  OPIE::OpieDir = opieDir;
}

// Another workstation replaces the file a trial window was opened from: a
// save over it asks first, and Return keeps the newer file.  Opening the file
// again brings its window forward rather than a second copy.
TEST_F(OneTrialInView, ASaveOverItsOwnFileChangedElsewhereAsksFirst) {
  const std::string file = notedFile("walk.PVB", "first");
  cWin* w = opened(file);
  ASSERT_NE(w, nullptr);
  RealQuestions questions;
  ScopedUiServices scope(questions);
  questions.openAnswers = {file};
  choose("FileOpenRecord");
  EXPECT_EQ(openTrialWindows(), std::vector<cWin*>{w}) << "File > Open of an open file";
  notedFile("walk.PVB", "from another workstation");
  ASSERT_TRUE(typeNotes(" mine"));
  // File > Save File to Computer with the window in front.
  const auto saveFromTheWindow = [&] {
    questions.saveAnswers = {file};
    w->Show();
    choose("FileSaveRecord");
    settle();
  };
  const auto notesOnDisk = [&] {
    cData back;
    EXPECT_TRUE(back.readBinary(file));
    return back.notes;
  };
  answerNextBox(Qt::Key_Return);
  saveFromTheWindow();
  EXPECT_EQ(questions.asked, std::vector<std::string>{changedOnDiskQuestion("walk.PVB")});
  EXPECT_EQ(notesOnDisk(), "from another workstation");
  EXPECT_TRUE(w->needsSaving());
  answerNextBox(Qt::Key_Escape);
  saveFromTheWindow();

  EXPECT_EQ(notesOnDisk(), "from another workstation");
  answerNextBox(Qt::Key_unknown, "Replace");
  saveFromTheWindow();
  EXPECT_EQ(notesOnDisk(), "first mine");
  EXPECT_FALSE(w->needsSaving());
  // Its own save is no change from elsewhere: the next save asks nothing.
  questions.asked.clear();
  ASSERT_TRUE(typeNotes("!"));
  saveFromTheWindow();
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_EQ(notesOnDisk(), "first mine!");
}

// Ctrl+S on a trial opened from a file whose name is not UTF-8 writes that
// file: the dialog proposes the name as it can show it, and accepting it
// means the trial's own file, not a new one beside it.
TEST_F(OneTrialInView, CtrlSKeepsAFileNameThatIsNotUtf8) {
  const std::string file = notedFile("caf\xE9.PVB", "first");
  cWin* w = opened(file);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(typeNotes(" mine"));
  const std::string asShown = QString::fromStdString(file).toStdString();
  ASSERT_NE(asShown, file);
  ui_.saveAnswers = {asShown};
  w->subWindow()->mdiArea()->setActiveSubWindow(w->subWindow());
  clickTab(w, w->modePanel()->currentIndex());
  key(Qt::Key_S);
  cData back;
  ASSERT_TRUE(back.readBinary(file));
  EXPECT_EQ(back.notes, "first mine");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_.path()))
    if (entry.path().extension() == ".PVB") ++files;
  EXPECT_EQ(files, 1) << "no new file beside it";
}

}  // namespace
}  // namespace pivora
