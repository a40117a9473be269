/*
 * Tests for cTTModel's alignment model. mCalcMedian reads the AP and ML moment curves of steps 2
 * to 4 and fills per-step stance features in a TTState. mAnalyzeMedian turns those features into
 * sorted per-step estimates. mFeedbackMedian writes the advice string from the middle entries, and
 * analyzeAlignment runs the whole chain and wraps it in an AlignmentOutcome. A result string has
 * six '~'-separated fields, a code ("1" adequate, "0" otherwise) and a text each for
 * anterior-posterior, medial-lateral and plantar-dorsiflexion, read back with resultField. Tests
 * that drive the stages by hand call them in that order on one state.
 */
#include "analysis/ttmodel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "analysis/alignment.h"
#include "app/globals.h"
#include "core/alignment_testutil.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using testsupport::fixtureA;
using testsupport::fixtureB;
using testsupport::handTrial;
using testsupport::setStep;

// Non-finite inputs for the advice cases, where each must read as low load or as a bare label,
// never as printed text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Full result expected from fixtureA: AP adequate, ML lateral with the turns capped at 2 and an 11
// mm translation, PD plantarflexed.
const std::string kA =
    "1~Anterior Posterior: The measurements indicate that the prosthesis may be adequately aligned.~0~Medial "
    "Lateral: Foot is too Lateral.\r\nLoosen Lateral Pivora screw 2   turns . Then tighten Medial screw . \r\nOR "
    "translate the foot Medial 11mm . \r\n~0~Plantar-Dorsiflexion: Foot is too Plantarflexed.\r\n";
// Full result expected from fixtureB: AP anterior, ML medial, PD adequate; only the ML text ends
// with a trailing space and CRLF before its separator.
const std::string kB =
    "0~Anterior Posterior: Foot is too Anterior.\r\nLoosen Anterior Pivora screw 1/4  turns . Then tighten "
    "Posterior screw .\r\nOR translate the foot Posterior 4mm .~0~Medial Lateral: Foot is too Medial.\r\nLoosen "
    "Medial Pivora screw 3/4  turns . Then tighten Lateral screw . \r\nOR translate the foot Lateral 5mm . "
    "\r\n~1~Plantar-Dorsiflexion: The measurements indicate that the prosthesis may be adequately aligned.\r\n";

// Runs the first two stages and expects neither to return a failure, so later checks see a fully
// filled state.
TTState runFeaturesAndEstimates(const cData& d) {
  TTState st;
  EXPECT_FALSE(cTTModel::mCalcMedian(d, st));
  EXPECT_FALSE(cTTModel::mAnalyzeMedian(d, st));
  return st;
}

// ---- The whole run, curves to result string ----

TEST(TTModelRun, FixtureAGivesItsAdviceAndMedians) {
  auto d = fixtureA();
  const TTState st = runFeaturesAndEstimates(*d);
  EXPECT_NEAR(st.lrAResults[1], -6.111654375, 1e-12);
  EXPECT_NEAR(st.apTResults[1], 0.49464, 1e-12);
  // Only steps 2 to 4 are filled; slots 0 and 1 of every feature array stay 0.
  EXPECT_EQ(st.APZeroCross, (TTState::Features{0, 0, 25, 25, 25}));
  // The staged calls give the same string as the one-call run, so the stages compose to
  // analyzeAlignment.
  EXPECT_EQ(cTTModel::mFeedbackMedian(*d, st), kA);
  EXPECT_EQ(analyzeAlignment(*d).result, kA);
}

TEST(TTModelRun, FixtureBGivesItsAdvice) {
  auto d = fixtureB();
  const AlignmentOutcome out = analyzeAlignment(*d);
  EXPECT_EQ(out.result, kB);
  EXPECT_FALSE(out.failure);
  EXPECT_EQ(out.status, "Gait analysis complete.");
  EXPECT_EQ(out.debug, "36.0");
}

TEST(TTModelRun, FixtureAAsALeftProsthesisTurnsTheMedialLateralAdvice) {
  // The same curves for a left prosthesis flip the sign of the ML features, so the ML estimate
  // changes: still lateral, but 1 1/4 turns and 7 mm instead of 2 turns and 11 mm.
  auto d = fixtureA(Globals::left);
  const std::string ml = resultField(analyzeAlignment(*d).result, 4);
  EXPECT_EQ(ml,
            "Medial Lateral: Foot is too Lateral.\r\nLoosen Lateral Pivora screw 1 1/4  turns . Then tighten "
            "Medial screw . \r\nOR translate the foot Medial 7mm . \r\n");
}

