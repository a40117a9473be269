/*
 * Draws the live window's gauges straight onto a canvas from values the caller supplies, and
 * builds the readout texts that go beside them. The gauges whiten their area, draw scale marks and
 * data, and frame it, and a canvas under 1 x 1 gets nothing. Load share and load bars scale by
 * body weight and the load point by MAXAPmax; each draws no data when that value is not a positive
 * number. drawLoadPoint runs drawLoadPointBackdrop and then drawLoadPointMarks, and the marks are
 * drawn over the backdrop, or over a kept picture of it.
 */
#include "graphs/livegauges.h"

#include <algorithm>
#include <cmath>

#include "app/helpers.h"
#include "graphs/livechart.h"
#include "graphs/pyramid.h"

namespace pivora::graphs {

namespace {
constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};
constexpr Color kRed{255, 0, 0};
constexpr Color kBlue{0, 0, 255};
constexpr Color kGrid{0x4D, 0x4D, 0x4D};
constexpr Color kBand{0x99, 0xCC, 0x99};
constexpr Color kSnapshot{0x99, 0x66, 0x33};
constexpr Color kBarGrid{0xB8, 0xB8, 0xB8};
constexpr double kPounds = 2.2;

bool usableWeight(double bodywt) { return std::isfinite(bodywt) && bodywt > 0; }
bool drawable(const Graphics& g) { return g.width() >= 1 && g.height() >= 1; }
}  // namespace

std::string percentOfBodyWeight(double load, double bodywt) {
  // Example: a load of 40 over a body weight of 80 gives 0.5, shown as 50%.
  const double r = usableWeight(bodywt) ? load / bodywt : 0.0;
  if (!std::isfinite(r) || r < 0) return Globals::formatNumber(0, "0%");
  return Globals::formatNumber(r, "0%");
}

void drawLoadShare(Graphics& g, const LoadShareInput& in) {
  if (!drawable(g)) return;
  const int W = g.width(), H = g.height();
  // A and B are the two columns' x, and A is also each bar's width; P pixels stand for the whole
  // body weight, leaving 20 on top for captions. W 300, H 220 and 80 kg give A 95, B 190, P 200
  // and 2.5 pixels per kg.
  const int A = W / 3 - 5;
  const int B = (2 * W) / 3 - 10;
  const int P = H - 20;
  const bool weighed = usableWeight(in.bodywt);
  const double s = weighed ? P / in.bodywt : 0.0;

  g.setForeColor(kWhite);
  g.fillRect(0, 0, W, H);
  g.setForeColor(in.bevel);
  g.drawRect(0, 0, W, H);
  // ampside 0 puts the prosthetic bar in the left column; any other value puts it in the right.
  const int prosth = in.ampside == 0 ? A : B;
  const int contra = in.ampside == 0 ? B : A;
  if (weighed) {
    const auto top = livePixel(0.55 * in.bodywt * s);
    const auto height = livePixel(0.1 * in.bodywt * s);
    if (top && height) {
      g.setForeColor(kBand);
      g.fillRect(0, (H + 1) - *top, W, *height);
    }
    // The scale ends at 100 % (P pixels up); a larger share is held there,
    // below the captions, rather than painting over them.
    const int scaleTop = H - P;
    // Samples 1 to 9 overlap in one colour per side, so each column shows its tallest sample;
    // sample 0 is not drawn.
    for (std::size_t i = 1; i <= 9; ++i) {
      const double v = in.AXval[i];
      if (const auto bar = livePixel(v * s)) {
        g.setForeColor(kRed);
        const int y = std::max(H - *bar, scaleTop);
        g.fillRect(prosth, y, A, H - y);
      }
      // A negative or non-numeric load leaves the opposite leg the whole body weight.
      const double c = (in.bodywt - v <= in.bodywt) ? in.bodywt - v : in.bodywt;
      if (const auto bar = livePixel(c * s)) {
        g.setForeColor(kBlue);
        const int y = std::max(H - *bar, scaleTop);
        g.fillRect(contra, y, A, H - y);
      }
    }
  }
  g.setTextSize(0);
  for (int k = 1; k <= 3; ++k) {
    g.setForeColor(kGrid);
    // Since H − P is 20, this row is where (100 − 25k) % lies: k=1 marks 75 %.
    const int Y = (k * P) / 4 + 20;
    g.drawLine(0, Y, W - 5, Y);
    g.drawText(Globals::formatNumber((100 - 25 * k) / 100.0, "0%"), 0, Y + 10, A);
  }
  g.setForeColor(kRed);
  g.drawText(in.prosthStr, prosth, 12, A);
  g.setForeColor(kBlue);
  g.drawText(in.contraStr, contra, 12, A);
  g.setForeColor(in.bevel);
  g.drawRect(0, 0, W, H);
}

