#pragma once
// The stance share graph: the average step's stance and swing shares as two
// bars on a per-cent scale, each over its reference band.
#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::graphs {

void drawStanceShare(Graphics& g, const TrialGraphInput& in);

}  // namespace pivora::graphs
