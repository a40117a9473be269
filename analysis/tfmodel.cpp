/*
 * Computes transfemoral advice in three passes over a TFState. Each active step's stance features
 * go into slots 1 to n of seven-slot arrays, their means go into slot 0, and three judges turn
 * those means into a code and a sentence each. The averaging sums onto slot 0, so it relies on the
 * reset done at the start of mCalcMedianTF and must run once after it. Each routine catches its
 * own exceptions and turns them into a ModelFailure carrying that routine's words.
 */
#include "analysis/tfmodel.h"

#include <cmath>
#include <exception>

#include "analysis/modelreads.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora::cTFModel {

namespace L = LocalizationStrings;
using modeldetail::percentSample;
using modeldetail::sample;

namespace {

// The twenty feature arrays in the order the averages walk them.
template <class State, class F>
void forEachFeature(State& st, F f) {
  for (auto* a : {&st.ML20, &st.ML30, &st.ML40, &st.ML60, &st.ML80, &st.AP10, &st.AP20, &st.AP30, &st.AP40,
                  &st.AP50, &st.AP60, &st.AP70, &st.AP80, &st.AP90, &st.MINAP, &st.MINML, &st.MaxAP, &st.maxML,
                  &st.MinAP050, &st.minAP7090})
    f(*a);
}

// The count is raised before writing, so the first active step lands in slot 1. A seventh active
// step makes at() throw std::out_of_range, which mCalcMedianTF reports as out of bounds.
void extractStep(const cData& trial, TFState& st, std::int64_t s) {
  st.analyzedStepcount = st.analyzedStepcount + 1;
  const auto n = static_cast<std::size_t>(st.analyzedStepcount);
  const std::int64_t count = modeldetail::checkedStanceCount(trial.dataIndex.at(static_cast<std::size_t>(s))[0]);
  // Samples per percent of stance: a count of 64 gives 0.64, and 20 % maps to trunc(12.8) = sample
  // 12.
  st.pctFactor = static_cast<double>(count) / 100.0;
  const double pf = st.pctFactor;
  const double side = Globals::Rightness(trial.ampside);
  const auto& AP = trial.APstepdata;
  const auto& LR = trial.LRstepdata;

  // Only these fixed-percentage ML samples are signed by Rightness(ampside); the ML extremes below
  // keep the raw sign, which is why mlPair takes the side separately.
  st.ML20.at(n) = side * sample(LR, s, percentSample(pf, 20));
  st.ML30.at(n) = side * sample(LR, s, percentSample(pf, 30));
  st.ML40.at(n) = side * sample(LR, s, percentSample(pf, 40));
  st.ML60.at(n) = side * sample(LR, s, percentSample(pf, 60));
  st.ML80.at(n) = side * sample(LR, s, percentSample(pf, 80));

  TFState::Features* apAt[] = {&st.AP10, &st.AP20, &st.AP30, &st.AP40, &st.AP50,
                               &st.AP60, &st.AP70, &st.AP80, &st.AP90};
  for (int p = 1; p <= 9; ++p) apAt[p - 1]->at(n) = sample(AP, s, percentSample(pf, 10.0 * p));

  // The extremes start at -100 / 100 from the reset, so a step whose samples never pass those
  // bounds keeps them; sample 1 is not scanned.
  for (std::int64_t i = 2; i <= count; ++i) {
    const double a = sample(AP, s, i);
    const double m = sample(LR, s, i);
    if (a < st.MINAP.at(n)) st.MINAP.at(n) = a;
    if (m < st.MINML.at(n)) st.MINML.at(n) = m;
    if (a > st.MaxAP.at(n)) st.MaxAP.at(n) = a;
    if (m > st.maxML.at(n)) st.maxML.at(n) = m;
  }

  // Both windows compare the index with the unrounded bound.
  for (std::int64_t i = 2; static_cast<double>(i) <= pf * 50; ++i) {
    const double a = sample(AP, s, i);
    if (a < st.MinAP050.at(n)) st.MinAP050.at(n) = a;
  }
  // With pf 0.64 this window runs from trunc(44.8) = 44 up to 57, the last index not above 57.6.
  for (std::int64_t i = percentSample(pf, 70); static_cast<double>(i) <= pf * 90; ++i) {
    const double a = sample(AP, s, i);
    if (a < st.minAP7090.at(n)) st.minAP7090.at(n) = a;
  }
}

struct Pair {
  int code = 0;
  std::string text;
};

std::string footText(const std::string& direction) {
  std::string t = L::MLStr();
  t += ": ";
  t += L::FootStr();
  t += L::noSpaceStr();
  t += L::IsTooStr();
  t += L::noSpaceStr();
  t += direction;
  t += L::isTooStr2();
  t += L::fullstop();
  return t;
}

// x is the mean raw ML maximum and y the mean raw ML minimum. The tests run in order, so on the
// left side y = -12 with x = 45 reads as lateral before the medial test; x = 3, y = -1 gives 4 <
// 5, low weight.
Pair mlPair(double x, double y, std::int64_t side) {
  const bool right = side == Globals::right;
  const bool left = side == Globals::left;
  if (std::fabs(y) + x < 5) return {0, L::MLStr() + ": " + L::LowWeightStr()};
  if ((x > 10 && right) || (y < -10 && left)) return {0, footText(L::LateralStr() + L::LateralStr1())};
  if ((x > 40 && left) || (y < -40 && right)) return {0, footText(L::MedialStr() + L::MedialStr1())};
  return {1, L::MLStr() + ": " + L::AdequateStr()};
}

// a is the mean AP maximum and b the mean AP value at 10 % of stance; a = 30, b = 25 fails on b
// and warns of anterior brim pressure.
Pair apPair(double a, double b) {
  if (a < 6) return {0, L::apstr() + ": " + L::LowWeightStr()};
  if (b > 20 || a > 50)
    return {0, L::apstr() + ": " + L::AntBrimPressureStr() + L::KneeStabilityInefficientStr() + "\r\n"};
  return {1, L::apstr() + ": " + L::AdequateStr()};
}

// c is the mean AP minimum over the first half of stance and d that over 70 to 90 %. Example: c =
// 8, d = 4 is adequate (code 1); c = 8, d = 7 is too stable.
Pair kneePair(double c, double d) {
  Pair p{0, L::kneeStr() + ": "};
  if (c < 0) {
    p.text += L::kneeflexionearlystancestr() + L::kneestancecontrolrequiredstr();
  } else if (c < 6) {
    p.text += L::KneeMInimalStanceStabilityStr() + L::KneeIncreaseStabilityStr();
  } else if (d > 6) {
    p.text += L::kneetooStableStr() + L::kneedecreasestabilitystr();
  } else {
    p.code = 1;
    p.text += L::AdequateStr();
  }
  p.text += "\r\n";
  return p;
}

}  // namespace

