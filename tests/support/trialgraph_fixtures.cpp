/*
 * Fills a cData with six synthetic steps built from Gaussian bumps, a step 0 averaged over steps 2
 * to 5, peak values, standing loads and symmetry figures, then marks every row included. Level 1
 * gets a different stance curve from other levels, and swing curves are sine-based.
 * makeRecordedWalkingTrial builds on the same trial and adds each step's stance and swing indexes.
 */
#include "support/trialgraph_fixtures.h"

#include <algorithm>
#include <cmath>

namespace pivora::testsupport {

namespace {

// A unit-height Gaussian: 1 at centre, about 0.37 one width away.
double bump(double u, double centre, double width) {
  const double z = (u - centre) / width;
  return std::exp(-z * z);
}

}  // namespace

void includeSteps(cData& t, const std::vector<bool>& rows) { t.updateincludelist(rows); }

void makeWalkingTrial(cData& t, const WalkingTrialShape& shape) {
  const bool transfemoral = shape.level == 1;
  t.amplevel = shape.level;
  t.ampside = shape.side;
  t.Porientation = 0;
  t.bodywt = 80;
  t.gAngleCorrection = 3.46;
  t.StanceComplete = 6;
  double maxAP = 0, maxLR = 0, maxAX = 0;
  for (std::size_t step = 1; step <= 6; ++step) {
    // Length jitter: with stanceSamples 40, steps 1 to 6 get 40, 41, 39, 40, 41, 39 stance
    // samples, and swing gets 1, 0, 1, 0, 1, 0 extra.
    const int n = shape.stanceSamples + int(step % 3) - 1;
    const int m = shape.swingSamples + int(step % 2);
    // Scale k runs from 0.875 at step 1 to 1.125 at step 6.
    const double k = 1.0 + 0.05 * (double(step) - 3.5);
    t.dataIndex[step] = {n, m};
    // Samples are 1-based and stop at index 300, while dataIndex keeps the uncapped n and m.
    for (int c = 1; c <= n + m && c <= 300; ++c) {
      double ap = 0, lr = 0, ax = 0;
      if (c <= n) {
        // u runs 0 to 1 across stance, so n must be at least 2 to avoid 0/0.
        const double u = double(c - 1) / double(n - 1);
        if (transfemoral)
          ap = k * (28 * bump(u, 0.18, 0.10) - 14 * bump(u, 0.55, 0.12) + 6 * bump(u, 0.9, 0.08));
        else
          ap = k * (-11 * bump(u, 0.12, 0.07) + 44 * bump(u, 0.78, 0.16));
        // A right prosthesis sees the coronal moment mirrored.
        lr = k * (7 * bump(u, 0.3, 0.15) + 9 * bump(u, 0.72, 0.14)) * (transfemoral ? 3 : 1) *
             (shape.side == 1 ? -1 : 1) * shape.coronalScale;
        // Only stance gets an axial load; swing samples keep ax at 0.
        ax = k * 82 * (bump(u, 0.25, 0.14) + bump(u, 0.75, 0.14)) * 0.95;
      } else {
        // Swing u starts at 1/m on the first swing sample and reaches 1 on the last.
        const double u = double(c - n) / double(m);
        ap = k * (2.5 * std::sin(2 * M_PI * u) - 1.2 * bump(u, 0.8, 0.1));
        lr = k * 1.2 * std::sin(M_PI * u);
      }
      t.APstepdata[step][std::size_t(c)] = ap;
      t.LRstepdata[step][std::size_t(c)] = lr;
      t.AXstepdata[step][std::size_t(c)] = ax;
      maxAP = std::max(maxAP, ap);
      // LR can be negative (side 1), so its peak is by magnitude; AP and AX peaks start from 0.
      maxLR = std::max(maxLR, std::fabs(lr));
      maxAX = std::max(maxAX, ax);
    }
    t.AXmax[step] = 0;
    for (int c = 1; c <= n; ++c) t.AXmax[step] = std::max(t.AXmax[step], t.AXstepdata[step][std::size_t(c)]);
  }
  // The average of steps 2 to 5 over the shortest of them.
  std::int64_t n0 = 300, m0 = 300;
  for (std::size_t step = 2; step <= 5; ++step) {
    n0 = std::min(n0, t.dataIndex[step][0]);
    m0 = std::min(m0, t.dataIndex[step][1]);
  }
  t.dataIndex[0] = {n0, m0};
  for (std::int64_t c = 0; c <= 300; ++c) {
    double ap = 0, lr = 0, ax = 0;
    for (std::size_t step = 2; step <= 5; ++step) {
      const std::int64_t n = t.dataIndex[step][0];
      // Stance samples line up from the start, swing samples from the toe off.
      const std::int64_t src = c <= n0 ? c : std::min<std::int64_t>(300, n + (c - n0));
      ap += t.APstepdata[step][std::size_t(src)];
      lr += t.LRstepdata[step][std::size_t(src)];
      ax += t.AXstepdata[step][std::size_t(src)];
    }
    t.APstepdata[0][std::size_t(c)] = ap / 4;
    t.LRstepdata[0][std::size_t(c)] = lr / 4;
    t.AXstepdata[0][std::size_t(c)] = ax / 4;
  }
  // Peaks cover all six steps, not only the averaged four.
  t.MAXAPmax = maxAP;
  t.MAXLRmax = maxLR;
  t.MAXAXmax = maxAX;
  t.AXstanding = 38;
  t.APstanding = 3;
  t.LRstanding = -1.5;
  t.IPSILATERALsymmetry[0] = 0.62;
  t.CONTRALATERALsymmetry[0] = 0.38;
  t.pyrAPOffset = 0;
  t.pyrLROffset = 0;
  includeSteps(t, {true, true, true, true, true, true, true});
}

// Step 0 gets no stance or swing index.
void makeRecordedWalkingTrial(cData& t, const WalkingTrialShape& shape) {
  makeWalkingTrial(t, shape);
  for (std::size_t step = 1; step <= 6; ++step) {
    t.STANCEindex[step] = t.dataIndex[step][0];
    t.SWINGindex[step] = t.dataIndex[step][1];
  }
}

}  // namespace pivora::testsupport
