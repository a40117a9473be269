// The live gauges on a recording context: the worked sizes of the live
// window, the readouts beside them and the guards against bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/livegauges.h"
#include "support/recording_graphics.h"

namespace pivora {
namespace {

using testsupport::RecordingGraphics;
using Args = std::vector<double>;
// NaN stands for a load or weight that is no number; it compares false with everything, so each
// guard has to reject it as well as zero and negatives.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const Color kBevel{0x80, 0x80, 0x80};

// Gathers the text of every drawText call in drawing order, so a test can compare all the labels
// of a picture as one list.
std::vector<std::string> textsOf(const RecordingGraphics& g) {
  std::vector<std::string> out;
  for (const auto& c : g.callsOf("drawText")) out.push_back(c.text);
  return out;
}

// Each row holds load, body weight and readout: a negative or NaN load, or a body weight that is
// zero, negative or NaN, reads "0%", while 62.54 of 80 is 78.175 and reads "78%".
TEST(LiveReadouts, PercentOfBodyWeight) {
  const struct {
    double load, bodywt;
    const char* expected;
  } cases[] = {{35, 70, "50%"}, {-1, 70, "0%"}, {kNaN, 70, "0%"}, {35, 0, "0%"}, {35, -70, "0%"},
               {35, kNaN, "0%"}, {62.54, 80, "78%"}};
  for (const auto& c : cases) EXPECT_EQ(graphs::percentOfBodyWeight(c.load, c.bodywt), c.expected) << c.load;
}

// The load-share picture is a background fill, a band fill, then bar fills in pairs, three grid
// lines, three percent labels and two names, closed by a frame.
TEST(LiveLoadShare, WorkedGeometryAt153By201) {
  // 40 / 2.2 sits on a truncation edge: expected values follow the drawing's order.
  for (double bodywt : {80.0, 40 / 2.2}) {
    SCOPED_TRACE(bodywt);
    graphs::LoadShareInput in;
    in.bodywt = bodywt;
    in.AXval.fill(bodywt / 2);
    in.AXval[0] = bodywt;  // sample 0 is never drawn
    in.bevel = kBevel;
    RecordingGraphics g(153, 201);
    graphs::drawLoadShare(g, in);
    // The whole body weight spans 181 pixels of the 201-pixel height: at 80 kg one unit is 2.2625
    // pixels.
    const double s = 181 / bodywt;
    const auto fills = g.callsOf("fillRect");
    // Two fills come before the bars, then 18 bar fills in prosthetic and contralateral pairs.
    ASSERT_EQ(fills.size(), 2u + 18u);
    EXPECT_EQ(fills[0].args, (Args{0, 0, 153, 201}));
    // The band covers 0.1 of the body weight with its top at 0.55, measured up from y 202: at 80
    // kg the top is 202 - trunc(99.55) = 103 and the height trunc(18.1) = 18.
    EXPECT_EQ(fills[1].args, (Args{0, 202 - std::trunc(0.55 * bodywt * s), 153, std::trunc(0.1 * bodywt * s)}));
    // Bars stand on the bottom edge: at 80 kg half the body weight scales to 90.5, truncated to
    // 90, so the top is 111 and the height 90.
    const double top = 201 - std::trunc(bodywt / 2 * s);
    EXPECT_EQ(fills[2].args, (Args{46, top, 46, 201 - top}));  // prosthetic
    EXPECT_EQ(fills[3].args, (Args{92, top, 46, 201 - top}));  // contralateral
    const auto lines = g.callsOf("drawLine");
    ASSERT_EQ(lines.size(), 3u);
    // The grid lines stay at y 65, 110 and 155 whatever the body weight, and end at x 148 rather
    // than at the full width.
    EXPECT_EQ(lines[0].args, (Args{0, 65, 148, 65}));
    EXPECT_EQ(lines[1].args, (Args{0, 110, 148, 110}));
    EXPECT_EQ(lines[2].args, (Args{0, 155, 148, 155}));
    EXPECT_EQ(textsOf(g), (std::vector<std::string>{"75%", "50%", "25%", "Prosth", "Contra"}));
    EXPECT_EQ(g.callsOf("drawText")[0].args, (Args{0, 75, 46}));
    // The outline is the last call, so it lies over every fill drawn before it.
    EXPECT_EQ(g.calls.back(), (RecordingGraphics::Call{"drawRect", {0, 0, 153, 201}, {}, {}, false}));
  }
  RecordingGraphics band(153, 201);
  graphs::LoadShareInput eighty;
  eighty.bodywt = 80;
  eighty.AXval.fill(40);
  graphs::drawLoadShare(band, eighty);
  EXPECT_EQ(band.callsOf("fillRect")[1].args, (Args{0, 103, 153, 18}));
  EXPECT_EQ(band.callsOf("fillRect")[2].args, (Args{46, 111, 46, 90}));

  // The right side swaps bars and names.
  graphs::LoadShareInput right = eighty;
  // ampside 1 moves the prosthetic bar to x 92 and its name, the fourth text, there too.
  right.ampside = 1;
  RecordingGraphics swapped(153, 201);
  graphs::drawLoadShare(swapped, right);
  EXPECT_EQ(swapped.callsOf("fillRect")[2].args[0], 92);
  EXPECT_EQ(swapped.callsOf("drawText")[3].args[0], 92);
}

// A body weight of zero, below zero, NaN or infinite gives no scale: both gauges draw only their
// background, grid lines and labels, with no bars, band or mark, and the caption reads "0%".
TEST(LiveGauges, BodyWeightThatIsNoPositiveNumberDrawsTheFrameWork) {
  for (double bodywt : {0.0, -10.0, kNaN, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bodywt);
    graphs::LoadShareInput share;
    share.bodywt = bodywt;
    share.AXval.fill(30);
    RecordingGraphics g(153, 201);
    graphs::drawLoadShare(g, share);
    EXPECT_EQ(g.callsOf("fillRect").size(), 1u);  // background only
    EXPECT_EQ(g.callsOf("drawLine").size(), 3u);
    EXPECT_EQ(textsOf(g).size(), 5u);

    graphs::LoadBarsInput bars;
    bars.bodywt = bodywt;
    bars.AX0 = 30;
    bars.AXstanding = 20;
    RecordingGraphics b(162, 411);
    graphs::drawLoadBars(b, bars);
    EXPECT_EQ(b.callsOf("fillRect").size(), 1u);
    EXPECT_EQ(b.callsOf("drawLine").size(), 4u);
    bars.row = 1;
    EXPECT_EQ(graphs::loadBarsCaption(bars), "0%");
  }
  // On a context of zero width none of the four drawers records any call, not even a background.
  RecordingGraphics empty(0, 10);
  graphs::drawLoadShare(empty, {});
  graphs::drawLoadBars(empty, {});
  graphs::drawLoadPoint(empty, {});
  graphs::drawAngleGauge(empty, 0, 0);
  EXPECT_TRUE(empty.calls.empty());
}

// Mode 1 draws a rotated picture, a top mark and a frame; mode 2 draws no picture.
TEST(LiveAngleGauge, PictureMarkAndReadout) {
  RecordingGraphics g(82, 82);
  graphs::drawAngleGauge(g, 1, 0.1);
  const auto pictures = g.callsOf("drawPicture");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].text, "PYRBOTTOMSMALL");
  // The picture's centre, left edge plus half its width, falls at x 40 of the 82-wide gauge, while
  // the top mark stands at x 41.
  EXPECT_EQ(pictures[0].args[0] + pictures[0].args[2] / 2, 40);
  // The rotation is the angle turned from radians to degrees with its sign flipped: 0.1 gives
  // about -5.73.
  EXPECT_DOUBLE_EQ(pictures[0].args[4], -0.1 * 57.29577951308232);
  EXPECT_EQ(g.callsOf("drawLine").back().args, (Args{41, 0, 41, 7}));
  EXPECT_EQ(g.callsOf("drawRect").back().args, (Args{0, 0, 82, 82}));

