// The frame's trial windows: listing them, making a new one beside the
// control panel, and removing one never shown.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "ui/app/app.h"
#include "ui/app/windowmenu.h"
#include "ui/common/catchboundary.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace {

// Null when there is no panel or it is not a widget; callers then place windows as if the panel's
// width were zero.
QWidget* panelWidget() { return dynamic_cast<QWidget*>(Globals::ControlWin); }

}  // namespace

std::vector<cWin*> openTrialWindows() {
  std::vector<cWin*> out;
  if (App* a = app()) {
    if (QMdiArea* area = a->mdiArea()) {
      QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
      // Walking the stacking order backwards puts the frontmost window first; hidden subwindows,
      // such as one newTrialWindow made that is not yet shown, are left out.
      for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (auto* w = dynamic_cast<cWin*>((*it)->widget()); w && !(*it)->isHidden()) out.push_back(w);
      }
    }
  }
  return out;
}

void showTrialWindowsInCurrentUnits() {
  for (cWin* w : openTrialWindows()) w->Update();
}

cWin* newTrialWindow() {
  auto* window = new cWin;
  // Used only when there is no MDI area; otherwise it is replaced by the viewport's size.
  ScreenArea available{0, 0, 1024, 768};
  QMdiArea* area = app() ? app()->mdiArea() : nullptr;
  if (area) {
    const QWidget* viewport = area->viewport();
    available = {0, 0, viewport->width(), viewport->height()};
  }
  int panelWidth = 0;
  if (QWidget* panel = panelWidget()) panelWidth = panel->width();
  const WindowRect r = cWin::placement(panelWidth, available);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(window->windowTitle());
    markDocumentWindow(sub);
    // Kept hidden until the caller shows it, so openTrialWindows leaves it out in the meantime.
    sub->hide();
    QObject::connect(window, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                     [window](Qt::WindowStates before, Qt::WindowStates now) {
                       // Only a change into the active or maximized state fires, not every state
                       // change; activation runs inside guarded.
                       if ((now & Qt::WindowActive) && !(before & Qt::WindowActive))
                         guarded([window] { window->Event_Activate(); });
                       if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) window->Event_Maximize();
                     });
    // Placed again as the area grows: at launch the window manager maximises
    // the frame only after the window was opened.
    keepPlacedInArea(sub, [](const ScreenArea& area) {
      int width = 0;
      if (QWidget* panel = panelWidget()) width = panel->width();
      WindowRect placed = cWin::placement(width, area);
      // The placement can come out smaller than the window's minimum, so it is raised to that
      // minimum.
      placed.width = std::max(placed.width, cWin::kMinWidth);
      placed.height = std::max(placed.height, cWin::kMinHeight);
      return placed;
    });
  } else {
    // Without an MDI area the window is top-level and deletes itself on close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setGeometry(r.left, r.top, std::max(r.width, cWin::kMinWidth), std::max(r.height, cWin::kMinHeight));
  }
  return window;
}

void discardTrialWindow(cWin* window) {
  if (!window) return;
  // A window in the area belongs to its subwindow, so removing and deleting the subwindow deletes
  // the window with it.
  if (QMdiSubWindow* sub = window->subWindow()) {
    if (QMdiArea* area = sub->mdiArea()) area->removeSubWindow(sub);
    delete sub;
  } else {
    delete window;
  }
}

}  // namespace pivora
