// Seventeen values per included step for the batch analysis.
#include <cmath>

#include "app/helpers.h"
#include "trial/cdata.h"

namespace pivora {
namespace {
double rightness(std::int64_t side) { return static_cast<double>(Globals::Rightness(side)); }
}  // namespace

// Rebuilds stats from scratch on each call, but LRmax and AXmax are only raised here, never reset,
// so they keep any larger peak already stored.
void cData::CalcStepStats() {
  stats = std::make_unique<stepStats>();
  stepStats& st = *stats;
  // A damaged trial file may claim more steps or samples than the arrays
  // hold; the statistics then look at what the arrays can hold.
  for (std::int64_t s = 1; s <= StanceComplete && s <= kMaxSteps; ++s) {
    if (!StepActive(s)) continue;
    const auto u = static_cast<std::size_t>(s);
    // Step s's stance length in samples, clamped to 0..kMaxSamples so every index below stays
    // inside the arrays.
    std::int64_t S = STANCEindex[u];
    if (S < 0) S = 0;
    if (S > kMaxSamples) S = kMaxSamples;
    const auto& AP = APstepdata[u];
    const auto& LR = LRstepdata[u];
    const auto& AX = AXstepdata[u];
    const double Sd = static_cast<double>(S);
    // One percent of the stance in samples; for example S = 200 gives P = 2, so "5 percent" below
    // is 10 samples.
    const double P = Sd / 100;
    // Every index below lies within 0..S for finite inputs; clamp() only
    // guards against what double rounding could never produce here.
    auto at = [&](double x) -> double {
      // Truncates the fractional sample position toward zero; a non-finite position reads sample
      // 0.
      std::int64_t j = std::isfinite(x) ? static_cast<std::int64_t>(std::trunc(x)) : 0;
      if (j < 0) j = 0;
      if (j > kMaxSamples) j = kMaxSamples;
      return AP[static_cast<std::size_t>(j)];
    };
    auto lrAt = [&](double x) -> double {
      std::int64_t j = std::isfinite(x) ? static_cast<std::int64_t>(std::trunc(x)) : 0;
      if (j < 0) j = 0;
      if (j > kMaxSamples) j = kMaxSamples;
      return LR[static_cast<std::size_t>(j)];
    };

    for (std::int64_t k = 1; k <= S; ++k) {
      const auto c = static_cast<std::size_t>(k);
      const double kd = static_cast<double>(k);
      if (std::fabs(LR[c]) > LRmax[u]) LRmax[u] = std::fabs(LR[c]);
      if (std::fabs(AX[c]) > AXmax[u]) AXmax[u] = std::fabs(AX[c]);
      // A strict comparison, so on equal peaks the earliest sample keeps the maximum and its
      // position.
      if (AP[c] > st.APMax[u]) {
        st.APMax[u] = AP[c];
        st.APMaxPCT[u] = kd / Sd;
        if (kd - 5 * P > 0) st.APMaxMinus5[u] = at(kd - 5 * P);
        // Past the stance end the last stance sample stands in; with S = 200 and a peak at k =
        // 195, 195 + 10 = 205 > 200, so AP[200] is used.
        if (5 * P + kd <= Sd) {
          st.APMaxPlus5[u] = at(5 * P + kd);
        } else {
          st.APMaxPlus5[u] = AP[static_cast<std::size_t>(S)];
        }
      }
    }
    // The minimum is sought only in the first half of the stance.
    for (std::int64_t k = 1; static_cast<double>(k) <= Sd * 0.5; ++k) {
      const auto c = static_cast<std::size_t>(k);
      if (AP[c] < st.APMin[u]) {
        st.APMin[u] = AP[c];
        st.APMinPCT[u] = static_cast<double>(k) / Sd;
      }
    }
    st.StanceT[u] = Sd * sampleTime;
    // The cycle is stance plus swing samples; if both are zero, CycleT is 0 and Cadence becomes
    // infinite.
    st.CycleT[u] = static_cast<double>(S + SWINGindex[u]) * sampleTime;
    st.Cadence[u] = 1 / st.CycleT[u];
    st.APInit[u] = AP[2];
    {
      // Scans forward from the minimum for the first non-negative AP; if none is found, InitAPXPCT
      // keeps its previous value.
      const double start = Sd * st.APMinPCT[u];
      std::int64_t j = std::isfinite(start) ? static_cast<std::int64_t>(std::trunc(start)) : 0;
      if (j < 0) j = 0;
      for (; j <= S; ++j) {
        if (AP[static_cast<std::size_t>(j)] >= 0) {
          st.InitAPXPCT[u] = static_cast<double>(j) / Sd;
          break;
        }
      }
    }
    st.AP45[u] = at(P * 45);
    st.LAstAP[u] = AP[static_cast<std::size_t>(S)];
    st.Min45SLP[u] = (st.AP45[u] - st.APMin[u]) / ((0.45 - st.APMinPCT[u]) * P);
    st.MinPKSlp[u] = (st.APMax[u] - st.APMin[u]) / ((st.APMaxPCT[u] - st.APMinPCT[u]) * P);
    // Read at 30 percent of the stance, with the sign set by rightness of ampside.
    st.ML30[u] = lrAt(P * 30) * rightness(ampside);
    st.ML75[u] = lrAt(P * 75) * rightness(ampside);
  }
}

}  // namespace pivora
