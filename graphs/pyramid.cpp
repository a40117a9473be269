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
  const double turn = std::isfinite(angleRadians) ? Globals::Upness(orientation) * angleRadians : 0.0;
  g.drawPicture(picture, kCentre - kPictureSize / 2.0, kCentre - kPictureSize / 2.0, kPictureSize, kPictureSize,
                Globals::RadToDeg(turn));
}

}  // namespace pivora::graphs
