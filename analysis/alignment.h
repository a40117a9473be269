#pragma once
// One run of the alignment analysis for a trial, without any window: which
// model runs for the prosthesis level, in which order its routines run, and
// what the result window receives.  Also the reading of a result string: its
// fields by position and the picture a code stands for.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/modelfailure.h"

namespace pivora {

class cData;

struct AlignmentOutcome {
  // False when no model runs (a level neither transtibial nor transfemoral):
  // the result window then keeps every control as created.
  bool fillsResults = false;
  // The alignment result string, "" after a failing routine.
  std::string result;
  // Texts for the status line and the hidden debug label; "" leaves the
  // label as created.
  std::string status;
  std::string debug;
  // The failure that ended a routine, for the caller to report.
  std::optional<ModelFailure> failure;
};

// Runs the model of trial.amplevel on a fresh state.  A failing features or
// estimates routine ends the run: its failure, an empty result, and the
// status and debug texts left unset.
AlignmentOutcome analyzeAlignment(const cData& trial);

// Field n (1 to 6) of a result string split at "~"; "" when it has no such field.
std::string resultField(std::string_view result, int n);
// A code field as a whole number: its leading decimal number cut toward zero
// ("1.9" is 1, "" and "x" are 0).
std::int64_t resultCode(std::string_view field);

enum class AlignmentSymbol { none, ok48, tools48 };
// 1 adequate (ok48), 0 adjust (tools48), anything else no picture.
AlignmentSymbol analysissymbol(std::int64_t code);

// The status line of a transfemoral run.
inline constexpr std::string_view kTransfemoralStatus = "Transfemoral Gait Analysis";

}  // namespace pivora
