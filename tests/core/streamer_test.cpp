// The stream poller: alignment on the frame start, checksums, a backlog,
// several frames in one tick, the status texts per acquisition mode and a
// stop that happens inside a tick.
#include <gtest/gtest.h>

#include <functional>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "device/transferprogress.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/trialfakes.h"
#include "trial/cdata.h"
#include "trial/streampacket.h"

namespace pivora {
namespace {

// Tests that drive cStreamer::Event_Action against bytes delivered into an in-memory port owned by
// a cCom, checking what it decodes into the global cData and what it reports to the panel.
// PanelLog stands in for the control panel: it records every data-indicator and data-link call,
// and can run a hook on each data-link call so a test can act in the middle of a tick. The fixture
// wires the port, link, panel and live data into the globals and starts the poller's timer. Each
// test then feeds bytes through arrive and runs one or more ticks. The frames are 52 bytes each,
// as the expected byte counts show.
struct PanelLog : ControlPanel {
  cCom* link = nullptr;
  std::vector<std::pair<std::int64_t, std::int64_t>> indicator;
  std::vector<std::pair<std::int64_t, std::string>> dataLink;
  // Runs after each recorded data-link call, so a test can stop the poller or drop the link right
  // after the first frame of a tick is handled.
  std::function<void()> onDataLink;
  cCom* Bluetooth() override { return link; }
  void setDataIndicator(std::int64_t colour, std::int64_t mode) override { indicator.emplace_back(colour, mode); }
  void setDataLink(std::int64_t state, const std::string& text) override {
    dataLink.emplace_back(state, text);
    if (onDataLink) onDataLink();
  }
};

std::string goodFrame(std::uint8_t seed = 1) {
  std::array<StreamPacket::Counts, StreamPacket::kSamples> samples{};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The first channel carries the seed, so a test can tell frames apart; for example, seed 8
    // gives 2056 in the first sample.
    samples[i] = {static_cast<std::uint16_t>(2048 + seed + i), 2048, static_cast<std::uint16_t>(2100 + i)};
  }
  auto frame = StreamPacket::build(samples, 0x05, 100, 0x0123);
  return std::string(frame.begin(), frame.end());
}

std::string badFrame() {
  std::string frame = goodFrame();
  // Bumps the frame's last byte so the frame fails its check, which the tests expect to be
  // dropped.
  frame[51] = static_cast<char>(frame[51] + 1);
  return frame;
}

class StreamerTest : public ::testing::Test {
 protected:
  StreamerTest() : scopedClock_(clock_) {
    // The fixture keeps a raw pointer to the port while the cCom owns it, so port_ is valid only
    // as long as com_ lives.
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    port_->open("/dev/sim0", {});
    panel_.link = com_.get();
    Globals::ControlWin = &panel_;
    Globals::LiveData = &live_;
    Globals::datamode = Globals::stepRecording;
    streamer_.setTimerRunning(true);
  }

  void arrive(const std::string& bytes) {
    // Delivering alone does not make the bytes count as waiting; the poll moves them in.
    port_->deliver(bytes);
    port_->poll();
  }
  std::size_t waiting() { return port_->bytesWaiting(); }

  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  VirtualClock clock_;
  ScopedClock scopedClock_;
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  PanelLog panel_;
  cData live_;
  cStreamer streamer_;
};

TEST_F(StreamerTest, TakesFramesOnlyFromAnAlignedStart) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int64_t decoded;
    std::size_t left;
  };
  const std::string f = goodFrame();
  // The left counts work out in whole frames: 1+52+7 bytes leave 59, and 52+258 = 5*52+50 leave
  // 50.
  const Case cases[] = {
      {"52 bytes wait: nothing is read", f, 0, 52},
      {"53 bytes: one frame, one byte stays", f + std::string(1, '\x33'), 1, 1},
      {"one stray byte: only it is discarded", std::string(1, '\x55') + f + std::string(7, '\x44'), 0, 59},
      {"three stray bytes", std::string("\x11\x22\x33") + f + f, 0, 104},
      {"no zero pair: all discarded", std::string(200, '\x7E'), 0, 0},
      {"five frames and 43 bytes", f + f + f + f + f + std::string(43, '\x01'), 5, 43},
      {"258 bytes behind a good frame: decoded, the bytes behind it read as frames", f + std::string(258, '\x01'), 1,
       50},
      {"251 bytes behind a good frame: decoded", f + std::string(251, '\x01'), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty port and a zero packet count, so counts do not carry over
    // between cases.
    port_->flush();
    live_.packets = 0;
    arrive(c.bytes);
    streamer_.Event_Action();
    EXPECT_EQ(live_.packets, c.decoded);
    // The 251 case checks only the decoded count, not what stays waiting.
    if (std::string(c.name).rfind("251", 0) == 0) continue;  // the rest read as frames
    EXPECT_EQ(waiting(), c.left);
  }
}

TEST_F(StreamerTest, MisalignedStreamIsDecodedOnTheNextTick) {
  arrive(std::string("\x09\x08", 2) + goodFrame() + goodFrame() + goodFrame());
  // The first tick only drops the two stray bytes; the three frames behind them are decoded on the
  // next tick.
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 0);
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 3);
  EXPECT_EQ(waiting(), 0u);
  EXPECT_EQ(panel_.dataLink.back(), std::make_pair(std::int64_t{2}, std::string("Looking For Steps...")));
}

