// Analyze (the Control menu's Analyze Gait and the control panel's button)
// follows the trial window in front: its step count and how it came.
#include "ui/trialwin_frame_fixture.h"

#include <QToolButton>

#include "app/livesteps.h"
#include "app/menuenabling.h"
#include "ui/control/controlwin.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;

class AnalyzeFollowsTheFrontTrial : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and global objects
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  // Brings a window forward through its Window-menu entry.
  void fromWindowMenu(const std::string& title) {
    Globals::menuInputsChanged();
    for (QAction* a : pivora_.menuBar()->findChildren<QAction*>()) {
      if (a->text().toStdString() == title) {
        a->trigger();
        QCoreApplication::processEvents();
        return;
      }
    }
    ADD_FAILURE() << "no Window-menu entry " << title;
  }
  // Analyze Gait in the menu and the panel's Analyze, as a user finds them.
  std::pair<bool, bool> analyze() {
    Globals::menuInputsChanged();
    return {action("ControlAnalyzeGait")->isEnabled(), panel_->analyzebtn()->isEnabled()};
  }
  cControlWin* panel_ = nullptr;
};

TEST_F(AnalyzeFollowsTheFrontTrial, BroughtBackFromTheWindowMenu) {
  const std::pair<bool, bool> on{true, true}, off{false, false};
  ASSERT_NE(opened(trialFile("six.PVB", 6)), nullptr);
  EXPECT_EQ(analyze(), on);
  ASSERT_NE(opened(trialFile("three.PVB", 3)), nullptr);
  EXPECT_EQ(analyze(), off);
  // The angle and weight dialogs restart the live steps, which clears the
  // panel's flag, while another window is in front.
  Globals::initLiveSteps();
  fromWindowMenu("six.PVB");
  EXPECT_EQ(analyze(), on);
  fromWindowMenu("three.PVB");
  EXPECT_EQ(analyze(), off);
  // Closing a window leaves the one then in front to decide.
  choose("FileClose");
  EXPECT_EQ(analyze(), on);
}

TEST_F(AnalyzeFollowsTheFrontTrial, WithThePreferenceOffOnlyAProcessedTrialOffersIt) {
  Globals::prefs->pEnableAnalyze = false;
  cWin* fromFile = opened(trialFile("six.PVB", 6));
  ASSERT_NE(fromFile, nullptr);
  EXPECT_FALSE(analyze().first);
  cWin* recorded = processed(6);
  ASSERT_NE(recorded, nullptr);
  EXPECT_TRUE(analyze().first);
  fromWindowMenu("six.PVB");
  EXPECT_FALSE(analyze().first);
}

}  // namespace
}  // namespace pivora
