/*
 * Tests the trial graph painters: the axial load bars (on screen and in the export picture), the
 * stance and swing share bars, the load-line target and the pyramid angle. Each painter draws into
 * a RecordingGraphics, which logs every drawing call with its operation, arguments, colour and
 * text, and the tests check that log. A test fills only the cData fields a painter reads, pairs
 * the trial with settings() in a TrialGraphInput, and checks exact pixel geometry on a fixed
 * canvas. Edge cases pass NaN, infinity, zero and negative values to show which elements drop out
 * and which stay. A TrialGraphInput with no trial must leave only the white clearing fill.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>

#include "core/graph_calls.h"
#include "graphs/anglegraph.h"
#include "graphs/axialgraph.h"
#include "graphs/loadlinegraph.h"
#include "graphs/stancegraph.h"
#include "graphs/trialgraphs.h"
#include "support/recording_graphics.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using graphs::TrialGraphInput;
using graphs::TrialGraphSettings;
using testsupport::drawings;
using testsupport::drawingsOf;
using testsupport::RecordingGraphics;
using testsupport::textCall;

// NaN and the infinities stand for unusable measurements: the painters must drop the parts that
// depend on them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// settings() puts this colour into darkBevel, so frames drawn in it show that the bevel comes from
// the settings.
constexpr Color kBevel{0x80, 0x80, 0x80};
constexpr Color kBlue{0, 0, 255};
constexpr Color kPurple{0x7F, 0, 0x7F};
constexpr Color kRed{255, 0, 0};
constexpr Color kWhite{255, 255, 255};

// The cases below show how pUnits changes the labels. At 1 the labels stay as given, at 0 each is
// multiplied by 2.2 (80 becomes 176), and at 7 the numeric scale labels are dropped.
TrialGraphSettings settings(std::int64_t units = 1) {
  TrialGraphSettings s;
  s.pUnits = units;
  s.darkBevel = kBevel;
  return s;
}

// Keeps the order in which the texts were drawn, so whole label sequences can be compared,
// headings included.
std::vector<std::string> texts(const RecordingGraphics& g) {
  std::vector<std::string> out;
  for (const auto& d : drawingsOf(g, "drawText")) out.push_back(d.text);
  return out;
}

// pixel() truncates toward zero, so -12.9 gives -12 and 651.99 gives 651. It gives nothing for
// NaN, infinities and values too large for an integer pixel. coordinate() keeps fractions but also
// refuses infinity.
TEST(PixelHelper, RefusesWhatCannotBeAPixel) {
  EXPECT_EQ(graphs::pixel(-12.9), -12);
  EXPECT_EQ(graphs::pixel(651.99), 651);
  EXPECT_FALSE(graphs::pixel(kNaN));
  EXPECT_FALSE(graphs::pixel(-kInf));
  EXPECT_FALSE(graphs::pixel(1e300));
  EXPECT_FALSE(graphs::coordinate(kInf));
  EXPECT_EQ(graphs::coordinate(2.5), 2.5);
}

// ------------------------------------------------------------- axial load

TEST(AxialGraph, StandingBarsAtDesignSize) {
  // Each case gives the amputation side, the units setting, the paint mode and the full expected
  // label sequence. Mode 1 gives percentage labels, and side 1 swaps the order of the Pro and Opp
  // headings.
  const struct {
    std::int64_t side, units, mode;
    std::vector<std::string> labels;
  } cases[] = {
      {0, 1, 0, {"80", "60", "40", "20", "Pro", "Opp"}},
      {0, 0, 0, {"176", "132", "88", "44", "Pro", "Opp"}},
      {1, 1, 1, {"100%", "75%", "50%", "25%", "Opp", "Pro"}},
      {1, 7, 0, {"Opp", "Pro"}},
  };
  // The columns are whole thirds of the 143-pixel width: 143/3 = 47.67 truncates to 47, then 95,
  // then 143. scale is the height over scalemax: 333/100 = 3.33.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " units " << c.units << " mode " << c.mode);
    cData t;
    t.bodywt = 80;
    t.AXstanding = 40;
    t.ampside = c.side;
    graphs::AXGraph ax;
    RecordingGraphics g(143, 333);
    ax.paint(g, TrialGraphInput{&t, settings(c.units)}, c.mode);
    EXPECT_EQ(ax.w1, 47);
    EXPECT_EQ(ax.w2, 95);
    EXPECT_EQ(ax.w3, 143);
    EXPECT_EQ(ax.scalemax, 100);
    EXPECT_DOUBLE_EQ(ax.scale, 3.33);
    const auto frame = drawingsOf(g, "drawRoundRect");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].args, (std::vector<double>{0, 0, 143, 333, 10, 10}));
    EXPECT_EQ(frame[0].color, kBevel);
    const auto blue = drawingsOf(g, "fillRect", kBlue);
    const auto purple = drawingsOf(g, "fillRect", kPurple);
    ASSERT_EQ(blue.size(), 1u);
    ASSERT_EQ(purple.size(), 1u);
    // Side 0 puts the prosthetic bar in the first data column (x 47) and the opposite bar in the
    // next one. Any other side swaps them.
    const double prostheticX = c.side == 0 ? 47 : 95, oppositeX = c.side == 0 ? 95 : 47;
    EXPECT_EQ(blue[0].args, (std::vector<double>{prostheticX, 201, 47, 132}));
    EXPECT_EQ(purple[0].args, (std::vector<double>{oppositeX, 201, 47, 132}));
    const auto grid = drawingsOf(g, "drawLine");
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0].args, (std::vector<double>{0, 66, 143, 66}));
    EXPECT_EQ(grid[3].args, (std::vector<double>{0, 266, 143, 266}));
    EXPECT_EQ(texts(g), c.labels);
    // Units 7 draws no numeric labels, so labels[0] is a heading and has no grid-row position to
    // check.
    if (c.units != 7) {
      EXPECT_EQ(textCall(g, c.labels[0]).args, (std::vector<double>{0, 76, 47}));
    }
    // The Pro heading follows the prosthetic column, but it sits one pixel left of it on side 0.
    EXPECT_EQ(textCall(g, "Pro").args, (std::vector<double>{c.side == 0 ? 46.0 : 95.0, 20, 25}));
  }
}

// Each case shows which bar keeps a positive height. Standing 0 puts all the weight on the
// opposite side. 90 is more than the body weight of 80, so the opposite share turns negative. NaN
// gives no bar on either side.
TEST(AxialGraph, BarsAtTheEdges) {
  const struct {
    double standing;
    bool prostheticBar, oppositeBar;
  } cases[] = {{0, false, true}, {90, true, false}, {kNaN, false, false}};
  for (const auto& c : cases) {
    cData t;
    t.bodywt = 80;
    t.AXstanding = c.standing;
    graphs::AXGraph ax;
    RecordingGraphics g(143, 333);
    ax.paint(g, TrialGraphInput{&t, settings()}, 0);
    // A bar of zero height or less is handed on and shows nothing; a value
    // that is not a number gives no bar at all.
    const auto blue = drawingsOf(g, "fillRect", kBlue);
    const auto purple = drawingsOf(g, "fillRect", kPurple);
    EXPECT_EQ(!blue.empty() && blue[0].args[3] > 0, c.prostheticBar) << c.standing;
    EXPECT_EQ(!purple.empty() && purple[0].args[3] > 0, c.oppositeBar) << c.standing;
    // All 80 of the 80 weigh on the opposite side here: 0.8 × 333 = 266.4 truncates to 266, and
    // the one-pixel lift leaves 265.
    if (c.standing == 0) {
      EXPECT_EQ(purple[0].args[3], 265) << "80 % of the height, less the one-pixel lift";
    }
  }
}

// stanceme draws step peaks on a 400 × 1000 picture. The columns are again whole thirds (133, 266,
// 400) and the scale is 1000/100 = 10. Its labels begin one grid step higher than paint's: 100
// instead of 80, and 125% instead of 100%.
TEST(AxialGraph, StepPeaksOnTheExportPicture) {
  const struct {
    std::int64_t units, mode;
    std::vector<std::string> labels;
  } cases[] = {{1, 0, {"100", "80", "60", "40", "Prosth", "Contra"}},
               {0, 0, {"220", "176", "132", "88", "Prosth", "Contra"}},
               {1, 1, {"125%", "100%", "75%", "50%", "Prosth", "Contra"}}};
  for (const auto& c : cases) {
    cData t;
    t.bodywt = 80;
    t.StanceComplete = 4;
    t.AXmax = {0, 50, 96, 70, 0, 0, 0};
    testsupport::includeSteps(t, {false, false, false, false, false});
    graphs::AXGraph ax;
    RecordingGraphics g(400, 1000);
    // AXmax holds one peak per step from index 1. With StanceComplete 4, steps 2 to 4 are drawn in
    // their barcolor colours, and step 4 is 0 so it sits on the bottom edge.
    ax.stanceme(g, TrialGraphInput{&t, settings(c.units)}, c.mode);
    EXPECT_EQ(ax.w1, 133);
    EXPECT_EQ(ax.w2, 266);
    EXPECT_EQ(ax.w3, 400);
    EXPECT_EQ(ax.scale, 10);
    const auto all = drawings(g);
    EXPECT_EQ(all[0].op, "fillRect");
    EXPECT_EQ(all[0].color, kWhite) << "cleared to white, never transparent";
    const auto band = drawingsOf(g, "fillRect", Color{0x99, 0xCC, 0x99});
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].args, (std::vector<double>{133, 561, 266, 80}));
    // Steps 2, 3 and 4 whatever their include flags; step 4 unrecorded on the bottom edge.
    const auto brown = drawingsOf(g, "fillRect", Color{0x99, 0x66, 0x33});
    ASSERT_EQ(brown.size(), 1u);
    EXPECT_EQ(brown[0].args, (std::vector<double>{133, 38, 400, 3}));
    EXPECT_EQ(drawingsOf(g, "fillRect", kRed)[0].args[1], 298);
    EXPECT_EQ(drawingsOf(g, "fillRect", kBlue)[0].args[1], 998);
    EXPECT_TRUE(drawingsOf(g, "fillRect", Color{0xB8, 0xB8, 0xB8}).empty()) << "step 1 is not drawn";
    const auto grid = drawingsOf(g, "drawLine");
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0].args[1], 0);
    EXPECT_EQ(grid[3].args[1], 600);
    EXPECT_EQ(texts(g), c.labels);
  }
}

// StanceComplete is left at its default, so no step bars are drawn, only the background fill and
// the band.
TEST(AxialGraph, WithoutStepsOnlyBandAndAxes) {
  cData t;
  t.bodywt = 80;
  t.AXmax = {0, 50, 96, 70, 0, 0, 0};
  graphs::AXGraph ax;
  RecordingGraphics g(400, 1000);
  ax.stanceme(g, TrialGraphInput{&t, settings()}, 0);
  EXPECT_EQ(drawingsOf(g, "fillRect").size(), 2u);  // background and band
}

// Zero, negative and non-finite weights are all refused, and so is the largest double. In every
// case both painters skip the bars, the band and all text, but keep the background, the frame and
// the four grid lines.
TEST(AxialGraph, WithoutABodyWeightOnlyBackgroundFrameAndGrid) {
  for (double weight : {0.0, -80.0, kNaN, kInf, std::numeric_limits<double>::max()}) {
    cData t;
    t.bodywt = weight;
    t.AXstanding = 40;
    t.StanceComplete = 4;
    t.AXmax = {0, 50, 96, 70, 0, 0, 0};
    graphs::AXGraph ax;
    RecordingGraphics g(143, 333), h(400, 1000);
    ax.paint(g, TrialGraphInput{&t, settings()}, 1);
    ax.stanceme(h, TrialGraphInput{&t, settings()}, 0);
    EXPECT_EQ(drawingsOf(g, "fillRect").size(), 1u) << weight;
    EXPECT_EQ(drawingsOf(g, "drawRoundRect").size(), 1u);
    EXPECT_EQ(drawingsOf(g, "drawLine").size(), 4u);
    EXPECT_TRUE(drawingsOf(g, "drawText").empty());
    EXPECT_EQ(drawingsOf(h, "fillRect").size(), 1u);
    EXPECT_EQ(drawingsOf(h, "drawLine").size(), 4u);
    EXPECT_TRUE(drawingsOf(h, "drawText").empty());
  }
}

// At width 2 each third truncates to 0, so any bar drawn has zero width.
TEST(AxialGraph, NarrowContextGivesEmptyColumns) {
  cData t;
  t.bodywt = 80;
  t.AXstanding = 40;
  graphs::AXGraph ax;
  RecordingGraphics g(2, 333);
  ax.paint(g, TrialGraphInput{&t, settings()}, 0);
  for (const auto& bar : drawingsOf(g, "fillRect", kBlue)) EXPECT_EQ(bar.args[2], 0);
}

// One colour per step index 0 to 7. Steps 1 and 6 share the grey and steps 0 and 7 are black, so
// the palette is not unique per step.
TEST(AxialGraph, BarColours) {
  const Color expected[] = {{0, 0, 0},       {0xB8, 0xB8, 0xB8}, {0x99, 0x66, 0x33}, {0xFF, 0, 0},
                            {0, 0, 0xFF},    {0, 0xFF, 0},       {0xB8, 0xB8, 0xB8}, {0, 0, 0}};
  for (std::int64_t step = 0; step <= 7; ++step) EXPECT_EQ(graphs::AXGraph::barcolor(step), expected[step]);
}

// ----------------------------------------------------------- stance share

TEST(StanceShareGraph, DesignSizeLeftAndRight) {
  // Any side other than 0 (5 here) is laid out like side 1, with the stance bar in the right
  // column.
  for (std::int64_t side : {0, 1, 5}) {
    SCOPED_TRACE(side);
    cData t;
    t.ampside = side;
    t.IPSILATERALsymmetry[0] = 0.6;
    t.CONTRALATERALsymmetry[0] = 0.4;
    RecordingGraphics g(131, 168);
    graphs::drawStanceShare(g, TrialGraphInput{&t, settings()});
    // 131/3 truncates to 43-pixel columns. The bar area runs from y 20 to 168, so 148 pixels.
    // Stance 0.6 × 148 = 88.8 truncates to 88, giving a top of 168 - 88 = 80. Swing 0.4 × 148 =
    // 59.2 truncates to 59, giving a top of 109.
    const double xs = side == 0 ? 43 : 87, xw = side == 0 ? 87 : 43;
    EXPECT_EQ(drawingsOf(g, "fillRect", kRed)[0].args, (std::vector<double>{xs, 80, 43, 88}));
    EXPECT_EQ(drawingsOf(g, "fillRect", kBlue)[0].args, (std::vector<double>{xw, 109, 43, 59}));
    const auto bands = drawingsOf(g, "fillRect", Color{0x99, 0xCC, 0x99});
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].args, (std::vector<double>{xs, 73, 43, 14}));
    EXPECT_EQ(bands[1].args, (std::vector<double>{xw, 103, 43, 14}));
    // Each percentage sits 10 pixels into its bar and 20 below the bar top, in white.
    EXPECT_EQ(textCall(g, "60").args, (std::vector<double>{xs + 10, 100, 43}));
    EXPECT_EQ(textCall(g, "60").color, kWhite);
    EXPECT_EQ(textCall(g, "40").args, (std::vector<double>{xw + 10, 129, 43}));
    const auto grid = drawingsOf(g, "drawLine");
    ASSERT_EQ(grid.size(), 3u);
    // The grid lines mark 75%, 50% and 25% of the 148-pixel range: 168 - 111 = 57, 168 - 74 = 94
    // and 168 - 37 = 131. Each label is drawn 10 pixels below its line.
    EXPECT_EQ(grid[0].args, (std::vector<double>{0, 57, 131, 57}));
    EXPECT_EQ(grid[1].args[1], 94);
    EXPECT_EQ(grid[2].args[1], 131);
    EXPECT_EQ(textCall(g, "75%").args, (std::vector<double>{0, 67, 43}));
    EXPECT_EQ(textCall(g, "25%").args, (std::vector<double>{0, 141, 43}));
    // Centred over its bar, unwrapped.
    const std::vector<double> stance = textCall(g, "Stance").args;
    EXPECT_EQ(stance[0], xs + std::max(0.0, (43 - g.textWidth("Stance")) / 2));
    EXPECT_EQ(stance[1], 12);
    EXPECT_EQ(stance[2], 0);
    EXPECT_EQ(textCall(g, "Swing").color, kBlue);
    EXPECT_EQ(drawingsOf(g, "drawRect")[0].args, (std::vector<double>{0, 0, 131, 168}));
  }
}

// Trace for 0.62: 0.62 × 148 = 91.76 truncates to 91, top 77. A share of 1.0 reaches the top at
// 20, and 0 gives an empty bar at 168. barTop -1 marks the non-finite cases that must draw no
// stance bar.
TEST(StanceShareGraph, SharesAtTheEdges) {
  const struct {
    double stance;
    double barTop;  // -1: no bar
    const char* number;
  } cases[] = {{0.62, 77, "62"}, {1.0, 20, "100"}, {0.0, 168, "0"}, {kNaN, -1, nullptr}, {-kInf, -1, nullptr}};
  for (const auto& c : cases) {
    cData t;
    t.IPSILATERALsymmetry[0] = c.stance;
    t.CONTRALATERALsymmetry[0] = 0.38;
    RecordingGraphics g(131, 168);
    graphs::drawStanceShare(g, TrialGraphInput{&t, settings()});
    const auto red = drawingsOf(g, "fillRect", kRed);
    if (c.barTop < 0) {
      EXPECT_TRUE(red.empty());
      EXPECT_EQ(drawingsOf(g, "drawText", kWhite).size(), 1u) << "only the swing number";
    } else {
      ASSERT_EQ(red.size(), 1u);
      EXPECT_EQ(red[0].args[1], c.barTop);
      EXPECT_FALSE(textCall(g, c.number).op.empty());
    }
    // Bands, grid and headings stay.
    EXPECT_EQ(drawingsOf(g, "fillRect", Color{0x99, 0xCC, 0x99}).size(), 2u);
    EXPECT_EQ(drawingsOf(g, "drawLine").size(), 3u);
    EXPECT_FALSE(textCall(g, "Stance").op.empty());
  }
}

// -------------------------------------------------------------- load line

TEST(LoadLineGraph, DesignSizeTargetAndPoint) {
  // The 333-pixel square target is centred across the 429-pixel width: (429 - 333)/2 = 48. The
  // foot picture and the eight blue spokes meet at the centre (214, 166).
  cData t;
  t.MAXAPmax = 10;
  t.LRstanding = 2;
  t.APstanding = 5;
  t.ampside = 0;
  RecordingGraphics g(429, 333);
  graphs::drawLoadLine(g, TrialGraphInput{&t, settings()});
  EXPECT_EQ(drawingsOf(g, "fillRoundRect")[0].args, (std::vector<double>{48, 0, 333, 333, 10, 10}));
  const auto foot = drawingsOf(g, "drawPicture");
  ASSERT_EQ(foot.size(), 1u);
  EXPECT_EQ(foot[0].text, "TopLtFoot");
  EXPECT_EQ(foot[0].args, (std::vector<double>{122, 0, 185, 266, 0}));
  const auto spokes = drawingsOf(g, "drawLine", kBlue);
  ASSERT_EQ(spokes.size(), 8u);
  EXPECT_EQ(spokes[1].args, (std::vector<double>{214, 166, 381, 166}));
  EXPECT_EQ(spokes[3].args, (std::vector<double>{214, 166, 214, 0}));
  EXPECT_EQ(spokes[0].penWidth, 2);
  const auto rings = drawingsOf(g, "drawOval", kBlue);
  ASSERT_EQ(rings.size(), 2u);
  // The outer ring is inset by 5 pixels from the square, and the inner ring has a diameter of 156.
  EXPECT_EQ(rings[0].args, (std::vector<double>{53, 5, 323, 323}));
  EXPECT_EQ(rings[1].args, (std::vector<double>{136, 88, 156, 156}));
  const auto point = drawingsOf(g, "drawOval", kRed);
  ASSERT_EQ(point.size(), 1u);
  // The red point is a 20-pixel oval drawn with a pen width of 8, so its centre is at (181, 83).
  EXPECT_EQ(point[0].args, (std::vector<double>{171, 73, 20, 20}));
  EXPECT_EQ(point[0].penWidth, 8);
  EXPECT_EQ(drawingsOf(g, "drawRoundRect")[0].color, kBevel);
}

// Here the lateral and anterior biases equal the standing values. The point therefore lands on the
// centre of the 1000-pixel square: an oval at 490 with size 20 is centred on 500.
TEST(LoadLineGraph, ExportSizeBiasesAndSides) {
  cData t;
  t.MAXAPmax = 10;
  t.LRstanding = 2;
  t.APstanding = 5;
  t.ampside = 1;
  TrialGraphSettings s = settings();
  s.pLatBias = 2;
  s.pAntBias = 5;
  RecordingGraphics g(1000, 1000);
  graphs::drawLoadLine(g, TrialGraphInput{&t, s});
  const auto rings = drawingsOf(g, "drawOval", kBlue);
  EXPECT_EQ(rings[0].args, (std::vector<double>{5, 5, 990, 990}));
  EXPECT_EQ(rings[1].args, (std::vector<double>{255, 255, 490, 490}));
  EXPECT_EQ(drawingsOf(g, "drawOval", kRed)[0].args, (std::vector<double>{490, 490, 20, 20}));
  EXPECT_EQ(drawingsOf(g, "drawPicture")[0].text, "TopRtFoot");

  // ampside 4 picks no foot picture. The square takes the smaller side of a tall canvas and sits
  // at the top left, not centred vertically.
  t.ampside = 4;
  RecordingGraphics tall(300, 500);
  graphs::drawLoadLine(tall, TrialGraphInput{&t, s});
  EXPECT_TRUE(drawingsOf(tall, "drawPicture").empty());
  EXPECT_EQ(drawingsOf(tall, "fillRoundRect")[0].args, (std::vector<double>{0, 0, 300, 300, 10, 10}));
}

TEST(LoadLineGraph, NoScaleNoPoint) {
  // With no usable MAXAPmax scale, the red point is skipped, but the rings and the foot stay.
  for (double maxAP : {0.0, -3.0, kNaN, kInf}) {
    cData t;
    t.MAXAPmax = maxAP;
    RecordingGraphics g(429, 333);
    graphs::drawLoadLine(g, TrialGraphInput{&t, settings()});
    EXPECT_TRUE(drawingsOf(g, "drawOval", kRed).empty()) << maxAP;
    EXPECT_EQ(drawingsOf(g, "drawOval", kBlue).size(), 2u);
    EXPECT_EQ(drawingsOf(g, "drawPicture").size(), 1u);
  }
  cData t;
  t.MAXAPmax = 10;
  t.APstanding = kNaN;
  RecordingGraphics g(429, 333);
  graphs::drawLoadLine(g, TrialGraphInput{&t, settings()});
  EXPECT_TRUE(drawingsOf(g, "drawOval", kRed).empty());
}

// ---------------------------------------------------------- pyramid angle

TEST(AngleGraph, TextsAndPicture) {
  const struct {
    double degrees;
    const char* text;
  } cases[] = {{0, "+0.0\u00B0"}, {3.46, "+3.5\u00B0"}, {-12, "-12.0\u00B0"}, {-0.04, "+0.0\u00B0"}};
  for (const auto& c : cases) EXPECT_EQ(graphs::angleText(c.degrees), c.text);

  cData t;
  t.Porientation = 1;
  RecordingGraphics g(82, 82);
  // The tilt is given in radians. The picture's rotation argument is that tilt in degrees, negated
  // for Porientation 1. The last call is a short blue mark at the top centre (x 41 of 82).
  graphs::drawPyramidAngle(g, TrialGraphInput{&t, settings()}, 0.1);
  const auto all = drawings(g);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].op, "fillRect");
  EXPECT_EQ(all[1].text, "PYRBOTTOMSMALL");
  EXPECT_NEAR(all[1].args[4], -0.1 * 180 / M_PI, 1e-9) << "a downward pyramid turns the other way";
  EXPECT_EQ(all[2].args, (std::vector<double>{0, 0, 82, 82}));
  EXPECT_EQ(all[3].args, (std::vector<double>{41, 0, 41, 7}));
  EXPECT_EQ(all[3].color, kBlue);

  // Porientation 3 draws no pyramid picture, but the blue mark is still drawn.
  t.Porientation = 3;
  RecordingGraphics other(80, 80);
  graphs::drawPyramidAngle(other, TrialGraphInput{&t, settings()}, 0.1);
  EXPECT_TRUE(drawingsOf(other, "drawPicture").empty());
  EXPECT_EQ(drawingsOf(other, "drawLine").size(), 1u);
}

// With an empty TrialGraphInput, every painter draws exactly one call: the white clearing fill.
TEST(TrialGraphFaults, NoTrialWhiteBackgroundOnly) {
  graphs::AXGraph ax;
  RecordingGraphics a(143, 333), b(400, 1000), c(131, 168), d(429, 333), e(82, 82);
  ax.paint(a, TrialGraphInput{}, 0);
  ax.stanceme(b, TrialGraphInput{}, 0);
  graphs::drawStanceShare(c, TrialGraphInput{});
  graphs::drawLoadLine(d, TrialGraphInput{});
  graphs::drawPyramidAngle(e, TrialGraphInput{}, 0);
  for (const RecordingGraphics* g : {&a, &b, &c, &d, &e}) {
    const auto all = drawings(*g);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].op, "fillRect");
    EXPECT_EQ(all[0].color, kWhite);
  }
}

}  // namespace
}  // namespace pivora
