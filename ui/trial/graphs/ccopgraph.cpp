/*
 * Draws the load line through graphs::drawLoadLine, with the same call on screen and off.
 */
#include "ui/trial/graphs/ccopgraph.h"

#include <QPainter>

#include "graphs/loadlinegraph.h"
#include "ui/common/qpaintergraphics.h"

namespace pivora {

cCOPGraph::cCOPGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cCOPGraph::stanceme(Graphics& g) { graphs::drawLoadLine(g, input()); }

void cCOPGraph::paintEvent(QPaintEvent*) {
  // The window moves its headings before the paint, so they match where the graph stands now.
  if (mywin != nullptr) mywin->loadLineGraphPlaced(x(), width());
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  stanceme(g);
}

}  // namespace pivora
