#pragma once
// The transfemoral alignment model: features of every included step, their
// arithmetic means (the routine names say "Median"; the model uses means),
// and the written advice (anterior-posterior, medial-lateral, knee).
//
// Each run fills a fresh TFState; the routines keep nothing between runs and
// never alert: a routine that stops returns its failure.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/modelfailure.h"

namespace pivora {

class cData;

// Element 0 of a feature array holds the mean over the analysed steps,
// elements 1 to analyzedStepcount the analysed steps in step order.
struct TFState {
  using Features = std::array<double, 7>;
  using Estimates = std::array<double, 3>;
  static constexpr Features kMaxStart{0, -100, -100, -100, -100, -100, -100};
  static constexpr Features kMinStart{0, 100, 100, 100, 100, 100, 100};

  std::int64_t analyzedStepcount = 0;
  double pctFactor = 0;
  Features AP10{}, AP20{}, AP30{}, AP40{}, AP50{}, AP60{}, AP70{}, AP80{}, AP90{};
  Features ML20{}, ML30{}, ML40{}, ML60{}, ML80{};
  Features MaxAP = kMaxStart;
  Features MINAP = kMinStart;
  Features maxML = kMaxStart;
  Features MINML = kMinStart;
  Features MinAP050 = kMinStart;
  Features minAP7090 = kMinStart;
  // Reset with the model and never filled by it.
  Estimates apAResults{}, apTResults{}, lrAResults{}, lrTResults{};
};

namespace cTFModel {

// Base name of the medial-lateral gait video; nothing names one.
inline constexpr std::string_view mlvideoname{};

// The reset values: 0, and -100 / 100 in elements 1..6 of the extremes.
void initTFVariables(TFState& state);

// Resets the state, then fills elements 1.. with the features of every
// included step (reads StepActive, dataIndex(s, 0), APstepdata, LRstepdata,
// ampside).  A stance count outside 0..300 stops it with an out-of-bounds
// failure ("alignment calculation").
std::optional<ModelFailure> mCalcMedianTF(const cData& trial, TFState& state);

// Element 0 of the twenty feature arrays = the mean of elements 1..n.
// Failures: "analyze model".
std::optional<ModelFailure> mAnalyzeMedianTF(const cData& trial, TFState& state);

// The alignment result string: AP, ML and knee code and text joined by "~";
// empty when it fails ("model feedback").
std::string mFeedbackMedianTF(const cData& trial, const TFState& state,
                              std::optional<ModelFailure>* failure = nullptr);

}  // namespace cTFModel
}  // namespace pivora
