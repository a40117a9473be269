#include "ui/app/windowmenu.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "app/menuenabling.h"
#include "ui/common/catchboundary.h"

#include "app/windows.h"

namespace pivora {

namespace {
constexpr const char* kDocumentFrame = "pivoraDocumentFrame";
constexpr const char* kFollowsMinimise = "pivoraFollowsMinimise";

// The area keeps a minimised sub-window active; the document window in front
// is the next one on screen, as document frames have it.
void bringNextForward(QMdiSubWindow* minimised) {
  QMdiArea* area = minimised->mdiArea();
  if (!area || !minimised->isMinimized() || !hasDocumentFrame(minimised)) return;
  QMdiSubWindow* active = area->activeSubWindow();
  if (active && active != minimised && !active->isMinimized()) return;
  QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::StackingOrder);
  QMdiSubWindow* next = nullptr;
  for (auto it = list.crbegin(); it != list.crend() && !next; ++it)
    if (*it != minimised && hasDocumentFrame(*it) && !(*it)->isHidden() && !(*it)->isMinimized()) next = *it;
  if (next) {
    area->setActiveSubWindow(next);
    next->raise();
  }
  // Menus, Analyze and the panel follow the front window even when none is left.
  Globals::menuInputsChanged();
}

template <class T>
T* as(QMdiSubWindow* window) {
  if (!window) return nullptr;
  if (auto* inner = dynamic_cast<T*>(window->widget())) return inner;
  return dynamic_cast<T*>(window);
}
}  // namespace

void releaseOwnShortcuts(QMdiSubWindow* window) {
  if (!window) return;
  QList<QAction*> own = window->actions();
  if (QMenu* system = window->systemMenu()) own += system->actions();
  for (QAction* action : own) action->setShortcuts({});
}

void markDocumentWindow(QMdiSubWindow* window, bool document) {
  if (!window) return;
  window->setProperty(kDocumentFrame, document);
  releaseOwnShortcuts(window);
  if (!window->property(kFollowsMinimise).toBool()) {
    window->setProperty(kFollowsMinimise, true);
    QObject::connect(window, &QMdiSubWindow::windowStateChanged, window,
                     [window](Qt::WindowStates before, Qt::WindowStates now) {
                       if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized))
                         // After the area has finished minimising it.
                         QTimer::singleShot(0, window, [window] { guarded([window] { bringNextForward(window); }); });
                     });
  }
}

bool hasDocumentFrame(const QMdiSubWindow* window) {
  return window && window->property(kDocumentFrame).toBool();
}

QList<QMdiSubWindow*> MdiWindowStack::frontToBack() const {
  if (!area_) return {};
  QList<QMdiSubWindow*> list = area_->subWindowList(QMdiArea::StackingOrder);
  std::reverse(list.begin(), list.end());
  return list;
}

bool MdiWindowStack::isDocument(const QMdiSubWindow* window) const {
  return hasDocumentFrame(window) && !window->isHidden();
}

int MdiWindowStack::windowCount() { return static_cast<int>(frontToBack().size()); }

QMdiSubWindow* MdiWindowStack::windowAt(int index) {
  const auto list = frontToBack();
  if (index < 0 || index >= list.size()) return nullptr;
  return list[index];
}

bool MdiWindowStack::isDocumentWindow(int index) { return isDocument(windowAt(index)); }

bool MdiWindowStack::isMinimized(int index) {
  const QMdiSubWindow* w = windowAt(index);
  return w && w->isMinimized();
}

std::string MdiWindowStack::title(int index) {
  QMdiSubWindow* w = windowAt(index);
  return w ? w->windowTitle().toStdString() : std::string();
}

void MdiWindowStack::restore(int index) {
  QMdiSubWindow* w = windowAt(index);
  if (w && (w->isMinimized() || w->isMaximized())) w->showNormal();
}

void MdiWindowStack::place(int index, const WindowRect& rect) {
  QMdiSubWindow* w = windowAt(index);
  if (!w) return;
  int left = 0, top = 0, extraWidth = 0, extraHeight = 0;
  if (QWidget* content = w->widget()) {
    left = content->x();
    top = content->y();
    extraWidth = w->width() - content->width();
    extraHeight = w->height() - content->height();
  }
  w->setGeometry(rect.left - left, rect.top - top, rect.width + extraWidth, rect.height + extraHeight);
}

ScreenArea MdiWindowStack::availableArea() {
  if (!area_) return {};
  const QWidget* viewport = area_->viewport();
  return {0, 0, viewport->width(), viewport->height()};
}

MenuTarget* MdiWindowStack::menuTargetAt(int index) { return as<MenuTarget>(windowAt(index)); }

TrialWindow* MdiWindowStack::trialWindowAt(int index) { return as<TrialWindow>(windowAt(index)); }

bool MdiWindowStack::bringForward(QMdiSubWindow* window) {
  if (!area_ || !window || !area_->subWindowList().contains(window) || !isDocument(window)) return false;
  if (window->isMinimized()) window->showNormal();
  area_->setActiveSubWindow(window);
  window->raise();
  return true;
}

}  // namespace pivora
