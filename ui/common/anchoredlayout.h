#pragma once
// Absolute placement as every window of the program is designed: each control
// sits at a given rectangle of its container, and its lock flags say which
// edges follow the container when it is resized.  Locked left and right
// stretches the control; locked right only moves it with the right edge;
// unlocked on both sides keeps it where it was (top and bottom alike).
#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace pivora {

enum Lock : int { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

class AnchoredLayout : public QObject {
 public:
  // designSize: the container's size that the rectangles refer to.
  AnchoredLayout(QWidget* container, QSize designSize);

  // Places a child of the container at (left, top, width, height) and keeps it
  // there through resizes by its locks.  Returns the widget for chaining.
  template <class W>
  W* add(W* widget, int left, int top, int width, int height, int locks = LockLeft | LockTop) {
    place(widget, QRect(left, top, width, height), locks);
    return widget;
  }
  void place(QWidget* widget, QRect rect, int locks = LockLeft | LockTop);
  // Moves a placed control to a new design rectangle (as a window's code does
  // when it rearranges itself); unknown widgets are placed with default locks.
  void setRect(QWidget* widget, QRect rect);

  // Where a placed control belongs for a container of the given size.
  QRect rectFor(const QWidget* widget, QSize containerSize) const;
  void relayout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Item {
    QWidget* widget;
    QRect rect;
    int locks;
  };
  QWidget* container_;
  QSize design_;
  std::vector<Item> items_;
};

}  // namespace pivora
