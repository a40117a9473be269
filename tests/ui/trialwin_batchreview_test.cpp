// A trial window of the batch review: moving on writes back what the window
// shows and closes it without a question; a write that fails keeps it, and a
// file saved elsewhere meanwhile is not replaced without a question.
#include "ui/trialwin_frame_fixture.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <deque>
#include <optional>
#include <sys/stat.h>

#include "device/master.h"
#include "ui/app/alertwin.h"
#include "ui/app/menudispatch.h"
#include "ui/common/qtuiservices.h"
#include "ui/control/controlwin.h"
#include "ui/report/batchwin.h"
#include "support/batchfiles.h"
#include "support/title_bar.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;
using namespace trialwintest::saveanswers;

// Presses `key` in the first real message box that comes up, once it has the
// focus; a box that ignores the key is ended unanswered after a while.
void pressInNextBox(Qt::Key key, bool& answered) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, key, &answered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !QApplication::focusWidget() || !box->isAncestorOf(QApplication::focusWidget()))
      return;
    timer->stop();
    timer->deleteLater();
    answered = true;
    QTest::keyClick(QApplication::focusWidget(), key);
    QTimer::singleShot(2000, box, [box] {
      if (box->isVisible()) box->done(-1);
    });
  });
  timer->start(20);
}

class ReviewedTrialWindow : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    Globals::master = &master_;
    Globals::LiveData = &liveData_;
    panel_ = std::make_unique<cControlWin>();
    Globals::ControlWin = panel_.get();
    fs::create_directory(in_);
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(w)) b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Globals::ControlWin = nullptr;
    panel_.reset();
  }
  static void press(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Review Files on a folder of two visits; the first one's window in front.
  void reviewTwoVisits() {
    fs::remove_all(in_);
    fs::create_directory(in_);
    for (const char* name : {"Visit1.PVB", "Visit2.PVB"}) {
      auto d = std::make_unique<cData>();
      trialwintest::walkingTrial(*d);
      ASSERT_TRUE(d->SaveBinary5(in_ / name));
    }
    ui_.folderAnswers.push_back(in_.string());
    pivora_.menuDispatcher()->dispatch("FileStrBatchAnalysis");
    batch_ = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<Batch*>(w); b && b->isVisible()) batch_ = b;
    ASSERT_TRUE(batch_);
    press(batch_->reviewbtn());
    ASSERT_TRUE(batch_->reviewWindow());
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
    batch_->reviewWindow()->Show();
  }
  // Types an identifier and a height on the Setup page, as a user does.
  void typeOnSetupPage(cWin* w, const QString& id, const QString& height) {
    clickTab(w, 0);
    typeInto(w->idfld(), id);
    typeInto(w->cHtFld(), height);
  }

  // Another workstation saves the first visit as "Newer".
  void saveVisit1Elsewhere() {
    auto elsewhere = std::make_unique<cData>();
    trialwintest::walkingTrial(*elsewhere);
    elsewhere->id = "Newer";
    elsewhere->notes = "saved on another workstation";
    ASSERT_TRUE(elsewhere->SaveBinary5(in_ / "Visit1.PVB"));
  }

  QPointer<Batch> batch_;
  cMaster master_;
  cData liveData_;
  std::unique_ptr<cControlWin> panel_;
  fs::path in_ = fs::path(folder_.path()) / "in";
};

// Setup edits typed in the reviewed trial are what Next writes back, without
// a question; a write that fails is told once and keeps the trial on screen.
TEST_F(ReviewedTrialWindow, MovingOnWritesWhatThePageShowsWithoutAQuestion) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  typeOnSetupPage(reviewed, "K-7", "42");
  press(batch_->nextbtn());
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_TRUE(!reviewed || !isOpen(reviewed));
  cData back;
  ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
  EXPECT_EQ(back.id, "K-7");
  EXPECT_EQ(back.sensorHt, 42);
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(ReviewedTrialWindow, AFailedWriteBackIsToldOnceAndKeepsTheTrialOnScreenWhenTheUserStays) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  typeOnSetupPage(reviewed, "K-7", "42");
  reviewed->trialData().SWINGindex[2] = 100000;  // a trial the writer refuses
  alerts_.shown.clear();
  ui_.buttonAnswers = {kCancel};
  press(batch_->nextbtn());
  EXPECT_EQ(ui_.texts("ask"), std::vector<std::string>{saveChangesQuestion("Visit1.PVB")});
  EXPECT_EQ(alerts_.messages(), std::vector<std::string>{"Object out of bounds in save data."});
  ASSERT_TRUE(reviewed);
  EXPECT_TRUE(isOpen(reviewed));
  EXPECT_EQ(batch_->reviewWindow(), reviewed.data());
  EXPECT_EQ(batch_->currFIle, 1);
  EXPECT_EQ(reviewed->idfld()->text().toStdString(), "K-7");
  cData back;
  ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
  EXPECT_EQ(back.id, "J12");
}