  // The caption rounds to whole degrees and always carries a sign, zero included: 0.1 radians is
  // about 5.73 degrees and reads "+6".
  EXPECT_EQ(graphs::angleCaption(0.1), "+6\xC2\xB0");
  EXPECT_EQ(graphs::angleCaption(-3 * 0.017453292519943295), "-3\xC2\xB0");
  EXPECT_EQ(graphs::angleCaption(0), "+0\xC2\xB0");
  RecordingGraphics none(82, 82);
  graphs::drawAngleGauge(none, 2, 0.1);
  EXPECT_TRUE(none.callsOf("drawPicture").empty());
}

// The load bars are a background, the live load bar, a three-pixel mark at the standing load and a
// contralateral bar holding the rest of the body weight.
TEST(LiveLoadBars, WorkedValuesAt162By411) {
  graphs::LoadBarsInput in;
  in.AX0 = 62.54;
  in.bodywt = 80;
  in.AXstanding = 50;
  in.bevel = kBevel;
  RecordingGraphics g(162, 411);
  graphs::drawLoadBars(g, in);
  // 100 units span the 411-pixel height, 4.11 pixels each.
  const double scale = 411 / 100.0;
  const auto fills = g.callsOf("fillRect");
  ASSERT_EQ(fills.size(), 4u);
  // 62.54 scales to 257.0394, truncated to 257: the bar's top is 412 - 257 = 155 and it runs 256
  // pixels down to the bottom edge.
  const double top = 412 - std::trunc(62.54 * scale);
  EXPECT_EQ(fills[1].args, (Args{49, top, 49, 411 - top}));
  // The standing load 50 scales to 205.5, truncated to 205; the mark starts one pixel above 412 -
  // 205 = 207, at 206, and is three pixels tall.
  EXPECT_EQ(fills[2].args, (Args{49, 412 - std::trunc(50 * scale) - 1, 49, 3}));
  // The contralateral bar takes body weight minus load, 17.46, which scales to 71.76 and truncates
  // to 71: top 341, height 70.
  const double contra = 412 - std::trunc((80 - 62.54) * scale);
  EXPECT_EQ(fills[3].args, (Args{98, contra, 49, 411 - contra}));
  EXPECT_EQ(g.callsOf("drawLine")[0].args, (Args{0, 82, 157, 82}));
  EXPECT_EQ(textsOf(g), (std::vector<std::string>{"80.0 kg", "60.0 kg", "40.0 kg", "20.0 kg", "Prosth", "Contra"}));
  EXPECT_EQ(g.callsOf("drawText")[0].args, (Args{10, 92, 49}));
  EXPECT_EQ(g.callsOf("drawText")[4].args, (Args{48, 20, 40}));
  EXPECT_EQ(g.calls.back(), (RecordingGraphics::Call{"drawRoundRect", {0, 0, 162, 411, 10, 10}, {}, {}, false}));

  // Units 1 gives kilograms with one decimal, units 0 whole pounds, row 1 percent of body weight,
  // and units 2 no scale labels and no caption.
  const struct {
    std::int64_t units;
    int row;
    std::vector<std::string> labels;
    std::optional<std::string> caption;
  } cases[] = {
      {1, 0, {"80.0 kg", "60.0 kg", "40.0 kg", "20.0 kg"}, "62.5 kg"},
      {0, 0, {"176 lb", "132 lb", "88 lb", "44 lb"}, "138 lb"},
      {1, 1, {"100%", "75%", "50%", "25%"}, "78%"},
      {2, 0, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    graphs::LoadBarsInput each = in;
    each.units = c.units;
    each.row = c.row;
    RecordingGraphics r(162, 411);
    graphs::drawLoadBars(r, each);
    auto labels = textsOf(r);
    // Drops the two trailing names, leaving only the scale labels to compare.
    labels.resize(labels.size() - 2);
    EXPECT_EQ(labels, c.labels);
    // In pounds 62.54 kg reads 138 lb, above what a truncated conversion gives, so the caption
    // rounds.
    EXPECT_EQ(graphs::loadBarsCaption(each), c.caption);
  }
  graphs::LoadBarsInput negative = in;
  negative.AX0 = -5;
  EXPECT_EQ(graphs::loadBarsCaption(negative), "0.0 kg");
  negative.AX0 = kNaN;
  EXPECT_EQ(graphs::loadBarsCaption(negative), "0.0 kg");
}

// Loads beyond the scale (110 % of the body weight, a four-digit load) hold
// the bars at the top of their scale: the captions above stay readable.
TEST(LiveGauges, BarsStayBelowTheirCaptions) {
  // Share 1.0 is the full body weight and 1.1 and 15.0 go past it; for the load bars the shares
  // are scaled by 1.25, giving 100, 110 and 1500 kg.
  for (double share : {1.0, 1.1, 15.0}) {
    SCOPED_TRACE(share);
    graphs::LoadShareInput in;
    in.bodywt = 80;
    in.AXval.fill(share * 80);
    RecordingGraphics g(153, 201);
    graphs::drawLoadShare(g, in);
    const auto fills = g.callsOf("fillRect");
    ASSERT_EQ(fills.size(), 20u);
    for (std::size_t i = 2; i < fills.size(); i += 2) {
      EXPECT_GE(fills[i].args[1], 20) << "prosthetic bar " << i;  // the captions' baseline is 12
      EXPECT_EQ(fills[i].args[1] + fills[i].args[3], 201);
    }

    graphs::LoadBarsInput bars;
    bars.bodywt = 80;
    // 100 kg alone would scale to 411 pixels and an unclipped top of 412 - 411 = 1, so even share
    // 1.0 must be held down.
    bars.AX0 = share * 1.25 * 80;
    bars.AXstanding = share * 1.25 * 80;
    RecordingGraphics b(162, 411);
    graphs::drawLoadBars(b, bars);
    const auto barFills = b.callsOf("fillRect");
    ASSERT_EQ(barFills.size(), 4u);  // background, bar, snapshot mark, contralateral bar
    for (std::size_t i = 1; i < barFills.size(); ++i) {
      EXPECT_GE(barFills[i].args[1], 24) << i;  // the captions' baseline is 20
    }
  }
}

// The load point draws a rounded square as large as the shorter side, a foot picture, two circles,
// dots for the load point, lines from the centre and a final outline.
TEST(LiveLoadPoint, TargetDotsAndSquareBySize) {
  graphs::LoadPointInput in;
  in.MAXAPmax = 10;
  in.latBias = 2;
  in.AXstanding = 1;
  in.bevel = kBevel;
  in.footWidth = 100;
  in.footHeight = 200;
  RecordingGraphics g(397, 411);
  graphs::drawLoadPoint(g, in);
  EXPECT_EQ(g.callsOf("fillRoundRect")[0].args, (Args{0, 0, 397, 397, 10, 10}));
  const auto picture = g.callsOf("drawPicture");
  ASSERT_EQ(picture.size(), 1u);
  EXPECT_EQ(picture[0].text, "TopLtFoot");
  // The 164 by 328 foot picture is centred across the 397-pixel square: x = (397 - 164) / 2 = 116.
  EXPECT_EQ(picture[0].args, (Args{(397 - 164) / 2, 0, 164, 328, 0}));
  const auto ovals = g.callsOf("drawOval");
  ASSERT_EQ(ovals.size(), 2u + 1u + 9u);
  EXPECT_EQ(ovals[0].args, (Args{5, 5, 387, 387}));
  EXPECT_EQ(ovals[1].args, (Args{104, 104, 188, 188}));
  // A zero moment against a lateral bias of 2 lies 2 x r / MAXAPmax = 39.7 right of centre.
  const Args dot{std::trunc(198.5 - 10 + 39.7), std::trunc(198.5 - 10), 20, 20};
  // The centre is 198.5, half the square; the 20-pixel dot is shifted by 10 to centre it, so x =
  // trunc(228.2) = 228 and y = trunc(188.5) = 188, the same for each dot here.
  for (std::size_t i = 2; i < ovals.size(); ++i) EXPECT_EQ(ovals[i].args, dot) << i;
  EXPECT_EQ(g.callsOf("drawLine")[1].args, (Args{198, 198, std::trunc(198.5 + 198.5 * std::sin(2 * 0.7853981633974483)),
                                                 std::trunc(198.5 + 198.5 * std::cos(2 * 0.7853981633974483))}));
  EXPECT_EQ(g.calls.back(), (RecordingGraphics::Call{"drawRoundRect", {0, 0, 397, 397, 10, 10}, {}, {}, false}));

  // On a 429 by 333 context the square shrinks to 333 and is centred at x = (429 - 333) / 2 = 48,
  // and the outer circle keeps its 5-pixel inset from it.
  RecordingGraphics wide(429, 333);
  graphs::LoadPointInput centred = in;
  centred.ampside = 1;
  graphs::drawLoadPoint(wide, centred);
  EXPECT_EQ(wide.callsOf("fillRoundRect")[0].args, (Args{48, 0, 333, 333, 10, 10}));
  EXPECT_EQ(wide.callsOf("drawPicture")[0].text, "TopRtFoot");
  EXPECT_EQ(wide.callsOf("drawOval")[0].args, (Args{53, 5, 323, 323}));

  // A maximum that is zero, negative or NaN gives no scale for the dots, so only the two circles
  // are drawn.
  for (double maximum : {0.0, -1.0, kNaN}) {
    graphs::LoadPointInput flat = in;
    flat.MAXAPmax = maximum;
    RecordingGraphics r(397, 411);
    graphs::drawLoadPoint(r, flat);
    EXPECT_EQ(r.callsOf("drawOval").size(), 2u) << maximum;  // the circles, no dots
  }
}

}  // namespace
}  // namespace pivora
