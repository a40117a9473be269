#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/trialfakes.h"

namespace pivora {
namespace {

using Loads = std::array<double, 10>;

// One packet of axial loads (moments 0) through segmentation.
void feed(cData& d, const Loads& ax) {
  for (std::size_t i = 0; i < 10; ++i) {
    d.AXval[i] = ax[i];
    d.LRval[i] = 0;
    d.APval[i] = 0;
    d.GYROval[i] = 0;
    d.PHASEval[i] = Globals::noStep;
  }
  cDataTestAccess::stanceState(d);
}

Loads all(double v) {
  Loads l;
  l.fill(v);
  return l;
}

// A continuous walk: `stance` samples at `peak`, then `swing` unloaded
// samples (-0.5, which also ends a stance inside a packet), repeated.
std::vector<double> walk(int steps, int stance, int swing, double peak = 50) {
  std::vector<double> out;
  for (int s = 0; s < steps; ++s) {
    out.insert(out.end(), static_cast<std::size_t>(stance), peak);
    out.insert(out.end(), static_cast<std::size_t>(swing), -0.5);
  }
  return out;
}

void feedSamples(cData& d, std::vector<double> samples) {
  while (samples.size() % 10 != 0) samples.push_back(-0.5);
  for (std::size_t p = 0; p < samples.size(); p += 10) {
    Loads l;
    for (std::size_t i = 0; i < 10; ++i) l[i] = samples[p + i];
    feed(d, l);
  }
}

TEST(Segmentation, WorkedFourteenPacketSequence) {
  TrialScope scope;
  cData& d = scope.live();
  feed(d, all(1.5));  // 1
  EXPECT_FALSE(d.inStance);
  EXPECT_EQ(d.STANCEindex[1], 0);
  feed(d, {1, 1, 1, 1, 1, 1.5, 2.4, 10, 20, 40});  // 2
  EXPECT_TRUE(d.inStance);
  EXPECT_EQ(d.STANCEindex[1], 4);
  EXPECT_EQ(d.PHASEval[5], Globals::noStep);
  EXPECT_EQ(d.PHASEval[6], Globals::stance);
  EXPECT_DOUBLE_EQ(d.AXstepdata[1][1], 2.4);
  for (int p = 3; p <= 8; ++p) {
    Loads l = all(300);
    if (p == 5) l[4] = 712;
    feed(d, l);
  }
  EXPECT_EQ(d.STANCEindex[1], 64);
  EXPECT_DOUBLE_EQ(d.AXmax[1], 712);
  feed(d, {35, 30, 20, 10, 5, -0.3, -0.5, -0.5, -0.5, -0.5});  // 9
  EXPECT_EQ(d.STANCEindex[1], 69);
  EXPECT_EQ(d.StanceComplete, 0);
  EXPECT_TRUE(d.inswing);
  EXPECT_FALSE(d.inStance);
  EXPECT_EQ(d.samplecount, 0);
  EXPECT_EQ(scope.panel.rtUpdates, 1);
  EXPECT_EQ(d.SWINGindex[0], 5);
  EXPECT_DOUBLE_EQ(d.AXstepdata[0][1], -0.3);
  EXPECT_EQ(d.PHASEval[4], Globals::stance);
  EXPECT_EQ(d.PHASEval[5], Globals::swing);
  Loads p10 = all(1.0);
  p10[9] = 0.7;
  feed(d, p10);  // 10: the 15th swing sample re-zeroes the axial channel
  EXPECT_EQ(d.SWINGindex[0], 15);
  EXPECT_DOUBLE_EQ(scope.sensor.ax, 0.7 + 0 + 2.0);
  for (int p = 11; p <= 13; ++p) feed(d, all(1.0));
  EXPECT_EQ(d.SWINGindex[0], 45);
  EXPECT_DOUBLE_EQ(scope.sensor.ax, 2.7);  // once per swing
  feed(d, {1, 1, 3.0, 20, 40, 60, 80, 100, 120, 140});  // 14
  EXPECT_EQ(d.StanceComplete, 1);
  EXPECT_EQ(d.stancecount, 2);
  EXPECT_FALSE(d.inswing);
  EXPECT_EQ(scope.panel.rtUpdates, 2);
  EXPECT_EQ(d.STANCEindex[2], 8);
  EXPECT_DOUBLE_EQ(d.AXstepdata[2][1], 3.0);
  EXPECT_EQ(d.PHASEval[0], Globals::noStep);
  EXPECT_EQ(d.PHASEval[1], Globals::noStep);
  EXPECT_EQ(d.StepsStr(), "Usable Steps = 1");

  // Stance 2 ends at a packet boundary; the swing after it goes to row 1 after stance 1.
  for (int p = 15; p <= 20; ++p) feed(d, all(200));
  Loads swing = all(-0.5);
  swing[0] = -0.25;
  feed(d, swing);
  EXPECT_EQ(d.STANCEindex[2], 68);
  EXPECT_EQ(d.SWINGindex[1], 10);
  EXPECT_DOUBLE_EQ(d.AXstepdata[1][70], -0.25);
  feed(d, all(50));
  EXPECT_EQ(d.StanceComplete, 2);
}

struct ThresholdCase {
  const char* name;
  std::vector<double> samples;
  bool inStance;        // after the samples
  std::int64_t stance1;  // STANCEindex(1)
  bool accepted;        // RTUpdate seen for an accepted stance
};

TEST(Segmentation, ThresholdTable) {
  std::vector<double> peak10 = walk(1, 60, 0, 10);
  std::vector<double> peak999 = walk(1, 60, 0, 9.99);
  std::vector<double> tooShort = walk(1, 53, 7, 100);
  const ThresholdCase cases[] = {
      {"exactly 1.5 is not loaded", {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5}, false, 0, false},
      {"1.5001 is loaded", {1, 1, 1, 1.5001, 5, 5, 5, 5, 5, 5}, true, 7, false},
      {"a load of 0 keeps the stance", {5, 5, 0, 5, 5, 5, 5, 5, 5, 5}, true, 10, false},
      {"-0.01 ends it before", {5, 5, -0.01, 5, 5, 5, 5, 5, 5, 5}, false, 2, false},
      {"53 samples are too short", tooShort, false, 53, false},
      {"60 samples peaking at exactly 10 are accepted", peak10, false, 60, true},
      {"a peak of 9.99 is too light", peak999, false, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrialScope scope;
    cData& d = scope.live();
    feedSamples(d, c.samples);
    if (c.samples.size() % 10 == 0 && !c.inStance && c.stance1 >= 60) feed(d, all(-0.5));  // boundary end
    EXPECT_EQ(d.inStance, c.inStance);
    EXPECT_EQ(d.STANCEindex[1], c.stance1);
    EXPECT_EQ(scope.panel.rtUpdates, c.accepted ? 1 : 0);
    EXPECT_EQ(d.inswing, c.accepted);
    EXPECT_EQ(d.StanceComplete, 0);
  }
}

TEST(Segmentation, TooLongStanceIsDroppedAtThePacketThatFindsItOverTheLimit) {
  TrialScope scope;  // 0.9 s: longest stance 1.08 s, 100 samples per second
  cData& d = scope.live();
  for (int p = 0; p < 11; ++p) feed(d, all(80));
  EXPECT_EQ(d.STANCEindex[1], 110);  // 1.00 s stored before packet 11, so it was still taken
  feed(d, all(80));
  EXPECT_FALSE(d.inStance);
  EXPECT_EQ(d.samplecount, 0);
  for (auto phase : d.PHASEval) EXPECT_NE(phase, Globals::stance);
  EXPECT_EQ(d.STANCEindex[1], 110);
  feed(d, all(80));  // the load goes on: a new stance with the same number
  EXPECT_TRUE(d.inStance);
  EXPECT_EQ(d.stancecount, 1);
  EXPECT_EQ(d.STANCEindex[1], 10);
  EXPECT_EQ(scope.panel.rtUpdates, 0);
  EXPECT_TRUE(scope.alerts().empty());
}

TEST(Segmentation, SwingIsAbandonedWhenTheRowWouldOverflow) {
  TrialScope scope;
  cData& d = scope.live();
  feedSamples(d, walk(1, 60, 0));
  for (int p = 0; p < 29; ++p) feed(d, all(-0.5));
  EXPECT_TRUE(d.inswing);
  EXPECT_EQ(d.SWINGindex[0], 290);
  feed(d, all(-0.5));
  EXPECT_FALSE(d.inswing);
  EXPECT_EQ(cDataTestAccess::swingcount(d), 0);
  EXPECT_EQ(d.SWINGindex[0], 290);
  feed(d, all(50));  // no step completes after an abandoned swing
  EXPECT_EQ(d.StanceComplete, 0);
  EXPECT_EQ(d.stancecount, 1);
}

TEST(Segmentation, DiscardedStanceIsNeitherSwingNorAStep) {
  TrialScope scope;
  cData& d = scope.live();
  feedSamples(d, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100,  //
                  100, 100, 100, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5, -0.5});
  EXPECT_EQ(d.STANCEindex[1], 13);
  EXPECT_FALSE(d.inswing);
  EXPECT_EQ(d.SWINGindex[0], 0);
  for (std::size_t i = 3; i < 10; ++i) EXPECT_EQ(d.PHASEval[i], Globals::noStep);
  feed(d, all(50));
  EXPECT_EQ(d.StanceComplete, 0);
  EXPECT_EQ(d.stancecount, 1);
  EXPECT_EQ(scope.panel.rtUpdates, 0);
}

TEST(Segmentation, ResetClearsAPhaseLeftByThePreviousRecording) {
  TrialScope scope;
  cData& d = scope.live();
  feedSamples(d, walk(1, 70, 20));
  ASSERT_TRUE(d.inswing);
  d.init();
  feed(d, all(50));
  EXPECT_EQ(d.StanceComplete, 0);  // the swing of the old recording completes nothing
  EXPECT_EQ(d.stancecount, 1);
  for (int p = 0; p < 5; ++p) feed(d, all(50));
  ASSERT_TRUE(d.inStance);
  d.init();
  feed(d, all(-0.5));  // the old stance is not judged as stance 1
  EXPECT_FALSE(d.inswing);
  EXPECT_EQ(scope.panel.rtUpdates, 1);  // only the acceptance before the first reset
}

TEST(Segmentation, CompletedStepStartsWithAnEmptySwing) {
  TrialScope scope;
  cData& d = scope.live();
  d.SWINGindex.fill(77);  // left by an earlier recording
  feedSamples(d, walk(5, 70, 40));
  feed(d, all(50));
  ASSERT_EQ(d.StanceComplete, 5);
  // Step 5's swing comes only after stance 6: it reads 0 until then.
  EXPECT_EQ(d.SWINGindex[5], 0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_GT(d.SWINGindex[static_cast<std::size_t>(k)], 0);
    EXPECT_LE(d.SWINGindex[static_cast<std::size_t>(k)], 40);
  }
}

TEST(Segmentation, SixStepRecording) {
  TrialScope scope;
  cData& d = scope.live();
  feedSamples(d, walk(6, 70, 45));
  feed(d, all(50));
  EXPECT_EQ(d.StanceComplete, 6);
  EXPECT_EQ(scope.panel.rtUpdates, 12);
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(d.STANCEindex[static_cast<std::size_t>(k)], 70);
  EXPECT_EQ(d.SWINGindex[6], 0);
  for (int k = 1; k <= 5; ++k) EXPECT_GE(d.SWINGindex[static_cast<std::size_t>(k)], 35);
  EXPECT_TRUE(scope.alerts().empty());
}

// Rows 1 to StanceComplete - 1 hold a finished step: its stance and the
// whole swing that followed (row StanceComplete holds the swing in progress).
void expectWholeSteps(cData& d, int stance, int swing) {
  d.logsymmetry();
  const std::int64_t finished = std::min<std::int64_t>(d.StanceComplete - 1, 5);
  for (std::int64_t k = 1; k <= finished; ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    const auto row = static_cast<std::size_t>(k);
    EXPECT_EQ(d.STANCEindex[row], stance);
    EXPECT_EQ(d.SWINGindex[row], swing);
    EXPECT_DOUBLE_EQ(d.IPSILATERALsymmetry[row], static_cast<double>(stance) / (stance + swing));
  }
}

TEST(Segmentation, SlowWalkerAtTheHighestRateNeverGetsAShortenedStep) {
  TrialScope scope(1.2, true);  // stances of 0.72 s to 1.44 s are accepted
  scope.master.time = 1.0 / 150;
  cData& d = scope.live();
  d.init();
  // 1.4 s stance and 0.8 s swing: 330 samples a step, more than a row holds.
  // Every swing that does not fit its row is abandoned with its step; no
  // step is completed with a swing cut short (a stance share of 0.72 where
  // the walker has 0.64).
  feedSamples(d, walk(8, 210, 120));
  feed(d, all(50));
  EXPECT_LE(d.StanceComplete, 1);
  expectWholeSteps(d, 210, 120);
  EXPECT_TRUE(scope.alerts().empty());
}

TEST(Segmentation, AWalkerWhoseStepsFitTheRowKeepsEveryFigure) {
  TrialScope scope(1.2, true);
  scope.master.time = 1.0 / 150;
  cData& d = scope.live();
  d.init();
  // 160 + 120 samples: the swing ends before the 289 limit.
  feedSamples(d, walk(6, 160, 120));
  feed(d, all(50));
  EXPECT_EQ(d.StanceComplete, 6);
  expectWholeSteps(d, 160, 120);
  EXPECT_TRUE(scope.alerts().empty());
}

TEST(Segmentation, LongStanceAtTheHighestRateNeverPassesColumn300) {
  TrialScope scope(2.0, true);  // longest preferred stance: 2.4 s
  scope.master.time = 1.0 / 150;
  cData& d = scope.live();
  d.init();
  // 1.9 s stance (285 samples) fits and is accepted.
  feedSamples(d, walk(1, 285, 25));
  EXPECT_EQ(d.STANCEindex[1], 285);
  EXPECT_EQ(scope.panel.rtUpdates, 1);
  // A load held for 2.3 s (345 samples) would pass column 300: it is dropped
  // as too long, without an alert, and recording goes on.
  d.init();
  scope.panel.rtUpdates = 0;
  for (int p = 0; p < 35; ++p) {
    feed(d, all(80));
    ASSERT_LE(d.STANCEindex[1], 300);
    ASSERT_LE(d.samplecount, 300);
  }
  EXPECT_TRUE(scope.alerts().empty());
  feedSamples(d, walk(2, 200, 100));
  feed(d, all(50));
  // 300 samples a step: the swing after stance 2 does not fit row 1 and is
  // abandoned, so only step 1 (whose swing went to row 0) completes.
  EXPECT_EQ(d.StanceComplete, 1);
}

}  // namespace
}  // namespace pivora