// A reviewed file that cannot be written (write-protected): the failure is
// told once and the review moves on when the user changed nothing; with
// changes the user saves them elsewhere, discards them, or stays.
TEST_F(ReviewedTrialWindow, AFileThatCannotBeWrittenNeverTrapsTheReview) {
  struct Case {
    const char* what;
    bool typed;
    std::optional<int> answer;  // to the question about the changes
    std::int64_t position;      // after Next
    const char* savedElsewhere;  // the identifier written elsewhere, if any
  };
  const Case cases[] = {
      {"nothing changed", false, std::nullopt, 2, nullptr},
      {"saved elsewhere", true, kSave, 2, "K-7"},
      {"discarded", true, kDontSave, 2, nullptr},
      {"stay", true, kCancel, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reviewTwoVisits();
    QPointer<cWin> reviewed = batch_->reviewWindow();
    ASSERT_TRUE(reviewed);
    const fs::path visit1 = in_ / "Visit1.PVB";
    ASSERT_EQ(::chmod(visit1.c_str(), 0444), 0);
    const std::string before = testsupport::fileBytes(visit1);
    if (c.typed) typeOnSetupPage(reviewed, "K-7", "42");
    const fs::path elsewhere = fs::path(folder_.path()) / "elsewhere.PVB";
    fs::remove(elsewhere);
    alerts_.shown.clear();
    ui_.events.clear();
    ui_.buttonAnswers.clear();
    if (c.answer) ui_.buttonAnswers = {*c.answer};
    ui_.saveAnswers = {elsewhere.string()};
    press(batch_->nextbtn());
    EXPECT_EQ(alerts_.messages(), std::vector<std::string>{"Error saving data to file.\n" + visit1.string()});
    EXPECT_EQ(ui_.texts("ask"), c.typed ? std::vector<std::string>{saveChangesQuestion("Visit1.PVB")}
                                        : std::vector<std::string>{});
    EXPECT_EQ(batch_->currFIle, c.position);
    EXPECT_EQ(reviewed && isOpen(reviewed), c.position == 1);
    EXPECT_TRUE(testsupport::fileBytes(visit1) == before);
    cData back;
    EXPECT_EQ(back.readBinary(elsewhere), c.savedElsewhere != nullptr);
    if (c.savedElsewhere) {
      EXPECT_EQ(back.id, c.savedElsewhere);
    }
    if (c.position == 2) {
      // The review goes on: the next file is on screen and written back.
      ASSERT_TRUE(batch_->reviewWindow());
      EXPECT_EQ(batch_->reviewWindow()->windowTitle().toStdString(), "Visit2.PVB");
      alerts_.shown.clear();
      press(batch_->reviewbtn());
      EXPECT_TRUE(alerts_.shown.empty());
      EXPECT_EQ(batch_->reviewbtn()->text().toStdString(), "Review Files...");
    }
    ASSERT_EQ(::chmod(visit1.c_str(), 0644), 0);
    press(batch_->cancelbtn());
    for (cWin* w : openTrialWindows()) w->closeWithoutAsking();
    QCoreApplication::processEvents();
  }
}

// Saved under another name, the reviewed trial is the user's there: Next
// leaves the reviewed file as it was and asks nothing.
TEST_F(ReviewedTrialWindow, ATrialSavedUnderAnotherNameIsNotWrittenBack) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  const std::string before = testsupport::fileBytes(in_ / "Visit1.PVB");
  typeOnSetupPage(reviewed, "K-7", "42");
  const fs::path elsewhere = fs::path(folder_.path()) / "Mine.PVB";
  ui_.saveAnswers = {elsewhere.string()};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_TRUE(ui_.saveAnswers.empty()) << "Ctrl+S asked for no file";
  ui_.events.clear();
  press(batch_->nextbtn());
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_EQ(batch_->currFIle, 2);
  EXPECT_TRUE(testsupport::fileBytes(in_ / "Visit1.PVB") == before) << "the reviewed file was written";
  cData back;
  ASSERT_TRUE(back.readBinary(elsewhere));
  EXPECT_EQ(back.id, "K-7");
}

