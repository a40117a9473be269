/*
 * Picks the alignment model from the trial's prosthesis level and runs its three routines in a
 * fixed order on a fresh state: features, then estimates, then feedback. A failure from either of
 * the first two returns at once. It also splits a result string at "~" into positional fields and
 * maps a field's code to a picture.
 */
#include "analysis/alignment.h"

#include "analysis/tfmodel.h"
#include "analysis/ttmodel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora {

namespace {

AlignmentOutcome transtibial(const cData& trial) {
  AlignmentOutcome out;
  out.fillsResults = true;
  TTState state;
  // The optional is assigned and tested in one step, so a failure returns here with result, status
  // and debug still empty.
  if ((out.failure = cTTModel::mCalcMedian(trial, state))) return out;
  if ((out.failure = cTTModel::mAnalyzeMedian(trial, state))) return out;
  out.debug = Globals::formatNumber(state.APZeroCross[3], "0.0");
  out.status = LocalizationStrings::GaitAnalysisComplete();
  // Status and debug are already set, so a failing feedback leaves them set beside an empty result
  // and the failure.
  out.result = cTTModel::mFeedbackMedian(trial, state, &out.failure);
  return out;
}

AlignmentOutcome transfemoral(const cData& trial) {
  AlignmentOutcome out;
  out.fillsResults = true;
  TFState state;
  if ((out.failure = cTFModel::mCalcMedianTF(trial, state))) return out;
  if ((out.failure = cTFModel::mAnalyzeMedianTF(trial, state))) return out;
  out.result = cTFModel::mFeedbackMedianTF(trial, state, &out.failure);
  out.status = std::string(kTransfemoralStatus);
  return out;
}

}  // namespace

AlignmentOutcome analyzeAlignment(const cData& trial) {
  switch (trial.amplevel) {
    case Globals::transtibial:
      return transtibial(trial);
    case Globals::transfemoral:
      return transfemoral(trial);
    default:
      // A level from a damaged or foreign file: no advice is made up.
      return {};
  }
}

std::string resultField(std::string_view result, int n) {
  if (n < 1) return {};
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const auto tilde = result.find('~', start);
    if (tilde == std::string_view::npos) return {};
    start = tilde + 1;
  }
  const auto end = result.find('~', start);
  // Example: "1~A~0~B~1~C" with n = 4 skips three tildes and returns "B"; n = 6 finds no closing
  // tilde and takes the rest, "C"; n = 7 returns "".
  return std::string(result.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::int64_t resultCode(std::string_view field) { return Globals::intval(field); }

AlignmentSymbol analysissymbol(std::int64_t code) {
  switch (code) {
    case 0:
      return AlignmentSymbol::tools48;
    case 1:
      return AlignmentSymbol::ok48;
    default:
      return AlignmentSymbol::none;
  }
}

}  // namespace pivora
