#include "ui/app/menudispatch.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menuenabling.h"
#include "app/windowlist.h"
#include "ui/app/menubar.h"
#include "app/alerts.h"
#include "ui/common/catchboundary.h"

namespace pivora {

MenuDispatcher::MenuDispatcher(PivoraMenu* bar, WindowStack* windows, QObject* parent)
    : QObject(parent), bar_(bar), windows_(windows) {
  if (bar_) {
    for (QAction* action : bar_->commandActions()) {
      const std::string name = action->objectName().toStdString();
      connect(action, &QAction::triggered, this, [this, name] { dispatch(name); });
    }
    for (QMenu* menu : bar_->menus()) connect(menu, &QMenu::aboutToShow, this, &MenuDispatcher::runPass);
  }
  Globals::menuInputsListener = [this] { schedulePass(); };
  if (qApp) qApp->installEventFilter(this);
}

MenuDispatcher::~MenuDispatcher() {
  if (qApp) qApp->removeEventFilter(this);
  Globals::menuInputsListener = nullptr;
}

MenuTarget* MenuDispatcher::frontTarget() const {
  if (!windows_) return nullptr;
  const int front = Globals::frontDocumentIndex(*windows_);
  return front < 0 ? nullptr : windows_->menuTargetAt(front);
}

void MenuDispatcher::followFrontWindow(QMdiArea* area) {
  if (area) connect(area, &QMdiArea::subWindowActivated, this, [this] { schedulePass(); });
}

void MenuDispatcher::runPass() {
  passScheduled_ = false;
  ++passes_;
  guarded([this] { Globals::menuEnablePass(application_, frontTarget()); });
  // Close Window closes a window of its own in front of the frame.
  if (bar_ && windowInFront())
    if (QAction* close = bar_->action("FileClose")) close->setEnabled(true);
}

QWidget* MenuDispatcher::windowInFront() const {
  if (!bar_) return nullptr;
  QWidget* active = QApplication::activeWindow();
  if (!active || !active->isVisible() || active == bar_->window() || active->isModal()) return nullptr;
  // The panel belongs with the frame: its notes act on the trial it shows.
  if (active == dynamic_cast<QWidget*>(Globals::ControlWin)) return nullptr;
  const Qt::WindowType type = active->windowType();
  if (type != Qt::Tool && type != Qt::Window && type != Qt::Dialog) return nullptr;
  return active;
}

void MenuDispatcher::schedulePass() {
  if (passScheduled_) return;
  passScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    if (passScheduled_) runPass();
  });
}

DispatchedTo MenuDispatcher::dispatch(const std::string& itemName) {
  runPass();
  if (bar_) {
    QAction* action = bar_->action(itemName);
    if (action && !action->isEnabled()) return DispatchedTo::nobody;
  }
  // Close Window with a window of its own in front (the batch window) closes
  // that one, never the document window hidden behind it.
  QWidget* front = windowInFront();
  if (front && QString::fromStdString(itemName).compare("FileClose", Qt::CaseInsensitive) == 0) {
    guarded([front] { front->close(); });
    schedulePass();
    return DispatchedTo::application;
  }
  DispatchedTo to = DispatchedTo::nobody;
  guarded([&] {
    MenuTarget* front = frontTarget();
    to = dispatchMenuCommand(itemName, front ? front->menuHandlers() : nullptr, application_);
  });
  schedulePass();
  return to;
}

bool MenuDispatcher::closesWindowInFront(QObject* watched, QEvent* event) {
  if (!bar_ || event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  QAction* close = bar_->action("FileClose");
  if (!widget || !close || close->shortcut().isEmpty()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (QKeySequence(key->keyCombination()) != close->shortcut()) return false;
  // The frame's shortcuts reach a tool window over it (the batch window) by
  // themselves; a window of its own with a close box (Preferences) gets the
  // key instead, and Close Window closes it as its close box does.
  QWidget* front = windowInFront();
  if (!front || widget->window() != front || front->windowType() == Qt::Tool ||
      !front->windowFlags().testFlag(Qt::WindowCloseButtonHint))
    return false;
  dispatch("FileClose");
  return true;
}

bool MenuDispatcher::eventFilter(QObject* watched, QEvent* event) {
  // Shortcut matching follows this event: bring the states up to date first.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
      runPass();
    }
  }
  if (closesWindowInFront(watched, event)) return true;
  return QObject::eventFilter(watched, event);
}

}  // namespace pivora