TEST(TTModelRun, DorsiflexedAndPosteriorFromCurves) {
  // The AP moment dips to -40 at sample 10 and comes back to 0 only at sample
  // 30 of 64 (46.9 %): a late return and a deep early minimum on a small peak.
  auto d = handTrial(Globals::transtibial, Globals::right, 40);
  const auto ap = [](std::int64_t i) -> double {
    if (i <= 10) return -4.0 * static_cast<double>(i);
    if (i < 30) return -40.0 + 2.0 * static_cast<double>(i - 10);
    return 1;
  };
  // With a 64-sample stance the zero crossing at sample 30 is 30 / 0.64 = 46.875 % of stance.
  for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 64, 70, ap, [](std::int64_t) { return 0.0; });
  const std::string r = analyzeAlignment(*d).result;
  // apT = 1 + 0.06317 x -40 = -1.5268: the posterior advice, without the translate sentence.
  EXPECT_EQ(resultField(r, 1), "0");
  // A negative apT gives posterior advice, which never carries a translation sentence.
  EXPECT_EQ(resultField(r, 2),
            "Anterior Posterior: Foot is too Posterior.\r\nLoosen Posterior Pivora screw 1/4  turns . Then "
            "tighten Anterior screw .");
  // No ML moment: lrA = -4, the lateral advice with the turns 1.57 shown as 1 1/2.
  EXPECT_EQ(resultField(r, 3), "0");
  EXPECT_NE(resultField(r, 4).find("screw 1 1/2  turns"), std::string::npos);
  EXPECT_EQ(resultField(r, 5), "0");
  // 46.875 is above the upper bound of 43, so the zero-crossing median gives Dorsiflexed.
  EXPECT_EQ(resultField(r, 6), "Plantar-Dorsiflexion: Foot is too Dorsiflexed.\r\n");
}

TEST(TTModelRun, PosteriorTranslationRuleAndAdequateMLFromCurves) {
  // MinAP -20 gives apT = -0.2634 (inside the band); |-20| > 0.35 x 50.
  auto d = handTrial(Globals::transtibial, Globals::right, 40);
  const auto ap = [](std::int64_t i) -> double {
    // MaxAP is 50, so the translation rule needs |MinAP| above 17.5; -20 passes while apT alone
    // would read as adequate.
    if (i <= 10) return -20;
    if (i <= 20) return 0;
    return 50;
  };
  // A constant ML moment c gives lrA = -4 - 0.73891 c: 0.0640 for c = -5.5.
  for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 64, 70, ap, [](std::int64_t) { return -5.5; });
  const std::string r = analyzeAlignment(*d).result;
  EXPECT_EQ(resultField(r, 1), "0");
  EXPECT_EQ(resultField(r, 2),
            "Anterior Posterior: Foot is too Posterior.\r\nTranslate anteriorly if possible.");
  // lrA = -4 - 0.73891 x -5.5 is about 0.064, inside the band of 0.625, so the ML code is 1.
  EXPECT_EQ(resultField(r, 3), "1");
  EXPECT_EQ(resultField(r, 4),
            "Medial Lateral: The measurements indicate that the prosthesis may be adequately aligned.");
}

TEST(TTModelRun, TooLittleLoadOnTwoStepsGivesLowWeightButStillJudgesPlantarDorsiflexion) {
  auto d = fixtureB();
  // AXmax below 8 marks a step as low load. With two of three steps marked, the sorted estimates
  // hold the mark in slots 0 and 1, so the middle estimate is the mark for both AP and ML.
  d->AXmax[2] = 7.99;
  d->AXmax[4] = 0;
  const std::string r = analyzeAlignment(*d).result;
  // The PD field does not use the load mark and is still judged from the zero-crossing median.
  EXPECT_EQ(r,
            "0~Anterior Posterior: Too little weight to determine alignment.~0~Medial Lateral: Too little "
            "weight to determine alignment.~1~Plantar-Dorsiflexion: The measurements indicate that the "
            "prosthesis may be adequately aligned.\r\n");
}