void initTFVariables(TFState& state) { state = TFState{}; }

std::optional<ModelFailure> mCalcMedianTF(const cData& trial, TFState& state) {
  try {
    initTFVariables(state);
    for (std::int64_t s = 1; s <= cData::kMaxSteps; ++s) {
      if (!trial.StepActive(s)) continue;
      extractStep(trial, state, s);
    }
  } catch (const std::exception& e) {
    return modeldetail::failureFor(e, "alignment calculation", "analysis");
  }
  return std::nullopt;
}

std::optional<ModelFailure> mAnalyzeMedianTF(const cData& /*trial*/, TFState& st) {
  try {
    const std::int64_t n = st.analyzedStepcount;
    // With no analysed step, slot 0 keeps its reset 0 for every feature, and the feedback then
    // reads zeros: low weight for AP and ML.
    if (n <= 0) return std::nullopt;
    // Slot 0 must hold 0 on entry, as the reset leaves it. The steps are summed onto it, then
    // divided by n.
    for (std::int64_t i = 1; i <= n; ++i)
      forEachFeature(st, [i](TFState::Features& a) { a.at(0) = a.at(static_cast<std::size_t>(i)) + a.at(0); });
    forEachFeature(st, [n](TFState::Features& a) { a.at(0) = a.at(0) / static_cast<double>(n); });
  } catch (const std::exception& e) {
    return modeldetail::failureFor(e, "analyze model", "analyze model");
  }
  return std::nullopt;
}

std::string mFeedbackMedianTF(const cData& trial, const TFState& st, std::optional<ModelFailure>* failure) {
  // Cleared first, so a caller's earlier failure never survives a successful run.
  if (failure) failure->reset();
  try {
    const Pair ml = mlPair(st.maxML.at(0), st.MINML.at(0), trial.ampside);
    const Pair ap = apPair(st.MaxAP.at(0), st.AP10.at(0));
    const Pair knee = kneePair(st.MinAP050.at(0), st.minAP7090.at(0));
    // Six fields: AP code and text, then ML, then knee, matching resultField positions 1 to 6.
    return std::to_string(ap.code) + "~" + ap.text + "~" + std::to_string(ml.code) + "~" + ml.text + "~" +
           std::to_string(knee.code) + "~" + knee.text;
  } catch (const std::exception& e) {
    if (failure) *failure = modeldetail::failureFor(e, "model feedback", "model feedback");
    return {};
  }
}

}  // namespace pivora::cTFModel
