#pragma once
// The frame's windows as the menu layer sees them: the sub-windows of the MDI
// area, front to back.  A sub-window is a document window when it was marked
// as one (the live window, trial windows, the setup and support windows) and
// is not hidden; the control panel and every other sub-window are not.  The
// area's viewport is the available area that Tile Windows arranges in.
#include <QMdiArea>
#include <QPointer>
#include <QRect>
#include <functional>

#include "app/windowlist.h"
#include "ui/app/menubar.h"

class QMdiSubWindow;

namespace pivora {

// Marks a sub-window as having the document frame (listed in the Window menu,
// tiled, a candidate for the front window).  Every sub-window the program
// puts in the frame passes through here, so it also releases the window's
// own shortcuts (releaseOwnShortcuts).
void markDocumentWindow(QMdiSubWindow* window, bool document = true);
// A sub-window brings a system menu whose entries carry shortcuts of their
// own (Close on Ctrl+W).  While the sub-window has the focus they compete
// with the menu bar's: Qt finds the key ambiguous and neither acts.  The menu
// bar alone answers keys; the system menu keeps its entries for the mouse.
void releaseOwnShortcuts(QMdiSubWindow* window);
bool hasDocumentFrame(const QMdiSubWindow* window);

// The part of the area's viewport right of the control panel (viewport
// coordinates): where document windows stand, and what a maximised one fills.
QRect areaBesidePanel(const QMdiArea* area);
// Places a sub-window so that its content has the rectangle `placement`
// gives for the area's viewport size, and places it again whenever the area
// changes size (the frame maximised by the window manager after the window
// was opened) until the user or Tile Windows moves or resizes it.
void keepPlacedInArea(QMdiSubWindow* window, std::function<WindowRect(const ScreenArea&)> placement);

class MdiWindowStack final : public WindowStack, public WindowEntryTarget {
 public:
  explicit MdiWindowStack(QMdiArea* area) : area_(area) {}

  // Every sub-window, front to back.
  QList<QMdiSubWindow*> frontToBack() const;

  int windowCount() override;
  bool isDocumentWindow(int index) override;
  bool isMinimized(int index) override;
  std::string title(int index) override;
  void restore(int index) override;
  // The rectangle is the content area; the sub-window's frame and title bar
  // go around it.
  void place(int index, const WindowRect& rect) override;
  // The content widget's minimum size.
  LeastSize leastSize(int index) override;
  void showAreaOrigin() override;
  ScreenArea availableArea() override;
  MenuTarget* menuTargetAt(int index) override;
  TrialWindow* trialWindowAt(int index) override;

  QMdiSubWindow* windowAt(int index) override;
  bool bringForward(QMdiSubWindow* window) override;

 private:
  bool isDocument(const QMdiSubWindow* window) const;
  QPointer<QMdiArea> area_;
};

}  // namespace pivora