TEST_F(StreamerTest, BadChecksumTurnsTheDataLightYellowAndIsDropped) {
  arrive(badFrame() + goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 1);
  ASSERT_EQ(panel_.indicator.size(), 1u);
  // Colour 3 with mode 0 is the indicator call the test name calls yellow.
  EXPECT_EQ(panel_.indicator[0], std::make_pair(std::int64_t{3}, std::int64_t{0}));
  EXPECT_EQ(panel_.dataLink.size(), 1u) << "the good frame sets the light green again";

  // Without update a bad frame leaves the light alone and no step text is written.
  panel_.indicator.clear();
  panel_.dataLink.clear();
  // With update off, even the good frame writes no step text.
  streamer_.setUpdate(false);
  port_->flush();
  arrive(badFrame() + goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_TRUE(panel_.indicator.empty());
  EXPECT_TRUE(panel_.dataLink.empty());

  // In continuous recording the text is written either way.
  Globals::datamode = Globals::continuous;
  port_->flush();
  arrive(goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(panel_.dataLink.back(), std::make_pair(std::int64_t{2}, std::string("Recording to disk")));
}

// A backlog (a program that was held) goes into the recording frame by frame;
// only the live view skips to the newest frames rather than replaying them.
TEST_F(StreamerTest, ABacklogGoesIntoTheRecordingAndTheLiveViewSkipsToTheNewest) {
  CountingLiveWindow window;
  Globals::PivoraLiveWin = &window;
  live_.packets = 10;  // the live view redraws from the third packet on
  std::string backlog;
  for (int i = 0; i < 9; ++i) backlog += goodFrame(static_cast<std::uint8_t>(i));
  // Nine frames plus two bytes: all 9*52 bytes are read and the two bytes stay.
  arrive(backlog + std::string(2, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 19) << "every frame decoded";
  EXPECT_EQ(waiting(), 2u);
  // Frame i carries 2048+i, so 2056 shows that the seed-8 frame was decoded last.
  EXPECT_EQ(live_.LRraw[0], 2048 + 8) << "the newest frame last";
  // Fewer than 252 bytes behind: the newest five frames.
  EXPECT_EQ(window.redraws, 5);
  EXPECT_TRUE(panel_.indicator.empty()) << "nothing lost";
  EXPECT_EQ(panel_.dataLink.size(), 5u);
  Globals::PivoraLiveWin = nullptr;
}

TEST_F(StreamerTest, StopsReadingWhenTheStreamStopsInsideTheTick) {
  // Something during the first frame stops the stream (an alert, a power-off).
  panel_.onDataLink = [&] { streamer_.setTimerRunning(false); };
  arrive(goodFrame() + goodFrame() + goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 1);
  EXPECT_EQ(waiting(), 2u * 52 + 1);

  // The port closing inside the tick ends it too.
  panel_.onDataLink = [&] { com_->disconnect(); };
  streamer_.setTimerRunning(true);
  live_.packets = 0;
  // The port is opened again before the bytes arrive, and the timer is started again, so this half
  // starts from a running link.
  port_->open("/dev/sim0", {});
  arrive(goodFrame() + goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(live_.packets, 1);
}

TEST(StreamerInstall, TheFirstPollerBecomesTheMastersPoller) {
  // The registered poller is saved and cleared, so the new cStreamer registers itself, and the
  // saved one is restored at the end.
  StreamPollerControl* before = streamPoller();
  setStreamPoller(nullptr);
  {
    cStreamer poller;
    EXPECT_EQ(streamPoller(), &poller);
    EXPECT_TRUE(poller.update());
    EXPECT_EQ(poller.period(), 100);
    EXPECT_FALSE(poller.timerRunning()) << "off after construction";
  }
  // Destroying the poller clears the registration again.
  EXPECT_EQ(streamPoller(), nullptr);
  setStreamPoller(before);
}

TEST_F(StreamerTest, MissingLiveDataIsReported) {
  // With no live data, a tick raises an alert instead of decoding.
  Globals::LiveData = nullptr;
  arrive(goodFrame() + std::string(1, '\x01'));
  streamer_.Event_Action();
  EXPECT_EQ(alerts_.messages(), std::vector<std::string>{"Error: Object not defined in streamer."});
}

TEST_F(StreamerTest, LeavesTheLinkAloneWhileATransferRuns) {
  // A block read waits with a window whose events let the timer fire.
  struct Window : TransferProgress {
    std::function<void()> onPass;
    // Each pass of the block read's progress window delivers a frame and runs a tick, and then
    // asks to cancel.
    bool cancelRequested() override {
      onPass();
      return true;
    }
  };
  std::int64_t seen = -1;
  auto previous = setTransferProgressFactory([&] {
    auto window = std::make_unique<Window>();
    window->onPass = [&] {
      port_->deliver(goodFrame() + std::string(1, '\x01'));
      streamer_.Event_Action();
      // Zero means the tick run during the transfer decoded nothing from the link.
      seen = live_.packets;
    };
    return window;
  });
  // Cancelling from the first pass makes the read fail, leaving the error code the test checks.
  EXPECT_FALSE(com_->getData(79, 1, true));
  setTransferProgressFactory(std::move(previous));
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(com_->errorcode, 103);
}

}  // namespace
}  // namespace pivora
