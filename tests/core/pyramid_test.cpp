/*
 * Checks that drawTurnedPyramid draws one picture covering the whole context for each known
 * orientation, turned by an angle given in radians and logged in degrees, and draws nothing for
 * any other orientation, all seen through the log RecordingGraphics keeps. A last test checks that
 * the recorder logs off-screen drawing as an opening call, then the inner calls, then a closing
 * marker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/pyramid.h"
#include "support/recording_graphics.h"

namespace pivora {
namespace {

using testsupport::RecordingGraphics;

TEST(Pyramid, TurnsTheViewOfItsOrientation) {
  struct Case {
    int orientation;
    double radians;
    const char* picture;
    double degrees;
  };
  // Ten times pi/180: ten degrees as radians, so the expected turns are whole tens.
  const double tenDegrees = 10 * 0.017453292519943295;
  const Case cases[] = {
      {0, tenDegrees, "PYRTOPSMALL", 10.0},
      {1, tenDegrees, "PYRBOTTOMSMALL", -10.0},
      {0, 0.0, "PYRTOPSMALL", 0.0},
      {0, std::numeric_limits<double>::quiet_NaN(), "PYRTOPSMALL", 0.0},
  };
  for (const Case& c : cases) {
    RecordingGraphics g(80, 80);
    graphs::drawTurnedPyramid(g, c.orientation, c.radians);
    const auto pictures = g.callsOf("drawPicture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].text, c.picture);
    EXPECT_EQ(pictures[0].args[0], 0);
    EXPECT_EQ(pictures[0].args[1], 0);
    EXPECT_EQ(pictures[0].args[2], 80);
    EXPECT_EQ(pictures[0].args[3], 80);
    // args[4] is the turn in degrees: orientation 1 negates it and swaps the picture, and a NaN
    // angle is expected as no turn at all.
    EXPECT_NEAR(pictures[0].args[4], c.degrees, 1e-9);
  }
}

TEST(Pyramid, UnknownOrientationDrawsNoPicture) {
  RecordingGraphics g(80, 80);
  graphs::drawTurnedPyramid(g, 2, 0.5);
  graphs::drawTurnedPyramid(g, -1, 0.5);
  // Not even setup calls are logged for orientations 2 and -1.
  EXPECT_TRUE(g.calls.empty());
}

TEST(RecordingGraphicsSeam, OffscreenDrawingIsRecordedBetweenMarkers) {
  RecordingGraphics g(612, 792);
  g.drawOffscreen(1000, 400, 16, [](Graphics& inner) { inner.drawLine(0, 0, inner.width(), inner.height()); }, 10,
                  20, 250, 100);
  ASSERT_EQ(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[0].op, "drawOffscreen");
  EXPECT_EQ(g.calls[0].args, (std::vector<double>{1000, 400, 16, 10, 20, 250, 100}));
  // The inner context reports the off-screen size, 1000x400, not the 250x100 target it lands in.
  EXPECT_EQ(g.calls[1].args, (std::vector<double>{0, 0, 1000, 400}));
  EXPECT_EQ(g.calls[2].op, "endOffscreen");
}

}  // namespace
}  // namespace pivora
