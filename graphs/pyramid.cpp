/*
 * Draws a small pyramid picture, top view for orientation 0 and bottom view for 1, at an 80 px
 * square from the origin, turned by an angle whose sign Globals::Upness sets per orientation;
 * other orientations draw nothing. The setup view clears to white first and adds a short blue tick
 * at the top centre.
 */
#include "graphs/pyramid.h"

#include <cmath>

#include "app/helpers.h"

namespace pivora::graphs {

namespace {
constexpr int kPictureSize = 80;
constexpr double kCentre = 40;
}  // namespace

PictureRef pyramidPicture(std::int64_t orientation) {
  if (orientation == 0) return PictureRef{"PYRTOPSMALL", kPictureSize, kPictureSize};
  if (orientation == 1) return PictureRef{"PYRBOTTOMSMALL", kPictureSize, kPictureSize};
  return {};
}

void drawTurnedPyramid(Graphics& g, std::int64_t orientation, double angleRadians) {
  const PictureRef picture = pyramidPicture(orientation);
  if (picture.isNull()) return;
  // A non-finite angle draws the picture unturned.
  const double turn = std::isfinite(angleRadians) ? Globals::Upness(orientation) * angleRadians : 0.0;
  g.drawPicture(picture, kCentre - kPictureSize / 2.0, kCentre - kPictureSize / 2.0, kPictureSize, kPictureSize,
                Globals::RadToDeg(turn));
}

void drawSetupAngleView(Graphics& g, std::int64_t orientation, double angleDegrees) {
  g.setForeColor({255, 255, 255});
  g.fillRect(0, 0, g.width(), g.height());
  // The setup window has always turned by this rounded divisor, not 180/pi.
  drawTurnedPyramid(g, orientation, angleDegrees / 57.2958);
  g.setForeColor({0, 0, 255});
  g.drawLine(g.width() / 2, 0, g.width() / 2, 7);
}

}  // namespace pivora::graphs
