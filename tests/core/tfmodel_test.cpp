/*
 * Tests the transfemoral alignment model stage by stage and through analyzeAlignment. After
 * mCalcMedianTF and mAnalyzeMedianTF run in that order, elements from 1 of each TFState feature
 * hold one included step each, and element 0 holds their mean. mFeedbackMedianTF turns element 0
 * into six '~'-separated fields: a code, 1 or 0, and a text for anterior posterior, medial lateral
 * and knee, in that order. The stages return an empty optional on success and a ModelFailure
 * otherwise. Trials are built by hand with curves whose features are easy to trace, or element 0
 * is set directly to exercise the advice rules.
 */
#include "analysis/tfmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/alignment.h"
#include "app/globals.h"
#include "core/alignment_testutil.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using testsupport::handTrial;
using testsupport::includeSteps;
using testsupport::setStep;

const std::string kAdequate = "The measurements indicate that the prosthesis may be adequately aligned.";
const std::string kLow = "Too little weight to determine alignment.";
const std::string kBrim =
    "The socket is causing excessive proximal anterior brim pressure.Knee alignment may be too stable for "
    "efficient initiation of swing phase.\r\n";
const std::string kEarlyFlexion =
    "\"The knee has a flexion moment in early stance. The patient could be unstable if the knee does not have "
    "properly adjusted stance flexion control feature, but is beneficial if the knee is stable.\r\n";
const std::string kMinimal =
    "The knee has minimal stance stability. You can increase the stability of the knee by translating the socket "
    "anteriorly with respect to the knee.\r\n";
const std::string kTooStable =
    "The knee is requiring excessive flexion moment to initiate swing phase at the end of stance. You can "
    "decrease the stability of the knee by translating the socket posteriorly with respect to the knee.\r\n";

// The trial analyses two steps, and analyzeAlignment returns the same string as the three stages,
// with its own status text and no debug text.
TEST(TFModelRun, TheFixtureGivesBrimPressureAdequateMLAndEarlyFlexion) {
  auto d = testsupport::fixtureTF();
  TFState st;
  ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
  ASSERT_FALSE(cTFModel::mAnalyzeMedianTF(*d, st));
  EXPECT_EQ(st.analyzedStepcount, 2);
  EXPECT_EQ(st.MaxAP[0], 84);
  EXPECT_EQ(st.AP10[0], -5.5);
  EXPECT_EQ(st.MinAP050[0], -12);
  const std::string expected = "0~Anterior Posterior: " + kBrim + "~1~Medial Lateral: " + kAdequate +
                               "~0~Knee: " + kEarlyFlexion;
  EXPECT_EQ(cTFModel::mFeedbackMedianTF(*d, st), expected);

  const AlignmentOutcome out = analyzeAlignment(*d);
  EXPECT_TRUE(out.fillsResults);
  EXPECT_EQ(out.result, expected);
  EXPECT_EQ(out.status, "Transfemoral Gait Analysis");
  EXPECT_EQ(out.debug, "");
  EXPECT_FALSE(out.failure);
}