TEST(TTModelRun, StanceCountOutsideARowFailsWithoutReadingPastIt) {
  // Stance lengths past a row and negative ones must both stop the run with a failure instead of
  // indexing the step rows.
  for (const std::int64_t S : {301, 100000, -1, -64}) {
    SCOPED_TRACE(S);
    auto d = fixtureA();
    d->STANCEindex[3] = S;
    TTState st;
    const auto failure = cTTModel::mCalcMedian(*d, st);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), "Object out of bounds in alignment calculation.");
    // Step 2 was extracted before step 3 stopped the run.
    EXPECT_EQ(st.APZeroCross[2], 25);
    const AlignmentOutcome out = analyzeAlignment(*d);
    // On failure the outcome still claims its result fields but leaves the result, status and
    // debug strings empty.
    EXPECT_TRUE(out.fillsResults);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.status, "");
    EXPECT_EQ(out.debug, "");
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->text(), "Object out of bounds in alignment calculation.");
  }
}

// Reuses one state across two trials. The flat curves never dip below zero, so any nonzero value
// in these features would be left over from fixtureA; mCalcMedian must clear the state first.
TEST(TTModelRun, EachRunStartsFromAFreshState) {
  TTState st;
  auto a = fixtureA();
  ASSERT_FALSE(cTTModel::mCalcMedian(*a, st));
  auto flat = handTrial(Globals::transtibial, Globals::right, 40);
  for (std::int64_t k = 2; k <= 4; ++k)
    setStep(*flat, k, 64, 70, [](std::int64_t) { return 5.0; }, [](std::int64_t) { return 1.0; });
  ASSERT_FALSE(cTTModel::mCalcMedian(*flat, st));
  EXPECT_EQ(st.APZeroCross, (TTState::Features{}));
  EXPECT_EQ(st.MinAP, (TTState::Features{}));
  EXPECT_EQ(st.minML050, (TTState::Features{}));
}

// ---- Stance features ----

TEST(TTFeatures, PercentSamplesOfARamp) {
  struct Case {
    std::int64_t S;
    TTState::Features at20, at30, at40, at60, at80;
  };
  // Features sample the ramp at floor(pct x S / 100): for S = 64, 20 % gives 12.8 -> 12 and 40 %
  // gives 25.6 -> 25; for S = 65, 13 and 26.
  for (const Case& c : {Case{64, {0, 0, 12, 12, 12}, {0, 0, 19, 19, 19}, {0, 0, 25, 25, 25}, {0, 0, 38, 38, 38},
                             {0, 0, 51, 51, 51}},
                        Case{65, {0, 0, 13, 13, 13}, {0, 0, 19, 19, 19}, {0, 0, 26, 26, 26}, {0, 0, 39, 39, 39},
                             {0, 0, 52, 52, 52}}}) {
    SCOPED_TRACE(c.S);
    auto d = handTrial(Globals::transtibial, Globals::right, 40);
    for (std::int64_t k = 2; k <= 4; ++k)
      setStep(*d, k, c.S, 70, [](std::int64_t i) { return double(i); }, [](std::int64_t i) { return double(i); });
    TTState st;
    ASSERT_FALSE(cTTModel::mCalcMedian(*d, st));
    EXPECT_EQ(st.AP20, c.at20);
    EXPECT_EQ(st.AP30, c.at30);
    EXPECT_EQ(st.AP40, c.at40);
    EXPECT_EQ(st.AP60, c.at60);
    EXPECT_EQ(st.AP80, c.at80);
    // The AP and ML 40 % samples of the same ramp must match.
    EXPECT_EQ(st.ML40, c.at40);
    // The division binds to AP40 alone: AP60 - 5 x AP40.
    EXPECT_EQ(st.APSLP4060[3], c.at60[3] - 5 * c.at40[3]);
    // pctFactor is the stance length over 100; dividing a sample index by it gives a percent of
    // stance.
    EXPECT_EQ(st.pctFactor, double(c.S) / 100);
  }
}

