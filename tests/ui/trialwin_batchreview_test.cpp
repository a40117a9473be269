// A trial window of the batch review: moving on writes its trial back and
// closes the window without a question, and a write that fails on a damaged
// trial is told once.
#include "ui/trialwin_frame_fixture.h"

#include <QPointer>
#include <filesystem>

#include "device/master.h"
#include "ui/app/menudispatch.h"
#include "ui/control/controlwin.h"
#include "ui/report/batchwin.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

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

  cMaster master_;
  cData liveData_;
  std::unique_ptr<cControlWin> panel_;
  fs::path in_ = fs::path(folder_.path()) / "in";
};

TEST_F(ReviewedTrialWindow, MovingOnWritesBackWithoutAQuestionAndTellsAFailureOnce) {
  for (const char* name : {"Visit1.PVB", "Visit2.PVB"}) {
    auto d = std::make_unique<cData>();
    trialwintest::walkingTrial(*d);
    ASSERT_TRUE(d->SaveBinary5(in_ / name));
  }
  ui_.folderAnswers.push_back(in_.string());
  pivora_.menuDispatcher()->dispatch("FileStrBatchAnalysis");
  QPointer<Batch> batch;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<Batch*>(w); b && b->isVisible()) batch = b;
  ASSERT_TRUE(batch);
  press(batch->reviewbtn());
  QPointer<cWin> reviewed = batch->reviewWindow();
  ASSERT_TRUE(reviewed);
  // Setup edits not saved, and a trial the writer refuses.
  pivora_.frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  reviewed->Show();
  clickTab(reviewed, 0);
  typeInto(reviewed->cHtFld(), "42");
  reviewed->trialData().SWINGindex[2] = 100000;
  alerts_.shown.clear();
  press(batch->nextbtn());
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_TRUE(!reviewed || !isOpen(reviewed));
  EXPECT_EQ(alerts_.messages(), std::vector<std::string>{"Object out of bounds in save data."});
}

}  // namespace
}  // namespace pivora
