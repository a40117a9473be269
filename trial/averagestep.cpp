/*
 * Averages the included steps into row 0: the three curves become their sample-by-sample mean over
 * complete steps, and dataIndex row 0 takes the longest stance and swing lengths among active
 * steps.
 */
#include "trial/averagestep.h"

#include <algorithm>

#include "trial/cdata.h"

namespace pivora {

void calcAvgStep(cData& d) {
  constexpr auto last = static_cast<std::size_t>(cData::kMaxSamples);
  for (auto* rows : {&d.LRstepdata, &d.APstepdata, &d.AXstepdata}) {
    // Row 0 accumulates sums below, so it must start at zero; column 0 is left untouched.
    std::fill((*rows)[0].begin() + 1, (*rows)[0].begin() + last + 1, 0.0);
  }
  d.dataIndex[0] = {0, 0};
  for (std::int64_t s = 1; s <= cData::kMaxSteps; ++s) {
    if (!d.StepActive(s)) continue;
    const auto k = static_cast<std::size_t>(s);
    d.dataIndex[0][0] = std::max(d.dataIndex[0][0], d.dataIndex[k][0]);
    d.dataIndex[0][1] = std::max(d.dataIndex[0][1], d.dataIndex[k][1]);
  }
  int count = 0;
  // Clamping keeps rows in range; a negative StanceComplete gives no steps and count 0.
  const std::int64_t steps = std::clamp<std::int64_t>(d.StanceComplete, 0, cData::kMaxSteps);
  for (std::int64_t s = 1; s <= steps; ++s) {
    if (!d.StepActive(s)) continue;
    ++count;
    const auto k = static_cast<std::size_t>(s);
    for (std::size_t i = 1; i <= last; ++i) {
      d.LRstepdata[0][i] += d.LRstepdata[k][i];
      d.APstepdata[0][i] += d.APstepdata[k][i];
      d.AXstepdata[0][i] += d.AXstepdata[k][i];
    }
  }
  if (count == 0) {
    // Nothing to average: an empty step rather than a row of undefined values.
    d.dataIndex[0] = {0, 0};
    return;
  }
  for (std::size_t i = 1; i <= last; ++i) {
    // For two steps holding 4 and 6 at one sample, the sum 10 divided by 2 gives 5.
    d.LRstepdata[0][i] /= count;
    d.APstepdata[0][i] /= count;
    d.AXstepdata[0][i] /= count;
  }
}

}  // namespace pivora
