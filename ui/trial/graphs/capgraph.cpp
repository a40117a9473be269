/*
 * Paints the sagittal moment graph by handing each drawing to graphs::APGraph and copying that
 * drawing's plot extremes into the public fields afterwards. Only on-screen paints report the
 * extremes to the window, and only when the owner has a trial.
 */
#include "ui/trial/graphs/capgraph.h"

#include <QPainter>

#include "ui/common/qpaintergraphics.h"

namespace pivora {

cAPGraph::cAPGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cAPGraph::keepExtremes() {
  plotAPMax = graph_.plotAPMax;
  plotAPMin = graph_.plotAPMin;
}

void cAPGraph::stanceMe(Graphics& g) {
  graph_.stanceMe(g, input());
  keepExtremes();
}

void cAPGraph::swingMe(Graphics& g, std::int64_t phase) {
  graph_.swingMe(g, input(), phase);
  keepExtremes();
}

void cAPGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  graph_.paint(g, input(), displayphase);
  keepExtremes();
  if (myWin != nullptr && myWin->graphTrial() != nullptr)
    myWin->momentGraphPainted(MomentGraphKind::sagittal, plotAPMax, plotAPMin);
}

}  // namespace pivora