// The user closes the reviewed window with its close box and answers Don't
// Save: the next move leaves the file as it was, not with the edits the user
// declined; the review goes on with the next file.
TEST_F(ReviewedTrialWindow, ChangesTheUserDeclinedToSaveAreNotWrittenBack) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  const std::string before = testsupport::fileBytes(in_ / "Visit1.PVB");
  typeOnSetupPage(reviewed, "K-7", "42");
  ui_.buttonAnswers = {1};  // Don't Save
  testsupport::clickTitleBar(reviewed->subWindow(), QStyle::SC_TitleBarCloseButton);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(ui_.texts("ask"), std::vector<std::string>{saveChangesQuestion("Visit1.PVB")});
  EXPECT_TRUE(!reviewed || !isOpen(reviewed));
  press(batch_->nextbtn());
  EXPECT_TRUE(testsupport::fileBytes(in_ / "Visit1.PVB") == before) << "the file was written again";
  cData back;
  ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
  EXPECT_EQ(back.id, "J12");
  EXPECT_EQ(batch_->currFIle, 2);
  ASSERT_TRUE(batch_->reviewWindow());
  EXPECT_EQ(batch_->reviewWindow()->windowTitle().toStdString(), "Visit2.PVB");
}

// The user saves the reviewed trial into its own file with Ctrl+S: that is no
// save from elsewhere, and Next writes back without asking.
TEST_F(ReviewedTrialWindow, TheUsersOwnSaveIsNotTakenForASaveElsewhere) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  typeOnSetupPage(reviewed, "K-7", "42");
  ui_.saveAnswers = {(in_ / "Visit1.PVB").string()};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  ASSERT_TRUE(ui_.saveAnswers.empty()) << "Ctrl+S asked for no file";
  ui_.events.clear();
  press(batch_->nextbtn());
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_EQ(batch_->currFIle, 2);
  cData back;
  ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
  EXPECT_EQ(back.id, "K-7");
}

// Another workstation saved the reviewed file meanwhile: Next asks before it
// replaces it.  Cancel keeps both, Don't Replace moves on leaving the newer
// file once the user's changes are saved elsewhere or discarded (or stays),
// Replace writes the trial on screen.
TEST_F(ReviewedTrialWindow, AFileChangedOnDiskIsNotReplacedWithoutAQuestion) {
  enum { kReplace = 0, kDontReplace = 1 };
  const struct {
    std::deque<int> answers;
    std::size_t questions;
    const char* id;  // in the reviewed file afterwards
    std::int64_t position;
  } cases[] = {
      {{kCancel}, 1, "Newer", 1},
      {{kDontReplace, kDontSave}, 2, "Newer", 2},
      {{kDontReplace, kCancel}, 2, "Newer", 1},
      {{kReplace}, 1, "K-7", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front() * 10 + c.answers.back());
    reviewTwoVisits();
    QPointer<cWin> reviewed = batch_->reviewWindow();
    ASSERT_TRUE(reviewed);
    typeOnSetupPage(reviewed, "K-7", "42");
    ASSERT_NO_FATAL_FAILURE(saveVisit1Elsewhere());
    ui_.events.clear();
    ui_.buttonAnswers = c.answers;
    press(batch_->nextbtn());
    const std::vector<std::string> asked = ui_.texts("ask");
    ASSERT_EQ(asked.size(), c.questions);
    EXPECT_EQ(asked[0], reviewedFileChangedQuestion("Visit1.PVB"));
    if (c.questions == 2) {
      EXPECT_EQ(asked[1], saveChangesQuestion("Visit1.PVB"));
    }
    cData back;
    ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
    EXPECT_EQ(back.id, c.id);
    EXPECT_EQ(batch_->currFIle, c.position);
    EXPECT_EQ(reviewed && isOpen(reviewed), c.position == 1);
    press(batch_->cancelbtn());
    for (cWin* w : openTrialWindows()) w->closeWithoutAsking();
    QCoreApplication::processEvents();
  }
}

