// The strip charts' scale, per-packet drawing and overlay on a recording
// context, with the worked values of the live view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/livechart.h"
#include "support/recording_graphics.h"

namespace pivora {
namespace {

using graphs::StripChart;
using testsupport::RecordingGraphics;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Sample time handed to calcScale; the worked values below divide the plot width by 4 / k150,
// which is 600.
constexpr double k150 = 1.0 / 150;

// Pixels are truncated toward zero and clamped to ±32767; NaN gives no pixel at all.
TEST(LivePixel, TruncatesClampsAndRefusesNaN) {
  EXPECT_EQ(graphs::livePixel(2.9), 2);
  EXPECT_EQ(graphs::livePixel(-2.9), -2);
  EXPECT_EQ(graphs::livePixel(1e300), 32767);
  EXPECT_EQ(graphs::livePixel(-std::numeric_limits<double>::infinity()), -32767);
  EXPECT_FALSE(graphs::livePixel(kNaN).has_value());
}

TEST(StripChartScale, WorkedValuesAndGuards) {
  StripChart h;
  h.Direction = StripChart::kHorizontal;
  // For a horizontal chart, maxAP 10 gives range 60; the zero line is 0.65 of the height (205),
  // the gridlines are 51 apart, and the plot starts at the 24-pixel left margin.
  graphs::calcScale(h, 734, 316, 10, 4, k150);
  EXPECT_EQ(h.range, 60);
  EXPECT_EQ(h.scale, 316 * 0.65 / 60);
  EXPECT_EQ(h.baselineY, 205);
  EXPECT_EQ(std::vector<int>({h.h1, h.h2, h.h3, h.H4, h.h5}), std::vector<int>({51, 102, 153, 256, 307}));
  EXPECT_EQ(h.w1, 24);
  EXPECT_EQ(h.plotstepH, 710 / (4 / k150));
  EXPECT_TRUE(h.canAdvance());
  // historyShift is 11 pixels, the width drawPacket clears at the left for each packet.
  EXPECT_EQ(graphs::historyShift(h), 11);

  StripChart v;  // the first computation already uses the 12-pixel top margin
  // The vertical chart puts zero at mid-width (220) with 11 pixels per unit, quarter lines at 110
  // and 330, and 189 plot rows below the top margin.
  graphs::calcScale(v, 440, 201, 10, 4, k150);
  EXPECT_EQ(v.fullrange, 20);
  EXPECT_EQ(v.scale, 11);
  EXPECT_EQ(v.baselineX, 220);
  EXPECT_EQ(std::vector<int>({v.w1, v.w2, v.w3, v.h1}), std::vector<int>({110, 220, 330, 12}));
  EXPECT_EQ(v.plotstepV, 189 / (4 / k150));

  const struct {
    double maxAP, maxLR, expectedRange, expectedFull;
  } maxima[] = {{50, 20 / 1.3, 60, 20}, {100, 20, 120, 26}, {kNaN, kNaN, 60, 20}, {-5, -5, 60, 20}};
  for (const auto& m : maxima) {
    SCOPED_TRACE(m.maxAP);
    StripChart a;
    a.Direction = StripChart::kHorizontal;
    graphs::calcScale(a, 734, 316, m.maxAP, m.maxLR, k150);
    EXPECT_EQ(a.range, m.expectedRange);
    StripChart b;
    graphs::calcScale(b, 440, 201, m.maxAP, m.maxLR, k150);
    EXPECT_DOUBLE_EQ(b.fullrange, m.expectedFull);
  }

  // Without a sample time the chart cannot advance, and nothing divides by it.
  for (double sampleTime : {0.0, -1.0, kNaN}) {
    StripChart c;
    c.Direction = StripChart::kHorizontal;
    graphs::calcScale(c, 734, 316, 10, 4, sampleTime);
    EXPECT_FALSE(c.canAdvance());
    EXPECT_EQ(graphs::historyShift(c), 0);
    // With such a chart drawPacket records nothing, not even the clearing fill.
    RecordingGraphics g(734, 316);
    graphs::PacketValues values{};
    graphs::drawPacket(g, c, values, 1);
    EXPECT_TRUE(g.calls.empty());
  }
}

// The worked horizontal chart from the scale test, shared by the packet and overlay tests.
StripChart horizontalChart() {
  StripChart c;
  c.Direction = StripChart::kHorizontal;
  graphs::calcScale(c, 734, 316, 10, 4, k150);
  return c;
}

// The strip is cleared in white first. Sample i goes to column 9 − i, so later samples lie further
// left, and each segment ends at the previous sample's y, starting from the zero line.
TEST(StripChartPacket, TenSegmentsJoinedToTheLastPointInThePhaseColourOfSampleZero) {
  StripChart c = horizontalChart();
  graphs::PacketValues values{};
  for (int i = 0; i < 10; ++i) values[static_cast<std::size_t>(i)] = i;
  RecordingGraphics g(734, 316);
  graphs::drawPacket(g, c, values, 0);
  ASSERT_GE(g.calls.size(), 2u);
  EXPECT_EQ(g.calls[0], (RecordingGraphics::Call{"setForeColor", {255, 255, 255}, {}, {}, false}));
  EXPECT_EQ(g.calls[1], (RecordingGraphics::Call{"fillRect", {0, 0, 11, 316}, {}, {}, false}));
  EXPECT_EQ(g.callsOf("setForeColor").back().args, (std::vector<double>{0, 0, 255}));  // swing
  const auto lines = g.callsOf("drawLine");
  ASSERT_EQ(lines.size(), 10u);
  double lastY = 205;  // the first trace starts on the zero line
  for (int i = 0; i < 10; ++i) {
    const int k = 9 - i;
    // Each sample's y is 205 − value × scale, truncated.
    const double newY = std::trunc(205 - i * c.scale);
    EXPECT_EQ(lines[static_cast<std::size_t>(i)].args,
              (std::vector<double>{24 + k * c.plotstepH, newY, 24 + (k + 1) * c.plotstepH, lastY}))
        << i;
    lastY = newY;
  }
  EXPECT_TRUE(c.hasLastPoint);
  EXPECT_EQ(c.lastY, lastY);

  // A sample on row 0 is a point like any other: the next packet joins it.
  StripChart top = horizontalChart();
  graphs::PacketValues high{};
  // Every sample at 205 / scale lands exactly on row 0; the next packet's first segment still ends
  // there, so row 0 is a real point and not a missing one.
  high.fill(205 / top.scale);
  RecordingGraphics first(734, 316);
  graphs::drawPacket(first, top, high, 1);
  EXPECT_EQ(top.lastY, 0);
  RecordingGraphics second(734, 316);
  graphs::PacketValues zero{};
  graphs::drawPacket(second, top, zero, 1);
  EXPECT_EQ(second.callsOf("drawLine").front().args[3], 0);
  EXPECT_EQ(second.callsOf("setForeColor").back().args, (std::vector<double>{255, 0, 0}));  // stance
}

TEST(StripChartPacket, VerticalChartRunsDownAndANaNSampleLeavesOutItsSegments) {
  StripChart c;
  graphs::calcScale(c, 440, 201, 10, 4, k150);
  graphs::PacketValues values{};
  values[4] = kNaN;
  values[9] = 2;
  RecordingGraphics g(440, 201);
  // Three rows are cleared at the top (10 × 189/600, truncated). The NaN at sample 4 drops both
  // segments that touch it, leaving 8, and positive values move left of the zero line: 2 × 11
  // gives x = 198.
  graphs::drawPacket(g, c, values, 2);
  EXPECT_EQ(g.callsOf("fillRect").front().args, (std::vector<double>{0, 0, 440, 3}));
  const auto lines = g.callsOf("drawLine");
  ASSERT_EQ(lines.size(), 8u);  // the two segments that touch sample 4 are left out
  EXPECT_EQ(lines[0].args, (std::vector<double>{220, 12 + 9 * c.plotstepV, 220, 12 + 10 * c.plotstepV}));
  EXPECT_EQ(lines.back().args, (std::vector<double>{198, 12, 220, 12 + c.plotstepV}));
  EXPECT_EQ(c.lastx, 198);
  EXPECT_EQ(g.callsOf("setForeColor").back().args, (std::vector<double>{0x7F, 0, 0x7F}));
}

TEST(StripChartCaption, SignOneDecimalAndUnit) {
  const struct {
    double value;
    std::int64_t units;
    bool twoLines;
    std::optional<std::string> expected;
  } cases[] = {
      {10, 1, true, std::string("+10.0") + graphs::kLabelEOL + " Nm"},
      {10, 0, true, std::string("+7.4") + graphs::kLabelEOL + " ft-lb"},
      {-1.55, 1, false, "-1.6 Nm"},
      {10, 0, false, "+7.4 ft-lb"},
      {10, 2, true, std::nullopt},
  };
  // Units 1 keep Nm, units 0 convert to ft-lb (10 shows as 7.4), two-line captions put kLabelEOL
  // before the unit, and any other unit gives no caption.
  for (const auto& c : cases) EXPECT_EQ(graphs::valueCaption(c.value, c.units, c.twoLines), c.expected);
}

// Pairs each drawn text with its arguments, so whole label sets compare in drawing order.
std::vector<std::pair<std::string, std::vector<double>>> texts(const RecordingGraphics& g) {
  std::vector<std::pair<std::string, std::vector<double>>> out;
  for (const auto& call : g.callsOf("drawText")) out.emplace_back(call.text, call.args);
  return out;
}

// Value labels sit 4 pixels below their gridlines (209 for zero, 55 for the first), show the ft-lb
// equivalents for units 0, and start at x 2 when negative. Timescale 2 draws no time labels and
// one fewer fill; drawing always ends with the border rectangle.
TEST(StripChartOverlay, HorizontalLabelsInEitherUnitAndTimeLabelsBySpan) {
  using T = std::vector<std::pair<std::string, std::vector<double>>>;
  const struct {
    std::int64_t units;
    int timescale;
    T expected;
  } cases[] = {
      {1, 4,
       T{{"0", {5, 209, 30}}, {"0 Sec", {14, 11, 50}}, {"2 Sec", {367, 11, 70}}, {"4 Sec", {684, 10, 50}},
         {"45", {5, 55, 30}}, {"30", {5, 106, 30}}, {"15", {5, 157, 30}}, {"-15", {2, 260, 30}},
         {"-30", {2, 311, 30}}}},
      {0, 1,
       T{{"0", {5, 209, 30}}, {"0 Sec", {14, 11, 50}}, {"0.5 Sec", {367, 11, 70}}, {"1 Sec", {684, 10, 50}},
         {"33", {5, 55, 30}}, {"22", {5, 106, 30}}, {"11", {5, 157, 30}}, {"-11", {2, 260, 40}},
         {"-22", {2, 311, 40}}}},
      {1, 2,
       T{{"0", {5, 209, 30}}, {"45", {5, 55, 30}}, {"30", {5, 106, 30}}, {"15", {5, 157, 30}},
         {"-15", {2, 260, 30}}, {"-30", {2, 311, 30}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timescale);
    StripChart chart = horizontalChart();
    chart.timescale = c.timescale;
    RecordingGraphics g(734, 316);
    graphs::drawHaxes(g, chart, c.units, "Sec");
    EXPECT_EQ(texts(g), c.expected);
    EXPECT_EQ(g.calls.back(), (RecordingGraphics::Call{"drawRect", {0, 0, 734, 316}, {}, {}, false}));
    EXPECT_EQ(g.foreColor(), (Color{0x4D, 0x4D, 0x4D}));
    EXPECT_EQ(g.textSize(), 12);
    EXPECT_EQ(g.callsOf("fillRect").size(), c.timescale == 2 ? 1u : 2u);
  }
}

// Time labels run from 0 s at the top to the full span at the bottom, and timescale 3 draws none;
// the three vertical lines are the zero line at 218 and the quarter lines.
TEST(StripChartOverlay, VerticalLabelsInEitherUnitAndTimeLabelsBySpan) {
  using T = std::vector<std::pair<std::string, std::vector<double>>>;
  const struct {
    std::int64_t units;
    int timescale;
    T expected;
  } cases[] = {
      {1, 4, T{{"0", {217, 10, 110}}, {"+10", {98, 11, 110}}, {"-10", {318, 11, 110}}, {"4 s", {3, 198, 0}},
               {"2 s", {3, 107, 0}}, {"0 s", {3, 27, 0}}}},
      {0, 1, T{{"0", {217, 10, 110}}, {"+7", {98, 11, 110}}, {"-7", {318, 11, 110}}, {"1 s", {3, 198, 0}},
               {".5 s", {3, 107, 0}}, {"0 s", {3, 27, 0}}}},
      {1, 3, T{{"0", {217, 10, 110}}, {"+10", {98, 11, 110}}, {"-10", {318, 11, 110}}}},
  };
  for (const auto& c : cases) {
    StripChart chart;
    chart.timescale = c.timescale;
    graphs::calcScale(chart, 440, 201, 10, 4, k150);
    RecordingGraphics g(440, 201);
    graphs::drawVaxes(g, chart, c.units);
    EXPECT_EQ(texts(g), c.expected);
    const auto lines = g.callsOf("drawLine");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].args, (std::vector<double>{218, 12, 218, 201}));
    EXPECT_EQ(lines[1].args, (std::vector<double>{110, 12, 110, 201}));
    EXPECT_EQ(lines[2].args, (std::vector<double>{330, 12, 330, 201}));
    // The time strip stays white whatever the span.
    EXPECT_EQ(g.callsOf("fillRect").back().args, (std::vector<double>{0, 0, 29, 201}));
  }
}

}  // namespace
}  // namespace pivora
