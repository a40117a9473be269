// The front window as a user sees it in the real frame: a trial window
// minimised with its title bar's box is no longer the one in front; the next
// one on screen is, for Ctrl+W, the Window menu's check mark and the panel.
#include <QMenu>
#include <QStyle>

#include "app/windowlist.h"
#include "support/devicedoubles.h"
#include "support/title_bar.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;

// The panel's file label, as the panel's routine fills it for the trial
// window in front.
class LabelPanel : public testsupport::RecordingControlPanel {
 public:
  void showFrontTrial() override { fileText = trialSectionFor(Globals::frontTrialWindow()).file; }
  std::string fileText;
};

class FrontWindow : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    Globals::ControlWin = &panel_;
  }
  // The Window menu's entries as the menu shows them: caption and check mark.
  std::vector<std::pair<std::string, bool>> windowMenu() {
    Globals::buildwindowmenu();
    std::vector<std::pair<std::string, bool>> entries;
    QMenu* menu = nullptr;
    for (QAction* a : pivora_.menuBar()->actions())
      if (a->menu() && a->text().contains("Window")) menu = a->menu();
    if (!menu) return entries;
    emit menu->aboutToShow();
    bool below = false;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) {
        below = true;
        continue;
      }
      if (below) entries.emplace_back(a->text().toStdString(), a->isChecked());
    }
    return entries;
  }
  LabelPanel panel_;
};

TEST_F(FrontWindow, AMinimisedTrialWindowGivesWayToTheNextOne) {
  cWin* back = opened(trialFile("back.PVB"));
  cWin* front = opened(trialFile("front.PVB"));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, front);
  ASSERT_EQ(Globals::frontTrialWindow(), front);
  const std::string backTitle = back->windowTitle().toStdString();
  const std::string frontTitle = front->windowTitle().toStdString();

  testsupport::clickTitleBar(front->subWindow(), QStyle::SC_TitleBarMinButton);
  ASSERT_TRUE(front->subWindow()->isMinimized());
  QCoreApplication::processEvents();

  EXPECT_EQ(Globals::frontTrialWindow(), back);
  EXPECT_EQ(pivora_.mdiArea()->activeSubWindow(), back->subWindow());
  EXPECT_EQ(panel_.fileText, "File: " + backTitle);
  // Both stay listed, the minimised one to be brought back; the mark is on the one on screen.
  const auto entries = windowMenu();
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(backTitle, true)), entries.end())
      << testing::PrintToString(entries);
  EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(frontTitle, false)), entries.end())
      << testing::PrintToString(entries);

  // Ctrl+W closes the window on screen, not the minimised one.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_FALSE(isOpen(back));
  EXPECT_TRUE(isOpen(front));
}

TEST_F(FrontWindow, WithEveryWindowMinimisedNoneIsInFront) {
  cWin* only = opened(trialFile("only.PVB"));
  ASSERT_NE(only, nullptr);
  testsupport::clickTitleBar(only->subWindow(), QStyle::SC_TitleBarMinButton);
  ASSERT_TRUE(only->subWindow()->isMinimized());
  QCoreApplication::processEvents();
  EXPECT_EQ(Globals::frontTrialWindow(), nullptr);
  EXPECT_EQ(Globals::frontMenuTarget(), nullptr);
  const auto entries = windowMenu();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries.front().second);
}

}  // namespace
}  // namespace pivora
