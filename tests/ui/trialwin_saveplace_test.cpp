// A trial opened from a file is saved where it came from.  The folder used
// last may hold another patient's trial of the same name (visits are often
// named alike): Ctrl+S, the panel's Save, the close question's Save and a
// reviewed trial's Ctrl+S open the real save dialog on the trial's own file,
// and Return writes that file, never the other one.
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "app/uiservices.h"
#include "support/batchfiles.h"
#include "support/special_files.h"
#include "ui/app/menudispatch.h"
#include "ui/common/qtuiservices.h"
#include "ui/control/controlwin.h"
#include "ui/report/batchwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

// Answers the real dialogs as a user in a hurry does: Return in the save
// dialog and in the question before closing, and Yes when the save dialog
// asks whether to replace a file that exists.  Records what it met.
class HurriedUser {
 public:
  HurriedUser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(20);
  }
  std::vector<std::string> dialogs;  // the save dialog's folder and proposed name
  std::vector<std::string> replaceQuestions;
  std::vector<std::string> otherQuestions;
  // A dialog that neither took its answer nor the focus, ended after a while.
  std::vector<std::string> stuck;

 private:
  void look() {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (!modal || !modal->isVisible()) return;
    if (modal != waitedOn_) {
      waitedOn_ = modal;
      polls_ = 0;
    } else if (++polls_ > 250) {
      stuck.push_back(modal->metaObject()->className());
      if (auto* box = qobject_cast<QMessageBox*>(modal)) stuck.back() += ": " + box->text().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(QDialog::Rejected);
      return;
    }
    if (!focus || !modal->isAncestorOf(focus) || modal == answered_) return;
    answered_ = modal;
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      const QStringList files = dialog->selectedFiles();
      dialogs.push_back(files.isEmpty() ? std::string() : files.front().toStdString());
      press(focus, Qt::Key_Return);
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      const std::string text = box->text().toStdString();
      if (text.find("already exists") != std::string::npos) {
        replaceQuestions.push_back(text);
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QMetaObject::invokeMethod(yes, [yes] { yes->click(); }, Qt::QueuedConnection);
      } else if (text.find("before closing") != std::string::npos) {
        otherQuestions.push_back(text);
        press(focus, Qt::Key_Return);
      } else {
        otherQuestions.push_back(text);
        press(focus, Qt::Key_Escape);
      }
    }
  }
  // Pressed from the event loop, not from this timer's call: a dialog the
  // key opens runs its own loop, in which this timer must go on looking.
  static void press(QWidget* focus, Qt::Key k) {
    QMetaObject::invokeMethod(focus, [focus, k] { QTest::keyClick(focus, k); }, Qt::QueuedConnection);
  }
  QTimer timer_;
  QPointer<QWidget> answered_;
  QPointer<QWidget> waitedOn_;
  int polls_ = 0;
};

class SavePlace : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel
    Globals::prefs->pUnits = Globals::metric;
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    panel_->showPanel();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
    fs::create_directories(mine_);
    fs::create_directories(other_);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(w)) b->close();
    for (cWin* w : openTrialWindows()) w->closeWithoutAsking();
    settle();
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    settle();
  }
  // A patient's trial file.
  static void patientFile(const fs::path& file, const std::string& id) {
    cData d;
    trialwintest::walkingTrial(d);
    d.id = id;
    ASSERT_TRUE(d.SaveBinary5(file));
  }
  // File > Open of a file in the other folder, closed again: the folder used
  // last is now that one.
  void visitTheOtherFolder(const std::string& name) {
    cWin* w = opened((other_ / name).string());
    ASSERT_NE(w, nullptr);
    key(Qt::Key_W);
    ASSERT_EQ(Globals::lastDir, other_.string());
  }

  cControlWin* panel_ = nullptr;
  fs::path mine_ = fs::path(folder_.path()) / "mine";
  fs::path other_ = fs::path(folder_.path()) / "other";
  // The real dialog keeps its own settings: in the temporary folder.
  testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", folder_.file("config")};
};

