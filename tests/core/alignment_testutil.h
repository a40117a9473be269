#pragma once
// Trials built by hand for the alignment models: counts, peak loads, side,
// level, height and step curves from formulas.  A step's stance count is set
// both where the transtibial model reads it (STANCEindex) and where the
// transfemoral model does (dataIndex(s, 0)).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "trial/cdata.h"

namespace pivora::testsupport {

using Curve = std::function<double(std::int64_t)>;

inline std::unique_ptr<cData> handTrial(std::int64_t level, std::int64_t side, double height) {
  auto d = std::make_unique<cData>();
  d->amplevel = level;
  d->ampside = side;
  d->sensorHt = height;
  d->StanceComplete = 6;
  return d;
}

// Step k: S stance samples at 1..S from the two curves, peak axial load axmax.
// A count outside a row is stored as given; the curves fill what fits.
inline void setStep(cData& d, std::int64_t k, std::int64_t S, double axmax, const Curve& ap, const Curve& lr) {
  const auto row = static_cast<std::size_t>(k);
  d.STANCEindex[row] = S;
  d.dataIndex[row][0] = S;
  d.AXmax[row] = axmax;
  for (std::int64_t i = 1; i <= S && i <= cData::kMaxSamples; ++i) {
    d.APstepdata[row][static_cast<std::size_t>(i)] = ap(i);
    d.LRstepdata[row][static_cast<std::size_t>(i)] = lr(i);
  }
}

// Include flags of rows 0 to 6.
inline void includeSteps(cData& d, std::vector<bool> rows) { d.updateincludelist(rows); }

// Fixture A: steps 2 to 4 alike, 64 samples, peak load 70, height 40.
inline double fixtureA_AP(std::int64_t i) {
  if (i <= 8) return -static_cast<double>(i);
  if (i <= 16) return -static_cast<double>(16 - i);
  if (i <= 40) return static_cast<double>(i - 16);
  return static_cast<double>(24 - (i - 40));
}
inline double fixtureA_LR(std::int64_t i) {
  if (i <= 10) return 2;
  if (i <= 20) return -3;
  return 4;
}
inline std::unique_ptr<cData> fixtureA(std::int64_t side = Globals::right) {
  auto d = handTrial(Globals::transtibial, side, 40);
  for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 64, 70, fixtureA_AP, fixtureA_LR);
  return d;
}

// Fixture B: as A with 100 samples, a constant ML moment of -8 and an AP
// moment that dips to -2, climbs from sample 36 and holds 30 after sample 50.
inline double fixtureB_AP(std::int64_t i) {
  if (i <= 35) return -2;
  if (i <= 50) return 2.0 * static_cast<double>(i - 35);
  return 30;
}
inline std::unique_ptr<cData> fixtureB() {
  auto d = handTrial(Globals::transtibial, Globals::right, 40);
  for (std::int64_t k = 2; k <= 4; ++k) setStep(*d, k, 100, 70, fixtureB_AP, [](std::int64_t) { return -8.0; });
  return d;
}

// The transfemoral fixture: steps 2 and 3 included, right side, stance 58
// with AP = i - 10 and stance 70 with AP = 2i - 20, ML = (i mod 7) - 3.
inline std::unique_ptr<cData> fixtureTF() {
  auto d = handTrial(Globals::transfemoral, Globals::right, 40);
  const Curve lr = [](std::int64_t i) { return static_cast<double>(i % 7) - 3.0; };
  setStep(*d, 2, 58, 70, [](std::int64_t i) { return static_cast<double>(i) - 10.0; }, lr);
  setStep(*d, 3, 70, 70, [](std::int64_t i) { return 2.0 * static_cast<double>(i) - 20.0; }, lr);
  includeSteps(*d, {false, false, true, true, false, false, false});
  return d;
}

}  // namespace pivora::testsupport
