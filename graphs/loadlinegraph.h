#pragma once
// The load line graph: the standing load point on a target over a top view
// of the prosthetic foot, the target's radius standing for the trial's largest
// anterior-posterior moment.
#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::graphs {

void drawLoadLine(Graphics& g, const TrialGraphInput& in);

}  // namespace pivora::graphs
