#include "ui/common/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace pivora {

bool pressFocusedButton(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Ctrl+Return and the like stay shortcuts; the keypad's Enter carries its flag.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  auto* button = qobject_cast<QAbstractButton*>(receiver);
  if (button == nullptr || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) return false;
  // Only the key the user pressed on it: the focused, usable button.
  if (button != QApplication::focusWidget() || !button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}

namespace {

// Takes the focus from Tab as Qt's own Tab does: enabled, shown with root,
// and with a policy that takes Tab.  A widget that hands its focus on to a
// proxy is represented by the proxy, which sits in the chain too.
bool takesTab(const QWidget* root, const QWidget* w) {
  return w->focusProxy() == nullptr && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
         w->isVisibleTo(root);
}

// root's controls in Tab order: a window's focus chain holds each widget's
// children right after it.
std::vector<QWidget*> chainBelow(const QWidget* root) {
  std::vector<QWidget*> chain;
  for (QWidget* w = root->nextInFocusChain(); w != nullptr && w != root && root->isAncestorOf(w);
       w = w->nextInFocusChain()) {
    chain.push_back(w);
    if (chain.size() > 100000) break;  // a chain that never returns
  }
  return chain;
}

}  // namespace

bool tabLeaves(const QWidget* root, bool next) {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || !root->isAncestorOf(focus)) return false;
  const std::vector<QWidget*> chain = chainBelow(root);
  bool seenFocus = false;
  for (const QWidget* w : chain) {
    if (w == focus) {
      // Shift+Tab leaves when no control came before the focus.
      if (!next) return true;
      seenFocus = true;
      continue;
    }
    if (!takesTab(root, w)) continue;
    if (next && seenFocus) return false;
    if (!next) return false;
  }
  return seenFocus || !next;
}

namespace {

std::vector<QWidget*> tabStops(const QWidget* root) {
  std::vector<QWidget*> stops;
  for (QWidget* w : chainBelow(root))
    if (takesTab(root, w)) stops.push_back(w);
  return stops;
}

// How long to wait before asking again for a window's activation, and how
// often at most.
constexpr int kActivationRetryMs = 50;
constexpr int kActivationTries = 10;

// Asks again for `window`'s activation until the active window changes.  On
// X11 Qt asks with the time of the last event it received; when the window
// manager focused the window the user clicked in (the control panel, a
// window of its own) later than that, the server ignores the request and the
// keyboard stays behind.  Asked again once newer events have come in, it is
// granted.  Any change of the active window or of the focus ends it: the
// request was granted, or the user went on elsewhere and keeps what he chose.
class ActivationRetry final : public QObject {
 public:
  ActivationRetry(QWidget* window, QWidget* root, QWidget* from)
      : QObject(window), window_(window), root_(root), from_(from) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { end(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { end(); });
    connect(&timer_, &QTimer::timeout, this, [this] { retry(); });
    timer_.start(kActivationRetryMs);
  }

 private:
  void end() {
    timer_.stop();
    disconnect(qApp, nullptr, this, nullptr);
    deleteLater();
  }
  void retry() {
    QWidget* active = QApplication::activeWindow();
    if (++tries_ > kActivationTries || !window_ || !root_ || !root_->isVisible() || active == window_ ||
        active != from_)
      return end();
    window_->activateWindow();
  }

  QPointer<QWidget> window_;
  QPointer<QWidget> root_;
  QPointer<QWidget> from_;
  QTimer timer_;
  int tries_ = 0;
};

// Brings root forward and gives `target` the focus; a window that opens
// (`opening`) insists on it.
void focusInFront(QWidget* root, QWidget* target, Qt::FocusReason reason, bool opening = false) {
  for (QWidget* w = root; w != nullptr; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      break;
    }
  }
  target->setFocus(reason);
  QWidget* window = root->window();
  QWidget* from = QApplication::activeWindow();
  window->raise();
  window->activateWindow();
  if (opening && from != window && QApplication::activeWindow() != window) new ActivationRetry(window, root, from);
}

}  // namespace

bool tabInto(QWidget* root, bool next) {
  const std::vector<QWidget*> stops = tabStops(root);
  if (stops.empty()) return false;
  focusInFront(root, next ? stops.front() : stops.back(), next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool takeFocusOnOpen(QWidget* root, QWidget* start) {
  const std::vector<QWidget*> stops = tabStops(root);
  if (stops.empty()) return false;
  QWidget* target = start && std::find(stops.begin(), stops.end(), start) != stops.end() ? start : nullptr;
  for (QWidget* w : stops) {
    if (target) break;
    if (auto* field = qobject_cast<QLineEdit*>(w); field && !field->isReadOnly()) {
      target = field;
      break;
    }
  }
  for (QWidget* w : stops) {
    if (target) break;
    if (auto* button = qobject_cast<QPushButton*>(w); button && button->isDefault()) target = button;
  }
  focusInFront(root, target ? target : stops.front(), Qt::OtherFocusReason, true);
  return true;
}

}  // namespace pivora
