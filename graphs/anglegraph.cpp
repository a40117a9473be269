/*
 * Draws the pyramid angle graph on a white ground with a frame and a short blue tick at the top
 * centre, and formats its signed one-decimal degree label.
 */
#include "graphs/anglegraph.h"

#include "app/helpers.h"
#include "graphs/pyramid.h"
#include "trial/cdata.h"

namespace pivora::graphs {

void drawPyramidAngle(Graphics& g, const TrialGraphInput& in, double displayangle) {
  clearWhite(g);
  // With no trial the graph stays blank white.
  if (in.trial == nullptr) return;
  const std::int64_t W = g.width(), H = g.height();
  drawTurnedPyramid(g, in.trial->Porientation, displayangle);
  g.setForeColor(in.settings.darkBevel);
  g.drawRect(0, 0, double(W), double(H));
  g.setForeColor(kBlue);
  g.drawLine(double(W / 2), 0, double(W / 2), 7);
}

std::string angleText(double degrees) { return Globals::formatNumber(degrees, "+0.0") + "\u00B0"; }

}  // namespace pivora::graphs
