#include <gtest/gtest.h>

#include <cmath>

#include "support/trialfakes.h"
#include "trial/streampacket.h"

namespace pivora {
namespace {

using StreamPacket::Counts;

StreamPacket::Frame packet(Counts c, std::uint8_t status = 0x05, std::uint16_t gyro = 32768) {
  std::array<Counts, 10> s;
  s.fill(c);
  return StreamPacket::build(s, status, 100, gyro);
}

TEST(Scaling, ZeroCountsAndUnmixedCase) {
  TrialScope scope;
  cData& d = scope.live();
  d.parseStream(packet({2048, 2048, 2048}), true);
  EXPECT_EQ(d.LRval[3], 0);
  EXPECT_EQ(d.APval[3], 0);
  EXPECT_DOUBLE_EQ(d.AXval[3], -1.01984);
  EXPECT_EQ(d.PHASEval[3], Globals::noStep);

  scope.sensor.lrSlope = 0.01;
  scope.sensor.apSlope = 0.02;
  scope.sensor.axSlope = 0.1;
  scope.sensor.lr = 0.5;
  scope.sensor.ap = -0.25;
  scope.sensor.ax = 3;
  d.parseStream(packet({2148, 1948, 3048}), true);
  EXPECT_DOUBLE_EQ(d.LRval[9], (100 * 0.01 - 0.5) * 1);
  EXPECT_DOUBLE_EQ(d.APval[9], -100 * 0.02 + 0.25);
  // 0.00142254 x² + 0.670639 x - 1.01984 at x = 100, less the correction.
  EXPECT_NEAR(d.AXval[9], 80.26946 - 3, 1e-9);
  EXPECT_DOUBLE_EQ(d.LRraw[9], 2148);
}

TEST(Scaling, NinetyDegreeCorrectionOrientationFlip) {
  TrialScope scope;
  cData& d = scope.live();
  d.gAngleCorrection = 90;
  d.parseStream(packet({2148, 2248, 2048}), true);  // lr 100, ap 200
  EXPECT_NEAR(d.LRval[0], -200, 1e-3);
  EXPECT_NEAR(d.APval[0], -100, 1e-3);
  const double lrDown = d.LRval[0], apDown = d.APval[0], axDown = d.AXval[0];
  d.Porientation = Globals::up;
  d.parseStream(packet({2148, 2248, 2048}), true);
  EXPECT_EQ(d.LRval[0], -lrDown);
  EXPECT_EQ(d.APval[0], apDown);
  EXPECT_EQ(d.AXval[0], axDown);
  d.Porientation = 7;
  d.parseStream(packet({2148, 2248, 2048}), true);
  EXPECT_EQ(d.LRval[0], 0);
}

TEST(Scaling, AFailureIsReportedOncePerPacket) {
  TrialScope scope;
  cData& d = scope.live();
  scope.sensor.lrSlope = std::nan("");
  d.parseStream(packet({2148, 2048, 2048}), true);
  ASSERT_EQ(scope.alerts().size(), 1u);
  EXPECT_EQ(scope.alertView.shown[0].picture, "baby");
  EXPECT_EQ(scope.alerts()[0], "Data type mismatch in calculating current values.");
}

TEST(PyramidAngle, GyroWordsSignAndIntegration) {
  TrialScope scope;
  cData& d = scope.live();
  d.Porientation = Globals::up;  // Upness +1
  const struct {
    double word, rate;
  } cases[] = {{32768, 32768}, {32769, -32767}, {65535, -1}, {100, 100}};
  for (const auto& c : cases) {
    d.gAngle = 0;
    d.gOffset = 0;
    cDataTestAccess::calcAngle(d, c.word);
    EXPECT_DOUBLE_EQ(d.gInstantRate, c.rate * 0.01) << c.word;
  }
  d.gAngle = 0;
  d.gOffset = 0;
  cDataTestAccess::calcAngle(d, 100);  // 0.024 * 100 * 0.01 = 0.024 degrees per sample
  EXPECT_NEAR(d.gAngle, 0.24, 1e-12);
  EXPECT_NEAR(d.GYROval[9], 0.24 * 0.017453292519943295, 1e-15);
  EXPECT_NEAR(d.GYROval[0], 0.024 * 0.017453292519943295, 1e-15);
}

TEST(PyramidAngle, WrapsIntoRangeAndSkipsWithoutSampleTime) {
  TrialScope scope;
  cData& d = scope.live();
  d.Porientation = Globals::up;
  // rate r gives 0.024 * r * 0.01 degrees per sample: r = 2000/2.4 gives 0.2.
  d.gOffset = 0;
  d.gAngle = 179.9 - 9 * 0.2;
  cDataTestAccess::calcAngle(d, 2000 / 2.4);
  EXPECT_NEAR(d.gAngle, -179.9, 1e-9);
  // Only values beyond ±180 wrap: with no rate, 180 and -180 stay.
  for (double edge : {180.0, -180.0}) {
    d.gAngle = edge;
    d.gOffset = 500;
    cDataTestAccess::calcAngle(d, 500);
    EXPECT_EQ(d.gAngle, edge);
  }
  // Huge steps still end within ±180 (a sample time of 10 s).
  scope.master.time = 10;
  for (double word : {32768.0, 32769.0, 1.0}) {
    cDataTestAccess::calcAngle(d, word);
    EXPECT_LE(d.gAngle, 180);
    EXPECT_GE(d.gAngle, -180);
  }
  scope.master.time = 0;
  const double before = d.gAngle;
  cDataTestAccess::calcAngle(d, 30000);
  EXPECT_EQ(d.gAngle, before);
  EXPECT_TRUE(std::isfinite(d.gAngle));
  EXPECT_DOUBLE_EQ(d.GYROval[9], d.gHeading);
}

TEST(PyramidAngle, NineWordReZeroing) {
  TrialScope scope;
  cData& d = scope.live();
  d.trackgyro = true;
  d.zeroAngle();
  EXPECT_EQ(scope.master.nullGyroCalls, 1);
  for (int p = 1; p <= 8; ++p) {
    d.parseStream(packet({2048, 2048, 0}, 0x05, static_cast<std::uint16_t>(1000 + p)), true);
    EXPECT_EQ(d.gAngle, 0);
    EXPECT_TRUE(d.zeroGyro);
  }
  d.parseStream(packet({2048, 2048, 0}, 0x05, 1009), true);
  EXPECT_FALSE(d.zeroGyro);
  EXPECT_DOUBLE_EQ(d.gOffset, 1005);
  EXPECT_EQ(cDataTestAccess::gyroZeroCount(d), 0);
}

TEST(ParseStream, StatusTemperatureBatteryAndRedraw) {
  TrialScope scope;
  CountingLiveWindow liveWin;
  Globals::PivoraLiveWin = &liveWin;
  cData& d = scope.live();
  d.parseStream(packet({2048, 2048, 0}, 0x85), true);
  EXPECT_EQ(scope.panel.buttonCaption, "*");
  EXPECT_TRUE(d.zeroGyro);
  EXPECT_DOUBLE_EQ(scope.sensor.temp, 25.0);
  d.parseStream(packet({2048, 2048, 0}, 0x05), true);
  EXPECT_EQ(scope.panel.buttonCaption, "");
  EXPECT_EQ(liveWin.redraws, 0);  // the first two packets never redraw
  d.parseStream(packet({2048, 2048, 0}, 0x05), false);
  EXPECT_EQ(liveWin.redraws, 0);
  for (int p = 4; p <= 200; ++p) d.parseStream(packet({2048, 2048, 0}, 0x07), true);
  EXPECT_EQ(liveWin.redraws, 197);
  EXPECT_EQ(scope.master.batteryReadings, (std::vector<std::int64_t>{7, 7}));
  EXPECT_EQ(scope.panel.batteryRedraws, 2);
  EXPECT_EQ(d.packets, 200);
  // A short packet is refused, not read past its end.
  d.parseStream(std::string_view("\0\0\x05", 3), true);
  EXPECT_EQ(scope.alerts().size(), 1u);
}

TEST(ParseStream, SegmentationStopsAtSixStepsButScalingGoesOn) {
  TrialScope scope;
  cData& d = scope.live();
  d.StanceComplete = 6;
  d.stancecount = 7;
  d.parseStream(packet({2048, 2048, 3000}), true);
  EXPECT_GT(d.AXval[0], 100);
  EXPECT_EQ(d.PHASEval[0], Globals::noStep);
  EXPECT_FALSE(d.inStance);
}

TEST(ParseMeasure, WellFormedAndMalformedLines) {
  TrialScope scope;
  cData& d = scope.live();
  scope.sensor.lr = 1.5;
  scope.sensor.ap = -2;
  scope.sensor.ax = 4;
  EXPECT_TRUE(d.parseMeasure("2048 2048 2048"));
  EXPECT_EQ(d.LRraw[0], 2048);
  EXPECT_EQ(d.LRval[0], -1.5);  // -lrcorrection × Downness(down)
  EXPECT_EQ(d.APval[0], 2);
  EXPECT_EQ(d.AXval[0], -4);  // no quadratic
  const struct {
    const char* line;
    bool ok;
    double lr, ap, ax;
  } cases[] = {
      {"100 200 300", true, 100, 200, 300},     {"100 200", false, 100, 200, 0},
      {"100  300", false, 100, 0, 300},          {"abc 200 300", false, 0, 200, 300},
      {"", false, 0, 0, 0},                     {"12x 5 6", false, 12, 5, 6},
      {"nan inf 3", false, 0, 0, 3},            {"1 2 3 4", true, 1, 2, 3},
      {"+7 -8 9.5", true, 7, -8, 9.5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d.parseMeasure(c.line), c.ok) << c.line;
    EXPECT_EQ(d.LRraw[0], c.lr) << c.line;
    EXPECT_EQ(d.APraw[0], c.ap) << c.line;
    EXPECT_EQ(d.AXraw[0], c.ax) << c.line;
  }
}

TEST(Zeroing, WhileStreamingNullsTheNextPacket) {
  for (auto orientation : {Globals::up, Globals::down}) {
    TrialScope scope;
    scope.master.streaming = true;
    cData& d = scope.live();
    d.Porientation = orientation;
    const auto p = packet({2051, 2046, 2062});
    d.parseStream(p, true);
    const double lr = d.LRval[0], ap = d.APval[0], ax = d.AXval[0];
    d.zeroCorrections();
    EXPECT_DOUBLE_EQ(scope.sensor.lr, lr * (orientation == Globals::up ? -1 : 1));
    EXPECT_DOUBLE_EQ(scope.sensor.ap, ap);
    EXPECT_DOUBLE_EQ(scope.sensor.ax, ax + 2.0);
    EXPECT_TRUE(d.zeroGyro);
    d.parseStream(p, true);
    EXPECT_NEAR(d.LRval[0], 0, 1e-12);
    EXPECT_NEAR(d.APval[0], 0, 1e-12);
    EXPECT_NEAR(d.AXval[0], -2, 1e-12);
    const double lrCorr = scope.sensor.lr, axCorr = scope.sensor.ax;
    d.zeroCorrections();  // again under the same load: nothing moves
    EXPECT_NEAR(scope.sensor.lr, lrCorr, 1e-12);
    EXPECT_NEAR(scope.sensor.ax, axCorr, 1e-12);
  }
}

TEST(Zeroing, WorkedStreamingExample) {
  // Sample 0 reads 3.0, -1.5 and 10.0 with corrections 0.
  for (auto orientation : {Globals::up, Globals::down}) {
    TrialScope scope;
    scope.master.streaming = true;
    cData& d = scope.live();
    d.Porientation = orientation;
    d.LRval[0] = 3.0;
    d.APval[0] = -1.5;
    d.AXval[0] = 10.0;
    d.zeroCorrections();
    EXPECT_EQ(scope.sensor.lr, orientation == Globals::up ? -3.0 : 3.0);
    EXPECT_EQ(scope.sensor.ap, -1.5);
    EXPECT_EQ(scope.sensor.ax, 12.0);
  }
}

TEST(Zeroing, SingleReadingAndItsFailures) {
  TrialScope scope;
  cData& d = scope.live();
  scope.sensor.replyArrives = true;
  scope.sensor.reply = "2051 2046 2058";
  d.zeroCorrections();
  EXPECT_DOUBLE_EQ(scope.sensor.lr, 3);
  EXPECT_DOUBLE_EQ(scope.sensor.ap, -2);
  EXPECT_DOUBLE_EQ(scope.sensor.ax, 10 + 1.0);
  d.zeroCorrections();
  EXPECT_DOUBLE_EQ(scope.sensor.lr, 3);
  EXPECT_DOUBLE_EQ(scope.sensor.ax, 11);
  // No reply, or a reply with fewer than three numbers, moves nothing.
  for (const char* reply : {"", "2100 2100", "x y z"}) {
    scope.sensor.replyArrives = *reply != '\0';
    scope.sensor.reply = reply;
    d.zeroCorrections();
    EXPECT_DOUBLE_EQ(scope.sensor.lr, 3) << reply;
    EXPECT_DOUBLE_EQ(scope.sensor.ap, -2) << reply;
    EXPECT_DOUBLE_EQ(scope.sensor.ax, 11) << reply;
    EXPECT_TRUE(d.zeroGyro);
  }
  EXPECT_EQ(scope.sensor.readings, 5);
}

TEST(Zeroing, FirstPacketsOfAStream) {
  TrialScope scope;
  scope.master.streaming = true;
  cData& d = scope.live();
  d.doFirstCorrection = true;
  d.trackgyro = true;
  // The load changes from packet to packet, so every zeroing leaves its own
  // correction: packet k reads 10 k counts on the medio-lateral channel.
  // The gyro words of packets 1-3 differ from the resting word that follows.
  constexpr std::uint16_t kRest = 32600;
  double corrections[6];
  for (int k = 1; k <= 6; ++k) {
    const auto load = static_cast<std::uint16_t>(2048 + 10 * k);
    d.parseStream(packet({load, 2048, 2048}, 0x05, k <= 3 ? std::uint16_t{30000} : kRest), true);
    corrections[k - 1] = scope.sensor.lr;
  }
  // Packet k is scaled with the corrections in force before it, and the
  // zeroing adds what it read: packets 1, 2 and 3 each leave their own load
  // (the default pyramid points down), packets 4 to 6 change nothing.
  EXPECT_DOUBLE_EQ(corrections[0], 10);
  EXPECT_DOUBLE_EQ(corrections[1], 20);
  EXPECT_DOUBLE_EQ(corrections[2], 30);
  EXPECT_DOUBLE_EQ(corrections[3], 30);
  EXPECT_DOUBLE_EQ(corrections[5], 30);
  EXPECT_FALSE(d.doFirstCorrection);
  EXPECT_EQ(scope.master.nullGyroCalls, 3);
  // The third zeroing restarted the gyro average: it takes packets 4 to 12
  // only, so the offset is the resting word and the angle stays at rest.
  for (int k = 7; k <= 12; ++k) d.parseStream(packet({2048, 2048, 2048}, 0x05, kRest), true);
  EXPECT_FALSE(d.zeroGyro);
  EXPECT_DOUBLE_EQ(d.gOffset, kRest);
  for (int k = 13; k <= 40; ++k) d.parseStream(packet({2048, 2048, 2048}, 0x05, kRest), true);
  EXPECT_EQ(d.gAngle, 0);
  // A flag set in a running stream zeroes once.
  d.doFirstCorrection = true;
  scope.sensor.lr = 0;
  d.parseStream(packet({2060, 2048, 2048}), true);
  EXPECT_FALSE(d.doFirstCorrection);
  EXPECT_DOUBLE_EQ(scope.sensor.lr, 12);
}

TEST(Zeroing, TwoAngleZeroingsInQuickSuccessionLeaveARestingAngleAtRest) {
  TrialScope scope;
  cData& d = scope.live();
  d.trackgyro = true;
  d.zeroAngle();
  // The pyramid turns during the first packets of a zeroing ...
  for (std::uint16_t word : {30000, 31000, 32000, 31500})
    d.parseStream(packet({2048, 2048, 2048}, 0x05, word), true);
  // ... the user zeroes again and then holds still.
  constexpr std::uint16_t kRest = 32500;
  d.zeroAngle();
  EXPECT_EQ(cDataTestAccess::gyroZeroCount(d), 0);
  for (int k = 1; k <= 9; ++k) d.parseStream(packet({2048, 2048, 2048}, 0x05, kRest), true);
  EXPECT_FALSE(d.zeroGyro);
  EXPECT_DOUBLE_EQ(d.gOffset, kRest);
  // Ten seconds at rest: the angle does not drift.
  for (int k = 1; k <= 100; ++k) d.parseStream(packet({2048, 2048, 2048}, 0x05, kRest), true);
  EXPECT_EQ(d.gAngle, 0);
  EXPECT_EQ(d.gInstantRate, 0);
}

}  // namespace
}  // namespace pivora
