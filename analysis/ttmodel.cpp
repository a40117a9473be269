/*
 * Turns steps 2, 3 and 4 of a transtibial trial into advice. mCalcMedian resets a TTState and
 * fills each step's features at index k. mAnalyzeMedian maps those features to four linear
 * estimates per step, or to the low-load mark, then sorts each array so element 1 is the median of
 * three. mFeedbackMedian reads those medians, step 3's raw AP extremes and the middle zero
 * crossing into three code-and-text pairs. The feedback expects both earlier routines to have run,
 * in order, on the same state.
 */
#include "analysis/ttmodel.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/modelreads.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora::cTTModel {

namespace L = LocalizationStrings;
using modeldetail::percentSample;
using modeldetail::sample;

namespace {

// Ascending, with a value that is not a number before every other, so that a
// damaged step never breaks the ordering the medians rely on.
bool totalLess(double a, double b) {
  // NaN against NaN is not "less", which keeps the strict weak ordering std::sort requires.
  if (std::isnan(a)) return !std::isnan(b);
  if (std::isnan(b)) return false;
  return a < b;
}

template <std::size_t N>
void sortTotal(std::array<double, N>& values) {
  std::sort(values.begin(), values.end(), totalLess);
}

// The low-load mark, and any estimate that is not a finite number: nothing
// can be advised from it.
bool lowLoad(double estimate) { return !std::isfinite(estimate) || estimate < -5000; }

// Features start at 0 from the reset, not at ±100. A maximum is therefore recorded only above 0
// and a minimum only below 0, and otherwise their percent fields stay 0.
void extractStep(const cData& data, TTState& st, std::size_t k) {
  const auto step = static_cast<std::int64_t>(k);
  const std::int64_t S = modeldetail::checkedStanceCount(data.STANCEindex[k]);
  st.pctFactor = static_cast<double>(S) / 100.0;
  const double pf = st.pctFactor;
  const double s = Globals::Rightness(data.ampside);
  const auto& LR = data.LRstepdata;
  const auto& AP = data.APstepdata;

  st.ML20[k] = s * sample(LR, step, percentSample(pf, 20));
  st.ML30[k] = s * sample(LR, step, percentSample(pf, 30));
  st.ML40[k] = s * sample(LR, step, percentSample(pf, 40));
  st.ML60[k] = s * sample(LR, step, percentSample(pf, 60));
  st.ML80[k] = s * sample(LR, step, percentSample(pf, 80));
  st.AP20[k] = sample(AP, step, percentSample(pf, 20));
  st.AP30[k] = sample(AP, step, percentSample(pf, 30));
  st.AP40[k] = sample(AP, step, percentSample(pf, 40));
  st.AP60[k] = sample(AP, step, percentSample(pf, 60));
  st.AP80[k] = sample(AP, step, percentSample(pf, 80));

  // The model was fitted with the division binding to AP40 alone.
  st.APSLP4060[k] = st.AP60[k] - st.AP40[k] / 0.2;

  // Early ML peak: the bound is compared unrounded (25 x 0.64 = 16 includes sample 16).
  for (std::int64_t i = 1; static_cast<double>(i) <= 25.0 * pf; ++i) {
    const double v = sample(LR, step, i);
    if (v > st.maxML25[k]) {
      st.maxML25[k] = v;
      // In percent of stance: sample 16 at pf 0.64 is 25 %.
      st.maxML25pct[k] = static_cast<double>(i) / pf;
    }
  }

  // Integer halving: S = 65 gives samples 1 to 32 here and 33 to 65 in the second loop, so meanML
  // counts each sample once.
  const std::int64_t half = S / 2;
  for (std::int64_t i = 1; i <= half; ++i) {
    const double m = s * sample(LR, step, i);
    st.meanML[k] = st.meanML[k] + m;
    if (m < st.minML050[k]) {
      st.minML050[k] = m;
      st.minML50pct[k] = static_cast<double>(i) / pf;
    }
    if (m > st.maxML050[k]) st.maxML050[k] = m;
    const double a = sample(AP, step, i);
    if (a < st.MinAP[k]) {
      st.MinAP[k] = a;
      st.MinAPPct[k] = static_cast<double>(i) / pf;
      // The dip's sample index, where the zero-crossing search starts.
      st.MinAPCnt[k] = i;
    }
    if (a > st.MaxAP[k]) st.MaxAP[k] = a;
  }

  // Only a negative dip starts the search. The crossing is the first later sample at or above 0,
  // in percent of stance: sample 32 at pf 0.64 gives 50. With no crossing the value stays 0.
  if (st.MinAP[k] < 0) {
    for (std::int64_t j = st.MinAPCnt[k] + 1; j <= S; ++j) {
      if (sample(AP, step, j) >= 0) {
        st.APZeroCross[k] = static_cast<double>(j) / pf;
        break;
      }
    }
  }

  for (std::int64_t i = half + 1; i <= S; ++i) {
    const double m = s * sample(LR, step, i);
    st.meanML[k] = st.meanML[k] + m;
    if (m < st.MinML50100[k]) st.MinML50100[k] = m;
    if (m > st.maxML50100[k]) st.maxML50100[k] = m;
    const double a = sample(AP, step, i);
    if (a > st.MaxAP[k]) {
      st.MaxAP[k] = a;
      st.maxAPpct[k] = static_cast<double>(i) / pf;
    }
  }

  // With S = 0 both loops are empty and this is 0 / 0, a NaN that totalLess sorts first.
  st.meanML[k] = st.meanML[k] / static_cast<double>(S);

  // Mid-stance slope, again with the division binding to the second sample alone.
  const std::int64_t from = percentSample(pf, 40);
  const std::int64_t to = percentSample(pf, 60);
  // Reads sample i + 1, so the window reaches one sample past 60 %; with S at most 300 that is
  // sample 181 at most, inside the row.
  for (std::int64_t i = from; i <= to; ++i) {
    const double d = sample(AP, step, i + 1) - sample(AP, step, i) / (1.0 / pf);
    if (d < st.minAPSLP4060[k]) st.minAPSLP4060[k] = d;
    if (d > st.MaxAPSLP4060[k]) {
      st.MaxAPSLP4060[k] = d;
      st.MAxSlp4060pct[k] = static_cast<double>(i) / pf;
    }
  }

  // A zero APSLP4060 makes this infinite or NaN; the angle estimate built from it is then not
  // finite, and lowLoad treats it as no load.
  st.APSteep[k] = st.MaxAPSLP4060[k] / st.APSLP4060[k];
}

// "Foot is too <D>." and the loosen/tighten sentences shared by the ML and AP advice.
struct Direction {
  std::string word;
  // suffix1 ends the "is too" sentence, suffix2 follows the word in the screw sentences, and
  // suffix3 follows it in the translate sentence.
  std::string suffix1, suffix2, suffix3;
};

Direction lateral() { return {L::LateralStr(), L::LateralStr1(), L::LateralStr2(), L::LateralStr3()}; }
Direction medial() { return {L::MedialStr(), L::MedialStr1(), L::MedialStr2(), L::MedialStr3()}; }
Direction anterior() { return {L::AnteriorStr(), L::AnteriorStr1(), L::AnteriorStr2(), L::AnteriorStr3()}; }
Direction posterior() {
  return {L::PosteriorStr(), L::PosteriorStr1(), L::PosteriorStr2(), L::PosteriorStr3()};
}

std::string isTooSentence(const std::string& label, const Direction& D) {
  std::string t = label;
  t += ": ";
  t += L::FootStr();
  t += L::noSpaceStr();
  t += L::IsTooStr();
  t += L::noSpaceStr();
  t += D.word;
  t += D.suffix1;
  t += L::isTooStr2();
  t += L::fullstop();
  t += "\r\n";
  return t;
}

// D names the screw to loosen and O the one to tighten. The ML advice passes noSpaceStr after the
// loosen word; the AP advice passes a plain blank.
std::string screwSentences(const std::string& blankAfterLoosen, const Direction& D, const Direction& O,
                           const std::string& turns) {
  std::string t = L::LoosenStr();
  t += blankAfterLoosen;
  t += D.word;
  t += D.suffix2;
  t += " Pivora ";
  t += L::ScrewStr();
  t += L::noSpaceStr();
  t += turns;
  t += L::noSpaceStr();
  t += L::turnsstr();
  t += L::LoosenStr1();
  t += L::fullstop();
  t += L::noSpaceStr();
  t += L::thenStr();
  t += L::noSpaceStr();
  t += L::TightenStr();
  t += L::noSpaceStr();
  t += O.word;
  t += O.suffix2;
  t += L::noSpaceStr();
  t += L::ScrewStr();
  t += L::TightenStr1();
  t += L::fullstop();
  return t;
}

std::string translateSentence(const Direction& O, const std::string& millimetres) {
  std::string t = L::OrStr();
  t += L::noSpaceStr();
  t += L::translateStr();
  t += L::noSpaceStr();
  t += L::TheFootStr();
  t += L::noSpaceStr();
  t += O.word;
  t += O.suffix3;
  t += L::noSpaceStr();
  t += millimetres;
  t += "mm";
  t += L::translateStr1();
  t += L::fullstop();
  return t;
}

std::string lowWeightText(const std::string& label) { return label + ": " + L::LowWeightStr(); }
std::string adequateText(const std::string& label) { return label + ": " + L::AdequateStr(); }

struct Pair {
  int code = 0;
  std::string text;
};

// x is the median angle estimate. Outside the ±0.625 dead band, turns are |x| / 2.54 capped at 2.
// Example: x = -3.81 gives 1.5 turns; being negative it reads as too lateral: loosen the lateral
// screw, tighten the medial one and translate medially.
Pair mlPair(double x, double sensorHt) {
  const std::string label = L::MLStr();
  if (lowLoad(x)) return {0, lowWeightText(label)};
  if (!(x >= 0.625 || x <= -0.625)) return {1, adequateText(label)};
  double turns = std::fabs(x / 2.54);
  if (turns > 2.0) turns = 2.0;
  // Arctangent and the factor 2 are part of the fitted model.
  const double translation = std::fabs(sensorHt * std::atan(Globals::DegToRad(x)) * 2.0);
  // Only an absurd height overflows; no length can be advised from it.
  if (!std::isfinite(translation)) return {0, lowWeightText(label)};
  // Example: sensorHt 100 with x = -3.81 gives 100 · atan(0.0665) · 2 ≈ 13.3, so about 15.3 before
  // formatting with the pattern "0".
  const std::string millimetres = Globals::formatNumber(translation + 2.0, "0");
  const bool tooLateral = x < 0;
  const Direction D = tooLateral ? lateral() : medial();
  const Direction O = tooLateral ? medial() : lateral();
  std::string t = isTooSentence(label, D);
  t += screwSentences(L::noSpaceStr(), D, O, Globals::formatFraction(turns));
  t += L::noSpaceStr();
  t += "\r\n";
  t += translateSentence(O, millimetres);
  t += L::noSpaceStr();
  t += "\r\n";
  return {0, t};
}

// a is the median angle estimate and t the median translation estimate. a only gates the low-load
// case; the advice itself is read from t.
Pair apPair(double a, double t, const TTState& st, double sensorHt) {
  const std::string label = L::apstr();
  if (lowLoad(a) || !std::isfinite(t)) return {0, lowWeightText(label)};
  if (t >= 0.625 || t <= -0.625) {
    // Radians become degrees. For t > 0 and a positive height the angle is negative, which means
    // too anterior, and only then is a translation added. A zero height makes the quotient
    // infinite and the angle ±90, which caps at 2 turns.
    const double angle = -(std::atan((t * 2.0) / (10.0 * sensorHt)) * 57.29577951308232);
    const double translation = std::fabs(t * 2.0);
    double turns = std::fabs(angle / 2.54);
    if (turns > 2.0) turns = 2.0;
    // Only an estimate near the largest double overflows here; advise nothing from it.
    if (!std::isfinite(translation) || !std::isfinite(turns)) return {0, lowWeightText(label)};
    const std::string millimetres = Globals::formatNumber(translation + 2.0, "0");
    const bool tooAnterior = angle < 0;
    const Direction D = tooAnterior ? anterior() : posterior();
    const Direction O = tooAnterior ? posterior() : anterior();
    std::string text = isTooSentence(label, D);
    text += screwSentences(" ", D, O, Globals::formatFraction(turns));
    if (t > 0.0) {
      text += "\r\n";
      text += translateSentence(O, millimetres);
    }
    return {0, text};
  }
  // Judged on step 3's own extremes, not on a median.
  const double minAP = st.MinAP[3];
  // Step 3's MinAP and MaxAP are never sorted. Example: MinAP -4 with MaxAP 10 gives 4 > 3.5, so
  // the foot is too posterior and an anterior translation is advised.
  if (minAP < 0 && std::fabs(minAP) > 0.35 * st.MaxAP[3]) {
    std::string text = label;
    text += ": ";
    text += L::FootStr();
    text += L::noSpaceStr();
    text += L::IsTooStr();
    text += L::noSpaceStr();
    text += L::PosteriorStr();
    text += L::PosteriorStr1();
    text += L::isTooStr2();
    text += L::fullstop();
    text += "\r\n";
    text += L::TranslateAnteriorStr();
    text += L::fullstop();
    return {0, text};
  }
  return {1, adequateText(label)};
}

// z is the middle zero crossing in percent of stance. 31 to 43 inclusive is adequate; below 31 is
// too plantarflexed and above 43 too dorsiflexed.
Pair pdPair(double z) {
  Pair p{0, L::PlantarDorsiStr() + ": "};
  if (z >= 31 && z <= 43) {
    p.code = 1;
    p.text += L::AdequateStr();
    p.text += "\r\n";
  } else if (z < 31 || z > 43) {
    p.text += L::FootStr();
    p.text += L::noSpaceStr();
    p.text += L::IsTooStr();
    p.text += L::noSpaceStr();
    p.text += z < 31 ? L::plantarflexedstr() : L::DorsiflexedStr();
    p.text += L::isTooStr2();
    p.text += L::fullstop();
    p.text += "\r\n";
  }
  return p;
}

}  // namespace

