// Where trial windows stand in the real frame beside the floating control
// panel: a maximised one fills the area right of the panel, never under it,
// and one opened before the frame reached its size (at launch the window
// manager maximises the frame afterwards) grows with the area to the size a
// window opened later gets.
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include "device/master.h"
#include "support/screenshots.h"
#include "support/title_bar.h"
#include "ui/control/controlwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;

class DocumentArea : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    Globals::master = &master_;
    Globals::LiveData = &live_;
    // The panel floats over the frame at the left edge, as at start-up.
    panel_ = std::make_unique<cControlWin>(pivora_.frame());
    panel_->setWindowFlags(cControlWin::kWindowFlags);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place = cControlWin::placement(available, QMargins());
    panel_->applyHeight(place.height());
    panel_->setGeometry(place);
    panel_->show();
    Globals::ControlWin = panel_.get();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    Globals::ControlWin = nullptr;
    panel_.reset();
  }
  // The frame resized as the window manager does, and the area's follow-up done.
  void resizeFrame(int width, int height) {
    pivora_.frame()->resize(width, height);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  QRect globalRect(const QWidget* w) const { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

  cMaster master_;
  cData live_;
  std::unique_ptr<cControlWin> panel_;
};

TEST_F(DocumentArea, AMaximisedTrialWindowStandsBesideThePanel) {
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  QMdiSubWindow* sub = w->subWindow();
  const QRect normal = sub->geometry();
  // The maximise button of its title bar, clicked.
  testsupport::clickTitleBar(sub, QStyle::SC_TitleBarMaxButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(sub->isMaximized());

  for (const QSize frame : {QSize(1200, 900), QSize(1000, 700)}) {
    SCOPED_TRACE(frame.width());
    resizeFrame(frame.width(), frame.height());
    const QRect panel = panel_->frameGeometry();
    const QRect viewport = globalRect(pivora_.mdiArea()->viewport());
    // Every tab, the Setup page's left column among what they show, clear of the panel.
    QTabBar* tabs = w->modePanel()->tabBar();
    for (int page = 0; page < tabs->count(); ++page) {
      const QRect tab(tabs->mapToGlobal(tabs->tabRect(page).topLeft()), tabs->tabRect(page).size());
      EXPECT_FALSE(tab.intersects(panel)) << page;
    }
    EXPECT_GT(globalRect(sub).left(), panel.right());
    // and the rest of the area filled.
    EXPECT_EQ(globalRect(sub).right(), viewport.right());
    EXPECT_EQ(globalRect(sub).top(), viewport.top());
    EXPECT_EQ(globalRect(sub).bottom(), viewport.bottom());
  }
  // Restored, it is where it was.
  resizeFrame(1200, 900);
  sub->showNormal();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(sub->geometry(), normal);
}

TEST_F(DocumentArea, AWindowOpenedBeforeTheFrameGrewGetsTheSizeOfOneOpenedLater) {
  // As at launch: the frame not yet maximised when the trial opens.
  resizeFrame(700, 500);
  cWin* early = opened(trialFile("early.PVB"));
  ASSERT_NE(early, nullptr);
  const QSize small = early->subWindow()->size();
  resizeFrame(1200, 900);
  cWin* later = opened(trialFile("later.PVB"));
  ASSERT_NE(later, nullptr);
  ASSERT_NE(early, later);
  EXPECT_EQ(early->subWindow()->geometry(), later->subWindow()->geometry());
  EXPECT_GT(early->subWindow()->width(), small.width());
  EXPECT_GT(early->subWindow()->height(), small.height());
}

// Tile Windows on the screens clinics have: three or four trial windows, each
// shown whole (never smaller than its least size, none over another), and
// every one brought into view by the area's scroll bars where they do not all
// fit.
TEST_F(DocumentArea, TiledTrialWindowsShowWholeOnLaptopAndDesktopScreens) {
  std::vector<std::string> files;
  for (int i = 1; i <= 4; ++i) files.push_back(trialFile("walk" + std::to_string(i) + ".PVB"));
  QMdiArea* area = pivora_.mdiArea();
  for (const QSize frame : {QSize(1366, 768), QSize(1024, 768), QSize(1920, 1080)}) {
    for (std::size_t count : {3u, 4u}) {
      SCOPED_TRACE(std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + ", " +
                   std::to_string(count) + " windows");
      resizeFrame(frame.width(), frame.height());
      std::vector<cWin*> windows;
      for (std::size_t i = 0; i < count; ++i) windows.push_back(opened(files[i]));
      ASSERT_EQ(openTrialWindows().size(), count) << "one window per file";
      choose("WindowTileWindows");
      QCoreApplication::processEvents();
      std::vector<QRect> placed;
      for (cWin* w : windows) {
        QMdiSubWindow* sub = w->subWindow();
        // Never below its least size, and its content not cut by its frame.
        EXPECT_GE(w->width(), w->minimumWidth());
        EXPECT_GE(w->height(), w->minimumHeight());
        EXPECT_TRUE(sub->contentsRect().contains(QRect(w->mapTo(sub, QPoint(0, 0)), w->size())));
        for (const QRect& other : placed) EXPECT_FALSE(sub->geometry().intersects(other)) << "tiles overlap";
        placed.push_back(sub->geometry());
      }
      EXPECT_TRUE(testsupport::saveScreenshot(
          pivora_.frame(), QString("tiled-%1x%2-%3.png").arg(frame.width()).arg(frame.height()).arg(count)));
      // Each one scrolled into view shows whole in the viewport.
      const QRect viewport = area->viewport()->rect();
      for (cWin* w : windows) {
        QMdiSubWindow* sub = w->subWindow();
        QScrollBar* across = area->horizontalScrollBar();
        QScrollBar* down = area->verticalScrollBar();
        across->setValue(across->value() + sub->geometry().left() - std::max(0, viewport.width() - sub->width()));
        down->setValue(down->value() + sub->geometry().top() - std::max(0, viewport.height() - sub->height()));
        QCoreApplication::processEvents();
        EXPECT_TRUE(viewport.contains(sub->geometry())) << "cannot be scrolled into view";
      }
      // Tiling again after scrolling puts them where they were.
      choose("WindowTileWindows");
      QCoreApplication::processEvents();
      for (std::size_t i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows[i]->subWindow()->geometry().topLeft(), placed[i].topLeft());
      for (std::size_t i = 0; i < windows.size(); ++i) {
        ui_.buttonAnswers = {1};
        choose("FileClose");
      }
      ASSERT_TRUE(openTrialWindows().empty());
    }
  }
}

}  // namespace
}  // namespace pivora
