#include "ui/app/windowmenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "app/controlpanel.h"
#include "app/globals.h"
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

void placeContent(QMdiSubWindow* window, const WindowRect& r) {
  // The frame and title bar go around the content rectangle.
  window->resize(r.width, r.height);
  const QRect inner = window->contentsRect();
  window->setGeometry(r.left - inner.x(), r.top - inner.y(), r.width + window->width() - inner.width(),
                      r.height + window->height() - inner.height());
}

// Keeps a document sub-window in the area beside the control panel as the
// area changes: a maximised one fills it (the area alone would put it under
// the panel), one still where it was placed is placed again.
class AreaFollower final : public QObject {
 public:
  explicit AreaFollower(QMdiSubWindow* window) : QObject(window), window_(window) {
    if (QMdiArea* area = window->mdiArea()) area->viewport()->installEventFilter(this);
    connect(window, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) later();
    });
  }
  void setPlacement(std::function<WindowRect(const ScreenArea&)> placement) {
    placement_ = std::move(placement);
    place();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) later();
    return QObject::eventFilter(watched, event);
  }

 private:
  // After the area has laid out its own windows for the change.
  void later() {
    QTimer::singleShot(0, this, [this] { guarded([this] { follow(); }); });
  }
  void follow() {
    QMdiArea* area = window_->mdiArea();
    if (!area) return;
    if (window_->isMaximized()) {
      if (hasDocumentFrame(window_)) window_->setGeometry(areaBesidePanel(area));
    } else if (placement_ && !window_->isMinimized() && window_->geometry() == placed_) {
      place();
    }
  }
  void place() {
    QMdiArea* area = window_->mdiArea();
    if (!area || !placement_) return;
    const QWidget* viewport = area->viewport();
    placeContent(window_, placement_({0, 0, viewport->width(), viewport->height()}));
    placed_ = window_->geometry();
  }

  QMdiSubWindow* window_;
  std::function<WindowRect(const ScreenArea&)> placement_;
  QRect placed_;
};

AreaFollower* followerOf(QMdiSubWindow* window) {
  for (QObject* child : window->children())
    if (auto* follower = dynamic_cast<AreaFollower*>(child)) return follower;
  return new AreaFollower(window);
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
  if (document && window->mdiArea()) followerOf(window);
}

QRect areaBesidePanel(const QMdiArea* area) {
  const QRect whole = area->viewport()->rect();
  const auto* panel = dynamic_cast<const QWidget*>(Globals::ControlWin);
  if (!panel || !panel->isVisible()) return whole;
  // The panel floats over the frame; its right edge (with its own frame) in
  // the viewport, and the gap placed windows keep from it.
  constexpr int kGap = 10;
  const int right = area->viewport()->mapFromGlobal(panel->frameGeometry().topRight()).x() + 1;
  const int left = std::clamp(right + kGap, 0, std::max(0, whole.width() - 1));
  return QRect(left, 0, whole.width() - left, whole.height());
}

void keepPlacedInArea(QMdiSubWindow* window, std::function<WindowRect(const ScreenArea&)> placement) {
  if (!window) return;
  if (!window->mdiArea()) return;
  followerOf(window)->setPlacement(std::move(placement));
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
  if (QMdiSubWindow* w = windowAt(index)) placeContent(w, rect);
}

LeastSize MdiWindowStack::leastSize(int index) {
  QMdiSubWindow* w = windowAt(index);
  if (!w || !w->widget()) return {};
  const QSize least = w->widget()->minimumSize();
  return {least.width(), least.height()};
}

void MdiWindowStack::showAreaOrigin() {
  if (!area_) return;
  area_->horizontalScrollBar()->setValue(area_->horizontalScrollBar()->minimum());
  area_->verticalScrollBar()->setValue(area_->verticalScrollBar()->minimum());
}

ScreenArea MdiWindowStack::availableArea() {
  if (!area_) return {};
  // The area shows or hides its scroll bars for the windows' places in a
  // queued call: the viewport as it is once they came or went.
  QCoreApplication::sendPostedEvents(area_, QEvent::MetaCall);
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
