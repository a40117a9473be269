// Closing a trial window or quitting with a trial that would be lost: the
// question, its three answers, on every way a window or the program ends.
#include <QCloseEvent>
#include <QStyle>
#include <filesystem>

#include "support/title_bar.h"
#include "ui/trialwin_frame_fixture.h"
#include "ui/common/qtuiservices.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;
using namespace trialwintest::saveanswers;

class TrialWindowClose : public TrialWindowInFrame {
 protected:
  // The ways a user closes one trial window.
  enum class Way { closeWindowItem, closeBox };
  void closeBy(Way way, cWin* w) {
    switch (way) {
      case Way::closeWindowItem:
        choose("FileClose");
        break;
      case Way::closeBox:
        testsupport::clickTitleBar(w->subWindow(), QStyle::SC_TitleBarCloseButton);
        break;
    }
    QCoreApplication::processEvents();
  }
  std::vector<std::string> questions() const { return ui_.texts("ask"); }
  int pvbFiles() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder_.path()))
      if (e.path().extension() == ".PVB") ++n;
    return n;
  }
};

TEST_F(TrialWindowClose, AnUnsavedTrialAsksBeforeItsWindowCloses) {
  for (Way way : {Way::closeWindowItem, Way::closeBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    ui_.events.clear();
    cWin* w = processed();
    ASSERT_NE(w, nullptr);
    const std::string title = w->windowTitle().toStdString();
    EXPECT_EQ(title.rfind("Unsaved J12-", 0), 0u) << title;

    // Cancel: the window and its trial stay.
    ui_.buttonAnswers = {kCancel};
    closeBy(way, w);
    EXPECT_EQ(questions(), std::vector<std::string>{saveChangesQuestion(title)});
    ASSERT_TRUE(isOpen(w));
    EXPECT_TRUE(w->subWindow()->isVisible());

    // Save, then the save dialog cancelled: nothing written, the window stays.
    ui_.buttonAnswers = {kSave};
    closeBy(way, w);
    EXPECT_EQ(questions().size(), 2u);
    EXPECT_EQ(ui_.count("save"), 1);
    ASSERT_TRUE(isOpen(w));

    // Don't Save: the window goes, nothing written.
    ui_.buttonAnswers = {kDontSave};
    closeBy(way, w);
    EXPECT_EQ(questions().size(), 3u);
    EXPECT_FALSE(isOpen(w));
  }
  EXPECT_EQ(pvbFiles(), 0);
  EXPECT_TRUE(alerts_.shown.empty());
}

TEST_F(TrialWindowClose, SaveFromTheQuestionWritesTheTrialAndCloses) {
  cWin* w = processed();
  ASSERT_NE(w, nullptr);
  const std::string path = folder_.file("walk.PVB");
  ui_.buttonAnswers = {kSave};
  ui_.saveAnswers = {path};
  choose("FileClose");
  EXPECT_FALSE(isOpen(w));
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.StanceComplete, 6);
  EXPECT_EQ(back.id, "J12");
}

TEST_F(TrialWindowClose, NothingToLoseAsksNothing) {
  // A trial opened from its file and left as it was.
  cWin* fromFile = opened(trialFile("walk.PVB"));
  ASSERT_NE(fromFile, nullptr);
  choose("FileClose");
  EXPECT_FALSE(isOpen(fromFile));
  // A processed trial once saved.
  cWin* saved = processed();
  ui_.saveAnswers = {folder_.file("saved.PVB")};
  choose("FileSaveRecord");
  EXPECT_EQ(saved->windowTitle().toStdString(), "saved");
  choose("FileClose");
  EXPECT_FALSE(isOpen(saved));
  // An empty window holds no trial.
  ASSERT_TRUE(pivora_._FileNewConnection_Action());
  QCoreApplication::processEvents();
  choose("FileClose");
  EXPECT_TRUE(openTrialWindows().empty());
  // A window the program closes itself after writing its trial back (the
  // batch review).
  cWin* reviewed = processed();
  reviewed->closeWithoutAsking();
  QCoreApplication::processEvents();
  EXPECT_FALSE(isOpen(reviewed));
  EXPECT_TRUE(questions().empty());
}

TEST_F(TrialWindowClose, SetupEditsNotSavedAsk) {
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  typeInto(w->cHtFld(), "42");
  ui_.buttonAnswers = {kCancel};
  choose("FileClose");
  ASSERT_TRUE(isOpen(w));
  EXPECT_EQ(questions(), std::vector<std::string>{saveChangesQuestion("walk.PVB")});
  // Save from the question stores the page's edits with the trial.
  ui_.buttonAnswers = {kSave};
  ui_.saveAnswers = {folder_.file("walk.PVB")};
  choose("FileClose");
  EXPECT_FALSE(isOpen(w));
  cData back;
  ASSERT_TRUE(back.readBinary(folder_.file("walk.PVB")));
  EXPECT_EQ(back.sensorHt, 42);
}

TEST_F(TrialWindowClose, QuitAsksForEveryTrialAndCancelKeepsTheProgram) {
  cWin* first = processed();
  cWin* second = processed();
  ASSERT_NE(first, second);
  // Ctrl+Q to the widget that has the focus; Don't Save for the front window,
  // Cancel for the next: nothing closes and the program runs on.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  ui_.buttonAnswers = {kDontSave, kCancel};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(questions().size(), 2u);
  EXPECT_FALSE(pivora_.quitRequested());
  EXPECT_TRUE(isOpen(first));
  EXPECT_TRUE(isOpen(second));
  // The window asked about came to the front for its question.
  ASSERT_NE(first->subWindow()->mdiArea(), nullptr);
  EXPECT_EQ(first->subWindow()->mdiArea()->activeSubWindow(), first->subWindow());

  // The earlier answer is not kept: File > Exit asks about both again.
  ui_.buttonAnswers = {kDontSave, kDontSave};
  choose("FileQuit");
  EXPECT_EQ(questions().size(), 4u);
  EXPECT_TRUE(pivora_.quitRequested());
}

TEST_F(TrialWindowClose, TheFramesCloseAsksAndCancelKeepsTheFrame) {
  cWin* w = processed();
  ui_.buttonAnswers = {kCancel};
  EXPECT_FALSE(pivora_.frame()->close());
  EXPECT_TRUE(pivora_.frame()->isVisible());
  EXPECT_TRUE(isOpen(w));
  EXPECT_EQ(questions().size(), 1u);
}

TEST_F(TrialWindowClose, UnattendedTheAnswerIsDontSaveOnStandardError) {
  testsupport::ScopedEnv quiet("PIVORA_NONINTERACTIVE", "1");
  QtUiServices services;
  ScopedUiServices scope(services);
  cWin* w = processed();
  const std::string title = w->windowTitle().toStdString();
  testing::internal::CaptureStderr();
  choose("FileClose");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(isOpen(w));
  EXPECT_NE(err.find("question: " + saveChangesQuestion(title) + "\n"), std::string::npos) << err;
  EXPECT_NE(err.find("answer: Don't Save\n"), std::string::npos) << err;
  EXPECT_EQ(pvbFiles(), 0);
}

}  // namespace
}  // namespace pivora