void initVariables(TTState& state) { state = TTState{}; }

std::optional<ModelFailure> mCalcMedian(const cData& data, TTState& state) {
  try {
    initVariables(state);
    // Only steps 2 to 4 feed the model, whichever steps are active.
    for (std::size_t k = 2; k <= 4; ++k) extractStep(data, state, k);
  } catch (const std::exception& e) {
    return modeldetail::failureFor(e, "alignment calculation", "analysis");
  }
  return std::nullopt;
}

std::optional<ModelFailure> mAnalyzeMedian(const cData& data, TTState& st) {
  try {
    for (std::size_t k = 2; k <= 4; ++k) {
      const std::size_t r = k - 2;
      if (data.AXmax.at(k) >= 8) {
        double lrA = -4.0;
        lrA = lrA - 0.051604 * st.minML050[k];
        lrA = lrA - 0.097286 * st.ML30[k];
        lrA = lrA - 0.25699 * st.maxML050[k];
        lrA = lrA - 0.59002 * st.meanML[k];
        st.lrAResults[r] = lrA;

        double lrT = -6.0;
        lrT = lrT - 0.56533 * st.maxML25pct[k];
        lrT = lrT - 0.12811 * st.minML050[k];
        lrT = lrT + 0.94706 * st.maxML25[k];
        lrT = lrT - 1.2701 * st.meanML[k];
        lrT = lrT + 1.6803 * st.minML50pct[k];
        lrT = lrT * 0.5;
        st.lrTResults[r] = lrT;

        double apA = 4.0;
        apA = apA - 0.084 * st.APSLP4060[k];
        apA = apA - 0.995 * st.APSteep[k];
        st.apAResults[r] = apA;

        double apT = 0.06317 * st.MinAP[k];
        apT = apT + 1.0;
        st.apTResults[r] = apT;
      } else {
        st.lrAResults[r] = kLowLoadMark;
        st.lrTResults[r] = kLowLoadMark;
        st.apAResults[r] = kLowLoadMark;
        st.apTResults[r] = kLowLoadMark;
      }
    }
    // After sorting, element 1 is the median of three. One low-load step gives [-9999, x, y], so
    // the median is the smaller real value; two or more such steps make the median the mark, which
    // reads as low weight.
    sortTotal(st.lrAResults);
    sortTotal(st.lrTResults);
    sortTotal(st.apAResults);
    sortTotal(st.apTResults);
    // Elements 0 and 1 stay 0, and crossings are never negative. After sorting, the three steps
    // therefore fill elements 2 to 4, and element 3 is their median.
    sortTotal(st.APZeroCross);
  } catch (const std::exception& e) {
    return modeldetail::failureFor(e, "analyze model", "analyze model");
  }
  return std::nullopt;
}

std::string mFeedbackMedian(const cData& data, const TTState& st, std::optional<ModelFailure>* failure) {
  // Cleared first, so on success *failure holds nothing from an earlier call.
  if (failure) failure->reset();
  try {
    // A height that is not a number is read as no height: the model's own
    // zero-height case (a right angle, no translation).
    const double sensorHt = std::isfinite(data.sensorHt) ? data.sensorHt : 0.0;
    const Pair ml = mlPair(st.lrAResults.at(1), sensorHt);
    const Pair ap = apPair(st.apAResults.at(1), st.apTResults.at(1), st, sensorHt);
    const Pair pd = pdPair(st.APZeroCross.at(3));
    // AP, then ML, then PD, matching resultField positions 1 to 6.
    std::string result = std::to_string(ap.code);
    result += "~";
    result += ap.text;
    result += "~";
    result += std::to_string(ml.code);
    result += "~";
    result += ml.text;
    result += "~";
    result += std::to_string(pd.code);
    result += "~";
    result += pd.text;
    return result;
  } catch (const std::exception& e) {
    if (failure) *failure = modeldetail::failureFor(e, "model feedback", "model feedback");
    return {};
  }
}

}  // namespace pivora::cTTModel
