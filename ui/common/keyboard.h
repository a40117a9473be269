#pragma once
// Keys as a desktop user expects them: on the focused button, and Tab between
// the windows a user works in side by side.
class QEvent;
class QObject;
class QWidget;

namespace pivora {

// Return or Enter on the push button or tool button that has the keyboard
// focus presses it, as Space does, whether or not it is its window's default
// button: the focused button is the one the user means.  Check boxes and
// radio buttons leave the key to their window.  True when the key pressed a
// button and is used up.  The application object asks it for every event.
bool pressFocusedButton(QObject* receiver, QEvent* event);

// Whether Tab (next) or Shift+Tab (!next) leaves root's controls: the focus
// is inside root, on the last (first) control of its Tab order.
bool tabLeaves(const QWidget* root, bool next);

// Tab into another window: brings it forward (its frame and its sub-window
// of the frame too) and gives the focus to its first control, or to its last
// for Shift+Tab.  False when no control of it takes the focus now.
bool tabInto(QWidget* root, bool next);

// A window that opens takes the keyboard where the user would start: it is
// brought forward (its sub-window of the frame too) and `start` gets the
// focus when it takes it, else its first text field that can be typed into,
// else its default button, else the first control of its Tab order.  False
// when no control of it takes the focus.
bool takeFocusOnOpen(QWidget* root, QWidget* start = nullptr);

}  // namespace pivora