TEST_F(SavePlace, ReturnInTheSaveDialogWritesTheTrialWhereItCameFrom) {
  struct Case {
    const char* what;
    const char* name;
    // Opens the trial from `mine` with the folder used last elsewhere and
    // gives the window in front.
    std::function<cWin*()> arrange;
    std::function<void(cWin*)> save;
  };
  const Case cases[] = {
      {"Ctrl+S", "Visit.PVB",
       [&] {
         cWin* w = opened((mine_ / "Visit.PVB").string());
         visitTheOtherFolder("Visit.PVB");
         return w;
       },
       [&](cWin*) { key(Qt::Key_S); }},
      {"the panel's Save", "Visit.PVB",
       [&] {
         cWin* w = opened((mine_ / "Visit.PVB").string());
         visitTheOtherFolder("Visit.PVB");
         return w;
       },
       [&](cWin*) {
         QToolButton* save = panel_->Saveasbtn();
         QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
         settle();
       }},
      {"Save in the question before closing", "Visit.PVB",
       [&] {
         cWin* w = opened((mine_ / "Visit.PVB").string());
         visitTheOtherFolder("Visit.PVB");
         return w;
       },
       [&](cWin*) { key(Qt::Key_W); }},
      {"Ctrl+S on a reviewed trial", "Visit1.PVB",
       [&]() -> cWin* {
         patientFile(mine_ / "Visit2.PVB", "A-2");
         ui_.folderAnswers.push_back(mine_.string());
         pivora_.menuDispatcher()->dispatch("FileStrBatchAnalysis");
         QPointer<Batch> batch;
         for (QWidget* top : QApplication::topLevelWidgets())
           if (auto* b = qobject_cast<Batch*>(top); b && b->isVisible()) batch = b;
         if (!batch) return nullptr;
         QTest::mouseClick(batch->reviewbtn(), Qt::LeftButton);
         settle();
         QPointer<cWin> reviewed = batch->reviewWindow();
         pivora_.frame()->activateWindow();
         if (!QTest::qWaitForWindowActive(pivora_.frame())) return nullptr;
         visitTheOtherFolder("Visit1.PVB");
         if (reviewed) reviewed->Show();
         return reviewed;
       },
       [&](cWin*) { key(Qt::Key_S); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case in a folder of its own: the review goes through all of it.
    mine_ = fs::path(folder_.path()) / "mine" / c.what;
    other_ = fs::path(folder_.path()) / "other" / c.what;
    fs::create_directories(mine_);
    fs::create_directories(other_);
    const fs::path own = mine_ / c.name;
    const fs::path other = other_ / c.name;
    ASSERT_NO_FATAL_FAILURE(patientFile(own, "A-1"));
    ASSERT_NO_FATAL_FAILURE(patientFile(other, "B-1"));
    const std::string otherBytes = testsupport::fileBytes(other);
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
    QPointer<cWin> w = c.arrange();
    ASSERT_TRUE(w);
    ASSERT_NE(Globals::lastDir, mine_.string());
    clickTab(w, 0);
    typeInto(w->idfld(), "A-1 seen");
    {
      QtUiServices real;
      ScopedUiServices scope(real);
      HurriedUser user;
      c.save(w);
      EXPECT_EQ(user.dialogs, std::vector<std::string>{own.string()});
      EXPECT_TRUE(user.replaceQuestions.empty()) << user.replaceQuestions.front();
      EXPECT_TRUE(user.stuck.empty()) << user.stuck.front();
    }
    cData back;
    ASSERT_TRUE(back.readBinary(own));
    EXPECT_EQ(back.id, "A-1 seen");
    EXPECT_TRUE(testsupport::fileBytes(other) == otherBytes) << "the other patient's trial was replaced";
    TearDown();
  }
}

// A trial never saved still starts in the folder used last; one read from a
// text file is proposed as a binary file beside it.
TEST_F(SavePlace, WithoutABinaryFileOfItsOwnTheDialogProposesANewFile) {
  ASSERT_NO_FATAL_FAILURE(patientFile(other_ / "Visit.PVB", "B-1"));
  cData text;
  trialwintest::walkingTrial(text);
  ASSERT_TRUE(text.SaveText4((mine_ / "walk.XLS").string()));
  struct Case {
    const char* what;
    std::function<cWin*()> open;
    std::string folder;
    const char* name;
  };
  const Case cases[] = {
      {"processed, never saved", [&] { return processed(); }, other_.string(), "Untitled Pivora Data.PVB"},
      {"read from a text file",
       [&] {
         ui_.openAnswers = {(mine_ / "walk.XLS").string()};
         choose("fileimport");
         return openTrialWindows().empty() ? nullptr : openTrialWindows().front();
       },
       mine_.string(), "walk.PVB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
    cWin* w = c.open();
    ASSERT_NE(w, nullptr);
    visitTheOtherFolder("Visit.PVB");
    w->Show();
    clickTab(w, 0);
    typeInto(w->idfld(), "new");
    const fs::path chosen = mine_ / (std::string(c.what) + ".PVB");
    ui_.saveAnswers = {chosen.string()};
    key(Qt::Key_S);
    EXPECT_EQ(ui_.lastStartFolder, c.folder);
    EXPECT_EQ(ui_.lastSuggestedName, c.name);
    cData back;
    ASSERT_TRUE(back.readBinary(chosen));
    EXPECT_EQ(back.id, "new");
    TearDown();
  }
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// mine/Visit1.PVB is a link to the shared copy: Ctrl+S writes the shared file
// and the link stays a link, so whoever reads the shared copy sees the save.
TEST_F(SavePlace, CtrlSThroughALinkWritesTheFileItPointsToAndLeavesTheLink) {
  const fs::path shared = fs::path(folder_.path()) / "shared";
  fs::create_directories(shared);
  ASSERT_NO_FATAL_FAILURE(patientFile(shared / "Visit1.PVB", "A-1"));
  struct Case {
    const char* what;
    fs::path pointsTo;
  };
  const Case cases[] = {
      {"absolute link", shared / "Visit1.PVB"},
      {"relative link", fs::path("..") / "shared" / "Visit1.PVB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path link = mine_ / "Visit1.PVB";
    fs::remove(link);
    fs::create_symlink(c.pointsTo, link);
    const std::vector<std::string> mineBefore = namesIn(mine_);
    const std::vector<std::string> sharedBefore = namesIn(shared);
    QPointer<cWin> w = opened(link.string());
    ASSERT_TRUE(w);
    clickTab(w, 0);
    typeInto(w->idfld(), QString("A-1 seen ") + c.what);
    ui_.saveAnswers = {link.string()};  // Return in the dialog opened on the trial's own file
    key(Qt::Key_S);
    EXPECT_EQ(ui_.lastStartFolder, mine_.string());
    EXPECT_EQ(ui_.lastSuggestedName, "Visit1.PVB");
    EXPECT_TRUE(fs::is_symlink(link)) << "the link became a plain file";
    EXPECT_EQ(fs::read_symlink(link), c.pointsTo);
    cData back;
    ASSERT_TRUE(back.readBinary(shared / "Visit1.PVB"));
    EXPECT_EQ(back.id, std::string("A-1 seen ") + c.what);
    EXPECT_FALSE(w->needsSaving());
    EXPECT_TRUE(alerts_.shown.empty()) << alerts_.messages().front();
    EXPECT_EQ(namesIn(mine_), mineBefore);
    EXPECT_EQ(namesIn(shared), sharedBefore);
    TearDown();
  }
}

// A pipe, a folder or a device chosen in the save dialog (or reached through
// a link) is never replaced by the trial, nor by its text export: one
// message that names the file as chosen, and nothing changes on disk; the
// trial stays unsaved.
TEST_F(SavePlace, CtrlSOntoAFileThatIsNotARegularFileIsRefusedWithOneMessage) {
  const fs::path own = mine_ / "Visit.PVB";
  ASSERT_NO_FATAL_FAILURE(patientFile(own, "A-1"));
  const fs::path pipe = other_ / "pipe.PVB";
  ASSERT_TRUE(testsupport::makeFifo(pipe.string()));
  fs::create_directory(other_ / "folder.PVB");
  fs::create_symlink(pipe, other_ / "to pipe.PVB");
  ASSERT_TRUE(testsupport::makeSocket((other_ / "socket.PVB").string()));
  fs::create_symlink(other_ / "socket.PVB", other_ / "to socket.PVB");
  const std::vector<std::string> before = namesIn(other_);
  for (const char* name : {"pipe.PVB", "to pipe.PVB", "to socket.PVB", "folder.PVB"}) {
    SCOPED_TRACE(name);
    QPointer<cWin> w = opened(own.string());
    ASSERT_TRUE(w);
    clickTab(w, 0);
    typeInto(w->idfld(), "A-1 seen");
    const std::string title = w->title();
    alerts_.shown.clear();
    ui_.events.clear();
    ui_.saveAnswers = {(other_ / name).string()};
    key(Qt::Key_S);
    const std::vector<std::string> named{"Error saving data to file.\n" + (other_ / name).string()};
    EXPECT_EQ(alerts_.messages(), named);
    alerts_.shown.clear();
    ui_.saveAnswers = {(other_ / name).string()};
    choose("fileExport");
    EXPECT_EQ(alerts_.messages(), named);
    EXPECT_TRUE(ui_.messages().empty()) << ui_.messages().front();
    EXPECT_EQ(namesIn(other_), before);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(other_ / "to pipe.PVB"));
    EXPECT_TRUE(fs::is_symlink(other_ / "to socket.PVB"));
    EXPECT_TRUE(fs::is_socket(other_ / "socket.PVB"));
    EXPECT_TRUE(fs::is_directory(other_ / "folder.PVB"));
    EXPECT_TRUE(fs::is_empty(other_ / "folder.PVB"));
    EXPECT_TRUE(w->needsSaving());
    EXPECT_EQ(w->title(), title);
    cData back;
    ASSERT_TRUE(back.readBinary(own));
    EXPECT_EQ(back.id, "A-1");
    TearDown();
  }
}

// A save refused where the file lives (a file marked read-only, a writable
// file in a folder marked read-only, a new file there) said only "Error
// saving data to file.": Ctrl+S and Export name the file on a line of its
// own, and nothing changes on disk; the trial stays unsaved.
TEST_F(SavePlace, ASaveRefusedWhereTheFileLivesNamesTheFile) {
  const fs::path own = mine_ / "Visit.PVB";
  ASSERT_NO_FATAL_FAILURE(patientFile(own, "A-1"));
  const fs::path locked = other_ / "locked";
  fs::create_directory(locked);
  ASSERT_TRUE(testsupport::writeFile((other_ / "read-only.PVB").string(), "kept"));
  fs::permissions(other_ / "read-only.PVB", fs::perms(0444));
  ASSERT_TRUE(testsupport::writeFile((locked / "Visit.PVB").string(), "kept"));
  fs::permissions(locked, fs::perms(0555));
  const std::vector<std::string> before = namesIn(other_);
  for (const fs::path& target : {other_ / "read-only.PVB", locked / "Visit.PVB", locked / "New.PVB"}) {
    SCOPED_TRACE(target.string());
    QPointer<cWin> w = opened(own.string());
    ASSERT_TRUE(w);
    clickTab(w, 0);
    typeInto(w->idfld(), "A-1 seen");
    const std::string title = w->title();
    const std::vector<std::string> named{"Error saving data to file.\n" + target.string()};
    for (const char* how : {"Ctrl+S", "Export"}) {
      SCOPED_TRACE(how);
      alerts_.shown.clear();
      ui_.events.clear();
      ui_.saveAnswers = {target.string()};
      if (std::string(how) == "Ctrl+S") {
        key(Qt::Key_S);
      } else {
        choose("fileExport");
      }
      EXPECT_EQ(alerts_.messages(), named);
    }
    EXPECT_EQ(namesIn(other_), before);
    EXPECT_EQ(namesIn(locked), std::vector<std::string>{"Visit.PVB"});
    EXPECT_EQ(testsupport::readFile((other_ / "read-only.PVB").string()), "kept");
    EXPECT_EQ(testsupport::readFile((locked / "Visit.PVB").string()), "kept");
    EXPECT_TRUE(w->needsSaving());
    EXPECT_EQ(w->title(), title);
    TearDown();
  }
}

// After Process Steps the first save is proposed in the folder the user
// worked in (the trials opened before), never in the preferences folder
// beside the transfer file; before any was used, in the documents folder.
// The next recording is proposed where the first was saved.
TEST_F(SavePlace, ARecordedTrialsFirstSaveIsProposedWhereTheUserWorks) {
  const fs::path documents = fs::path(folder_.path()) / "documents";
  const fs::path preferences = fs::path(folder_.path()) / "preferences";
  fs::create_directories(documents);
  fs::create_directories(preferences);
  testsupport::ScopedEnv docs{"PIVORA_SHARED_DOCUMENTS", documents.string()};
  testsupport::ScopedEnv prefs{"PIVORA_PREFERENCES", preferences.string()};
  ASSERT_NO_FATAL_FAILURE(patientFile(mine_ / "Visit.PVB", "A-1"));
  struct Case {
    const char* what;
    bool openFirst;
    fs::path proposed;
  };
  const Case cases[] = {
      {"after a trial was opened from the patient's folder", true, mine_},
      {"with no folder used yet", false, documents},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::lastDir.clear();
    if (c.openFirst) {
      ASSERT_NE(opened((mine_ / "Visit.PVB").string()), nullptr);
    }
    for (int recording = 1; recording <= 2; ++recording) {
      SCOPED_TRACE(recording);
      cWin* w = processed();
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(fs::exists(preferences / "pivoraxfer.tmp"));
      w->Show();
      clickTab(w, 0);
      typeInto(w->idfld(), "recorded");
      const fs::path chosen = c.proposed / ("Recording " + std::to_string(recording) + ".PVB");
      ui_.saveAnswers = {chosen.string()};
      key(Qt::Key_S);
      // The second recording: proposed where the first was saved.
      EXPECT_EQ(ui_.lastStartFolder, c.proposed.string());
      EXPECT_EQ(ui_.lastSuggestedName, "Untitled Pivora Data.PVB");
      EXPECT_TRUE(fs::exists(chosen));
    }
    EXPECT_EQ(namesIn(preferences), std::vector<std::string>{"pivoraxfer.tmp"});
    TearDown();
  }
}

}  // namespace
}  // namespace pivora
