#pragma once
// The turned pyramid picture shared by the trial window's angle graphs, the
// live angle gauge and the setup and angle dialogs, so all of them turn the
// picture the same way.
#include <cstdint>

#include "app/graphics.h"

namespace pivora::graphs {

// The top view for a pyramid that points up (0), the bottom view for one that
// points down (1); a null picture for any other orientation.
PictureRef pyramidPicture(std::int64_t orientation);

// Draws the orientation's 80 x 80 picture centred at (40, 40), turned by
// Upness(orientation) x angle, a positive turn clockwise on screen.  A
// non-finite angle leaves the picture unturned; an unknown orientation draws
// nothing.
void drawTurnedPyramid(Graphics& g, std::int64_t orientation, double angleRadians);

// The setup window's angle view: white, the pyramid turned by the typed angle
// (degrees over 57.2958), a blue mark at the top centre.
void drawSetupAngleView(Graphics& g, std::int64_t orientation, double angleDegrees);

}  // namespace pivora::graphs
