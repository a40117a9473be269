#pragma once
// The transtibial alignment model: stance features of steps 2 to 4, linear
// estimates of angle and translation misalignment with their medians, and the
// written advice (anterior-posterior, medial-lateral, plantar/dorsiflexion).
//
// Each run fills a fresh TTState; the routines keep nothing between runs.
// They never alert: a routine that stops returns its failure and the caller
// reports it.  The constants and the order of the arithmetic are those the
// model was fitted with, slips included (see ttmodel.cpp).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/modelfailure.h"

namespace pivora {

class cData;

// Element k of a feature array holds step k (2, 3 or 4); elements 0 and 1 hold
// no step and stay 0.  The estimate arrays hold steps 2, 3, 4 at 0, 1, 2 until
// the estimates routine sorts them.
struct TTState {
  using Features = std::array<double, 5>;
  using Estimates = std::array<double, 3>;

  double pctFactor = 0;  // samples per percent of stance of the step being worked on
  Features ML20{}, ML30{}, ML40{}, ML60{}, ML80{};
  Features AP20{}, AP30{}, AP40{}, AP60{}, AP80{};
  Features APSLP4060{};
  Features maxML25{}, maxML25pct{};
  Features minML050{}, minML50pct{}, maxML050{};
  Features MinML50100{}, maxML50100{};
  Features meanML{};
  Features MinAP{}, MinAPPct{};
  std::array<std::int64_t, 5> MinAPCnt{};
  Features MaxAP{}, maxAPpct{};
  Features APZeroCross{};
  Features minAPSLP4060{}, MaxAPSLP4060{}, MAxSlp4060pct{};
  Features APSteep{};
  Estimates lrAResults{}, lrTResults{}, apAResults{}, apTResults{};
};

namespace cTTModel {

// Base name of the anterior-posterior gait video; nothing names one.
inline constexpr std::string_view apvideoName{};

// The mark of a step with too little load; advice treats anything below
// -5000 (or a value that is not a finite number) as this mark.
inline constexpr double kLowLoadMark = -9999.0;

// Resets every value of the state to 0.
void initVariables(TTState& state);

// Resets the state, then extracts the stance features of steps 2, 3 and 4
// (reads ampside, STANCEindex, LRstepdata, APstepdata).  A stance count
// outside 0..300 stops it with an out-of-bounds failure ("alignment
// calculation"); what was computed before stays in the state.
std::optional<ModelFailure> mCalcMedian(const cData& data, TTState& state);

// The four estimates per step (or the low-load mark when AXmax is below 8),
// then each estimate array and APZeroCross sorted ascending (a value that is
// not a number first).  Failures: "analyze model".
std::optional<ModelFailure> mAnalyzeMedian(const cData& data, TTState& state);

// The alignment result string: AP code and text, ML code and text, PD code
// and text, joined by "~".  Empty when it fails ("model feedback"); the
// failure then goes to *failure when given.
std::string mFeedbackMedian(const cData& data, const TTState& state,
                            std::optional<ModelFailure>* failure = nullptr);

}  // namespace cTTModel
}  // namespace pivora
