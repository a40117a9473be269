#pragma once
// The open windows as the menu layer sees them, front to back (index 0 the
// frontmost).  A document window is one with the document frame that is
// visible: the live window, trial windows, the setup window and the support
// window.  The control panel, dialogs and the splash never count as one.  The
// frame implements this over its MDI area (ui/app/windowmenu.h); tests use a
// fake.
#include <string>
#include <vector>

#include "app/menubar.h"

namespace pivora {

class MenuTarget;
class TrialWindow;

struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Geometry of a window's content area (frame and title bar lie outside).
struct WindowRect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// The least content size a window can take without cutting off its content.
struct LeastSize {
  int width = 0;
  int height = 0;
};

class WindowStack {
 public:
  virtual ~WindowStack() = default;
  // Every open window of every kind.
  virtual int windowCount() = 0;
  // Document frame and visible, tested in that order.
  virtual bool isDocumentWindow(int index) = 0;
  // A minimised window is listed but is never the front window.
  virtual bool isMinimized(int /*index*/) { return false; }
  virtual std::string title(int index) = 0;
  // A minimised or maximised window returns to its normal state.
  virtual void restore(int index) = 0;
  virtual void place(int index, const WindowRect& rect) = 0;
  // The least content size of a window (none: any size does).
  virtual LeastSize leastSize(int /*index*/) { return {}; }
  // Before an arrangement: an area that scrolls shows its top left corner, so
  // that places are measured from there.
  virtual void showAreaOrigin() {}
  // The area windows are arranged in, read afresh on every call.
  virtual ScreenArea availableArea() = 0;
  // The window at an index as a command-serving window or as a trial window;
  // null when it is neither.
  virtual MenuTarget* menuTargetAt(int /*index*/) { return nullptr; }
  virtual TrialWindow* trialWindowAt(int /*index*/) { return nullptr; }
};

namespace Globals {
// The frame's window list (not owned); null before the frame exists.
inline WindowStack* windowStack = nullptr;

// Index of the front document window (the frontmost one not minimised), -1
// when there is none.
int frontDocumentIndex(WindowStack& stack);

// The front document window when it serves menu commands (a trial window or
// the live window); null otherwise or without a window list.
MenuTarget* frontMenuTarget();
// The front document window when it is a trial window, else null: what the
// control panel's buttons and the report pictures act on.
TrialWindow* frontTrialWindow();
// The frontmost trial window, passing over document windows of other kinds
// (a trial window behind the live window is found); null when none.
TrialWindow* getdocumentWindow();

// Rebuilds the Window menu from the installed window list into the installed
// menu bar, and enables Tile Windows only with two or more windows listed.
void buildwindowmenu();
}  // namespace Globals

// What the control panel's trial section shows for the trial window in
// front: its title after "File: ", its notes (typed into that trial), Save,
// Print and Analyze as the trial offers them.  With no trial window in front
// it is cleared and disabled, the notes field included.
struct TrialSection {
  std::string file;
  std::string notes;
  bool notesEnabled = false;
  bool save = false;
  bool print = false;
  bool analyze = false;
};
TrialSection trialSectionFor(const TrialWindow* front);

struct WindowMenuModel {
  std::vector<WindowMenuEntry> entries;  // below the separator, in menu order
  bool tileEnabled = false;
};

// The Window menu's entries: one per document window, back to front (the
// frontmost last); the front window carries the check mark, so none does
// while every window is minimised.  "No Windows Open", disabled, when there
// is none.  An empty title is listed as "Untitled".
WindowMenuModel buildWindowMenuModel(WindowStack& stack);

}  // namespace pivora
