#pragma once
// How an alignment model routine tells its caller that it stopped: the kind of
// failure and the routine's own words.  The models never alert themselves;
// the window that runs them reports the failure with Globals::reportFailure.
#include <exception>
#include <optional>
#include <string>

#include "app/alerts.h"

namespace pivora {

struct ModelFailure {
  Globals::FailureKind kind = Globals::FailureKind::missingObject;
  std::string words;  // "alignment calculation", "analyze model", "model feedback", "analysis"
  friend bool operator==(const ModelFailure&, const ModelFailure&) = default;

  // The report text, "Object out of bounds in alignment calculation." and so on.
  std::string text() const { return Globals::failureText(kind, words); }
};

namespace modeldetail {

// The failure a routine ends with for a caught exception: its kind, with the
// routine's words (a type mismatch takes typeMismatchWords).  None for a
// failure of another kind, which ends the routine without a report.
inline std::optional<ModelFailure> failureFor(const std::exception& error, const std::string& words,
                                              const std::string& typeMismatchWords) {
  Globals::FailureKind kind;
  if (!Globals::classifyFailure(error, kind)) return std::nullopt;
  return ModelFailure{kind, kind == Globals::FailureKind::typeMismatch ? typeMismatchWords : words};
}

}  // namespace modeldetail
}  // namespace pivora
