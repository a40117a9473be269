/*
 * Paints the pyramid angle graph. Each paint converts the trial's angle from degrees to radians,
 * draws it, then sends the window the angle's text. With no trial it draws the last angle kept and
 * sends no text.
 */
#include "ui/trial/graphs/canglegraph.h"

#include <QPainter>

#include "app/helpers.h"
#include "graphs/anglegraph.h"
#include "trial/cdata.h"
#include "ui/common/qpaintergraphics.h"

namespace pivora {

cAngleGraph::cAngleGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cAngleGraph::paintEvent(QPaintEvent*) {
  const graphs::TrialGraphInput in = input();
  if (in.trial != nullptr) displayangle = Globals::DegToRad(in.trial->gAngleCorrection);
  {
    QPainter painter(this);
    QPainterGraphics g(painter, width(), height());
    graphs::drawPyramidAngle(g, in, displayangle);
  }
  if (in.trial != nullptr) mywin->angleTextChanged(graphs::angleText(in.trial->gAngleCorrection));
}

}  // namespace pivora
