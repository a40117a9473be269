/*
 * Keeps each placed child at its design rectangle, shifted or stretched by how far the container's
 * current size differs from its design size. place records or updates an entry and applies its
 * geometry at once; the container's resize events then reapply rectFor to every entry. An entry
 * goes away when its widget is destroyed.
 */
#include "ui/common/anchoredlayout.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace pivora {

AnchoredLayout::AnchoredLayout(QWidget* container, QSize designSize)
    : QObject(container), container_(container), design_(designSize) {
  container_->installEventFilter(this);
}

void AnchoredLayout::place(QWidget* widget, QRect rect, int locks) {
  if (!widget) return;
  // Reparented so its geometry is in the container's coordinates.
  if (widget->parentWidget() != container_) widget->setParent(container_);
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.widget == widget; });
  if (it != items_.end()) {
    it->rect = rect;
    it->locks = locks;
  } else {
    items_.push_back({widget, rect, locks});
    // A control deleted before its window no longer takes part.
    connect(widget, &QObject::destroyed, this, [this](QObject* gone) {
      std::erase_if(items_, [gone](const Item& i) { return i.widget == gone; });
    });
  }
  // Applied at once, because the container may already differ from its design size.
  widget->setGeometry(rectFor(widget, container_->size()));
}

void AnchoredLayout::setRect(QWidget* widget, QRect rect) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.widget == widget; });
  // A known control keeps its locks; only its rectangle changes.
  place(widget, rect, it != items_.end() ? it->locks : (LockLeft | LockTop));
}

QRect AnchoredLayout::rectFor(const QWidget* widget, QSize containerSize) const {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.widget == widget; });
  // A control never placed keeps its current geometry.
  if (it == items_.end()) return widget ? widget->geometry() : QRect();
  // A container not yet sized (before it is first shown) counts as its design size.
  if (containerSize.width() <= 0 || containerSize.height() <= 0) containerSize = design_;
  // Example: a design of 400 x 300 in a 500 x 300 container gives dx 100, so (10, 10, 80, 20)
  // locked left and right becomes 180 wide, and locked right only it moves to left 110.
  const int dx = containerSize.width() - design_.width();
  const int dy = containerSize.height() - design_.height();
  QRect r = it->rect;
  const bool left = it->locks & LockLeft, right = it->locks & LockRight;
  const bool top = it->locks & LockTop, bottom = it->locks & LockBottom;
  // The size never drops below zero when the container shrinks below its design size.
  if (left && right)
    r.setWidth(std::max(0, r.width() + dx));
  else if (right)
    r.moveLeft(r.left() + dx);
  if (top && bottom)
    r.setHeight(std::max(0, r.height() + dy));
  else if (bottom)
    r.moveTop(r.top() + dy);
  return r;
}

void AnchoredLayout::relayout() {
  for (const Item& item : items_) item.widget->setGeometry(rectFor(item.widget, container_->size()));
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_ && event->type() == QEvent::Resize) relayout();
  return QObject::eventFilter(watched, event);
}

}  // namespace pivora
