#pragma once
// Recorded-looking walking trials for the trial graph tests, screenshots,
// fuzzing and benchmarks: six steps with stance and swing moment curves,
// axial loads, the average row, standing values, shares and an angle.
#include <cstdint>
#include <vector>

#include "trial/cdata.h"

namespace pivora::testsupport {

struct WalkingTrialShape {
  std::int64_t level = 0;  // Globals::amputationlevel
  std::int64_t side = 0;   // Globals::amputationside
  int stanceSamples = 62;
  int swingSamples = 40;
  double coronalScale = 1;  // the coronal moments' size against an everyday walk
};

// Fills `t` as a trial read from a file: every step and the average included.
void makeWalkingTrial(cData& t, const WalkingTrialShape& shape = {});

// Fills `t` as makeWalkingTrial does, with the stance and swing counts a
// recording leaves as well (STANCEindex, SWINGindex): the counts a version 5
// file saves, so that the file holds every step's samples.
void makeRecordedWalkingTrial(cData& t, const WalkingTrialShape& shape = {});

// Sets the include flags of rows 0..6 (the step count must be set first).
void includeSteps(cData& t, const std::vector<bool>& rows);

}  // namespace pivora::testsupport
