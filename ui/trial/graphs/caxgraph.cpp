/*
 * Hands the standing load drawing to graphs::AXGraph, with displaymode choosing weight or per
 * cent, for screen paints and other contexts alike.
 */
#include "ui/trial/graphs/caxgraph.h"

#include <QPainter>

#include "ui/common/qpaintergraphics.h"

namespace pivora {

cAXGraph::cAXGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cAXGraph::stanceme(Graphics& g) { graph_.stanceme(g, input(), displaymode); }

void cAXGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  graph_.paint(g, input(), displaymode);
}

}  // namespace pivora