// On the real message box a reflexive Return, like Escape, keeps the newer
// file and the trial on screen; Escape in the question about changes that
// could not be written stays too.
TEST_F(ReviewedTrialWindow, ReturnAndEscapeNeverReplaceOrDropAnything) {
  QtUiServices services;
  const struct {
    const char* what;
    Qt::Key key;
    bool changedOnDisk;  // else write-protected
  } cases[] = {
      {"changed on disk, Return", Qt::Key_Return, true},
      {"changed on disk, Escape", Qt::Key_Escape, true},
      {"write-protected, Escape", Qt::Key_Escape, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reviewTwoVisits();
    QPointer<cWin> reviewed = batch_->reviewWindow();
    ASSERT_TRUE(reviewed);
    typeOnSetupPage(reviewed, "K-7", "42");
    const fs::path visit1 = in_ / "Visit1.PVB";
    if (c.changedOnDisk) {
      ASSERT_NO_FATAL_FAILURE(saveVisit1Elsewhere());
    } else {
      ASSERT_EQ(::chmod(visit1.c_str(), 0444), 0);
    }
    const std::string before = testsupport::fileBytes(visit1);
    bool answered = false;
    {
      ScopedUiServices real(services);
      pressInNextBox(c.key, answered);
      press(batch_->nextbtn());
    }
    EXPECT_TRUE(answered);
    EXPECT_TRUE(testsupport::fileBytes(visit1) == before) << "the reviewed file was written";
    EXPECT_EQ(batch_->currFIle, 1);
    EXPECT_TRUE(reviewed && isOpen(reviewed));
    ASSERT_EQ(::chmod(visit1.c_str(), 0644), 0);
    press(batch_->cancelbtn());
    for (cWin* w : openTrialWindows()) w->closeWithoutAsking();
    QCoreApplication::processEvents();
  }
}

// A write-back that fails, with changes on screen: the failure is told first
// in the real alert window, whose OK works, and only after its OK does the
// question about the changes come; Escape there keeps the trial on screen.
TEST_F(ReviewedTrialWindow, AFailedWriteBackIsToldBeforeTheQuestionThatFollows) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  typeOnSetupPage(reviewed, "K-7", "42");
  const fs::path visit1 = in_ / "Visit1.PVB";
  ASSERT_EQ(::chmod(visit1.c_str(), 0444), 0);
  QtUiServices services;
  ScopedUiServices realQuestions(services);
  AlertWindowView alertWindows(pivora_.frame());
  ScopedAlertView realAlerts(alertWindows);
  // What the user meets, in order; each box is answered from the event loop,
  // as the user's click or key comes, so that the box it opens can be seen.
  std::vector<std::string> met;
  QPointer<QWidget> seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    alertWin* failure = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* a = dynamic_cast<alertWin*>(top); a && a->isVisible()) failure = a;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QWidget* focus = QApplication::focusWidget();
    if (box && box->isVisible() && box != seen && focus && box->isAncestorOf(focus)) {
      seen = box;
      met.push_back(failure ? "the question, the failure still open" : "the question");
      QMetaObject::invokeMethod(focus, [focus] { QTest::keyClick(focus, Qt::Key_Escape); }, Qt::QueuedConnection);
    } else if (!box && failure && failure != seen) {
      seen = failure;
      met.push_back(failure->alertfld->text().toStdString());
      QPushButton* ok = failure->PushButton1;
      QMetaObject::invokeMethod(
          ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center()); }, Qt::QueuedConnection);
    }
  });
  watcher.start(20);
  press(batch_->nextbtn());
  QTest::qWait(200);  // a failure left open behind the question is met too
  watcher.stop();
  EXPECT_EQ(met, (std::vector<std::string>{"Error saving data to file.\n" + visit1.string(), "the question"}));
  EXPECT_EQ(batch_->currFIle, 1);
  EXPECT_TRUE(reviewed && isOpen(reviewed));
  ASSERT_EQ(::chmod(visit1.c_str(), 0644), 0);
  cData back;
  ASSERT_TRUE(back.readBinary(visit1));
  EXPECT_EQ(back.id, "J12");
}

// Unattended, the question still goes to standard error and nothing is
// replaced: the trial stays on screen.
TEST_F(ReviewedTrialWindow, UnattendedAFileChangedOnDiskIsKept) {
  reviewTwoVisits();
  QPointer<cWin> reviewed = batch_->reviewWindow();
  ASSERT_TRUE(reviewed);
  typeOnSetupPage(reviewed, "K-7", "42");
  ASSERT_NO_FATAL_FAILURE(saveVisit1Elsewhere());
  testsupport::ScopedEnv quiet("PIVORA_NONINTERACTIVE", "1");
  QtUiServices services;
  ScopedUiServices scope(services);
  testing::internal::CaptureStderr();
  press(batch_->nextbtn());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("question: " + reviewedFileChangedQuestion("Visit1.PVB") + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("answer: Cancel\n"), std::string::npos) << err;
  cData back;
  ASSERT_TRUE(back.readBinary(in_ / "Visit1.PVB"));
  EXPECT_EQ(back.id, "Newer");
  EXPECT_TRUE(reviewed && isOpen(reviewed));
  EXPECT_EQ(batch_->currFIle, 1);
}

}  // namespace
}  // namespace pivora
