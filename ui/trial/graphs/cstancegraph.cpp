/*
 * Draws the stance and swing shares through graphs::drawStanceShare, with the same call for screen
 * paints and other contexts.
 */
#include "ui/trial/graphs/cstancegraph.h"

#include <QPainter>

#include "graphs/stancegraph.h"
#include "ui/common/qpaintergraphics.h"

namespace pivora {

cStanceGraph::cStanceGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cStanceGraph::stanceme(Graphics& g) { graphs::drawStanceShare(g, input()); }

void cStanceGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  stanceme(g);
}

}  // namespace pivora
