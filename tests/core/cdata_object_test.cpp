/*
 * Tests cData's behaviour outside the live stream: the defaults of a new object, what init()
 * resets and what it keeps, the include list that picks steps, the steps label, the symmetry
 * figures worked out from stance and swing sample counts, and the standing snapshot. Each test
 * opens a TrialScope first, and the first test sets scope.master.time to show that sampleTime is
 * taken from it.
 */
#include <gtest/gtest.h>

#include "support/trialfakes.h"

namespace pivora {
namespace {

TEST(TrialDataObject, NewObjectDefaults) {
  TrialScope scope;
  scope.master.time = 0.02;
  cData d;
  EXPECT_EQ(d.trialname, "Untitled");
  EXPECT_EQ(d.Porientation, 1);
  EXPECT_EQ(d.stancecount, 1);
  EXPECT_EQ(d.StanceComplete, 0);
  EXPECT_DOUBLE_EQ(d.bodywt, 40);
  EXPECT_DOUBLE_EQ(d.sensorHt, 30);
  EXPECT_DOUBLE_EQ(d.sampleTime, 0.02);
  EXPECT_EQ(d.StepsStr(), "Looking For Steps...");
  // The stance limits are 1.2 and 0.6 times the scope's 0.9 s preferred stance time.
  EXPECT_EQ(d.stanceMaxT, 0.9 * 1.2);
  EXPECT_EQ(d.stanceMinT, 0.9 * 0.6);
  EXPECT_EQ(d.stats, nullptr);
}

TEST(TrialDataObject, InitRaisesImplausibleWeightAndHeightOnly) {
  TrialScope scope;
  const struct {
    double weight, height, wantWeight, wantHeight;
  } cases[] = {{10, 0.1, 10, 0.1}, {9.99, 0.05, 40, 30}, {0, 0, 40, 30}, {-5, 45, 40, 45}};
  for (const auto& c : cases) {
    cData d;
    d.bodywt = c.weight;
    d.sensorHt = c.height;
    d.init();
    EXPECT_EQ(d.bodywt, c.wantWeight);
    EXPECT_EQ(d.sensorHt, c.wantHeight);
  }
}

TEST(TrialDataObject, InitKeepsStepRowsButRestartsCounting) {
  TrialScope scope;
  cData d;
  d.StanceComplete = 6;
  d.stancecount = 7;
  // Row 3 is seeded and every symmetry slot set to 0.6, so the checks below show which data init()
  // leaves alone.
  d.STANCEindex[3] = 70;
  d.SWINGindex[3] = 45;
  d.AXstepdata[3][5] = 12.5;
  d.IPSILATERALsymmetry.fill(0.6);
  d.initincludelist();
  d.init();
  EXPECT_EQ(d.StanceComplete, 0);
  EXPECT_EQ(d.stancecount, 1);
  EXPECT_EQ(d.STANCEindex[3], 70);
  EXPECT_EQ(d.SWINGindex[3], 45);
  EXPECT_EQ(d.AXstepdata[3][5], 12.5);
  EXPECT_TRUE(d.StepActive(3));
  // init() zeroes symmetry slots 0 to 9 but leaves slot 10.
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(d.IPSILATERALsymmetry[static_cast<std::size_t>(k)], 0);
  EXPECT_EQ(d.IPSILATERALsymmetry[10], 0.6);
  EXPECT_EQ(d.StepsStr(), "Looking For Steps...");
}

TEST(TrialDataObject, IncludeListDefaultsAndUpdates) {
  TrialScope scope;
  const struct {
    std::int64_t steps;
    std::vector<int> included;
  } cases[] = {{6, {2, 3, 4, 5}}, {3, {2}}, {2, {}}, {1, {}}, {0, {}}, {9, {2, 3, 4, 5}}, {-3, {}}};
  for (const auto& c : cases) {
    cData d;
    d.StanceComplete = c.steps;
    d.initincludelist();
    for (int k = -1; k <= 7; ++k) {
      const bool want = std::find(c.included.begin(), c.included.end(), k) != c.included.end();
      EXPECT_EQ(d.StepActive(k), want) << "steps " << c.steps << " step " << k;
    }
  }
  cData d;
  d.StanceComplete = 6;
  d.initincludelist();
  d.StanceComplete = 4;
  // Element i sets step i, for i up to StanceComplete (4 here).
  d.updateincludelist({true, false, false, true, false});
  EXPECT_TRUE(d.StepActive(0));
  EXPECT_FALSE(d.StepActive(2));
  EXPECT_TRUE(d.StepActive(3));
  EXPECT_FALSE(d.StepActive(4));
  EXPECT_TRUE(d.StepActive(5));  // beyond StanceComplete: unchanged
  d.updateincludelist({false});  // a short list changes only its rows
  EXPECT_FALSE(d.StepActive(0));
  EXPECT_TRUE(d.StepActive(3));
}

TEST(TrialDataObject, StepsStr) {
  TrialScope scope;
  cData d;
  d.StanceComplete = 1;
  EXPECT_EQ(d.StepsStr(), "Usable Steps = 1");
  d.StanceComplete = 4;
  EXPECT_EQ(d.StepsStr(), "Usable Steps = 4");
  d.StanceComplete = -1;
  // A negative count shows the same label as 0.
  EXPECT_EQ(d.StepsStr(), "Looking For Steps...");
}

TEST(StepSymmetry, WorkedExampleAndShortRecordings) {
  TrialScope scope;
  cData d;
  d.StanceComplete = 6;
  // Row 1 gives 70/115 = 0.6087 and row 4 gives 66/109 = 0.6055. Row 6 has no swing, so it reads 1
  // ipsilateral and 0 contralateral. Row 0 is the mean of rows 2 to 5 (0.60714, 0.61017, 0.60550,
  // 0.60870), so 0.60788, and contralateral is 1 minus it.
  const std::int64_t stance[] = {70, 68, 72, 66, 70, 69};
  const std::int64_t swing[] = {45, 44, 46, 43, 45, 0};
  for (std::size_t k = 0; k < 6; ++k) {
    d.STANCEindex[k + 1] = stance[k];
    d.SWINGindex[k + 1] = swing[k];
  }
  d.IPSILATERALsymmetry[10] = 0.25;
  d.logsymmetry();
  EXPECT_NEAR(d.IPSILATERALsymmetry[1], 0.6087, 5e-5);
  EXPECT_NEAR(d.IPSILATERALsymmetry[4], 0.6055, 5e-5);
  EXPECT_EQ(d.IPSILATERALsymmetry[6], 1.0);
  EXPECT_EQ(d.CONTRALATERALsymmetry[6], 0.0);
  EXPECT_NEAR(d.IPSILATERALsymmetry[0], 0.60788, 5e-6);
  EXPECT_NEAR(d.CONTRALATERALsymmetry[0], 0.39212, 5e-6);
  EXPECT_EQ(d.IPSILATERALsymmetry[10], 0.25);

  // With 3 steps only row 2 is averaged. With 2 or fewer, row 0 reads 0.
  d.StanceComplete = 3;
  d.logsymmetry();
  EXPECT_EQ(d.IPSILATERALsymmetry[0], d.IPSILATERALsymmetry[2]);
  for (std::int64_t n : {2, 1, 0}) {
    d.StanceComplete = n;
    d.logsymmetry();
    EXPECT_EQ(d.IPSILATERALsymmetry[0], 0);
    EXPECT_EQ(d.CONTRALATERALsymmetry[0], 0);
  }
  d.StanceComplete = 2;
  d.STANCEindex[2] = 0;
  d.SWINGindex[2] = 0;
  d.logsymmetry();
  EXPECT_EQ(d.IPSILATERALsymmetry[2], 0);  // an empty step gives no NaN
}

TEST(StandingSnapshot, TakesSampleFive) {
  TrialScope scope;
  cData d;
  for (std::size_t i = 0; i < 10; ++i) {
    d.LRval[i] = static_cast<double>(i);
    d.APval[i] = 10.0 + static_cast<double>(i);
    d.AXval[i] = 20.0 + static_cast<double>(i);
  }
  // The snapshot takes sample 5 of each channel.
  d.standingsnapshot();
  EXPECT_EQ(d.LRstanding, 5);
  EXPECT_EQ(d.APstanding, 15);
  EXPECT_EQ(d.AXstanding, 25);
}

}  // namespace
}  // namespace pivora
