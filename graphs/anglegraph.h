#pragma once
// The pyramid angle graph: the pyramid picture turned by the trial's angle,
// with the text its angle label shows.
#include <string>

#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::graphs {

// Draws the turned pyramid for the trial's orientation; displayangle in radians.
void drawPyramidAngle(Graphics& g, const TrialGraphInput& in, double displayangle);
// The angle label's text: "+3.5°", "-12.0°".
std::string angleText(double degrees);

}  // namespace pivora::graphs