void drawAngleGauge(Graphics& g, std::int64_t orientation, double displayangle, Color frame) {
  if (!drawable(g)) return;
  const int W = g.width(), H = g.height();
  g.setForeColor(kWhite);
  g.fillRect(0, 0, W, H);
  drawTurnedPyramid(g, orientation, displayangle);
  g.setForeColor(frame);
  g.drawRect(0, 0, W, H);
  g.setForeColor(kBlue);
  g.drawLine(W / 2, 0, W / 2, 7);
}

std::string angleCaption(double displayangle) {
  // The degree sign is appended as UTF-8 bytes; 0.1745 rad gives +10°.
  return Globals::formatNumber(Globals::RadToDeg(displayangle), "+0") + "\xC2\xB0";
}

void drawLoadBars(Graphics& g, const LoadBarsInput& in) {
  if (!drawable(g)) return;
  const int W = g.width(), H = g.height();
  // w1 is both the left column's x and each bar's width: W 300 gives 95, 190 and 295.
  const int w1 = static_cast<int>(W / 3.0) - 5;
  const int w2 = static_cast<int>(2 * W / 3.0) - 10;
  const int w3 = W - 5;
  const bool weighed = usableWeight(in.bodywt);
  const double scalemax = weighed ? 1.25 * in.bodywt : 0.0;
  // H 250 and 80 kg give scalemax 100 and 2.5 pixels per kg.
  const double scale = weighed ? H / scalemax : 0.0;

  g.setForeColor(kWhite);
  g.fillRect(0, 0, W, H);
  const int prosthX = in.ampside == 0 ? w1 : w2;
  const int contraX = in.ampside == 0 ? w2 : w1;
  // The bars and the snapshot mark stay below the captions' line at the top:
  // a load beyond the scale is held there rather than painting over them.
  constexpr int kCaptionsBottom = 24;
  auto bar = [&](int x, double load, Color color) {
    if (const auto top = livePixel(load * scale)) {
      g.setForeColor(color);
      const int y = std::max((H + 1) - *top, kCaptionsBottom);
      g.fillRect(x, y, w1, H - y);
    }
  };
  if (weighed) {
    const double L = in.AX0;
    bar(prosthX, L, kRed);
    // A nonzero standing snapshot shows as a 3-row mark at its height on the prosthetic column.
    if (in.AXstanding != 0) {
      if (const auto top = livePixel(in.AXstanding * scale)) {
        g.setForeColor(kSnapshot);
        g.fillRect(prosthX, std::max((H + 1) - *top - 1, kCaptionsBottom), w1, 3);
      }
    }
    // A load that is not positive leaves the opposite bar at the full body weight.
    bar(contraX, L > 0 ? in.bodywt - L : in.bodywt, kBlue);
  }
  g.setPenWidth(2);
  g.setPenHeight(2);
  for (int i = 1; i <= 4; ++i) {
    const int yi = (H * i) / 5;
    g.setForeColor(kBarGrid);
    g.drawLine(0, yi, w3, yi);
    g.setForeColor(kBlack);
    g.setTextSize(9);
    std::optional<std::string> label;
    if (in.row == 0) {
      // Row 0: scalemax 100 and i=1 give 80.0 kg or 176 lb, and other units give no label. Any
      // other row gives 1.25 × (1 − i/5), so i=1 reads 100 %.
      const double value = scalemax - scalemax / 5 * i;
      if (in.units == 1) label = Globals::formatNumber(value, "-0.0") + " kg";
      else if (in.units == 0) label = Globals::formatNumber(value * kPounds, "-0") + " lb";
    } else {
      label = Globals::formatNumber(1.25 * (1 - i / 5.0), "-0%");
    }
    if (label) g.drawText(*label, 10, yi + 10, w1);
  }
  if (in.ampside == 0) {
    g.setForeColor(kRed);
    g.drawText(in.prosthStr, w1 - 1, 20, 40);
    g.setForeColor(kBlue);
    g.drawText(in.contraStr, w2, 20, 40);
  } else {
    g.setForeColor(kBlue);
    g.drawText(in.contraStr, w1 - 1, 20, 40);
    g.setForeColor(kRed);
    g.drawText(in.prosthStr, w2, 20, 40);
  }
  g.setPenWidth(5);
  g.setPenHeight(5);
  g.setForeColor(in.bevel);
  g.drawRoundRect(0, 0, W, H, 10, 10);
}

std::optional<std::string> loadBarsCaption(const LoadBarsInput& in) {
  const double v = in.AX0 > 0 ? in.AX0 : 0.0;  // not a number reads 0 too
  if (in.row == 0) {
    if (in.units == 1) return Globals::formatNumber(v, "0.0") + " kg";
    if (in.units == 0) return Globals::formatNumber(v * kPounds, "0") + " lb";
    return std::nullopt;
  }
  if (in.row == 1) return percentOfBodyWeight(v, in.bodywt);
  return std::nullopt;
}