TEST(TTFeatures, MidStanceSlopeTakesTheNextSampleMinusPctFactorTimesThisOne) {
  auto d = handTrial(Globals::transtibial, Globals::right, 40);
  for (std::int64_t k = 2; k <= 4; ++k)
    setStep(*d, k, 64, 70, [](std::int64_t i) { return double(i); }, [](std::int64_t) { return 0.0; });
  TTState st;
  ASSERT_FALSE(cTTModel::mCalcMedian(*d, st));
  // i runs 25..38; d(i) = (i + 1) - 0.64 i is largest at 38: 39 - 24.32.
  EXPECT_NEAR(st.MaxAPSLP4060[3], 14.68, 1e-12);
  // The percent is the best index over pctFactor: 38 / 0.64 = 59.375.
  EXPECT_DOUBLE_EQ(st.MAxSlp4060pct[3], 38 / 0.64);
  EXPECT_EQ(st.minAPSLP4060[3], 0);
  // The denominator is 38 minus 5 x AP40, that is 38 - 125.
  EXPECT_NEAR(st.APSteep[3], 14.68 / (38 - 125.0), 1e-12);
}

TEST(TTFeatures, EarlyMLWindowIncludesAnUnroundedBound) {
  struct Case {
    std::int64_t S, spikeAt;
    double maxML25, pct;
  };
  // The early window ends at 0.25 x S without rounding: 16 for S = 64 and 16.25 for S = 65. A
  // spike at 16 falls inside both, a spike at 17 inside neither; 16 / 0.65 gives its percent for S
  // = 65.
  for (const Case& c : {Case{64, 16, 9, 25.0}, Case{64, 17, 0, 0}, Case{65, 16, 9, 16 / 0.65},
                        Case{65, 17, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.S << " spike at " << c.spikeAt);
    auto d = handTrial(Globals::transtibial, Globals::left, 40);
    for (std::int64_t k = 2; k <= 4; ++k)
      setStep(*d, k, c.S, 70, [](std::int64_t) { return 0.0; },
              [&c](std::int64_t i) { return i == c.spikeAt ? 9.0 : -1.0; });
    TTState st;
    ASSERT_FALSE(cTTModel::mCalcMedian(*d, st));
    // No side sign on this feature, even for a left prosthesis.
    EXPECT_EQ(st.maxML25[2], c.maxML25);
    EXPECT_DOUBLE_EQ(st.maxML25pct[4], c.pct);
  }
}

TEST(TTFeatures, ZeroCrossingEdges) {
  struct Case {
    const char* name;
    testsupport::Curve ap;
    double cross;
    std::int64_t minCnt;
  };
  // With a 64-sample stance a crossing at sample n reads n / 0.64. A curve that never returns to
  // zero reads 0, and MinAPCnt is the sample of the first minimum, 0 when AP never drops below
  // zero.
  const Case cases[] = {
      {"never below zero", [](std::int64_t i) { return double(i); }, 0, 0},
      {"below zero and never back", [](std::int64_t) { return -1.0; }, 0, 1},
      {"exactly zero counts", [](std::int64_t i) { return i < 20 ? -3.0 : 0.0; }, 20 / 0.64, 1},
      {"equal minima: the first one, search starts after it",
       [](std::int64_t i) { return i == 10 || i == 20 ? -5.0 : (i == 15 ? 2.0 : -1.0); }, 15 / 0.64, 10},
      {"second-half crossing", [](std::int64_t i) { return i <= 40 ? -1.0 : 1.0; }, 41 / 0.64, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = handTrial(Globals::transtibial, Globals::right, 40);
    for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 64, 70, c.ap, [](std::int64_t) { return 0.0; });
    TTState st;
    ASSERT_FALSE(cTTModel::mCalcMedian(*d, st));
    EXPECT_DOUBLE_EQ(st.APZeroCross[3], c.cross);
    EXPECT_EQ(st.MinAPCnt[3], c.minCnt);
  }
}

TEST(TTFeatures, SideSignOfTheMLFeatures) {
  const auto lr = [](std::int64_t i) { return i <= 5 ? 2.0 : (i <= 20 ? -3.0 : (i <= 40 ? 5.0 : -7.0)); };
  auto run = [&](std::int64_t side) {
    auto d = handTrial(Globals::transtibial, side, 40);
    for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 64, 70, [](std::int64_t) { return 1.0; }, lr);
    TTState st;
    EXPECT_FALSE(cTTModel::mCalcMedian(*d, st));
    return st;
  };
  // Side code 2 is neither right nor left.
  const TTState right = run(Globals::right), left = run(Globals::left), other = run(2);
  // ML at 20 % is sample 12, value -3; a left prosthesis reports it negated.
  EXPECT_EQ(right.ML20[3], -3);
  EXPECT_EQ(left.ML20[3], 3);
  EXPECT_EQ(left.meanML[3], -right.meanML[3]);
  // Negating the curve swaps minima and maxima, so each left minimum is the negated right maximum.
  EXPECT_EQ(left.minML050[3], -right.maxML050[3]);
  EXPECT_EQ(left.maxML050[3], -right.minML050[3]);
  EXPECT_EQ(left.MinML50100[3], -right.maxML50100[3]);
  // The early ML maximum carries no side sign.
  EXPECT_EQ(left.maxML25[3], right.maxML25[3]);
  // For a side that is neither right nor left the signed ML features stay 0, while the unsigned
  // early maximum still finds the 2 of samples 1 to 5.
  EXPECT_EQ(other.ML20[3], 0);
  EXPECT_EQ(other.minML050[3], 0);
  EXPECT_EQ(other.minML50pct[3], 0);
  EXPECT_EQ(other.maxML25[3], 2);
}