TEST(TFModelRun, EveryRuleFromCurves) {
  // One step of 100 samples: AP holds `early` up to sample 50 and `late`
  // after it; the ML moment alternates between `even` and `odd`.
  struct Case {
    const char* name;
    std::int64_t side;
    double early, late, even, odd;
    std::string result;
  };
  const std::string AP = "Anterior Posterior: ";
  const std::string ML = "Medial Lateral: ";
  const std::string K = "Knee: ";
  // In the load case AP peaks at 4 and ML swings only between 1 and −1, so both fail their load
  // checks. The knee still gets a text, minimal stability.
  const Case cases[] = {
      {"all adequate", Globals::right, 10, 5, 3, -3,
       "1~" + AP + kAdequate + "~1~" + ML + kAdequate + "~1~" + K + kAdequate + "\r\n"},
      {"too stable, too lateral on the right", Globals::right, 10, 8, 12, -3,
       "1~" + AP + kAdequate + "~0~" + ML + "Foot is too Lateral.~0~" + K + kTooStable},
      {"minimal stability, too medial on the left", Globals::left, 5.5, 7, 45, -5,
       "1~" + AP + kAdequate + "~0~" + ML + "Foot is too Medial.~0~" + K + kMinimal},
      {"too little load", Globals::right, 4, 4, 1, -1,
       "0~" + AP + kLow + "~0~" + ML + kLow + "~0~" + K + kMinimal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = handTrial(Globals::transfemoral, c.side, 40);
    setStep(*d, 4, 100, 70, [&c](std::int64_t i) { return i <= 50 ? c.early : c.late; },
            [&c](std::int64_t i) { return i % 2 == 0 ? c.even : c.odd; });
    // Marks are indexed by step number, so only step 4 is analysed here.
    includeSteps(*d, {false, false, false, false, true, false, false});
    EXPECT_EQ(analyzeAlignment(*d).result, c.result);
  }
}

// One included step (step 2) with column 0 holding -7 and sample 1 a dip
// that the stance extremes must not see.
TEST(TFFeatures, PercentSamplesAndWindows) {
  struct Case {
    const char* name;
    std::int64_t L;
    bool rising;  // AP = i - 1000, else AP = -1000 - i
    double ap10, ap50, ap90, minAP, maxAP, minAP050, minAP7090;
  };
  // For 58 rising, AP = i − 1000, so AP10, AP50 and AP90 of −995, −972 and −948 are samples 5, 28
  // and 52. MINAP −998 is sample 2, skipping the dip at 1. Falling, MINAP reaches sample L (−1058,
  // −1070), MinAP050 equals the AP50 value and minAP7090 the AP90 value.
  const Case cases[] = {
      {"58 rising", 58, true, -995, -972, -948, -998, -100, -998, -960},
      {"58 falling", 58, false, -1005, -1028, -1052, -1058, -100, -1028, -1052},
      {"70 rising", 70, true, -993, -965, -938, -998, -100, -998, -951},
      {"70 falling", 70, false, -1007, -1035, -1062, -1070, -100, -1035, -1062},
      {"3 samples", 3, true, -7, -5000, -998, -998, -100, 100, -998},
      {"1 sample", 1, true, -7, -7, -7, 100, -100, 100, -7},
      {"no sample", 0, true, -7, -7, -7, 100, -100, 100, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = handTrial(Globals::transfemoral, Globals::right, 40);
    setStep(*d, 2, c.L, 70,
            [&c](std::int64_t i) -> double {
              if (i == 1) return -5000;
              return c.rising ? double(i) - 1000 : -1000 - double(i);
            },
            [](std::int64_t) { return 0.0; });
    // Column 0 is overwritten after setStep, so the percent features that read it show −7 rather
    // than the curve's value.
    d->APstepdata[2][0] = -7;
    includeSteps(*d, {false, false, true, false, false, false, false});
    TFState st;
    ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
    ASSERT_FALSE(cTFModel::mAnalyzeMedianTF(*d, st));
    EXPECT_EQ(st.analyzedStepcount, 1);
    EXPECT_EQ(st.AP10[1], c.ap10);
    EXPECT_EQ(st.AP50[1], c.ap50);
    EXPECT_EQ(st.AP90[1], c.ap90);
    EXPECT_EQ(st.MINAP[1], c.minAP);
    EXPECT_EQ(st.MaxAP[1], c.maxAP);
    EXPECT_EQ(st.MinAP050[1], c.minAP050);
    EXPECT_EQ(st.minAP7090[1], c.minAP7090);
    // Every AP moment is below -100: the maximum keeps its start value.
    // One step: its mean is itself.
    EXPECT_EQ(st.minAP7090[0], c.minAP7090);
  }
}

// Steps 1 to 6 hold a constant AP of 10·s. Marks on steps 2 to 5 fill elements 1 to 4 with 20, 30,
// 40 and 50, and element 0 with their mean 35. Unused elements stay at −100.
TEST(TFFeatures, IncludedStepsFillElementsWithoutGaps) {
  auto d = handTrial(Globals::transfemoral, Globals::right, 40);
  for (std::int64_t s = 1; s <= 6; ++s)
    setStep(*d, s, 50, 70, [s](std::int64_t) { return 10.0 * double(s); }, [](std::int64_t) { return 0.0; });
  includeSteps(*d, {true, false, true, true, true, true, false});
  TFState st;
  ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
  ASSERT_FALSE(cTFModel::mAnalyzeMedianTF(*d, st));
  EXPECT_EQ(st.analyzedStepcount, 4);
  EXPECT_EQ(st.MaxAP, (TFState::Features{35, 20, 30, 40, 50, -100, -100}));

  // A later run of two steps leaves no trace of the four.
  includeSteps(*d, {false, false, false, true, false, true, false});
  ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
  ASSERT_FALSE(cTFModel::mAnalyzeMedianTF(*d, st));
  // Steps 3 and 5 give 30 and 50, mean 40. Elements from 3 on hold the start values again: −100
  // for maxima and 100 for minima.
  EXPECT_EQ(st.MaxAP, (TFState::Features{40, 30, 50, -100, -100, -100, -100}));
  EXPECT_EQ(st.MINAP, (TFState::Features{40, 30, 50, 100, 100, 100, 100}));
}

TEST(TFFeatures, NoIncludedStepLeavesTheResetValues) {
  auto d = testsupport::fixtureTF();
  includeSteps(*d, {false, false, false, false, false, false, false});
  TFState st;
  ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
  ASSERT_FALSE(cTFModel::mAnalyzeMedianTF(*d, st));
  EXPECT_EQ(st.analyzedStepcount, 0);
  EXPECT_EQ(st.MaxAP, TFState::kMaxStart);
  EXPECT_EQ(st.MinAP050, TFState::kMinStart);
  EXPECT_EQ(st.AP10, (TFState::Features{}));
  // With nothing included, element 0 keeps its start values and both the AP and ML texts report
  // too little weight.
  EXPECT_EQ(cTFModel::mFeedbackMedianTF(*d, st),
            "0~Anterior Posterior: " + kLow + "~0~Medial Lateral: " + kLow + "~0~Knee: " + kMinimal);
}

TEST(TFFeatures, SideSignOnlyOnTheMLSamples) {
  struct Case {
    std::int64_t side;
    double ml20;
  };
  for (const Case& c : {Case{Globals::left, -4}, Case{Globals::right, 4}, Case{2, 0}}) {
    SCOPED_TRACE(c.side);
    auto d = handTrial(Globals::transfemoral, c.side, 40);
    // ML is 4 at sample 10 and −2 elsewhere, and with 50 samples ML20 reads sample 10. Left gives
    // −4, right 4 and side 2 gives 0, while maxML and MINML stay 4 and −2 for every side.
    setStep(*d, 2, 50, 70, [](std::int64_t) { return 1.0; }, [](std::int64_t i) { return i == 10 ? 4.0 : -2.0; });
    includeSteps(*d, {false, false, true, false, false, false, false});
    TFState st;
    ASSERT_FALSE(cTFModel::mCalcMedianTF(*d, st));
    EXPECT_EQ(st.ML20[1], c.ml20);
    EXPECT_EQ(st.maxML[1], 4);
    EXPECT_EQ(st.MINML[1], -2);
  }
}

TEST(TFFeatures, StanceCountOutsideARowFails) {
  for (const std::int64_t L : {301, -1}) {
    SCOPED_TRACE(L);
    auto d = testsupport::fixtureTF();
    // Stance counts of 301 and −1 lie outside a step row. The failure does not clear the state,
    // which still holds a step count of 2 and the features gathered so far. analyzeAlignment then
    // reports the failure with an empty result and status, while fillsResults stays true.
    d->dataIndex[3][0] = L;
    TFState st;
    const auto failure = cTFModel::mCalcMedianTF(*d, st);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), "Object out of bounds in alignment calculation.");
    EXPECT_EQ(st.analyzedStepcount, 2);
    EXPECT_EQ(st.MaxAP[1], 48);
    const AlignmentOutcome out = analyzeAlignment(*d);
    EXPECT_TRUE(out.fillsResults);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.status, "");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->text(), "Object out of bounds in alignment calculation.");
  }
}

