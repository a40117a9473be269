#pragma once
// The menu layer: routes a chosen command by its item name and keeps the
// items' enabled states current.
//
// Dispatch: a triggered command QAction is routed by its objectName to the
// front document window's handler table (when that window serves commands),
// then to the application's, letter case ignored, inside the catch boundary.
// Separators, menu titles and Window-menu entries are not routed.
//
// Enabling: a pass (app/menuenabling.h gives its fixed order: auto-enable,
// control panel, front window, application last) runs
//   - before any of the four menus opens,
//   - before a shortcut is matched (a key with a modifier),
//   - before a chosen command is dispatched; a command found disabled then is
//     dropped, so a shortcut never reaches a disabled command,
//   - after a command has run, when the front window changes and whenever the
//     core reports a changed input (Globals::menuInputsChanged), coalesced into
//     one pass on the next turn of the event loop.
#include <QObject>
#include <QPointer>
#include <string>

#include "app/menuhandlers.h"

class QAction;
class QMdiArea;

namespace pivora {

class PivoraMenu;
class WindowStack;

class MenuDispatcher : public QObject {
  Q_OBJECT
 public:
  // `windows` may be null (no frame yet): nothing is ever in front then.
  MenuDispatcher(PivoraMenu* bar, WindowStack* windows, QObject* parent = nullptr);
  ~MenuDispatcher() override;

  MenuHandlerTable& applicationHandlers() { return application_; }

  // Runs one enabling pass now.
  void runPass();
  // Asks for one pass on the next turn of the event loop.
  void schedulePass();
  // Routes an item by name as a menu choice would (after a fresh pass); the
  // result says who served it.
  DispatchedTo dispatch(const std::string& itemName);

  int passCount() const { return passes_; }

  // A pass follows every change of the active sub-window of `area`.
  void followFrontWindow(QMdiArea* area);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MenuTarget* frontTarget() const;
  // A window of its own (not the frame, the panel or a modal dialog) that is
  // active in front of the frame; null when none.
  QWidget* windowInFront() const;
  // Close Window's key pressed in a window in front that the frame's
  // shortcuts do not reach: closes it (true, the key used up).
  bool closesWindowInFront(QObject* watched, QEvent* event);

  QPointer<PivoraMenu> bar_;
  WindowStack* windows_;
  MenuHandlerTable application_;
  bool passScheduled_ = false;
  int passes_ = 0;
};

}  // namespace pivora
