// The simulated device's walk, framed as the stream poller frames it, through
// the live data: six steps with plausible stance shares and statistics.
#include <gtest/gtest.h>

#include <string>

#include "devicesim/devicesim.h"
#include "support/trialfakes.h"
#include "trial/streampacket.h"

namespace pivora {
namespace {

TEST(SimulatedWalk, SixStepsFromTheDeviceStream) {
  TrialScope scope;
  scope.master.streaming = true;
  scope.sensor.lrSlope = 0.05;  // the simulated sensor's calibration
  scope.sensor.apSlope = 0.05;
  scope.sensor.axSlope = 0.15;
  cData& d = scope.live();
  d.doFirstCorrection = true;

  devicesim::Device device;
  std::string pending;
  device.output = [&](std::string_view bytes) { pending.append(bytes); };
  device.opened(0);
  device.receive("G\r");
  int frames = 0;
  for (std::int64_t now = 0; now <= 12'000'000 && d.StanceComplete < 6; now += 100'000) {
    device.advance(now);
    // Resynchronise on the start pair and hand over every frame whose checksum matches.
    while (pending.size() >= StreamPacket::kSize) {
      const std::size_t start = pending.find(std::string("\0\0", 2));
      if (start == std::string::npos) {
        pending.clear();
        break;
      }
      pending.erase(0, start);
      if (pending.size() < StreamPacket::kSize) break;
      const std::string_view frame(pending.data(), StreamPacket::kSize);
      if (StreamPacket::isValid(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()))) {
        d.parseStream(frame, true);
        ++frames;
        pending.erase(0, StreamPacket::kSize);
      } else {
        pending.erase(0, 1);
      }
    }
  }
  ASSERT_GT(frames, 50);
  ASSERT_EQ(d.StanceComplete, 6);
  EXPECT_TRUE(scope.alerts().empty());
  for (std::size_t k = 1; k <= 6; ++k) {
    EXPECT_NEAR(static_cast<double>(d.STANCEindex[k]), 74, 10) << k;
    EXPECT_LE(d.STANCEindex[k] + d.SWINGindex[k], 300);
  }
  d.initincludelist();
  d.logsymmetry();
  EXPECT_NEAR(d.IPSILATERALsymmetry[0], 0.62, 0.06);
  d.CalcStepStats();
  for (std::size_t k = 2; k <= 5; ++k) {
    EXPECT_NEAR(d.stats->Cadence[k], 1 / 1.2, 0.12) << k;
    EXPECT_GT(d.stats->APMax[k], 30) << k;
    EXPECT_LT(d.stats->APMin[k], -5) << k;
  }
}

}  // namespace
}  // namespace pivora