TEST(TTFeatures, AnEmptyStepRowRaisesNothing) {
  auto d = handTrial(Globals::transtibial, Globals::right, 40);
  // Only step 2 gets curves; steps 3 and 4 keep empty rows.
  setStep(*d, 2, 64, 70, testsupport::fixtureA_AP, testsupport::fixtureA_LR);
  TTState st;
  EXPECT_FALSE(cTTModel::mCalcMedian(*d, st));
  // The mean over an empty row comes out as NaN without raising a failure.
  EXPECT_TRUE(std::isnan(st.meanML[3]));
  EXPECT_EQ(st.APZeroCross[3], 0);
  // Steps 3 and 4 carry no load: their estimates are the low-load mark.
  EXPECT_FALSE(cTTModel::mAnalyzeMedian(*d, st));
  EXPECT_EQ(st.lrAResults[1], cTTModel::kLowLoadMark);
  EXPECT_EQ(st.apTResults[1], cTTModel::kLowLoadMark);
}

// ---- Estimates ----

TEST(TTEstimates, FormulasLoadMarkAndSorting) {
  cData d;
  TTState st;
  for (std::size_t k = 2; k <= 4; ++k) {
    st.minML050[k] = -2;
    st.ML30[k] = 3;
    st.maxML050[k] = 4;
    st.meanML[k] = 1;
    st.maxML25pct[k] = 10;
    st.maxML25[k] = 5;
    st.minML50pct[k] = 20;
    st.APSLP4060[k] = 10;
    st.APSteep[k] = 2;
  }
  // apT = 1 + 0.06317 x MinAP: -20 gives -0.2634 and 0 gives 1.0.
  st.MinAP = {0, 0, -20, 0, 0};
  st.APZeroCross = {0, 0, 38.0, 35.5, 40.0};
  d.AXmax[2] = 8.0;
  // 7.99 is under the threshold of 8, so step 3's estimates become the low-load mark, while 8.0
  // counts as loaded.
  d.AXmax[3] = 7.99;
  d.AXmax[4] = 8.0;
  ASSERT_FALSE(cTTModel::mAnalyzeMedian(d, st));
  // Estimates are sorted ascending and the mark is the smallest value, so it lands in slot 0.
  EXPECT_EQ(st.lrAResults[0], cTTModel::kLowLoadMark);
  EXPECT_NEAR(st.lrAResults[1], -5.80663, 1e-12);
  EXPECT_NEAR(st.lrTResults[1], 12.83706, 1e-12);
  EXPECT_NEAR(st.apAResults[1], 1.17, 1e-12);
  // Two loaded steps: the smaller of their estimates (-0.2634 for MinAP -20, 1.0 for 0).
  EXPECT_NEAR(st.apTResults[1], -0.2634, 1e-12);
  EXPECT_NEAR(st.apTResults[2], 1.0, 1e-12);
  // The zero crossings are sorted in place over steps 2 to 4 whatever their load: 38, 35.5, 40
  // become 35.5, 38, 40.
  EXPECT_EQ(st.APZeroCross, (TTState::Features{0, 0, 35.5, 38.0, 40.0}));
}

