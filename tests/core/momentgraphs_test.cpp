/*
 * Tests the sagittal (APGraph) and coronal (LRGraph) moment graphs, drawn into a RecordingGraphics
 * that logs every drawing call. calcScale sets range, scale, baseline and grid rows from the box
 * size, the phase (0 stance, any other value swing), the amputation level, the magnify flag and
 * the trial's maximum. drawaxes draws the grid, labels and foot pictures from those fields, and
 * scaleOptimum fills the optimum band arrays. stanceMe, swingMe, SwingMe and paint combine all of
 * this with the step curves. Pixel positions are pinned at 619 x 234, 476 x 202 and the 1000 x 400
 * export size, along with faults such as missing steps, out-of-range counts, non-finite samples
 * and tiny contexts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/graph_calls.h"
#include "graphs/momentgraphs.h"
#include "support/recording_graphics.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using graphs::APGraph;
using graphs::LRGraph;
using graphs::TrialGraphInput;
using graphs::TrialGraphSettings;
using testsupport::drawings;
using testsupport::drawingsOf;
using testsupport::RecordingGraphics;
using testsupport::textCall;

// Damaged maxima and samples used by the scale and fault cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Passed as darkBevel; the coronal and stance frames are drawn in this color.
constexpr Color kBevel{0x80, 0x80, 0x80};

// Settings with magnify, offset correction and the green band off, so only box size, phase and
// trial decide the drawing. Units defaults to 1, under which range 100 gives the labels 75, 50,
// 25.
TrialGraphSettings plain(std::int64_t units = 1) {
  TrialGraphSettings s;
  s.magnifyOn = false;
  s.correctOffsetsOn = false;
  s.showGreenOn = false;
  s.pUnits = units;
  s.darkBevel = kBevel;
  return s;
}

// Each row gives box, phase, level, magnify and sagittal maximum, then the expected range and
// baseline. Unmagnified stance is 100 and swing is 10. Magnified stance is 1.2 × the maximum but
// at least 10 (40 → 48, 5 → 10), and magnified swing with maximum 40 gives 5. Level 1 gives 60 in
// every phase. NaN, negative and infinite maxima fall back to 10, while the finite 1e308 scales to
// 1.2e308. Phase 2 behaves as swing. The baseline depends only on height: 234 → 152, 400 → 260,
// 740 → 480.
TEST(MomentGraphScale, SagittalRangesFollowBoxPhaseLevelAndMaximum) {
  struct Case {
    int w, h;
    std::int64_t phase, level;
    bool magnify;
    double maxAP;
    double range;
    std::int64_t baseline;
  } cases[] = {
      {619, 234, 0, 0, false, 10, 100, 152}, {619, 234, 1, 0, false, 10, 10, 152},
      {619, 234, 0, 0, true, 40, 48, 152},   {619, 234, 0, 0, true, 5, 10, 152},
      {619, 234, 1, 0, true, 40, 5, 152},    {619, 234, 0, 1, false, 10, 60, 152},
      {619, 234, 1, 1, true, 40, 60, 152},   {619, 740, 0, 0, false, 10, 100, 480},
      {1000, 400, 0, 0, false, 10, 100, 260}, {619, 234, 0, 0, true, kNaN, 10, 152},
      {619, 234, 0, 0, true, -4, 10, 152},   {619, 234, 0, 0, true, kInf, 10, 152},
      {619, 234, 0, 0, true, 1e308, 1.2e308, 152}, {476, 202, 2, 0, false, 10, 10, 131},
  };
  for (const Case& c : cases) {
    cData t;
    t.amplevel = c.level;
    t.MAXAPmax = c.maxAP;
    TrialGraphSettings s = plain();
    s.magnifyOn = c.magnify;
    RecordingGraphics g(c.w, c.h);
    APGraph ap;
    ap.calcScale(g, t, s, c.phase);
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " phase " << c.phase << " max " << c.maxAP);
    EXPECT_EQ(ap.range, c.range);
    EXPECT_EQ(ap.baseline, c.baseline);
    // Scale maps the range onto 65 percent of the height: 234 × 0.65 / 100 = 1.521 px per unit.
    EXPECT_DOUBLE_EQ(ap.scale, c.h * 0.65 / c.range);
    EXPECT_EQ(ap.w1, 18);
  }
}

// The five dark grid rows match trunc(k × 0.1625 × h) for k = 1, 2, 3, 5, 6, with the baseline
// standing in the fourth place. For h = 234: 0.1625 × 234 = 38.03 → 38, and five times that is
// 190.1 → 190.
TEST(MomentGraphScale, SagittalGridRows) {
  struct Case {
    int h;
    std::int64_t rows[5];
  } cases[] = {{234, {38, 76, 114, 190, 228}}, {400, {65, 130, 195, 325, 390}}};
  for (const Case& c : cases) {
    cData t;
    APGraph ap;
    RecordingGraphics g(619, c.h);
    ap.calcScale(g, t, plain(), 0);
    EXPECT_EQ(ap.h1, c.rows[0]);
    EXPECT_EQ(ap.h2, c.rows[1]);
    EXPECT_EQ(ap.h3, c.rows[2]);
    EXPECT_EQ(ap.H4, c.rows[3]);
    EXPECT_EQ(ap.h5, c.rows[4]);
  }
}

// Unmagnified, the coronal half range is 30 in either phase and scale is w / 60. Magnified, a
// stance maximum of 10 gives 14, 2.5 gives 4, a swing maximum of 10 gives 2, and non-finite maxima
// give 4; level 1 gives 50. In every row scale equals w / (2 × fullrange), e.g. 476 / 28 = 17. The
// baseline is the zero column: 238 at 476, 244 at 490, 500 at 1000.
TEST(MomentGraphScale, CoronalRangesFollowBoxPhaseLevelAndMaximum) {
  struct Case {
    int w;
    std::int64_t phase, level;
    bool magnify;
    double maxLR;
    double fullrange, scale;
    std::int64_t baseline;
  } cases[] = {
      {476, 0, 0, false, 4, 30, 476 / 60.0, 238}, {476, 1, 0, false, 4, 30, 476 / 60.0, 238},
      {476, 0, 0, true, 10, 14, 17, 238},         {476, 0, 0, true, 2.5, 4, 59.5, 238},
      {476, 1, 0, true, 10, 2, 119, 238},         {476, 0, 1, true, 10, 50, 4.76, 238},
      {490, 0, 0, false, 4, 30, 490 / 60.0, 244}, {1000, 0, 0, false, 4, 30, 1000 / 60.0, 500},
      {476, 0, 0, true, kNaN, 4, 59.5, 238},      {476, 0, 0, true, kInf, 4, 59.5, 238},
  };
  for (const Case& c : cases) {
    cData t;
    t.amplevel = c.level;
    t.MAXLRmax = c.maxLR;
    TrialGraphSettings s = plain();
    s.magnifyOn = c.magnify;
    RecordingGraphics g(c.w, 202);
    LRGraph lr;
    lr.calcScale(g, t, s, c.phase);
    SCOPED_TRACE(testing::Message() << c.w << " phase " << c.phase << " max " << c.maxLR);
    EXPECT_EQ(lr.fullrange, c.fullrange);
    EXPECT_DOUBLE_EQ(lr.scale, c.scale);
    EXPECT_EQ(lr.baseline, c.baseline);
    EXPECT_EQ(lr.w1, c.w / 4);
    EXPECT_EQ(lr.w2, c.w / 2);
    EXPECT_EQ(lr.w3, (3 * c.w) / 4);
    EXPECT_EQ(lr.h1, 12);
  }
}

// ------------------------------------------------------------------ axes

struct AxesCase {
  std::int64_t phase;
  // Units 0 and 1 give value labels; 2 gives none.
  std::int64_t units;
  std::vector<std::string> labels;  // 0.75, 0.5, 0.25, -0.25, -0.5 of the range
  double leftPicture = 18;          // right of the negative labels it spans
};

// Labels are the range fractions rounded, so swing range 10 gives 8, 5, 3 from 7.5, 5, 2.5, and
// units 0 turns the stance labels into 55, 37, 18. In stance the leftmost foot moves from 18 to 24
// when labels are drawn; in swing it stays at 18.
TEST(MomentGraphAxes, SagittalAtDesignSize) {
  const AxesCase cases[] = {
      {0, 1, {"75", "50", "25", "-25", "-50"}, 24},
      {0, 0, {"55", "37", "18", "-18", "-37"}, 24},
      {1, 1, {"8", "5", "3", "-3", "-5"}},
      {0, 2, {}},
  };
  for (const AxesCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " units " << c.units);
    cData t;
    APGraph ap;
    RecordingGraphics g(619, 234);
    ap.calcScale(g, t, plain(c.units), c.phase);
    ap.drawaxes(g, plain(c.units), c.phase);

    const auto fills = drawingsOf(g, "fillRect");
    // A single white fill covers the 18 px left margin.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::vector<double>{0, 0, 18, 234}));
    EXPECT_EQ(fills[0].color, (Color{255, 255, 255}));

    const auto grey = drawingsOf(g, "drawLine", Color{0xB8, 0xB8, 0xB8});
    ASSERT_EQ(grey.size(), 9u);
    // Nine grey verticals, one every 60 px from the margin (18 + 60 × k for k = 1 to 9), from y 20
    // to the bottom edge.
    const double xs[] = {78, 138, 198, 258, 318, 378, 438, 498, 558};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(grey[i].args, (std::vector<double>{xs[i], 20, xs[i], 234}));

    const auto feet = drawingsOf(g, "drawPicture");
    ASSERT_EQ(feet.size(), 3u);
    const char* names[] = {"RightLateralheelstrike", "RightfootLateralandflat", "RightfootLateralandtoeoff"};
    const double stanceX[] = {c.leftPicture, 285, 548}, swingX[] = {548, 285, c.leftPicture};
    for (std::size_t i = 0; i < 3; ++i) {
      // Swing draws the three feet in reverse order with mirrored x positions; only the middle
      // swing foot is raised, to y 161.
      const std::size_t k = c.phase == 0 ? i : 2 - i;
      EXPECT_EQ(feet[k].text, names[i]);
      EXPECT_EQ(feet[k].args[0], c.phase == 0 ? stanceX[i] : swingX[i]);
      EXPECT_EQ(feet[k].args[1], (c.phase == 1 && i == 1) ? 161 : 181);
      EXPECT_EQ(feet[k].args[2], 71);
      EXPECT_EQ(feet[k].args[3], 49);
      EXPECT_TRUE(feet[k].whiteTransparent);
    }

    const auto black = drawingsOf(g, "drawLine", Color{0, 0, 0});
    ASSERT_EQ(black.size(), 2u);
    // The baseline runs from the margin to the right edge with a 1 × 5 pen; the vertical at 318 =
    // 18 + 300 marks the middle of the cycle.
    EXPECT_EQ(black[0].args, (std::vector<double>{18, 152, 619, 152}));
    EXPECT_EQ(black[0].penWidth, 1);
    EXPECT_EQ(black[0].penHeight, 5);
    EXPECT_EQ(black[1].args, (std::vector<double>{318, 20, 318, 234}));

    const auto dark = drawingsOf(g, "drawLine", Color{0x4D, 0x4D, 0x4D});
    ASSERT_EQ(dark.size(), 5u);
    const double ys[] = {38, 76, 114, 190, 228};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(dark[i].args, (std::vector<double>{24, ys[i], 619, ys[i]}));

    // The zero label sits 4 px below the baseline, the same offset the value labels keep below
    // their grid rows (38 → 42).
    EXPECT_EQ(textCall(g, "0").args, (std::vector<double>{5, 156, 30}));
    const std::string left = c.phase == 0 ? "Initial Contact" : "Toe Off";
    const std::string middle = c.phase == 0 ? "Midstance" : "Midswing";
    const std::string right = c.phase == 0 ? "Toe Off" : "Initial Contact";
    EXPECT_EQ(textCall(g, left).args, (std::vector<double>{5, 12, 100}));
    EXPECT_EQ(textCall(g, middle).args, (std::vector<double>{293, 12, 100}));
    // The right end's name wraps at its longest word and ends 3 px inside.
    const std::vector<double> r = textCall(g, right).args;
    // The width is the longest word plus 2, so "Initial Contact" wraps; the right end lands at
    // 616.
    EXPECT_EQ(r[2], g.textWidth(c.phase == 0 ? "Toe" : "Contact") + 2);
    EXPECT_EQ(r[0] + r[2], 619 - 3);
    EXPECT_EQ(r[1], 12);

    const auto texts = drawingsOf(g, "drawText");
    ASSERT_EQ(texts.size(), 4 + c.labels.size());
    // Positive labels start at x 5 and negative ones at 2.
    const double labelX[] = {5, 5, 5, 2, 2}, labelY[] = {42, 80, 118, 194, 232};
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      EXPECT_EQ(texts[4 + i].text, c.labels[i]);
      EXPECT_EQ(texts[4 + i].args, (std::vector<double>{labelX[i], labelY[i], 30}));
      EXPECT_EQ(texts[4 + i].textSize, 12);
    }
  }
}

// At the 1000 × 400 export size the feet grow to 122 × 84 at y 309, with the middle one at x 453,
// and the baseline moves to 260.
TEST(MomentGraphAxes, SagittalExportPictureFeet) {
  cData t;
  APGraph ap;
  RecordingGraphics g(1000, 400);
  ap.calcScale(g, t, plain(), 0);
  ap.drawaxes(g, plain(), 0);
  const auto feet = drawingsOf(g, "drawPicture");
  ASSERT_EQ(feet.size(), 3u);
  for (const auto& f : feet) {
    EXPECT_EQ(f.args[1], 309);
    EXPECT_EQ(f.args[2], 122);
    EXPECT_EQ(f.args[3], 84);
  }
  EXPECT_EQ(feet[1].args[0], 453);
  EXPECT_EQ(drawingsOf(g, "drawLine", Color{0, 0, 0})[0].args, (std::vector<double>{18, 260, 1000, 260}));
}

// Coronal axes at 476 × 202: units 1 labels ±15, half the range of 30; units 0 gives ±11; units 5
// draws no value labels. Plus is left of zero, since values plot at baseline − scale × value.
TEST(MomentGraphAxes, CoronalAtDesignSize) {
  const struct {
    std::int64_t phase, units;
    std::string plus, minus;
  } cases[] = {{0, 1, "+15", "-15"}, {0, 0, "+11", "-11"}, {1, 1, "+15", "-15"}, {0, 5, "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " units " << c.units);
    cData t;
    LRGraph lr;
    RecordingGraphics g(476, 202);
    lr.calcScale(g, t, plain(c.units), c.phase);
    lr.drawaxes(g, plain(c.units), c.phase);
    const auto grey = drawingsOf(g, "drawLine", Color{0xB8, 0xB8, 0xB8});
    ASSERT_EQ(grey.size(), 9u);
    // Nine grey rows every 19 px from 31 to 183, spanning x 20 to 456.
    const double ys[] = {31, 50, 69, 88, 107, 126, 145, 164, 183};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(grey[i].args, (std::vector<double>{20, ys[i], 456, ys[i]}));
    const auto black = drawingsOf(g, "drawLine", Color{0, 0, 0});
    // Phase 0 adds a horizontal black line at 107 and the three phase names down the left side;
    // swing draws only the zero column.
    ASSERT_EQ(black.size(), c.phase == 0 ? 2u : 1u);
    // The zero column is drawn at 237, one pixel left of the 238 baseline, with a 5 × 2 pen.
    EXPECT_EQ(black[0].args, (std::vector<double>{237, 15, 237, 202}));
    EXPECT_EQ(black[0].penWidth, 5);
    EXPECT_EQ(black[0].penHeight, 2);
    if (c.phase == 0) {
      EXPECT_EQ(black[1].args, (std::vector<double>{20, 107, 456, 107}));
      EXPECT_EQ(textCall(g, "Toe Off").args, (std::vector<double>{2, 14, 119}));
      EXPECT_EQ(textCall(g, "Midstance").args, (std::vector<double>{2, 103, 119}));
      EXPECT_EQ(textCall(g, "Initial Contact").args, (std::vector<double>{2, 197, 119}));
    } else {
      EXPECT_TRUE(textCall(g, "Toe Off").op.empty());
    }
    const auto dark = drawingsOf(g, "drawLine", Color{0x4D, 0x4D, 0x4D});
    ASSERT_EQ(dark.size(), 2u);
    // Dark verticals at the quarter columns w1 = 119 and w3 = 357.
    EXPECT_EQ(dark[0].args, (std::vector<double>{119, 15, 119, 202}));
    EXPECT_EQ(dark[1].args, (std::vector<double>{357, 15, 357, 202}));
    EXPECT_EQ(textCall(g, "0").args, (std::vector<double>{235, 12, 119}));
    if (!c.plus.empty()) {
      EXPECT_EQ(textCall(g, c.plus).args, (std::vector<double>{107, 12, 119}));
      EXPECT_EQ(textCall(g, c.minus).args, (std::vector<double>{345, 12, 119}));
    } else {
      // Without value labels only "0" and, in stance, the three phase names are drawn.
      EXPECT_EQ(drawingsOf(g, "drawText").size(), c.phase == 0 ? 4u : 1u);
    }
    const auto frame = drawingsOf(g, "drawRect");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].args, (std::vector<double>{0, 0, 476, 202}));
    EXPECT_EQ(frame[0].color, kBevel);
  }
}

// ----------------------------------------------------------------- bands

std::vector<std::int64_t> xs(const APGraph& ap, std::size_t from, std::size_t to) {
  std::vector<std::int64_t> out;
  // Stepping by two from an odd index collects the band's x columns.
  for (std::size_t i = from; i <= to; i += 2) out.push_back(ap.APOptimum[i]);
  return out;
}

// Forward columns step by (w − 18) / 21, which is 30.14 at width 651, accumulated and truncated:
// 18, 48, 78, 108, then 620 at the twentieth step and 651 at the end. The return run subtracts the
// same step and drifts past the margin, to 17 and then −12.
TEST(OptimumBands, SagittalColumnsAreRunningSums) {
  cData t;
  APGraph ap;
  RecordingGraphics g(651, 234);
  ap.calcScale(g, t, plain(), 0);
  ASSERT_TRUE(ap.scaleOptimum(g, t));
  const auto out = xs(ap, 1, 43);
  EXPECT_EQ(out.front(), 18);
  EXPECT_EQ(out[1], 48);
  EXPECT_EQ(out[2], 78);
  EXPECT_EQ(out[3], 108);
  EXPECT_EQ(out[20], 620);
  EXPECT_EQ(out.back(), 651);
  const auto back = xs(ap, 45, 89);
  EXPECT_EQ(back.front(), 651);
  EXPECT_EQ(back[1], 620);
  EXPECT_EQ(back[21], 17);
  EXPECT_EQ(back[22], -12);

  RecordingGraphics narrower(600, 234);
  // scaleOptimum takes its width from the context it is given, so a narrower one moves the last
  // forward column to 599.
  ap.scaleOptimum(narrower, t);
  EXPECT_EQ(ap.APOptimum[43], 599);
}

// The band's height factor is the sagittal maximum when that is above 25, otherwise 25; NaN counts
// as 25.
TEST(OptimumBands, SagittalHeightFollowsTheMaximumAboveTwentyFive) {
  const struct {
    double maxAP;
    double b;
  } cases[] = {{10, 25}, {25, 25}, {30, 30}, {kNaN, 25}};
  for (const auto& c : cases) {
    cData t;
    t.MAXAPmax = c.maxAP;
    APGraph ap;
    RecordingGraphics g(619, 234);
    ap.calcScale(g, t, plain(), 0);
    ASSERT_TRUE(ap.scaleOptimum(g, t));
    // Element 56 carries the table's largest coefficient, 1.196694026.
    EXPECT_EQ(ap.APOptimum[56], std::int64_t(std::trunc(152 - ap.scale * (c.b * 1.196694026))));
    EXPECT_EQ(ap.APOptimum[90], ap.APOptimum[88]) << "the transtibial band closes on its first column";
  }
}

// At level 1 both bands are identical for maxima 10 and 90. The yellow band's x columns step by
// 601 / 21 from 18, so element 19, its tenth column, is 18 + 9 × 28.6. Its first y lies at value
// 8.
TEST(OptimumBands, TransfemoralBandIgnoresMaximaAndAddsTheYellowBand) {
  APGraph first, second;
  for (double maxAP : {10.0, 90.0}) {
    cData t;
    t.amplevel = 1;
    t.MAXAPmax = maxAP;
    t.MAXLRmax = maxAP;
    APGraph& ap = maxAP == 10 ? first : second;
    RecordingGraphics g(619, 234);
    ap.calcScale(g, t, plain(), 0);
    ASSERT_TRUE(ap.scaleOptimum(g, t));
  }
  EXPECT_EQ(first.APOptimum, second.APOptimum);
  EXPECT_EQ(first.APSPF, second.APSPF);
  EXPECT_EQ(first.APOptimum[90], std::int64_t(std::trunc(152 - first.scale * 30.506280117)));
  EXPECT_EQ(first.APSPF[2], std::int64_t(std::trunc(152 - first.scale * 8)));
  EXPECT_EQ(first.APSPF[1], 18);
  EXPECT_EQ(first.APSPF[19], std::int64_t(18 + 9 * (601 / 21.0)));
}

// The coronal band's y rows run from the bottom edge up to h1 = 12 in 21 steps of (202 − 12) / 21
// ≈ 9.05 (202, 192, 183, … 21, 12), then back down. They are truncated, so at height 400 the top
// row drifts to 11. The cases match a size B of maxAP / 5 when the coronal maximum exceeds 10 (40
// → 8, 100 → 20) and 10 otherwise.
TEST(OptimumBands, CoronalRowsAndSizeFromTheSagittalMaximum) {
  cData t;
  LRGraph lr;
  RecordingGraphics g(476, 202);
  lr.calcScale(g, t, plain(), 0);
  ASSERT_TRUE(lr.scaleOptimum(g, t));
  EXPECT_EQ(lr.MLOptimum[2], 202);
  EXPECT_EQ(lr.MLOptimum[4], 192);
  EXPECT_EQ(lr.MLOptimum[6], 183);
  EXPECT_EQ(lr.MLOptimum[42], 21);
  EXPECT_EQ(lr.MLOptimum[44], 12);
  EXPECT_EQ(lr.MLOptimum[46], 12);
  EXPECT_EQ(lr.MLOptimum[88], 202);
  RecordingGraphics tall(476, 400);
  lr.scaleOptimum(tall, t);
  EXPECT_EQ(lr.MLOptimum[44], 11);

  const struct {
    double maxLR, maxAP, B;
  } cases[] = {{12, 40, 8}, {11, 100, 20}, {10, 100, 10}, {4, 10, 10}};
  for (const auto& c : cases) {
    cData u;
    u.ampside = 0;
    u.MAXLRmax = c.maxLR;
    u.MAXAPmax = c.maxAP;
    LRGraph band;
    band.calcScale(g, u, plain(), 0);
    band.scaleOptimum(g, u);
    // Element 15 carries the coefficient 0.8; a left side mirrors by -1.
    EXPECT_EQ(band.MLOptimum[15], std::int64_t(std::trunc(238 + band.scale * (c.B * 0.8 * -1))))
        << c.maxLR << "/" << c.maxAP;
  }
}

// Sides 0 and 1 give x values mirrored about the 238 zero column, differing by at most a pixel
// from truncation; side 7 puts every x on 238.
TEST(OptimumBands, CoronalSidesMirrorAndAnUnknownSideLiesOnTheZeroLine) {
  LRGraph left, right, other;
  for (std::int64_t side : {0, 1, 7}) {
    cData t;
    t.ampside = side;
    LRGraph& lr = side == 0 ? left : (side == 1 ? right : other);
    RecordingGraphics g(476, 202);
    lr.calcScale(g, t, plain(), 0);
    lr.scaleOptimum(g, t);
  }
  for (std::size_t i = 1; i <= 87; i += 2) {
    // Mirrored about the zero line, up to the truncation toward zero.
    EXPECT_NEAR(double(left.MLOptimum[i] - 238), double(238 - right.MLOptimum[i]), 1.0) << "element " << i;
    EXPECT_EQ(other.MLOptimum[i], 238);
  }
}

// The yellow band appears only at level 1, as one 20-point polygon alongside the 45-point green
// band. greenZoneEnabled is left at its default here and green still draws, so that default lets
// the band through.
TEST(OptimumBands, YellowBandOnlyForATransfemoralTrial) {
  APGraph ap;
  TrialGraphSettings s = plain();
  s.showGreenOn = true;
  for (std::int64_t level : {1, 0}) {
    cData t;
    t.amplevel = level;
    RecordingGraphics g(619, 234);
    ap.stanceMe(g, TrialGraphInput{&t, s});
    const auto yellow = drawingsOf(g, "fillPolygon", Color{0xFF, 0xFF, 0x00});
    const auto green = drawingsOf(g, "fillPolygon", Color{0x99, 0xCC, 0x99});
    EXPECT_EQ(yellow.size(), level == 1 ? 1u : 0u) << "level " << level;
    ASSERT_EQ(green.size(), 1u);
    EXPECT_EQ(green[0].points.size(), 45u);
    if (level == 1) {
      EXPECT_EQ(yellow[0].points.size(), 20u);
    }
  }
  // Either switch off: no band, and the arrays keep their contents.
  for (auto [zone, show] : {std::pair{true, false}, std::pair{false, true}}) {
    cData t;
    TrialGraphSettings off = plain();
    off.greenZoneEnabled = zone;
    off.showGreenOn = show;
    // The arrays from the previous loop stay as they were, so stanceMe does not recompute the band
    // when either switch is off.
    const auto before = ap.APOptimum;
    RecordingGraphics g(300, 100);
    ap.stanceMe(g, TrialGraphInput{&t, off});
    EXPECT_TRUE(drawingsOf(g, "fillPolygon").empty());
    EXPECT_EQ(ap.APOptimum, before);
  }
}

// An infinite sagittal maximum suppresses both bands. The coronal band goes too although its own
// maximum is finite, because its size comes from the sagittal maximum.
TEST(OptimumBands, ADamagedMaximumDrawsNoBand) {
  cData t;
  t.MAXAPmax = kInf;
  t.MAXLRmax = 20;
  TrialGraphSettings s = plain();
  s.showGreenOn = true;
  RecordingGraphics g1(619, 234), g2(476, 202);
  APGraph ap;
  LRGraph lr;
  ap.stanceMe(g1, TrialGraphInput{&t, s});
  lr.stanceMe(g2, TrialGraphInput{&t, s});
  EXPECT_TRUE(drawingsOf(g1, "fillPolygon").empty());
  EXPECT_TRUE(drawingsOf(g2, "fillPolygon").empty());
}

// ---------------------------------------------------------------- curves

// A trial with only step 1 (and optionally the average) active.
void oneStep(cData& t, std::int64_t n, std::int64_t m = 0, bool average = false) {
  // Sets the stance count to 1 and gives rows 0 and 1 of dataIndex n stance and m swing samples;
  // includeSteps turns on step 1, plus the average if asked.
  t.StanceComplete = 1;
  t.dataIndex[1] = {n, m};
  t.dataIndex[0] = {n, m};
  testsupport::includeSteps(t, {average, true});
}

// 200 samples give 199 segments starting at sample 2, each 601 / 199 ≈ 3.02 px wide: the first
// spans 18 to 21 and the last ends at 615. The maximum counts segment start points, so it is 20
// (sample 200), not the end point 20.1.
TEST(StanceCurves, SagittalSegmentsSpanTheWidthFromSampleTwo) {
  cData t;
  oneStep(t, 200);
  for (std::size_t c = 0; c <= 300; ++c) t.APstepdata[1][c] = double(c) / 10;
  APGraph ap;
  RecordingGraphics g(619, 234);
  ap.stanceMe(g, TrialGraphInput{&t, plain()});
  const auto curve = drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33});
  ASSERT_EQ(curve.size(), 199u + 1u);  // the legend's stroke comes first
  EXPECT_EQ(curve[1].args[0], 18);
  EXPECT_EQ(curve[1].args[2], 21);
  EXPECT_EQ(curve[1].args[1], std::trunc(152 - 0.2 * ap.scale));
  EXPECT_EQ(curve.back().args[2], 615);
  EXPECT_EQ(curve[1].penWidth, 4);
  EXPECT_DOUBLE_EQ(ap.plotAPMax, 20.0);  // sample 200, the last segment's first point
  EXPECT_EQ(ap.plotAPMin, 0);
  const auto frame = drawingsOf(g, "drawRect");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].args, (std::vector<double>{0, 0, 619, 234}));
  EXPECT_EQ(textCall(g, "Stance Flexion").args, (std::vector<double>{32, 167, 0}));
}

// With correction on, each sample gains offset × axial / 100: 10 + 1.5 × 700 / 100 = 20.5. The
// sagittal sample is index 2 and the coronal sample index 0, the first each graph draws.
TEST(StanceCurves, OffsetCorrectionAddsTheAxialTerm) {
  const struct {
    bool correct;
    double offset, expected;
  } cases[] = {{true, 1.5, 20.5}, {true, 0, 10}, {false, 1.5, 10}};
  for (const auto& c : cases) {
    cData t;
    oneStep(t, 3);
    t.APstepdata[1][2] = 10;
    t.AXstepdata[1][2] = 700;
    t.pyrAPOffset = c.offset;
    t.LRstepdata[1][0] = 10;
    t.AXstepdata[1][0] = 700;
    t.pyrLROffset = c.offset;
    TrialGraphSettings s = plain();
    s.correctOffsetsOn = c.correct;
    APGraph ap;
    LRGraph lr;
    RecordingGraphics g(619, 234), h(476, 202);
    ap.stanceMe(g, TrialGraphInput{&t, s});
    lr.stanceMe(h, TrialGraphInput{&t, s});
    EXPECT_DOUBLE_EQ(ap.plotAPMax, c.expected);
    EXPECT_DOUBLE_EQ(lr.plotLRMax, c.expected);
  }
}

// A zero or negative stance count draws only the red waiting message, with no frame and no legend.
TEST(StanceCurves, WithoutStepsTheSagittalGraphWaits) {
  for (std::int64_t count : {0, -3}) {
    cData t;
    t.StanceComplete = count;
    APGraph ap;
    RecordingGraphics g(619, 234);
    ap.stanceMe(g, TrialGraphInput{&t, plain()});
    const auto wait = textCall(g, "Looking For Steps...");
    EXPECT_EQ(wait.args, (std::vector<double>{25, 117, 0}));
    EXPECT_EQ(wait.color, (Color{255, 0, 0}));
    EXPECT_TRUE(drawingsOf(g, "drawRect").empty()) << "no frame without steps";
    EXPECT_TRUE(textCall(g, "Average").op.empty());
  }
}

// One sample gives no segment, only the legend stroke and its "Step 1" label.
TEST(StanceCurves, OneSampleDrawsItsLegendOnly) {
  cData t;
  oneStep(t, 1);
  APGraph ap;
  RecordingGraphics g(619, 234);
  ap.stanceMe(g, TrialGraphInput{&t, plain()});
  EXPECT_EQ(textCall(g, "Step 1").args, (std::vector<double>{22, 36, 0}));
  EXPECT_EQ(drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33}).size(), 1u);  // the legend stroke
}

TEST(StanceCurves, AverageRowLastInBlackWithPenEight) {
  cData t;
  testsupport::makeWalkingTrial(t);
  APGraph ap;
  RecordingGraphics g(619, 234);
  ap.stanceMe(g, TrialGraphInput{&t, plain()});
  const auto all = drawings(g);
  // The last curve segment before "Stance Flexion" belongs to the average.
  std::size_t flex = 0;
  while (all[flex].text != "Stance Flexion") ++flex;
  const auto& last = all[flex - 1];
  EXPECT_EQ(last.op, "drawLine");
  EXPECT_EQ(last.color, (Color{0, 0, 0}));
  EXPECT_EQ(last.penWidth, 8);
  EXPECT_EQ(last.penHeight, 8);
}

// The coronal stance curve climbs from the bottom edge by (h − 12) / n per sample, with n = 10
// here. Nine segments are drawn before the legend stroke, and the extremes count samples 0 to n −
// 2, giving −8 at the low end. The side 0 foot sits right of centre and the side 1 foot left of
// it, and both scale with the box at export.
TEST(StanceCurves, CoronalFootAndCurveFromTheBottomEdge) {
  const struct {
    int w, h;
    std::int64_t side;
    const char* picture;
    double x, y, pw, ph;
  } cases[] = {{476, 202, 0, "TopLtFoot", 294, 20, 112, 161},
               {476, 202, 1, "TopRtFoot", 70, 20, 112, 161},
               {1000, 400, 0, "TopLtFoot", 611, 40, 222, 320},
               {1000, 400, 1, "TopRtFoot", 167, 40, 222, 320}};
  for (const auto& c : cases) {
    cData t;
    t.ampside = c.side;
    oneStep(t, 10);
    for (std::size_t k = 0; k <= 300; ++k) t.LRstepdata[1][k] = -double(k);
    LRGraph lr;
    RecordingGraphics g(c.w, c.h);
    lr.stanceMe(g, TrialGraphInput{&t, plain()});
    const auto pics = drawingsOf(g, "drawPicture");
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].text, c.picture);
    EXPECT_EQ(pics[0].args, (std::vector<double>{c.x, c.y, c.pw, c.ph, 0}));
    EXPECT_TRUE(pics[0].whiteTransparent);
    const auto curve = drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33});
    ASSERT_EQ(curve.size(), 9u + 1u);  // nine segments, then the legend stroke
    EXPECT_EQ(curve[0].args[1], c.h);
    EXPECT_DOUBLE_EQ(curve[0].args[3], c.h - (c.h - 12) / 10.0);
    EXPECT_DOUBLE_EQ(lr.plotstep, (c.h - 12) / 10.0);
    EXPECT_EQ(lr.plotLRMax, 0);
    EXPECT_EQ(lr.plotLRMin, -8);  // samples 0 to n - 2
  }
}

// n = 20, m = 10. The sagittal swing steps by 601 / m px per sample and draws its legend first.
// Its last segment starts on the right edge at sample n + m and ends beyond it at 18 + 11 × dx,
// and its maximum counts samples 21 to 30. The coronal swing starts from the last stance sample,
// climbs 19 px per sample from the bottom and counts samples 20 to 28.
TEST(SwingCurves, SampleWindowsOfBothGraphs) {
  cData t;
  oneStep(t, 20, 10);
  for (std::size_t k = 0; k <= 300; ++k) {
    t.APstepdata[1][k] = double(k);
    t.LRstepdata[1][k] = double(k);
  }
  APGraph ap;
  LRGraph lr;
  RecordingGraphics g(619, 234), h(476, 202);
  ap.swingMe(g, TrialGraphInput{&t, plain()});
  lr.SwingMe(h, TrialGraphInput{&t, plain()});
  const auto apCurve = drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33});
  ASSERT_EQ(apCurve.size(), 1u + 10u);
  const double dx = 601.0 / 10;
  EXPECT_EQ(apCurve[1].args[0], std::trunc(18 + dx));
  EXPECT_EQ(apCurve.back().args[0], 619);  // sample N + M on the right edge
  EXPECT_EQ(apCurve.back().args[2], std::trunc(18 + 11 * dx));
  EXPECT_EQ(ap.plotAPMax, 30);  // samples N + 1 to N + M
  EXPECT_EQ(ap.range, 10);

  const auto lrCurve = drawingsOf(h, "drawLine", Color{0x99, 0x66, 0x33});
  ASSERT_EQ(lrCurve.size(), 1u + 9u);  // the legend comes first on this graph
  EXPECT_EQ(lrCurve[1].args[1], 202);
  EXPECT_DOUBLE_EQ(lrCurve[1].args[0], 238 - lr.scale * 20);  // the last stance sample
  EXPECT_DOUBLE_EQ(lrCurve.back().args[3], 202 - 9 * 19.0);
  EXPECT_EQ(lr.plotLRMax, 28);  // samples N to N + M - 2
  const auto foot = drawingsOf(h, "drawPicture");
  ASSERT_EQ(foot.size(), 1u);
  // The default trial's foot sits flush with the right edge.
  EXPECT_EQ(foot[0].args[0], 476 - 112);
}

TEST(SwingCurves, NoOrOneSwingSample) {
  // With m of 0 or 1 the coronal swing draws no segment. The sagittal swing draws m segments; with
  // m = 1 its single segment starts on the right edge and counts sample 21.
  for (std::int64_t m : {0, 1}) {
    cData t;
    oneStep(t, 20, m);
    t.APstepdata[1][21] = 4;
    t.LRstepdata[1][20] = 4;
    APGraph ap;
    LRGraph lr;
    RecordingGraphics g(619, 234), h(476, 202);
    ap.swingMe(g, TrialGraphInput{&t, plain()});
    lr.SwingMe(h, TrialGraphInput{&t, plain()});
    const auto apCurve = drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33});
    EXPECT_EQ(apCurve.size(), 1u + std::size_t(m));
    if (m == 1) {
      EXPECT_EQ(apCurve[1].args[0], 619) << "its only segment starts on the right edge";
    }
    EXPECT_EQ(ap.plotAPMax, m == 1 ? 4 : 0);
    EXPECT_EQ(drawingsOf(h, "drawLine", Color{0x99, 0x66, 0x33}).size(), 1u);
    EXPECT_EQ(lr.plotLRMax, 0);
  }
}

TEST(SwingCurves, RightFootBesideTheLegendAtExportSize) {
  cData t;
  t.ampside = 1;
  oneStep(t, 20, 10);
  LRGraph lr;
  RecordingGraphics g(1000, 400);
  lr.SwingMe(g, TrialGraphInput{&t, plain()});
  const auto foot = drawingsOf(g, "drawPicture");
  ASSERT_EQ(foot.size(), 1u);
  // Its place at 30 lies under the legend: just right of it instead.
  EXPECT_EQ(foot[0].args, (std::vector<double>{48, 40, 222, 320, 0}));
}

// ---------------------------------------------------------------- faults

TEST(MomentGraphFaults, StepCountHeldToTheRows) {
  // Stance counts of 9 and one million both stop the legends at Step 6, so the count is held to
  // the step rows the trial holds.
  for (std::int64_t count : {9, 1000000}) {
    cData t;
    testsupport::makeWalkingTrial(t);
    t.StanceComplete = count;
    APGraph ap;
    LRGraph lr;
    RecordingGraphics g(619, 234), h(476, 202);
    ap.stanceMe(g, TrialGraphInput{&t, plain()});
    lr.SwingMe(h, TrialGraphInput{&t, plain()});
    EXPECT_FALSE(textCall(g, "Step 6").op.empty());
    EXPECT_TRUE(textCall(g, "Step 7").op.empty());
  }
}

// Rows list the brown segment counts, legend stroke removed, for sagittal stance, sagittal swing,
// coronal stance and coronal swing. Sagittal stance draws n − 1 segments from sample 2, at most
// 298, and coronal stance n − 1 from sample 0, at most 300. Sagittal swing joins n + j to n + j +
// 1 for j = 1 to m, and coronal swing draws m − 1 from sample n. Every series stops at index 300.
// Negative counts draw nothing, and the largest int64 counts give the same results as 400.
TEST(MomentGraphFaults, SegmentsNeverReadPastTheRow) {
  const struct {
    std::int64_t n, m;
    std::size_t apStance, apSwing, lrStance, lrSwing;
  } cases[] = {
      {300, 0, 298, 0, 299, 0},        // AP stance n = 300 would read 301
      {290, 20, 289, 9, 289, 10},      // the swing stops at the row's end
      {-5, -7, 0, 0, 0, 0},            // negative counts are 0
      {299, 5, 298, 0, 298, 1},
      {400, 10, 298, 0, 300, 0},
      {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), 298, 0, 300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " m " << c.m);
    cData t;
    oneStep(t, c.n, c.m);
    APGraph ap;
    LRGraph lr;
    const Color brown{0x99, 0x66, 0x33};
    RecordingGraphics a(619, 234), b(619, 234), d(476, 202), e(476, 202);
    ap.stanceMe(a, TrialGraphInput{&t, plain()});
    ap.swingMe(b, TrialGraphInput{&t, plain()});
    lr.stanceMe(d, TrialGraphInput{&t, plain()});
    lr.SwingMe(e, TrialGraphInput{&t, plain()});
    EXPECT_EQ(drawingsOf(a, "drawLine", brown).size() - 1, c.apStance);
    EXPECT_EQ(drawingsOf(b, "drawLine", brown).size() - 1, c.apSwing);
    EXPECT_EQ(drawingsOf(d, "drawLine", brown).size() - 1, c.lrStance);
    EXPECT_EQ(drawingsOf(e, "drawLine", brown).size() - 1, c.lrSwing);
  }
}

// Sagittal segment 6-7 has two finite ends, but −1e308 lies beyond any pixel, so the segment is
// not drawn while its start still sets the minimum; the maximum stays 0. On the coronal graph the
// maximum is 1, the start of the later drawn segment.
TEST(MomentGraphFaults, NonFiniteSamplesAreSkippedAndNotCounted) {
  cData t;
  oneStep(t, 6);
  const double row[] = {0, 1, 2, kNaN, 50, kInf, -1e308, 3};
  for (std::size_t k = 0; k < 8; ++k) {
    t.APstepdata[1][k] = row[k];
    t.LRstepdata[1][k] = row[k];
  }
  APGraph ap;
  LRGraph lr;
  RecordingGraphics g(619, 234), h(476, 202);
  ap.stanceMe(g, TrialGraphInput{&t, plain()});
  lr.stanceMe(h, TrialGraphInput{&t, plain()});
  // AP segments join samples 2-3, 3-4, 4-5, 5-6, 6-7: only 6-7 has two finite ends.
  EXPECT_EQ(drawingsOf(g, "drawLine", Color{0x99, 0x66, 0x33}).size(), 1u + 0u);
  EXPECT_EQ(ap.plotAPMax, 0);
  EXPECT_EQ(ap.plotAPMin, -1e308) << "a finite sample beyond any pixel still counts, undrawn";
  // LR segments join 0-1, 1-2, 2-3, 3-4, 4-5: 0-1 and 1-2 are drawn.
  EXPECT_EQ(drawingsOf(h, "drawLine", Color{0x99, 0x66, 0x33}).size(), 2u + 1u);
  EXPECT_EQ(lr.plotLRMax, 1);
}

TEST(MomentGraphFaults, OffscreenDrawingsTakeTheirOwnPhase) {
  // The export draws APST then APSW into 1000 x 400 pictures while the window
  // shows stance; a report drawn while the window shows swing gets stance ranges.
  cData t;
  testsupport::makeWalkingTrial(t);
  TrialGraphSettings s = plain();
  APGraph ap;
  RecordingGraphics screen(619, 234);
  ap.paint(screen, TrialGraphInput{&t, s}, 0);
  RecordingGraphics stance(1000, 400), swing(1000, 400);
  ap.stanceMe(stance, TrialGraphInput{&t, s});
  // The export's stance drawing uses range 100 and its swing drawing range 10 with the export
  // baseline 260, whatever phase the screen painted last; the "8" label lands 4 px below the grid
  // row at 65.
  EXPECT_EQ(ap.range, 100);
  ap.swingMe(swing, TrialGraphInput{&t, s});
  EXPECT_EQ(ap.range, 10);
  EXPECT_EQ(ap.baseline, 260);
  EXPECT_FALSE(textCall(swing, "Midswing").op.empty());
  EXPECT_EQ(textCall(swing, "8").args, (std::vector<double>{5, 69, 30}));

  RecordingGraphics swingScreen(619, 234), report(1000, 400);
  ap.paint(swingScreen, TrialGraphInput{&t, s}, 1);
  ap.stanceMe(report, TrialGraphInput{&t, s});
  EXPECT_EQ(ap.range, 100);
  EXPECT_FALSE(textCall(report, "75").op.empty());

  // After a stance screen paint, a magnified coronal swing at export size still gets its own
  // fullrange of 2 and baseline 500.
  LRGraph lr;
  RecordingGraphics lrScreen(476, 202), lrSwing(1000, 400);
  s.magnifyOn = true;
  lr.paint(lrScreen, TrialGraphInput{&t, s}, 0);
  lr.SwingMe(lrSwing, TrialGraphInput{&t, s});
  EXPECT_EQ(lr.fullrange, 2.0);
  EXPECT_EQ(lr.baseline, 500);
}

// Phases −1 and 2 draw the swing graph with range 10, but the foot pictures appear only for phases
// 0 and 1.
TEST(MomentGraphFaults, PaintWithAnyNonZeroPhaseDrawsSwing) {
  cData t;
  testsupport::makeWalkingTrial(t);
  for (std::int64_t phase : {-1, 2}) {
    APGraph ap;
    RecordingGraphics g(619, 234);
    ap.paint(g, TrialGraphInput{&t, plain()}, phase);
    EXPECT_EQ(ap.range, 10);
    EXPECT_TRUE(drawingsOf(g, "drawPicture").empty()) << "no feet outside stance and swing";
    EXPECT_FALSE(textCall(g, "Midswing").op.empty());
  }
}

// Without a trial, paint draws only a white background for either phase and either graph.
TEST(MomentGraphFaults, NoTrialGivesAWhiteBackgroundOnly) {
  APGraph ap;
  LRGraph lr;
  for (int phase : {0, 1}) {
    RecordingGraphics g(619, 234), h(476, 202);
    ap.paint(g, TrialGraphInput{nullptr, plain()}, phase);
    lr.paint(h, TrialGraphInput{nullptr, plain()}, phase);
    for (const RecordingGraphics* r : {&g, &h}) {
      const auto all = drawings(*r);
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].op, "fillRect");
      EXPECT_EQ(all[0].color, (Color{255, 255, 255}));
    }
  }
}

// With the band switched on, boxes down to 0 × 0 and a 1 × 500 strip still produce drawing calls
// and no fault.
TEST(MomentGraphFaults, TinyContextsDrawWithoutFault) {
  cData t;
  testsupport::makeWalkingTrial(t);
  TrialGraphSettings s = plain();
  s.showGreenOn = true;
  for (auto [w, h] : {std::pair{319, 9}, std::pair{2, 2}, std::pair{0, 0}, std::pair{1, 500}}) {
    APGraph ap;
    LRGraph lr;
    RecordingGraphics g(w, h);
    ap.stanceMe(g, TrialGraphInput{&t, s});
    ap.swingMe(g, TrialGraphInput{&t, s});
    lr.stanceMe(g, TrialGraphInput{&t, s});
    lr.SwingMe(g, TrialGraphInput{&t, s});
    EXPECT_FALSE(g.calls.empty());
  }
}

}  // namespace
}  // namespace pivora
