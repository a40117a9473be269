/*
 * Paints the coronal moment graph through graphs::LRGraph and copies the full range and extremes
 * after every drawing. As with the sagittal graph, on-screen paints with a trial also report the
 * extremes to the window.
 */
#include "ui/trial/graphs/clrgraph.h"

#include <QPainter>

#include "ui/common/qpaintergraphics.h"

namespace pivora {

cLRGraph::cLRGraph(QWidget* parent) : TrialGraphCanvas(parent) {}

void cLRGraph::keepResults() {
  fullrange = graph_.fullrange;
  plotLRMax = graph_.plotLRMax;
  plotLRMin = graph_.plotLRMin;
}

void cLRGraph::stanceMe(Graphics& g) {
  graph_.stanceMe(g, input());
  keepResults();
}

void cLRGraph::SwingMe(Graphics& g, std::int64_t phase) {
  graph_.SwingMe(g, input(), phase);
  keepResults();
}

void cLRGraph::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPainterGraphics g(painter, width(), height());
  graph_.paint(g, input(), displayphase);
  keepResults();
  if (myWin != nullptr && myWin->graphTrial() != nullptr)
    myWin->momentGraphPainted(MomentGraphKind::coronal, plotLRMax, plotLRMin);
}

}  // namespace pivora
