#include "graphs/stancegraph.h"

#include <algorithm>
#include <cmath>

#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora::graphs {

namespace {

// One share bar with its band and number; a share that is not a number
// leaves the column empty but the band.
void shareBar(Graphics& g, double share, std::int64_t x, std::int64_t third, double unit, Color color,
              std::int64_t bandTop, std::int64_t bandHeight) {
  const std::int64_t H = g.height();
  const auto height = pixel(share * 100 * unit);
  if (height) {
    g.setForeColor(color);
    g.fillRect(double(x), double(H - *height), double(third), double(*height));
  }
  g.setForeColor(kBandGreen);
  g.fillRect(double(x), double(bandTop), double(third), double(bandHeight));
  if (height) {
    g.setForeColor(kWhite);
    g.drawText(Globals::formatNumber(share * 100, "0"), double(x + 10), double(H - *height + 20), double(third));
  }
}

}  // namespace

void drawStanceShare(Graphics& g, const TrialGraphInput& in) {
  clearWhite(g);
  if (in.trial == nullptr) return;
  const cData& t = *in.trial;
  const std::int64_t W = g.width(), H = g.height();
  const std::int64_t third = W / 3, twoThirds = (2 * W) / 3;
  const double unit = double(H - 20) / 100;
  const std::int64_t bandHeight = pixel(10 * unit).value_or(0);
  const std::int64_t stanceBandTop = H + 1 - pixel(65 * unit).value_or(0);
  const std::int64_t swingBandTop = H + 1 - pixel(45 * unit).value_or(0);
  const bool left = t.ampside == Globals::left;
  const std::int64_t xs = left ? third : twoThirds;
  const std::int64_t xw = left ? twoThirds : third;

  g.setForeColor(in.settings.darkBevel);
  g.drawRect(0, 0, double(W), double(H));
  g.setTextSize(12);
  shareBar(g, t.IPSILATERALsymmetry[0], xs, third, unit, kRed, stanceBandTop, bandHeight);
  shareBar(g, t.CONTRALATERALsymmetry[0], xw, third, unit, kBlue, swingBandTop, bandHeight);
  for (std::int64_t i = 1; i <= 3; ++i) {
    g.setForeColor(kBlack);
    const std::int64_t gy = (i * (H - 20)) / 4 + 20;
    g.drawLine(0, double(gy), double(W), double(gy));
    g.drawText(Globals::formatNumber(double(100 - 25 * i) / 100, "0%"), 0, double(gy + 10), double(third));
  }
  // Each name centred over its own bar, set smaller when the bar is
  // narrower than the name with a few units either side: the two never
  // run together or off the edge, also when the picture is printed smaller.
  const auto caption = [&](const std::string& name, std::int64_t x, Color color) {
    g.setForeColor(color);
    double size = 12;
    while (size > 7 && g.textWidth(name) > double(third - 4)) g.setTextSize(--size);
    g.drawText(name, double(x) + std::max(0.0, (double(third) - g.textWidth(name)) / 2), 12);
    g.setTextSize(12);
  };
  caption(LocalizationStrings::stancestr(), xs, kRed);
  caption(LocalizationStrings::SwingStr(), xw, kBlue);
}

}  // namespace pivora::graphs
