#pragma once
// Checked reads of a trial's step curves for the alignment models: a sample
// outside a row, or a stance count that does not fit one, is an out-of-bounds
// failure (std::out_of_range), never a read past the array.
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "trial/cdata.h"

namespace pivora::modeldetail {

inline double sample(const cData::StepArray& curves, std::int64_t step, std::int64_t i) {
  if (step < 0 || step >= static_cast<std::int64_t>(cData::kRows) || i < 0 || i > cData::kMaxSamples)
    throw std::out_of_range("step sample");
  return curves[static_cast<std::size_t>(step)][static_cast<std::size_t>(i)];
}

// A stance sample count that a step row can hold (0 to 300).
inline std::int64_t checkedStanceCount(std::int64_t count) {
  if (count < 0 || count > cData::kMaxSamples) throw std::out_of_range("stance count");
  return count;
}

// The sample at p percent of stance: p x pctFactor cut toward zero.  The
// product stays small because the stance count was checked.
inline std::int64_t percentSample(double pctFactor, double p) {
  return static_cast<std::int64_t>(std::trunc(p * pctFactor));
}

}  // namespace pivora::modeldetail
