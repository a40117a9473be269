#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/trialfakes.h"

namespace pivora {
namespace {

// One included step (step 2 of three) with a hand-built stance of 20 samples.
struct HandBuiltStance : ::testing::Test {
  TrialScope scope;
  cData d;
  void SetUp() override {
    const double ap[21] = {0, -1, -3, -5, -4, -2, 0, 3, 6, 9, 12, 15, 18, 20, 17, 14, 10, 6, 3, 1, -1};
    d.StanceComplete = 3;
    d.initincludelist();  // step 2 only
    d.STANCEindex[2] = 20;
    d.SWINGindex[2] = 10;
    d.sampleTime = 0.01;
    d.ampside = Globals::right;
    for (std::size_t k = 0; k <= 20; ++k) {
      d.APstepdata[2][k] = ap[k];
      d.LRstepdata[2][k] = static_cast<double>(k) * 0.5 - 4;
      d.AXstepdata[2][k] = static_cast<double>(k) * 10;
    }
    d.LRstepdata[2][10] = -7.5;
    d.LRstepdata[2][21] = 99;  // a swing sample: not part of the stance
    d.LRmax[2] = 6;
    d.AXmax[2] = 500;
  }
};

TEST_F(HandBuiltStance, AllSeventeenValues) {
  d.CalcStepStats();
  ASSERT_NE(d.stats, nullptr);
  const stepStats& s = *d.stats;
  EXPECT_EQ(s.APInit[2], -3);
  EXPECT_EQ(s.APMin[2], -5);
  EXPECT_EQ(s.APMinPCT[2], 3.0 / 20);
  EXPECT_EQ(s.InitAPXPCT[2], 6.0 / 20);
  EXPECT_EQ(s.AP45[2], 9);
  EXPECT_EQ(s.Min45SLP[2], (9.0 - -5.0) / ((0.45 - 3.0 / 20) * 0.2));
  EXPECT_EQ(s.MinPKSlp[2], (20.0 - -5.0) / ((13.0 / 20 - 3.0 / 20) * 0.2));
  EXPECT_EQ(s.APMax[2], 20);
  EXPECT_EQ(s.APMaxPCT[2], 13.0 / 20);
  EXPECT_EQ(s.APMaxPlus5[2], 17);
  EXPECT_EQ(s.APMaxMinus5[2], 18);
  EXPECT_EQ(s.LAstAP[2], -1);
  EXPECT_EQ(s.ML30[2], -1);   // LR(6) on a right prosthesis
  EXPECT_EQ(s.ML75[2], 3.5);  // LR(15)
  EXPECT_DOUBLE_EQ(s.StanceT[2], 0.2);
  EXPECT_DOUBLE_EQ(s.CycleT[2], 0.3);
  EXPECT_DOUBLE_EQ(s.Cadence[2], 1 / 0.3);
  EXPECT_EQ(d.LRmax[2], 7.5);
  EXPECT_EQ(d.AXmax[2], 500);  // only ever raised
  for (auto* values : {&s.APInit, &s.APMax, &s.Cadence, &s.ML30}) {
    EXPECT_EQ((*values)[0], 0);
    EXPECT_EQ((*values)[1], 0);  // excluded steps stay 0
    EXPECT_EQ((*values)[3], 0);
  }
  d.ampside = Globals::left;
  d.CalcStepStats();
  EXPECT_EQ(d.stats->ML30[2], 1);
  d.ampside = 5;
  d.CalcStepStats();
  EXPECT_EQ(d.stats->ML30[2], 0);
}

TEST_F(HandBuiltStance, NonFiniteResultsAreKept) {
  for (std::size_t k = 0; k <= 20; ++k) d.APstepdata[2][k] = 0;
  d.CalcStepStats();
  EXPECT_TRUE(std::isnan(d.stats->MinPKSlp[2]));
  d.STANCEindex[2] = 0;
  d.SWINGindex[2] = 0;
  d.CalcStepStats();
  EXPECT_TRUE(std::isinf(d.stats->Cadence[2]));
}

TEST(StepStatistics, IndexRoundingTable) {
  TrialScope scope;
  const struct {
    std::int64_t S;
    double ap45, ml30, ml75;
  } cases[] = {{140, 62, 42, 105}, {164, 73, 49, 122}, {100, 45, 30, 75}};
  for (const auto& c : cases) {
    cData d;
    d.StanceComplete = 3;
    d.initincludelist();
    d.ampside = Globals::right;
    d.STANCEindex[2] = c.S;
    for (std::size_t k = 0; k <= 300; ++k) {
      d.APstepdata[2][k] = static_cast<double>(k);
      d.LRstepdata[2][k] = static_cast<double>(k);
    }
    d.CalcStepStats();
    EXPECT_EQ(d.stats->AP45[2], c.ap45) << c.S;
    EXPECT_EQ(d.stats->ML30[2], c.ml30) << c.S;
    EXPECT_EQ(d.stats->ML75[2], c.ml75) << c.S;
  }
  // S = 49 with the minimum at sample 1: the crossing search starts at column 0.
  cData d;
  d.StanceComplete = 3;
  d.initincludelist();
  d.STANCEindex[2] = 49;
  d.APstepdata[2][1] = -1;
  for (std::size_t k = 2; k < 10; ++k) d.APstepdata[2][k] = -0.5;
  for (std::size_t k = 10; k <= 49; ++k) d.APstepdata[2][k] = 1;
  d.CalcStepStats();
  EXPECT_EQ(d.stats->APMinPCT[2], 1.0 / 49);
  EXPECT_EQ(d.stats->InitAPXPCT[2], 0);
}

// The worked edge cases of the statistics: points near the ends of the
// stance, the half-stance limit of the minimum, ties, and the three times.
TEST(StepStatistics, PeaksNearTheEndsTiesAndTimes) {
  TrialScope scope;
  auto step = [](std::int64_t S, std::int64_t swing, auto fillAp) {
    auto d = std::make_unique<cData>();
    d->StanceComplete = 3;
    d->initincludelist();  // step 2 only
    d->STANCEindex[2] = S;
    d->SWINGindex[2] = swing;
    d->sampleTime = 0.01;
    fillAp(d->APstepdata[2]);
    d->CalcStepStats();
    return d;
  };
  {
    // S = 30, peak at sample 2: 2 - 1.5 > 0, so the point before it is column 0.
    auto d = step(30, 0, [](auto& ap) {
      ap[0] = -9;
      ap[1] = 1;
      ap[2] = 5;
      ap[3] = 4;
      ap[13] = 2;
    });
    EXPECT_EQ(d->stats->APMax[2], 5);
    EXPECT_EQ(d->stats->APMaxMinus5[2], -9);
    EXPECT_EQ(d->stats->APMaxPlus5[2], 4);
    // No negative sample in the first half: no minimum, the crossing search
    // starts at column 0, and the slope runs from 0.
    EXPECT_EQ(d->stats->APMin[2], 0);
    EXPECT_EQ(d->stats->APMinPCT[2], 0);
    EXPECT_EQ(d->stats->InitAPXPCT[2], 1.0 / 30);
    EXPECT_EQ(d->stats->AP45[2], 2);
    EXPECT_DOUBLE_EQ(d->stats->Min45SLP[2], 2 / (0.45 * 0.3));
  }
  {
    // A peak in the last 5 %: the point after it is the last stance sample.
    auto d = step(40, 0, [](auto& ap) {
      for (std::size_t k = 1; k <= 39; ++k) ap[k] = static_cast<double>(k);
      ap[40] = -3;
    });
    EXPECT_EQ(d->stats->APMax[2], 39);
    EXPECT_EQ(d->stats->APMaxPCT[2], 39.0 / 40);
    EXPECT_EQ(d->stats->APMaxPlus5[2], -3);
    EXPECT_EQ(d->stats->APMaxMinus5[2], 37);
    EXPECT_EQ(d->stats->LAstAP[2], -3);
  }
  {
    // S = 101: the minimum is sought in samples 1 to 50 only; equal peaks go to the earlier.
    auto d = step(101, 0, [](auto& ap) {
      ap[50] = -1;
      ap[51] = -20;
      ap[60] = 7;
      ap[80] = 7;
    });
    EXPECT_EQ(d->stats->APMin[2], -1);
    EXPECT_EQ(d->stats->APMinPCT[2], 50.0 / 101);
    EXPECT_EQ(d->stats->APMaxPCT[2], 60.0 / 101);
  }
  {
    // An AP curve at or below 0 throughout leaves the peak values at 0.
    auto d = step(50, 30, [](auto& ap) {
      for (std::size_t k = 0; k <= 50; ++k) ap[k] = -static_cast<double>(k % 7);
    });
    EXPECT_EQ(d->stats->APMax[2], 0);
    EXPECT_EQ(d->stats->APMaxPCT[2], 0);
    EXPECT_EQ(d->stats->APMaxPlus5[2], 0);
    EXPECT_EQ(d->stats->APMaxMinus5[2], 0);
    // 50 stance and 30 swing samples at 0.01 s.
    EXPECT_DOUBLE_EQ(d->stats->StanceT[2], 0.5);
    EXPECT_DOUBLE_EQ(d->stats->CycleT[2], 0.8);
    EXPECT_DOUBLE_EQ(d->stats->Cadence[2], 1.25);
  }
  // A stance whose largest LR magnitude is -7.5 raises a peak of 6 and keeps one of 8.
  for (double before : {6.0, 8.0}) {
    cData d;
    d.StanceComplete = 3;
    d.initincludelist();
    d.STANCEindex[2] = 20;
    d.LRstepdata[2][9] = -7.5;
    d.LRmax[2] = before;
    d.CalcStepStats();
    EXPECT_EQ(d.LRmax[2], before == 6.0 ? 7.5 : 8.0);
  }
}

TEST(StepStatistics, EmptyAndDamagedTrials) {
  TrialScope scope;
  cData d;
  d.LRmax[1] = 3;
  d.CalcStepStats();
  ASSERT_NE(d.stats, nullptr);
  EXPECT_EQ(d.stats->CycleT[1], 0);
  EXPECT_EQ(d.LRmax[1], 3);
  // More steps and samples than the arrays hold: the call returns and stays inside them.
  d.StanceComplete = 9;
  d.initincludelist();
  d.STANCEindex.fill(5000);
  d.SWINGindex.fill(-7);
  d.CalcStepStats();
  EXPECT_EQ(d.stats->StanceT[1], 0);  // step 1 is not included
  EXPECT_DOUBLE_EQ(d.stats->StanceT[3], 300 * d.sampleTime);
}

}  // namespace
}  // namespace pivora
