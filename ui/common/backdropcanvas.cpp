/*
 * Paints through the window's handler when one is set, and otherwise draws the named picture at
 * its own size from the origin.
 */
#include "ui/common/backdropcanvas.h"

#include <QImage>
#include <QPainter>

#include "ui/common/catchboundary.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"

namespace pivora {

BackdropCanvas::BackdropCanvas(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void BackdropCanvas::setBackdrop(const std::string& name) {
  backdrop_ = name;
  update();
}

void BackdropCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  if (paintHandler) {
    // A failure in the handler is reported and ends this paint.
    guarded([&] { paintHandler(g); });
    return;
  }
  if (backdrop_.empty()) return;
  const QImage* image = pictureByName(backdrop_);
  // An unknown name or an empty picture paints nothing.
  if (image == nullptr || image->isNull()) return;
  g.drawPicture(PictureRef{backdrop_, image->width(), image->height()}, 0, 0, image->width(), image->height());
}

}  // namespace pivora
