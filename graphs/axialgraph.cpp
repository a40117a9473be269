/*
 * Draws a trial's axial load against a scale whose full height is 1.25 times body weight, on a
 * canvas split into thirds of its width. paint shows the standing load as a prosthetic bar and an
 * opposite bar. stanceme shows the peak loads of steps 2 to 4 as coloured lines over a band from
 * 45 to 55 % of body weight. Each first calls calcScale, which sets scale, scalemax and w0 to w3
 * for gridLine, bar and drawAxes to read. Each clears to white and stops when there is no trial.
 */
#include "graphs/axialgraph.h"

#include <cmath>

#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora::graphs {

namespace {
constexpr Color kStepGreen{0x00, 0xFF, 0x00};
constexpr Color kBrown{0x99, 0x66, 0x33};

// A body weight that gives a scale: finite, positive, and not so large that
// its top value (1.25 times it) overflows.
bool usableWeight(const cData& t) {
  // The third test keeps scalemax, 1.25 times the weight, finite for the scale and the grid
  // labels.
  return std::isfinite(t.bodywt) && t.bodywt > 0 && std::isfinite(1.25 * t.bodywt);
}
}  // namespace

Color AXGraph::barcolor(std::int64_t step) {
  switch (step) {
    case 1:
    case 6:
      return kLightGrey;
    case 2:
      return kBrown;
    case 3:
      return kRed;
    case 4:
      return kBlue;
    case 5:
      return kStepGreen;
    default:
      return kBlack;
  }
}

// Example: 80 kg on a 400-high, 300-wide canvas gives scalemax 100, scale 4 pixels per kg, w1 100
// and w2 200.
void AXGraph::calcScale(const Graphics& g, const cData& trial) {
  const std::int64_t W = g.width();
  w0 = 0;
  w1 = W / 3;
  w2 = (2 * W) / 3;
  w3 = W;
  scalemax = 1.25 * trial.bodywt;
  scale = double(g.height()) / scalemax;
}

void AXGraph::gridLine(Graphics& g, std::int64_t k, bool labelled, std::int64_t displaymode, std::int64_t pUnits) {
  const std::int64_t y = (std::int64_t(g.height()) * k) / 5;
  g.setForeColor(kLightGrey);
  g.drawLine(0, double(y), double(w3), double(y));
  g.setForeColor(kBlack);
  g.setTextSize(9);
  if (!labelled) return;
  std::string label;
  if (displaymode == 0) {
    // Line k shows scalemax less k fifths of it: 100 and k=1 give 80, or 176 in US units; any
    // other units value leaves the label empty, so nothing is drawn.
    const double v = scalemax - (scalemax / 5) * double(k);
    if (pUnits == Globals::metric)
      label = Globals::formatNumber(v, "0");
    else if (pUnits == Globals::us)
      label = Globals::formatNumber(2.2 * v, "0");
  } else {
    // Reduces to 1.25 × (1 − k/5) of body weight: k=0 gives 125%, k=4 gives 25%.
    label = Globals::formatNumber((1.25 * scalemax - (1.25 * scalemax / 5) * double(k)) / scalemax, "0%");
  }
  if (!label.empty()) g.drawText(label, 0, double(y + 10), double(w1));
}

void AXGraph::bar(Graphics& g, double value, std::int64_t x) {
  const auto height = pixel(value * scale);
  if (!height) return;
  const std::int64_t H = g.height();
  // The bar rises from the bottom edge: value 40, scale 4 and H 400 give y 241, filled down to the
  // edge.
  const std::int64_t y = (H + 1) - *height;
  g.fillRect(double(x), double(y), double(w1), double(H - y));
}