namespace {
struct Square {
  int d = 0, xo = 0, yo = 0;
  double r = 0, cx = 0, cy = 0;
};
// A square with the canvas's shorter side: a 300 x 200 canvas gives side 200, xo 50 and centre
// (150, 100).
Square squareOf(const Graphics& g) {
  const int W = g.width(), H = g.height();
  Square q;
  if (H < W) {
    q.d = H;
    q.xo = (W - H) / 2;
  } else {
    q.d = W;
    q.yo = (W - q.d) / 2;
  }
  q.r = q.d * 0.5;
  q.cx = q.xo + q.r;
  q.cy = q.yo + q.r;
  return q;
}
}  // namespace

void drawLoadPoint(Graphics& g, const LoadPointInput& in) {
  drawLoadPointBackdrop(g, in);
  drawLoadPointMarks(g, in);
}

void drawLoadPointBackdrop(Graphics& g, const LoadPointInput& in) {
  if (!drawable(g)) return;
  const int W = g.width(), H = g.height();
  const Square q = squareOf(g);
  const int d = q.d, xo = q.xo, yo = q.yo;
  g.setForeColor(kWhite);
  g.fillRoundRect(xo, yo, d, d, 10, 10);

  if (in.footHeight > 0 && in.footWidth > 0 && (in.ampside == 0 || in.ampside == 1)) {
    // The foot is 0.8 of the canvas height, its width in proportion, centred across the top.
    const double s = static_cast<double>(H) / in.footHeight;
    const auto ph = livePixel(in.footHeight * s * 0.8);
    const auto pw = livePixel(in.footWidth * s * 0.8);
    if (ph && pw) {
      const PictureRef foot{in.ampside == 0 ? "TopLtFoot" : "TopRtFoot", in.footWidth, in.footHeight};
      g.drawPicture(foot, (W - *pw) / 2, 0, *pw, *ph);
    }
  }

  const double r = q.r, cx = q.cx, cy = q.cy;
  g.setPenWidth(2);
  g.setPenHeight(2);
  g.setForeColor(kBlue);
  // Spokes run 45° apart out to radius r; sin gives x and cos gives y, so j=8 points straight
  // down.
  for (int j = 1; j <= 8; ++j) {
    const double theta = j * 0.7853981633974483;
    const auto x1 = livePixel(cx), y1 = livePixel(cy);
    const auto x2 = livePixel(cx + r * std::sin(theta)), y2 = livePixel(cy + r * std::cos(theta));
    if (x1 && y1 && x2 && y2) g.drawLine(*x1, *y1, *x2, *y2);
  }
  const int outer = livePixel(2 * r - 10).value_or(0);
  g.drawOval(xo + 5, yo + 5, outer, outer);
  const int inner = livePixel(r - 10).value_or(0);
  // The inner circle has diameter r − 10 and starts r/2 + 5 in, so it shares the outer circle's
  // centre.
  g.drawOval(livePixel(r * 0.5 + 5 + xo).value_or(0), livePixel(r * 0.5 + 5 + yo).value_or(0), inner, inner);
}

void drawLoadPointMarks(Graphics& g, const LoadPointInput& in) {
  if (!drawable(g)) return;
  const Square q = squareOf(g);
  const double r = q.r, cx = q.cx, cy = q.cy;
  const bool scaled = std::isfinite(in.MAXAPmax) && in.MAXAPmax > 0;
  // Scaled so MAXAPmax reaches the square's edge: r 100 and MAXAPmax 50 give 2 pixels per unit.
  const double k = scaled ? r / in.MAXAPmax : 0.0;
  auto dot = [&](double m, double a) {
    // The biases are removed first; a positive LR moves the dot left and a positive AP moves it
    // up, and the −10 centres the 20-pixel circle.
    const double px = k * (-(m - in.latBias));
    const double py = k * (a - in.antBias);
    const auto x = livePixel(cx - 10 + px), y = livePixel(cy - 10 - py);
    if (x && y) g.drawOval(*x, *y, 20, 20);
  };
  if (scaled) {
    // Draw order sets what lies on top: the snapshot first, then the trail of samples 1 to 8, then
    // sample 9 in red.
    if (in.AXstanding != 0) {
      g.setPenWidth(6);
      g.setPenHeight(6);
      g.setForeColor(kSnapshot);
      dot(in.LRstanding, in.APstanding);
    }
    g.setPenWidth(5);
    g.setPenHeight(5);
    g.setForeColor(in.bevel);
    for (std::size_t i = 1; i <= 8; ++i) dot(in.LRval[i], in.APval[i]);
    g.setForeColor(kRed);
    dot(in.LRval[9], in.APval[9]);
  }
  g.setPenWidth(5);
  g.setPenHeight(5);
  g.setForeColor(in.bevel);
  g.drawRoundRect(q.xo, q.yo, q.d, q.d, 10, 10);
}

}  // namespace pivora::graphs