TEST(TTEstimates, ANotANumberSortsFirst) {
  cData d;
  TTState st;
  st.APSLP4060 = {0, 0, 10, 0, 10};  // step 3: 0 / 0
  st.APSteep = {0, 0, 2, kNaN, 1};
  st.APZeroCross = {0, 0, 40.0, 0, 38.0};
  d.AXmax[2] = d.AXmax[3] = d.AXmax[4] = 70;
  ASSERT_FALSE(cTTModel::mAnalyzeMedian(d, st));
  // A NaN estimate sorts before the finite ones, so the middle slot stays finite.
  EXPECT_TRUE(std::isnan(st.apAResults[0]));
  EXPECT_NEAR(st.apAResults[1], 1.17, 1e-12);
  EXPECT_NEAR(st.apAResults[2], 2.165, 1e-12);
  // Step 3's crossing of 0 sorts first: 40, 0, 38 become 0, 38, 40.
  EXPECT_EQ(st.APZeroCross, (TTState::Features{0, 0, 0, 38.0, 40.0}));
}

// ---- Written advice ----

struct AdviceCase {
  const char* name;
  double x = 0, a = 0, t = 0, minAP = 0, maxAP = 100, z = 35, h = 40;
  int field = 4;  // 2 AP, 4 ML, 6 PD
  const char* code = "0";
  std::string text;
};

