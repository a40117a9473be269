/*
 * Computes the live strip charts' geometry and draws them in two layers: each packet of samples
 * goes into a scrolling history picture, and axes and labels go over it on each paint. calcScale
 * fills a StripChart from the canvas size, the live maxima and the sample time. historyShift and
 * drawPacket read that geometry, and drawPacket keeps the last drawn point in the chart so the
 * next packet joins on. drawHaxes labels the horizontal chart and drawVaxes the vertical one.
 */
#include "graphs/livechart.h"

#include <cmath>
#include <vector>

#include "app/helpers.h"
#include "graphs/textplacement.h"

namespace pivora::graphs {

namespace {
constexpr Color kWhite{255, 255, 255};
constexpr Color kBlack{0, 0, 0};
constexpr Color kGrid{0x4D, 0x4D, 0x4D};
constexpr double kFootPounds = 0.7376;
constexpr int kPacketSamples = 10;

// Units 0 turns newton metres into foot-pounds; any other value leaves the number unchanged.
double inUnits(double value, std::int64_t units) { return units == 0 ? value * kFootPounds : value; }
}  // namespace

std::optional<int> livePixel(double value) {
  if (std::isnan(value)) return std::nullopt;
  if (value >= 32767.0) return 32767;
  if (value <= -32767.0) return -32767;
  return static_cast<int>(std::trunc(value));
}

bool StripChart::canAdvance() const {
  const double step = horizontal() ? plotstepH : plotstepV;
  return std::isfinite(samples) && samples > 0 && std::isfinite(step);
}

void calcScale(StripChart& c, int w, int h, double MAXAPmax, double MAXLRmax, double sampleTime) {
  // Samples across the chart: 4 s at 0.01 s per sample gives 400; a sample time that is not a
  // positive number gives 0, which stops the chart from advancing.
  const double n = (std::isfinite(sampleTime) && sampleTime > 0) ? c.timescale / sampleTime : 0.0;
  if (c.Direction == StripChart::kHorizontal) {
    const double product = 1.2 * MAXAPmax;
    // Not a number counts as below the floor.
    c.range = std::isfinite(product) && product >= 60 ? product : 60;
    // The zero line falls 65 % down the canvas, with range at the top edge: h=200 gives baselineY
    // 130 and grid rows 32, 65, 97, 162 and 195.
    c.scale = h * 0.65 / c.range;
    c.baselineY = livePixel(c.scale * c.range).value_or(0);
    c.w1 = 24;
    c.h1 = livePixel(c.baselineY * 0.25).value_or(0);
    c.h2 = livePixel(c.baselineY * 0.5).value_or(0);
    c.h3 = livePixel(c.baselineY * 0.75).value_or(0);
    c.H4 = livePixel(c.baselineY * 1.25).value_or(0);
    c.h5 = livePixel(c.baselineY * 1.5).value_or(0);
    c.samples = n;
    // Width 424, less the 24-pixel margin, over 400 samples gives 1 pixel per sample; with n 0 the
    // old step stays but is not used.
    if (n > 0) c.plotstepH = (w - c.w1) / n;
  } else if (c.Direction == StripChart::kVertical) {
    c.samples = n;
    if (n > 0) c.plotstepV = (h - 12) / n;
    c.w1 = livePixel(w * 0.25).value_or(0);
    c.w2 = livePixel(w * 0.5).value_or(0);
    c.w3 = livePixel(w * 0.75).value_or(0);
    c.h1 = 12;
    const double product = 1.3 * MAXLRmax;
    // The zero column lands at mid-width and fullrange at the left edge: w=300 and fullrange 20
    // give scale 7.5 and baselineX 150.
    c.fullrange = std::isfinite(product) && product > 20 ? product : 20;
    c.scale = w / (2 * c.fullrange);
    c.baselineX = livePixel(c.scale * c.fullrange).value_or(0);
  } else if (c.Direction == 3 || c.Direction == 4) {
    // Drawn like 1 and 2 with the scale they have; only the span follows.
    c.samples = n;
  }
}

int historyShift(const StripChart& c) {
  if (!c.canAdvance()) return 0;
  // Example: a step of 1.06 moves the history 10 pixels.
  return livePixel(kPacketSamples * (c.horizontal() ? c.plotstepH : c.plotstepV)).value_or(0);
}

void drawPacket(Graphics& frame, StripChart& c, const PacketValues& values, std::int64_t phase0) {
  if (!c.canAdvance() || !(c.horizontal() || c.vertical())) return;
  const bool across = c.horizontal();
  const int shift = historyShift(c);
  frame.setForeColor(kWhite);
  if (across) {
    frame.fillRect(0, 0, shift, frame.height());
  } else {
    frame.fillRect(0, 0, frame.width(), shift);
  }
  frame.setPenHeight(3);
  frame.setPenWidth(3);
  frame.setForeColor(Globals::phasecolor(phase0));

  const int baseline = across ? c.baselineY : c.baselineX;
  // Joins on to the previous packet's newest point, or starts at the zero line when there is none
  // or when it was not a number.
  std::optional<int> last = c.hasLastPoint ? std::optional<int>(across ? c.lastY : c.lastx) : baseline;
  const double origin = across ? c.w1 : c.h1;
  const double step = across ? c.plotstepH : c.plotstepV;
  for (int i = 0; i < kPacketSamples; ++i) {
    // The newest sample goes nearest the origin. Sample 0 spans 9 to 10 steps out and joins at
    // origin + 10 steps, which is where the host's shift has moved the previous packet's newest
    // point from the origin.
    const int k = kPacketSamples - 1 - i;
    // Positive values go up in the horizontal chart and left in the vertical one.
    const std::optional<int> now = livePixel(baseline - values[static_cast<std::size_t>(i)] * c.scale);
    if (now && last) {
      const double t0 = origin + k * step;
      const double t1 = origin + (k + 1) * step;
      if (across) {
        frame.drawLine(t0, *now, t1, *last);
      } else {
        frame.drawLine(*now, t0, *last, t1);
      }
    }
    if (now) (across ? c.newY : c.newX) = *now;
    // A non-numeric sample breaks the line on both its sides, since last becomes empty too.
    last = now;
  }
  c.hasLastPoint = last.has_value();
  if (last) (across ? c.lastY : c.lastx) = *last;
}

std::optional<std::string> valueCaption(double value0, std::int64_t units, bool twoLines) {
  if (units != 0 && units != 1) return std::nullopt;
  // Example: 12.34 with units 0 gives +9.1 ft-lb.
  const std::string number = Globals::formatNumber(inUnits(value0, units), "+0.0");
  const std::string unit = units == 1 ? " Nm" : " ft-lb";
  return twoLines ? number + kLabelEOL + unit : number + unit;
}

void drawHaxes(Graphics& g, const StripChart& c, std::int64_t units, const std::string& secStr) {
  const double W = g.width(), H = g.height();
  g.setForeColor(kWhite);
  g.fillRect(0, 0, c.w1, H);
  g.setForeColor(kBlack);
  g.setPenHeight(3);
  g.setPenWidth(1);
  g.drawLine(c.w1, c.baselineY - 2, W, c.baselineY - 2);
  g.setForeColor(kGrid);
  g.setPenHeight(2);
  g.setPenWidth(1);
  for (int y : {c.h1, c.h2, c.h3, c.H4, c.h5}) g.drawLine(c.w1, y, W, y);
  g.setForeColor(kBlack);
  g.setTextSize(12);
  // A chart too low for all its labels shows those that fit whole and apart,
  // in the order they are drawn, and leaves out the rest.
  std::vector<Box> taken;
  // A label is drawn only if every box of its text lies inside the canvas and none is near a box
  // already taken. Labels drawn earlier therefore win: the zero and the time labels beat the grid
  // values.
  const auto label = [&](const std::string& s, double x, double y, double wrap) {
    const std::vector<Box> boxes = textBoxes(g, s, x, y, wrap);
    for (const Box& b : boxes) {
      if (b.left < 0 || b.top < 0 || b.right > W || b.bottom > H) return;
      for (const Box& t : taken)
        if (b.near(t, 1)) return;
    }
    g.drawText(s, x, y, wrap);
    taken.insert(taken.end(), boxes.begin(), boxes.end());
  };
  label("0", 5, c.baselineY + 4, 30);
  if (c.timescale == 1 || c.timescale == 4) {
    g.setForeColor(kWhite);
    g.fillRect(1, 1, W, 10);
    g.setForeColor(kBlack);
    g.setTextSize(12);
    const int half = g.width() / 2;
    // Each kept whole below the top edge whatever the font's size.
    const auto top = [&](const std::string& s, double x, double y, double wrap) {
      label(s, x, baselineInside(g, s, y), wrap);
    };
    if (c.timescale == 1) {
      top("0 " + secStr, 14, 11, 50);
      top(Globals::formatNumber(0.5, "0.0") + " " + secStr, half, 11, 70);
      top("1 Sec", W - 50, 10, 50);
    } else {
      top("0 " + secStr, 14, 11, 50);
      top("2 " + secStr, half, 11, 70);
      top("4 " + secStr, W - 50, 10, 50);
    }
  }
  const double negativeWrap = units == 0 ? 40 : 30;
  // The rows match calcScale: h1 holds 0.75 of the range and H4 −0.25, converted by inUnits.
  label(Globals::formatNumber(inUnits(0.75 * c.range, units), "0"), 5, c.h1 + 4, 30);
  label(Globals::formatNumber(inUnits(0.5 * c.range, units), "0"), 5, c.h2 + 4, 30);
  label(Globals::formatNumber(inUnits(0.25 * c.range, units), "0"), 5, c.h3 + 4, 30);
  label(Globals::formatNumber(inUnits(-0.25 * c.range, units), "-0"), 2, c.H4 + 4, negativeWrap);
  label(Globals::formatNumber(inUnits(-0.5 * c.range, units), "-0"), 2, c.h5 + 4, negativeWrap);
  g.setForeColor(kGrid);
  g.setPenHeight(1);
  g.setPenWidth(1);
  g.drawRect(0, 0, W, H);
}

void drawVaxes(Graphics& g, const StripChart& c, std::int64_t units) {
  const double W = g.width(), H = g.height();
  g.setForeColor(kWhite);
  g.fillRect(0, 0, W, c.h1);
  g.setForeColor(kBlack);
  g.setPenHeight(1);
  g.setPenWidth(3);
  g.drawLine(c.baselineX - 2, c.h1, c.baselineX - 2, H);
  g.setForeColor(kBlack);
  // The labels over the columns stay whole below the top edge.
  const auto top = [&](const std::string& s, double x, double y) {
    g.drawText(s, x, baselineInside(g, s, y), c.w1);
  };
  top("0", c.w2 - 3, 10);
  g.setTextSize(12);
  // Positive values lie left of zero, so half of fullrange labels the w1 column and its negative
  // labels w3.
  top(Globals::formatNumber(inUnits(0.5 * c.fullrange, units), "+0"), c.w1 - 12, 11);
  top(Globals::formatNumber(inUnits(-0.5 * c.fullrange, units), "+0"), c.w3 - 12, 11);
  g.setForeColor(kWhite);
  // Whitens a left strip for the time labels, which run from 0 s at the top to the full span at
  // the bottom.
  g.fillRect(0, 0, 29, H);
  g.setForeColor(kBlack);
  g.setTextSize(12);
  const int half = g.height() / 2;
  if (c.timescale == 1) {
    g.drawText("1 s", 3, H - 3, 0);
    g.drawText(".5 s", 3, half + 7, 0);
    g.drawText("0 s", 3, c.h1 + 15, 0);
  } else if (c.timescale == 4) {
    g.drawText("4 s", 3, H - 3, 0);
    g.drawText("2 s", 3, half + 7, 0);
    g.drawText("0 s", 3, c.h1 + 15, 0);
  }
  g.setForeColor(kGrid);
  g.setPenHeight(1);
  g.setPenWidth(1);
  g.drawLine(c.w1, c.h1, c.w1, H);
  g.drawLine(c.w3, c.h1, c.w3, H);
  g.drawRect(0, 0, W, H);
}

}  // namespace pivora::graphs