struct TFAdviceCase {
  const char* name;
  // The defaults are the AllAdequate values, and each case moves one or two of them. field is the
  // 1-based position of the text read by resultField, with the code in the field just before it.
  double maxAP = 10, ap10 = 0, maxML = 3, minML = -3, minAP050 = 8, minAP7090 = 0;
  std::int64_t side = Globals::right;
  int field = 2;  // 2 AP, 4 ML, 6 knee
  const char* code = "0";
  std::string text;
};

TEST(TFAdvice, RulesAndBoundaries) {
  const std::string AP = "Anterior Posterior: ";
  const std::string ML = "Medial Lateral: ";
  const std::string K = "Knee: ";
  // For AP, MaxAP 5 fails the load check before brim pressure is tried, even with AP10 at 30.
  // MaxAP 6 passes, and brim pressure comes from MaxAP 50.5 or AP10 20.1. The ML load is maxML −
  // minML, so 3 − (−2) = 5 passes and 2.9 − (−2) = 4.9 fails.
  const TFAdviceCase cases[] = {
      {.name = "MaxAP 5 is too little load before brim pressure", .maxAP = 5, .ap10 = 30, .text = AP + kLow},
      {.name = "MaxAP 6 and AP10 20 adequate", .maxAP = 6, .ap10 = 20, .code = "1", .text = AP + kAdequate},
      {.name = "MaxAP 50.5 brim pressure", .maxAP = 50.5, .text = AP + kBrim},
      {.name = "AP10 20.1 brim pressure", .ap10 = 20.1, .text = AP + kBrim},
      {.name = "ML sum 5 passes the load check", .maxML = 3, .minML = -2, .field = 4, .code = "1",
       .text = ML + kAdequate},
      {.name = "ML sum 4.9 too little load", .maxML = 2.9, .minML = -2, .field = 4, .text = ML + kLow},
      {.name = "right x 10 adequate", .maxML = 10, .minML = 0, .field = 4, .code = "1", .text = ML + kAdequate},
      {.name = "right x 10.5 lateral", .maxML = 10.5, .minML = 0, .field = 4,
       .text = ML + "Foot is too Lateral."},
      {.name = "left y -15 x 45 lateral first", .maxML = 45, .minML = -15, .side = Globals::left, .field = 4,
       .text = ML + "Foot is too Lateral."},
      {.name = "left y -5 x 45 medial", .maxML = 45, .minML = -5, .side = Globals::left, .field = 4,
       .text = ML + "Foot is too Medial."},
      {.name = "right y -45 x 5 medial", .maxML = 5, .minML = -45, .field = 4, .text = ML + "Foot is too Medial."},
      {.name = "left y -10 x 40 adequate", .maxML = 40, .minML = -10, .side = Globals::left, .field = 4,
       .code = "1", .text = ML + kAdequate},
      {.name = "side 2 adequate", .maxML = 45, .minML = -45, .side = 2, .field = 4, .code = "1",
       .text = ML + kAdequate},
      {.name = "c -0.1 early flexion", .minAP050 = -0.1, .field = 6, .text = K + kEarlyFlexion},
      {.name = "c 0 minimal stability", .minAP050 = 0, .field = 6, .text = K + kMinimal},
      {.name = "c 8 d 7 too stable", .minAP050 = 8, .minAP7090 = 7, .field = 6, .text = K + kTooStable},
      {.name = "c 8 d 6 adequate", .minAP050 = 8, .minAP7090 = 6, .field = 6, .code = "1",
       .text = K + kAdequate + "\r\n"},
      {.name = "c 6 adequate", .minAP050 = 6, .field = 6, .code = "1", .text = K + kAdequate + "\r\n"},
  };
  for (const TFAdviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    cData d;
    // The side matters only for ML. On the right, 10 is adequate and 10.5 lateral. On the left,
    // maxML 45 is lateral at minML −15, where lateral wins, and medial at −5. Side 2 is adequate
    // even at ±45.
    d.ampside = c.side;
    TFState st;
    st.MaxAP[0] = c.maxAP;
    st.AP10[0] = c.ap10;
    st.maxML[0] = c.maxML;
    st.MINML[0] = c.minML;
    // The knee reads MinAP050 and minAP7090: −0.1 is early flexion and 0 minimal stability, 8 with
    // 7 is too stable, and 8 with 6 or 6 alone is adequate. Only the adequate knee text gets an
    // extra CRLF.
    st.MinAP050[0] = c.minAP050;
    st.minAP7090[0] = c.minAP7090;
    std::optional<ModelFailure> failure;
    const std::string r = cTFModel::mFeedbackMedianTF(d, st, &failure);
    EXPECT_FALSE(failure);
    // All five separators appear for every case, so all three code and text pairs are always
    // present.
    EXPECT_EQ(std::count(r.begin(), r.end(), '~'), 5);
    EXPECT_EQ(resultField(r, c.field - 1), c.code);
    EXPECT_EQ(resultField(r, c.field), c.text);
  }
}

TEST(TFAdvice, AllAdequate) {
  cData d;
  d.ampside = Globals::right;
  TFState st;
  st.MaxAP[0] = 10;
  st.maxML[0] = 3;
  st.MINML[0] = -3;
  st.MinAP050[0] = 8;
  st.minAP7090[0] = 0;
  EXPECT_EQ(cTFModel::mFeedbackMedianTF(d, st), "1~Anterior Posterior: " + kAdequate + "~1~Medial Lateral: " +
                                                     kAdequate + "~1~Knee: " + kAdequate + "\r\n");
}

}  // namespace
}  // namespace pivora
