// The connect sequence, the stream switches and the stream into the live data
// (the real poller) against the simulated device running in-process on the
// virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/streamer.h"
#include "device/transferprogress.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using Strings = std::vector<std::string>;

// The rig with the simulator in place of the scripted unit.
struct SimRig {
  // The simulator takes the port's far end over from the scripted unit.
  explicit SimRig(devicesim::Config config = {}) : sim(rig.clock, *rig.port, std::move(config)) {}
  DeviceRig rig;
  devicesim::InProcessDevice sim;
};

TEST(ConnectWithSimulator, VersionTwoToReadyThenStreamAndLaser) {
  SimRig s;
  Globals::initconnection(Globals::askFirst);
  auto& rig = s.rig;
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
  EXPECT_EQ(rig.panel.master, Globals::good);
  EXPECT_EQ(rig.panel.sensor, Globals::good);
  EXPECT_FALSE(Globals::connectlockout);
  EXPECT_EQ(rig.master.firmware, "Firmware 2.04");
  EXPECT_EQ(rig.master.mversion, 2);
  EXPECT_EQ(rig.master.id, "PM2-0417");
  EXPECT_GT(rig.master.getBatteryLevel(), 0.0);
  EXPECT_EQ(rig.sensor.id, 4660);
  EXPECT_DOUBLE_EQ(rig.sensor.LRMCal1, 0.05);
  EXPECT_DOUBLE_EQ(rig.sensor.AXCal1, 0.15);
  EXPECT_EQ(rig.sensor.LRMOffset, 0x07D0);
  EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.5);
  EXPECT_DOUBLE_EQ(rig.sensor.temp, 25.0);
  EXPECT_EQ(s.sim.device().rateCode(), 6);
  EXPECT_TRUE(rig.ui.messages.empty());

  rig.master.startData(true);
  rig.clock.advance(200'000);
  EXPECT_TRUE(s.sim.device().streaming());
  EXPECT_GT(s.sim.device().framesSent(), 0);
  rig.master.toggleLaser();
  EXPECT_TRUE(s.sim.device().laser());
  EXPECT_TRUE(s.sim.device().streaming());
  rig.master.stopData(rig.master.laserpowered, false);
  rig.clock.advance(50'000);
  EXPECT_FALSE(s.sim.device().streaming());
  EXPECT_TRUE(s.sim.device().laser());
  rig.master.powerOFF();
  EXPECT_FALSE(s.sim.device().laser());
  EXPECT_EQ(s.sim.device().commands().back(), "O");
}

TEST(ConnectWithSimulator, VersionOneMasterAndSensor) {
  devicesim::Config config;
  config.masterVersion = 1;
  config.sensorVersion = 1;
  SimRig s(config);
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(s.rig.panel.log.back(), "StartNewTrial");
  EXPECT_EQ(s.rig.master.mversion, 1);
  EXPECT_EQ(s.rig.master.id, DeviceRig::kPortName);
  EXPECT_EQ(s.rig.sensor.sversion, 1);
  EXPECT_DOUBLE_EQ(s.rig.sensor.APMCal1, 0.05);
  EXPECT_DOUBLE_EQ(s.rig.sensor.AXCal1, 0.15);
}

// The line went while the unit streamed, and the unit never heard of it (a
// Bluetooth link dropped, the program ended without the stop): it streams
// on when the port opens again.  Before: its frames were taken for the
// power-up's replies and the connect ended at "Battery Check Error".
TEST(ConnectWithSimulator, AUnitLeftStreamingIsStoppedBeforeThePowerUp) {
  SimRig s;
  auto& rig = s.rig;
  Globals::initconnection(Globals::askFirst);
  ASSERT_EQ(rig.panel.master, Globals::good);
  rig.master.startData(true);
  rig.clock.advance(300'000);
  ASSERT_TRUE(s.sim.device().streaming());
  rig.port->onClose = {};
  rig.port->onOpen = {};
  rig.master.linkLost();
  rig.clock.advance(500'000);
  ASSERT_TRUE(s.sim.device().streaming());

  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(rig.panel.master, Globals::good) << ::testing::PrintToString(rig.panel.only("master"));
  EXPECT_EQ(rig.panel.sensor, Globals::good);
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
  EXPECT_FALSE(s.sim.device().streaming());
  EXPECT_GT(rig.master.getBatteryLevel(), 0.0);
  EXPECT_TRUE(rig.ui.messages.empty()) << ::testing::PrintToString(rig.ui.messages);
}

TEST(ConnectWithSimulator, SilentDeviceEndsAtStartError) {
  devicesim::Config config;
  config.faults.silence = true;
  SimRig s(config);
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(s.rig.panel.only("master").back(), "master 4 Start Error");
  EXPECT_FALSE(s.rig.port->isOpen());
  EXPECT_FALSE(s.rig.com.connected);
  EXPECT_FALSE(Globals::connectlockout);
  // The master light is the connect's report: no box beside it.
  EXPECT_TRUE(s.rig.ui.messages.empty()) << ::testing::PrintToString(s.rig.ui.messages);
}

// A unit that prompts with a bare ">" or with "Robo": the first command after
// a stream waits for that prompt and a quiet spell, not the drain's whole
// time-out.  Before: only CR LF ">" ended the drain, so the laser switch
// while paused waited 1.5 s and showed the "Please Wait..." window.
TEST(ConnectWithSimulator, TheCommandAfterAStreamWaitsOnlyForThePromptInAnyForm) {
  for (const std::string prompt : {"\r\n>", ">", "Robo"}) {
    SCOPED_TRACE(::testing::PrintToString(prompt));
    devicesim::Config config;
    config.prompt = prompt;
    SimRig s(config);
    auto& rig = s.rig;
    Globals::initconnection(Globals::noConfirm);
    ASSERT_EQ(rig.panel.master, Globals::good);
    ASSERT_EQ(rig.panel.sensor, Globals::good);
    rig.master.startData(true);
    rig.clock.advance(300'000);
    ASSERT_GT(s.sim.device().framesSent(), 0);
    // Paused: the stop goes out, its late frames and the prompt follow.
    rig.master.stopData(false, false);

    int windows = 0;
    const TransferProgressFactory previous = setTransferProgressFactory([&] {
      ++windows;
      return std::make_unique<TransferProgress>();
    });
    const std::int64_t start = rig.clock.microseconds();
    rig.master.switchLaserON();
    const std::int64_t took = rig.clock.microseconds() - start;
    setTransferProgressFactory(previous);

    EXPECT_TRUE(s.sim.device().laser());
    EXPECT_TRUE(rig.master.laserpowered);
    EXPECT_EQ(windows, 0) << "the switch held the program long enough for the wait window";
    EXPECT_LT(took, cCom::kReplyTimeoutMicroseconds) << "virtual microseconds";
    EXPECT_TRUE(rig.ui.messages.empty()) << ::testing::PrintToString(rig.ui.messages);
  }
}

TEST(ConnectWithSimulator, StreamsIntoTheLiveDataThroughTheRealPoller) {
  SimRig s;
  auto& rig = s.rig;
  rig.prefs.pSampleRate = 5;
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(rig.panel.master, Globals::good);
  ASSERT_EQ(rig.panel.sensor, Globals::good);
  EXPECT_EQ(s.sim.device().rateCode(), 5) << "the rate the preferences ask for";
  rig.master.stopData(false, false);

  // The real poller in place of the recording one, for this stream.
  cStreamer streamer;
  StreamPollerControl* recording = streamPoller();
  setStreamPoller(&streamer);
  rig.live.packets = 0;
  rig.master.startData(true);
  EXPECT_TRUE(streamer.timerRunning());
  for (int tick = 0; tick < 20; ++tick) {
    rig.clock.advance(100'000);
    if (streamer.timerRunning()) streamer.Event_Action();
  }
  EXPECT_NEAR(static_cast<double>(rig.live.packets), 10.0, 1.0);  // 50 samples a second: 5 frames
  rig.master.stopData(false, false);
  EXPECT_FALSE(streamer.timerRunning());
  rig.clock.advance(50'000);
  EXPECT_FALSE(s.sim.device().streaming());
  setStreamPoller(recording);
}

TEST(ConnectWithSimulator, SensorFaultStopsThePowerUp) {
  devicesim::Config config;
  config.faults.noPyramid = true;
  SimRig s(config);
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(s.rig.panel.only("master").back(), "master 4 Start Error");
  EXPECT_NE(s.rig.panel.sensor, Globals::good);
  EXPECT_NE(std::find(s.rig.ui.messages.begin(), s.rig.ui.messages.end(), "Tolvek not connected."),
            s.rig.ui.messages.end());
  EXPECT_FALSE(Globals::connectlockout);
}

}  // namespace
}  // namespace pivora
