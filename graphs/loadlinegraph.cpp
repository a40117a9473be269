/*
 * Draws a trial's standing load point on the same target as the live load-point gauge. The target
 * is a white square with the amputated side's foot, eight spokes and two circles, and a red dot
 * goes over it. The dot's offset from the centre is the standing LR and AP values less the
 * settings' biases, scaled so that MAXAPmax reaches the square's edge.
 */
#include "graphs/loadlinegraph.h"

#include <cmath>

#include "app/helpers.h"
#include "trial/cdata.h"

namespace pivora::graphs {

void drawLoadLine(Graphics& g, const TrialGraphInput& in) {
  if (in.trial == nullptr) {
    clearWhite(g);
    return;
  }
  const cData& t = *in.trial;
  const TrialGraphSettings& settings = in.settings;
  const std::int64_t W = g.width(), H = g.height();
  std::int64_t s = 0, x0 = 0, y0 = 0;
  // The square's side is the shorter dimension, centred across when the canvas is wider; a taller
  // canvas keeps it at the top left.
  if (H <= W) {
    s = H;
    x0 = pixel(double(W - H) * 0.5).value_or(0);
  } else {
    s = W;
  }
  g.setPenWidth(1);
  g.setPenHeight(1);
  g.setForeColor(kWhite);
  g.fillRoundRect(double(x0), double(y0), double(s), double(s), 10, 10);

  const double r = double(s) * 0.5;
  const double cx = r + double(x0), cy = r + double(y0);
  // The foot's size always follows the left foot's proportions.
  const double k = double(s) / kTopFootHeight;
  const std::int64_t footH = pixel(kTopFootHeight * k * 0.8).value_or(0);
  const std::int64_t footW = pixel(kTopFootWidth * k * 0.8).value_or(0);
  const std::int64_t footX = pixel(double(W) * 0.5 - double(footW) * 0.5).value_or(0);
  const char* foot = t.ampside == Globals::left ? "TopLtFoot" : (t.ampside == Globals::right ? "TopRtFoot" : nullptr);
  if (foot != nullptr && footW > 0 && footH > 0)
    g.drawPicture(PictureRef{foot, kTopFootWidth, kTopFootHeight}, double(footX), 0, double(footW), double(footH));

  g.setForeColor(settings.darkBevel);
  g.drawRoundRect(double(x0), double(y0), double(s), double(s), 10, 10);

  g.setPenWidth(2);
  g.setPenHeight(2);
  g.setForeColor(kBlue);
  for (int i = 1; i <= 8; ++i) {
    const double a = i * 0.7853981633974483;
    safeLine(g, cx, cy, cx + r * std::sin(a), cy + r * std::cos(a), true);
  }
  const std::int64_t outer = pixel(2 * r - 10).value_or(0);
  g.drawOval(double(x0 + 5), double(y0 + 5), double(outer), double(outer));
  const std::int64_t inner = pixel(r - 10).value_or(0);
  g.drawOval(double(pixel(r * 0.5 + 5 + double(x0)).value_or(0)), double(pixel(r * 0.5 + 5 + double(y0)).value_or(0)),
             double(inner), double(inner));

  // The point needs a scale: without a usable maximum the target stays empty.
  if (!std::isfinite(t.MAXAPmax) || !(t.MAXAPmax > 0)) return;
  // A positive LR moves the dot left and a positive AP moves it up; r 100 with MAXAPmax 50 makes
  // one unit 2 pixels, and the −10 centres the 20-pixel dot.
  const double dx = (r / t.MAXAPmax) * -(t.LRstanding - settings.pLatBias);
  const double dy = (r / t.MAXAPmax) * (t.APstanding - settings.pAntBias);
  const auto px = pixel(r + double(x0) - 10 + dx);
  const auto py = pixel(r + double(y0) - 10 - dy);
  if (!px || !py) return;
  g.setPenWidth(8);
  g.setPenHeight(8);
  g.setForeColor(kRed);
  g.drawOval(double(*px), double(*py), 20, 20);
}

}  // namespace pivora::graphs