TEST(TTAdvice, RulesAndBoundaries) {
  const std::string ML = "Medial Lateral: ";
  const std::string AP = "Anterior Posterior: ";
  const std::string PD = "Plantar-Dorsiflexion: ";
  const std::string adequate = "The measurements indicate that the prosthesis may be adequately aligned.";
  const std::string low = "Too little weight to determine alignment.";
  // Turn strings arrive with their padding, so "1/2 " yields "1/2  turns" and "2  " yields "2
  // turns".
  auto mlAdvice = [&](const char* d, const char* o, const char* turns, const char* mm) {
    return ML + "Foot is too " + d + ".\r\nLoosen " + d + " Pivora screw " + turns + " turns . Then tighten " + o +
           " screw . \r\nOR translate the foot " + o + " " + mm + "mm . \r\n";
  };
  const AdviceCase cases[] = {
      {.name = "ML worked example", .x = 1.5, .text = mlAdvice("Medial", "Lateral", "1/2 ", "4")},
      {.name = "x 0.625 medial", .x = 0.625, .text = mlAdvice("Medial", "Lateral", "1/4 ", "3")},
      {.name = "x -0.625 lateral", .x = -0.625, .text = mlAdvice("Lateral", "Medial", "1/4 ", "3")},
      {.name = "x 0.6249 adequate", .x = 0.6249, .code = "1", .text = ML + adequate},
      {.name = "x -0.6249 adequate", .x = -0.6249, .code = "1", .text = ML + adequate},
      {.name = "x -9999 low weight", .x = -9999, .text = ML + low},
      {.name = "x -5000 capped lateral", .x = -5000, .text = mlAdvice("Lateral", "Medial", "2  ", "127")},
      {.name = "x 6.0 capped", .x = 6.0, .text = mlAdvice("Medial", "Lateral", "2  ", "10")},
      {.name = "x NaN counts as low load", .x = kNaN, .text = ML + low},
      {.name = "x -inf counts as low load", .x = -kInf, .text = ML + low},
      {.name = "height 0: no translation", .x = 1.5, .h = 0, .text = mlAdvice("Medial", "Lateral", "1/2 ", "2")},
      {.name = "height NaN reads as 0", .x = 1.5, .h = kNaN, .text = mlAdvice("Medial", "Lateral", "1/2 ", "2")},

      {.name = "AP worked example",
       .t = 10.0,
       .field = 2,
       .text = AP + "Foot is too Anterior.\r\nLoosen Anterior Pivora screw 1 1/4  turns . Then tighten Posterior "
                    "screw .\r\nOR translate the foot Posterior 22mm ."},
      {.name = "AP t -10",
       .t = -10.0,
       .field = 2,
       .text = AP + "Foot is too Posterior.\r\nLoosen Posterior Pivora screw 1 1/4  turns . Then tighten Anterior "
                    "screw ."},
      {.name = "t 0.7",
       .t = 0.7,
       .field = 2,
       .text = AP + "Foot is too Anterior.\r\nLoosen Anterior Pivora screw 1/4  turns . Then tighten Posterior "
                    "screw .\r\nOR translate the foot Posterior 3mm ."},
      {.name = "t -0.7",
       .t = -0.7,
       .field = 2,
       .text = AP + "Foot is too Posterior.\r\nLoosen Posterior Pivora screw 1/4  turns . Then tighten Anterior "
                    "screw ."},
      {.name = "t 0.6249 adequate", .t = 0.6249, .field = 2, .code = "1", .text = AP + adequate},
      {.name = "t -0.6249 adequate", .t = -0.6249, .field = 2, .code = "1", .text = AP + adequate},
      {.name = "height 0: a right angle, capped turns",
       .t = 10.0,
       .h = 0,
       .field = 2,
       .text = AP + "Foot is too Anterior.\r\nLoosen Anterior Pivora screw 2   turns . Then tighten Posterior "
                    "screw .\r\nOR translate the foot Posterior 22mm ."},
      {.name = "a low-load mark", .a = -9999, .t = 10.0, .field = 2, .text = AP + low},
      {.name = "a -5000 is a load", .a = -5000, .field = 2, .code = "1", .text = AP + adequate},
      {.name = "a NaN counts as low load", .a = kNaN, .field = 2, .text = AP + low},
      {.name = "t +inf counts as low load", .t = kInf, .field = 2, .text = AP + low},
      {.name = "t whose length overflows", .t = 1e308, .field = 2, .text = AP + low},
      {.name = "a height whose length overflows", .x = 80, .h = 1e308, .text = ML + low},
      {.name = "MinAP -35 of 100 adequate", .minAP = -35, .field = 2, .code = "1", .text = AP + adequate},
      {.name = "MinAP -35.1 posterior",
       .minAP = -35.1,
       .field = 2,
       .text = AP + "Foot is too Posterior.\r\nTranslate anteriorly if possible."},
      {.name = "MinAP 0 adequate", .minAP = 0, .maxAP = -10, .field = 2, .code = "1", .text = AP + adequate},

      {.name = "z 31", .z = 31, .field = 6, .code = "1", .text = PD + adequate + "\r\n"},
      {.name = "z 43", .z = 43, .field = 6, .code = "1", .text = PD + adequate + "\r\n"},
      {.name = "z 30.9", .z = 30.9, .field = 6, .text = PD + "Foot is too Plantarflexed.\r\n"},
      {.name = "z 43.1", .z = 43.1, .field = 6, .text = PD + "Foot is too Dorsiflexed.\r\n"},
      {.name = "z NaN: the bare label", .z = kNaN, .field = 6, .text = PD},
      {.name = "PD judged with low load", .x = -9999, .a = -9999, .t = -9999, .z = 40, .field = 6, .code = "1",
       .text = PD + adequate + "\r\n"},
  };
  // Each case starts from an empty trial and state and sets only the middle slots the advice
  // reads.
  for (const AdviceCase& c : cases) {
    SCOPED_TRACE(c.name);
    cData d;
    d.sensorHt = c.h;
    TTState st;
    st.lrAResults[1] = c.x;
    st.apAResults[1] = c.a;
    st.apTResults[1] = c.t;
    st.MinAP[3] = c.minAP;
    st.MaxAP[3] = c.maxAP;
    st.APZeroCross[3] = c.z;
    std::optional<ModelFailure> failure;
    const std::string r = cTTModel::mFeedbackMedian(d, st, &failure);
    EXPECT_FALSE(failure);
    // Every result has exactly six fields, and no non-finite input ever reaches the text as "nan"
    // or "inf".
    EXPECT_EQ(std::count(r.begin(), r.end(), '~'), 5);
    EXPECT_EQ(r.find("nan"), std::string::npos);
    EXPECT_EQ(r.find("inf"), std::string::npos);
    // Each code sits in the field just before its text.
    EXPECT_EQ(resultField(r, c.field - 1), c.code);
    EXPECT_EQ(resultField(r, c.field), c.text);
  }
}

}  // namespace
}  // namespace pivora