void AXGraph::paint(Graphics& g, const TrialGraphInput& in, std::int64_t displaymode) {
  if (in.trial == nullptr) {
    clearWhite(g);
    return;
  }
  const cData& t = *in.trial;
  const TrialGraphSettings& s = in.settings;
  const std::int64_t W = g.width(), H = g.height();
  calcScale(g, t);
  g.setPenWidth(1);
  g.setPenHeight(1);
  clearWhite(g);
  g.setForeColor(s.darkBevel);
  g.drawRoundRect(0, 0, double(W), double(H), 10, 10);
  // Without a body weight there is no scale: the grid stays, unlabelled.
  const bool weighed = usableWeight(t);
  if (weighed) {
    const double prosthetic = t.AXstanding;
    const double opposite = t.bodywt - t.AXstanding;
    // A left amputation puts the prosthetic bar in the middle third and the opposite bar in the
    // right third; any other side gives the reverse.
    const bool left = t.ampside == Globals::left;
    g.setForeColor(kBlue);
    bar(g, prosthetic, left ? w1 : w2);
    g.setForeColor(kPurple);
    bar(g, opposite, left ? w2 : w1);
  }
  // Drawn after the bars, so the grid lines and labels lie over them.
  for (std::int64_t k = 1; k <= 4; ++k) gridLine(g, k, weighed, displaymode, s.pUnits);
  if (!weighed) return;
  g.setTextSize(9);
  if (t.ampside == Globals::left) {
    g.setForeColor(kBlue);
    g.drawText("Pro", double(w1 - 1), 20, 25);
    g.setForeColor(kPurple);
    g.drawText("Opp", double(w2), 20, 25);
  } else {
    g.setForeColor(kPurple);
    g.drawText("Opp", double(w1 - 1), 20, 25);
    g.setForeColor(kBlue);
    g.drawText("Pro", double(w2), 20, 25);
  }
}

void AXGraph::drawAxes(Graphics& g, const cData& trial, bool labelled, std::int64_t displaymode,
                       std::int64_t pUnits) {
  for (std::int64_t k = 0; k <= 3; ++k) gridLine(g, k, labelled, displaymode, pUnits);
  if (!labelled) return;
  if (trial.ampside == Globals::left) {
    g.setForeColor(kBlue);
    g.drawText(LocalizationStrings::ProsthesisAbbrev(), double(w1 - 1), 20, 25);
    g.setForeColor(kPurple);
    g.drawText(LocalizationStrings::ContralateralAbbrev(), double(w2), 20, 25);
  } else {
    g.setForeColor(kPurple);
    g.drawText(LocalizationStrings::ContralateralAbbrev(), double(w1 - 1), 20, 25);
    g.setForeColor(kBlue);
    g.drawText(LocalizationStrings::ProsthesisAbbrev(), double(w2), 20, 25);
  }
}

void AXGraph::stanceme(Graphics& g, const TrialGraphInput& in, std::int64_t displaymode) {
  if (in.trial == nullptr) {
    clearWhite(g);
    return;
  }
  const cData& t = *in.trial;
  const std::int64_t W = g.width(), H = g.height();
  calcScale(g, t);
  g.setPenWidth(1);
  g.setPenHeight(1);
  // Cleared to white: a transparent clear turns black in an exported JPEG.
  clearWhite(g);
  const bool weighed = usableWeight(t);
  if (weighed) {
    // The band runs from 55 % down to 45 % of body weight: 80 kg at scale 4 on a 400-high canvas
    // fills 32 rows from row 225.
    const auto top = pixel(0.55 * t.bodywt * scale);
    const auto height = pixel(0.1 * t.bodywt * scale);
    if (top && height) {
      g.setForeColor(kBandGreen);
      g.fillRect(double(w1), double((H + 1) - *top), double(2 * w1), double(*height));
    }
    // Peaks are drawn only once a stance is complete; each is a 3-row line ending at row H − peak.
    if (t.StanceComplete >= 1) {
      for (std::size_t j = 2; j <= 4; ++j) {
        const auto peak = pixel(t.AXmax[j] * scale);
        if (!peak) continue;
        g.setForeColor(barcolor(std::int64_t(j)));
        g.fillRect(double(w1), double((H - 2) - *peak), double(W), 3);
      }
    }
  }
  drawAxes(g, t, weighed, displaymode, in.settings.pUnits);
}

}  // namespace pivora::graphs
