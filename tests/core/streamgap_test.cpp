// The simulated unit's walk through the stream poller while frames go
// missing: the poller held while the unit walks on (a busy machine), the unit
// stopped and then sending what it owes at once (a radio hiccup), whole
// frames that never arrive (a radio link out of range for a moment), frames
// a line holds and gives back late, frames bunched by the line, frames with a
// wrong checksum, a lost byte or stray bytes, and a stream that falls silent.
// No step the recording keeps may be stitched across frames thrown away or
// never received, and no frame that arrived may be counted lost.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/streamclock.h"
#include "device/streamer.h"
#include "devicesim/devicesim.h"
#include "support/giveback.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/trialfakes.h"

namespace pivora {
namespace {

struct LinkedPanel : ControlPanel {
  cCom* link = nullptr;
  int yellow = 0;
  cCom* Bluetooth() override { return link; }
  void setDataIndicator(std::int64_t colour, std::int64_t) override { yellow += colour == 3; }
};

enum class Stall { none, pollerHeld, unitStopped, framesLost };

struct GapCase {
  const char* name;
  Stall stall;
  std::int64_t atMs;   // when the stall begins
  std::int64_t forMs;  // how long it lasts
  devicesim::Faults faults;
};

devicesim::Faults checksumEvery(int n) {
  devicesim::Faults f;
  f.badChecksumEvery = n;
  return f;
}
devicesim::Faults byteLostEvery(int n) {
  devicesim::Faults f;
  f.dropByteEvery = n;
  return f;
}
devicesim::Faults strayBytesEvery(int n) {
  devicesim::Faults f;
  f.garbageEvery = n;
  return f;
}
devicesim::Faults bunched(int frames) {
  devicesim::Faults f;
  f.burst = true;
  f.burstFrames = frames;
  return f;
}

std::string stepLengths(const cData& live) {
  std::ostringstream text;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(cData::kMaxSteps); ++k) {
    text << " " << k << ":" << live.STANCEindex[k] << "+" << live.SWINGindex[k];
  }
  return text.str();
}

// Takes whole frames out of the unit's stream while told to, as a radio link
// does whose unit drops what does not fit its send buffer: a frame passes
// whole or not at all.
struct FrameLoss {
  bool losing = false;
  bool dropping = false;
  std::size_t offset = 0;
  std::int64_t lost = 0;
  std::int64_t passed = 0;
  std::int64_t passedBefore = -1;  // frames passed before the first was lost
  std::string pass(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
      if (offset == 0) {
        dropping = losing;
        if (dropping && passedBefore < 0) passedBefore = passed;
        ++(dropping ? lost : passed);
      }
      offset = (offset + 1) % cStreamer::kFrameSize;
      if (!dropping) out.push_back(c);
    }
    return out;
  }
};

// Holds the unit's bytes while told to and gives them back late, in their
// order and losing nothing, each way of the table the relay on the real line
// uses too (all at once, in two halves, pieces every 40 ms, paced).
struct HeldLine {
  testsupport::GiveBack way;
  std::int64_t from = -1;  // microseconds
  std::int64_t until = -1;
  std::int64_t unitPeriod = 100'000;
  std::string queue;
  std::deque<std::int64_t> releases;  // when each frame begun in the queue goes on
  std::size_t offset = 0;             // where the unit's bytes are within a frame
  std::int64_t heldFrames = 0;
  std::int64_t frames = 0;            // frames begun on the line
  std::int64_t framesBefore = -1;     // of them, before the first held

  void hold(const testsupport::GiveBack& giveBack, std::int64_t fromMicroseconds, std::int64_t untilMicroseconds) {
    way = giveBack;
    from = fromMicroseconds;
    until = untilMicroseconds;
  }

  std::string pass(std::string_view bytes, std::int64_t now) {
    if (from < 0 || now < from) {
      for (std::size_t k = 0; k < bytes.size(); ++k, offset = (offset + 1) % cStreamer::kFrameSize) {
        if (offset == 0) ++frames;
      }
      return std::string(bytes);
    }
    for (char c : bytes) {
      if (offset == 0) {
        // A frame the line takes while it holds, or while it still gives
        // back, waits its turn; once caught up it passes.
        const std::int64_t release = until + way.after(heldFrames, now >= (from + until) / 2, unitPeriod);
        if (now < until || !queue.empty() || release > now) {
          releases.push_back(std::max(release, releases.empty() ? release : releases.back()));
          if (framesBefore < 0) framesBefore = frames;
          ++heldFrames;
        }
        ++frames;
      }
      offset = (offset + 1) % cStreamer::kFrameSize;
      if (!releases.empty() || !queue.empty()) {
        queue.push_back(c);
      } else {
        passed.push_back(c);
      }
    }
    std::string out = std::move(passed);
    passed.clear();
    return out + due(now);
  }
  // The held frames whose time has come.
  std::string due(std::int64_t now) {
    std::size_t give = 0;
    while (!releases.empty() && releases.front() <= now && give < queue.size()) {
      give += cStreamer::kFrameSize;
      releases.pop_front();
    }
    if (releases.empty()) give = queue.size();
    give = std::min(give, queue.size());
    std::string out = queue.substr(0, give);
    queue.erase(0, give);
    return out;
  }

 private:
  std::string passed;
};

// The simulated unit streaming into the real poller over an in-memory port,
// one poller tick every 100 ms of virtual time.
class Walk {
 public:
  explicit Walk(int rateCode = 6, devicesim::Faults faults = {}, double unitClock = 1.0)
      : clock_(), scopedClock_(clock_) {
    scope_.master.streaming = true;
    scope_.master.time = 1.0 / (rateCode == 7 ? 150 : rateCode == 5 ? 50 : 100);
    scope_.sensor.lrSlope = 0.05;  // the simulated sensor's calibration
    scope_.sensor.apSlope = 0.05;
    scope_.sensor.axSlope = 0.15;
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    link_ = std::make_unique<cCom>(std::move(owned));
    port_->open("/dev/sim0", {});
    link_->connected = true;
    panel_.link = link_.get();
    Globals::ControlWin = &panel_;
    Globals::datamode = Globals::stepRecording;
    live().doFirstCorrection = true;

    devicesim::Config config;
    config.faults = faults;
    config.clockRate = unitClock;
    unit_ = std::make_unique<devicesim::Device>(config);
    unit_->opened(0);
    unit_->output = [](std::string_view) {};
    unit_->receive("R" + std::to_string(rateCode) + "\r");
    // Its reply goes before the stream, which then starts with a whole frame.
    unit_->advance(0);
    unit_->advance(10'000);
    held.unitPeriod = static_cast<std::int64_t>(1e7 / (rateCode == 7 ? 150 : rateCode == 5 ? 50 : 100) / unitClock);
    unit_->output = [this](std::string_view bytes) { port_->deliver(held.pass(loss.pass(bytes), sent_)); };
    unit_->receive("G\r");
    poller_.setTimerRunning(true);
  }
  ~Walk() { Globals::ControlWin = &scope_.panel; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // One tick of 100 ms; the unit stopped sends nothing (and then what it
  // owes), the poller held does not look.
  void tick(bool unitStopped = false, bool pollerHeld = false) {
    // The unit and the line go on in steps of 5 ms between the looks, as a
    // serial line delivers bytes as they come.
    for (int step = 0; step < 20; ++step) {
      sent_ = now_ + (step + 1) * 5'000;
      clock_.advance(sent_ - clock_.microseconds());
      if (!unitStopped) unit_->advance(sent_);
      port_->deliver(held.due(sent_));
    }
    now_ += 100'000;
    if (!pollerHeld && poller_.timerRunning()) poller_.Event_Action();
  }
  void walkUntilSixSteps(const GapCase& c) {
    while (now_ <= 60'000'000 && live().StanceComplete < cData::kMaxSteps) {
      const bool stalled = c.stall != Stall::none && now_ >= c.atMs * 1000 && now_ < (c.atMs + c.forMs) * 1000;
      loss.losing = stalled && c.stall == Stall::framesLost;
      tick(stalled && c.stall == Stall::unitStopped, stalled && c.stall == Stall::pollerHeld);
    }
  }

  cData& live() { return scope_.live(); }
  TrialScope& scope() { return scope_; }
  LinkedPanel& panel() { return panel_; }
  cStreamer& poller() { return poller_; }
  cCom& link() { return *link_; }
  devicesim::Device& unit() { return *unit_; }
  std::int64_t now() const { return now_; }

  FrameLoss loss;
  HeldLine held;

 private:
  TrialScope scope_;
  VirtualClock clock_;
  ScopedClock scopedClock_;
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> link_;
  LinkedPanel panel_;
  cStreamer poller_;
  std::unique_ptr<devicesim::Device> unit_;
  std::int64_t now_ = 0;
  std::int64_t sent_ = 0;
};

struct Step {
  std::int64_t stance;
  std::int64_t swing;
};

// What the unit walks: every step of an undisturbed recording at that rate.
Step walkedStep(int rateCode) {
  Walk walk(rateCode);
  walk.walkUntilSixSteps({"undisturbed", Stall::none, 0, 0, {}});
  const cData& live = walk.live();
  EXPECT_EQ(live.StanceComplete, cData::kMaxSteps);
  for (std::size_t k = 2; k <= 5; ++k) {
    EXPECT_EQ(live.STANCEindex[k], live.STANCEindex[1]) << stepLengths(live);
    EXPECT_EQ(live.SWINGindex[k], live.SWINGindex[1]) << stepLengths(live);
  }
  return {live.STANCEindex[1], live.SWINGindex[1]};
}

void expectOnlyWalkedSteps(Walk& walk, Step walked) {
  cData& live = walk.live();
  ASSERT_EQ(live.StanceComplete, cData::kMaxSteps) << stepLengths(live);
  EXPECT_TRUE(walk.scope().alerts().empty());
  live.initincludelist();
  for (std::int64_t k = 1; k <= cData::kMaxSteps; ++k) {
    if (!live.StepActive(k)) continue;
    const auto u = static_cast<std::size_t>(k);
    EXPECT_EQ(live.STANCEindex[u], walked.stance) << "step " << k << ";" << stepLengths(live);
    EXPECT_EQ(live.SWINGindex[u], walked.swing) << "step " << k << ";" << stepLengths(live);
  }
}

TEST(StreamGap, NoKeptStepSpansLostFrames) {
  const Step walked = walkedStep(6);
  EXPECT_EQ(walked.stance, 73);
  EXPECT_EQ(walked.swing, 40);
  std::vector<GapCase> cases = {{"undisturbed", Stall::none, 0, 0, {}}};
  // Stalls of several lengths, begun at every phase of a gait cycle.
  for (std::int64_t forMs : {400, 700, 1000, 1300}) {
    for (std::int64_t atMs = 2400; atMs < 3600; atMs += 200) {
      cases.push_back({"poller held", Stall::pollerHeld, atMs, forMs, {}});
      cases.push_back({"unit stopped", Stall::unitStopped, atMs, forMs, {}});
    }
  }
  cases.push_back({"every 23rd frame fails its checksum", Stall::none, 0, 0, checksumEvery(23)});
  cases.push_back({"every 17th frame fails its checksum", Stall::none, 0, 0, checksumEvery(17)});
  cases.push_back({"every 19th frame loses a byte", Stall::none, 0, 0, byteLostEvery(19)});
  cases.push_back({"every 21st frame comes after stray bytes", Stall::none, 0, 0, strayBytesEvery(21)});

  for (const GapCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.atMs) + " ms for " + std::to_string(c.forMs) +
                 " ms");
    Walk walk(6, c.faults);
    walk.walkUntilSixSteps(c);
    expectOnlyWalkedSteps(walk, walked);
  }
}

// Whole frames that never arrive: no checksum fails, no backlog forms, only
// the clock tells.
TEST(StreamGap, NoKeptStepSpansFramesThatNeverArrived) {
  for (int rateCode : {5, 6, 7}) {
    const Step walked = walkedStep(rateCode);
    for (std::int64_t forMs : {500, 700, 1000, 1500}) {
      // Begun in a stance, at its end, in a swing, at a heel strike.
      for (std::int64_t atMs = 2400; atMs < 3600; atMs += 150) {
        SCOPED_TRACE("rate code " + std::to_string(rateCode) + ", frames lost at " + std::to_string(atMs) +
                     " ms for " + std::to_string(forMs) + " ms");
        Walk walk(rateCode);
        walk.walkUntilSixSteps({"frames lost", Stall::framesLost, atMs, forMs, {}});
        EXPECT_GT(walk.loss.lost, 0);
        expectOnlyWalkedSteps(walk, walked);
        EXPECT_GT(walk.panel().yellow, 0) << "the data light shows the loss";
        EXPECT_TRUE(walk.poller().timerRunning());
      }
    }
  }
}

// Frames that come late but all come lose nothing the clock could count: a
// burst after a stall, frames bunched two or three at a time by the line, a
// program that was held (its backlog goes into the recording).  Every step
// kept is one the unit walked, and a continuous recording has exactly as many
// rows as the unit sent samples.
TEST(StreamGap, FramesThatAllArriveLoseNothing) {
  struct Case {
    const char* name;
    Stall stall;
    std::int64_t forMs;
    devicesim::Faults faults;
  };
  const std::vector<Case> cases = {
      {"two at a time", Stall::none, 0, bunched(2)},
      {"three at a time", Stall::none, 0, bunched(3)},
      {"a burst after the unit stood 1.4 s", Stall::unitStopped, 1400, {}},
      {"a burst after the unit stood 0.5 s", Stall::unitStopped, 500, {}},
      {"the poller held 1.2 s", Stall::pollerHeld, 1200, {}},
      {"the poller held 0.4 s", Stall::pollerHeld, 400, {}},
  };
  for (int rateCode : {5, 6, 7}) {
    const Step walked = walkedStep(rateCode);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", rate code " + std::to_string(rateCode));
      testsupport::TempFolder folder;
      Walk walk(rateCode, c.faults);
      cData& live = walk.live();
      live.spoolfile = folder.file("continuous.txt");
      ASSERT_TRUE(live.openSpoolForAppend());
      Globals::datamode = Globals::continuous;
      walk.walkUntilSixSteps({c.name, c.stall, 2600, c.forMs, {}});
      expectOnlyWalkedSteps(walk, walked);
      if (c.stall == Stall::none) {
        EXPECT_EQ(walk.panel().yellow, 0) << "no frame counted lost";
      }
      const std::int64_t sent = walk.unit().framesSent();
      live.closeSpool();
      std::ifstream in(live.spoolfile);
      std::int64_t rows = 0;
      for (std::string line; std::getline(in, line);) ++rows;
      // Frames bunched or owed may still be on their way.
      EXPECT_LE(rows, sent * 10) << "no row for a frame that was not lost";
      EXPECT_GE(rows, (sent - std::max(c.faults.burst ? c.faults.burstFrames : 0, 2)) * 10);
    }
  }
}

// Ten minutes on a good line, the unit's clock a little off the nominal rate
// either way: no frame is ever counted lost.
TEST(StreamGap, ALongRecordingOnAGoodLineLosesNothing) {
  for (double skew : {0.99, 1.0, 1.01}) {
    SCOPED_TRACE("unit clock " + std::to_string(skew));
    Walk walk(7);
    Globals::datamode = Globals::continuous;
    std::int64_t unitTime = 0;
    for (int t = 0; t < 6000; ++t) {
      // The unit's own clock runs at `skew` times the program's.
      unitTime += static_cast<std::int64_t>(100'000 * skew);
      walk.unit().advance(unitTime);
      walk.tick(true);
    }
    EXPECT_EQ(walk.panel().yellow, 0);
    EXPECT_GT(walk.live().packets, 8900 * skew);
  }
}

// A continuous recording across whole frames lost: one "NAN" row per sample
// that never came, so every row after the gap keeps its time.
TEST(StreamGap, AContinuousRecordingMarksFramesThatNeverArrived) {
  for (int rateCode : {6, 7}) {
    for (std::int64_t forMs : {500, 1500}) {
      SCOPED_TRACE("rate code " + std::to_string(rateCode) + ", " + std::to_string(forMs) + " ms lost");
      testsupport::TempFolder folder;
      Walk walk(rateCode);
      cData& live = walk.live();
      Globals::datamode = Globals::continuous;
      live.spoolfile = folder.file("continuous.txt");
      ASSERT_TRUE(live.openSpoolForAppend());
      for (std::int64_t t = 0; t < 6000; t += 100) {
        walk.loss.losing = t >= 3000 && t < 3000 + forMs;
        walk.tick();
      }
      // The frames on their way when the recording stops are not yet rows.
      const std::int64_t sent = walk.unit().framesSent();
      live.closeSpool();
      std::ifstream in(live.spoolfile);
      std::int64_t rows = 0, lostRows = 0, firstLost = -1, lastLost = -1;
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("NAN\t", 0) == 0) {
          if (firstLost < 0) firstLost = rows;
          lastLost = rows;
          ++lostRows;
        }
        ++rows;
      }
      ASSERT_GT(walk.loss.lost, 0);
      // One frame either way: the poller sees arrivals only at its ticks.
      EXPECT_NEAR(static_cast<double>(lostRows), static_cast<double>(walk.loss.lost * 10), 10.0);
      EXPECT_EQ(lastLost - firstLost + 1, lostRows) << "the lost rows stand together";
      EXPECT_EQ(firstLost, walk.loss.passedBefore * 10) << "the rows before the gap are the frames before it";
      EXPECT_NEAR(static_cast<double>(rows), static_cast<double>(sent * 10), 20.0) << "the rows keep their time";
    }
  }
}

struct SpoolRows {
  std::int64_t rows = 0;
  std::int64_t lost = 0;
  std::int64_t firstLost = -1;
  std::int64_t lastLost = -1;
};

SpoolRows readSpool(const std::filesystem::path& file) {
  SpoolRows out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("NAN\t", 0) == 0) {
      if (out.firstLost < 0) out.firstLost = out.rows;
      out.lastLost = out.rows;
      ++out.lost;
    }
    ++out.rows;
  }
  return out;
}

// A line that holds the unit's frames for a while and gives them back late,
// each way, at every rate, the unit's clock 2 % slow, exact or 2 % fast: no
// frame is counted lost, the continuous file has a row for every sample and
// no "NAN" row, and no step the unit walked is dropped.
TEST(StreamGap, FramesHeldByTheLineAndGivenBackLateAreNotLost) {
  for (int rateCode : {5, 6, 7}) {
    const Step walked = walkedStep(rateCode);
    for (double unitClock : {0.98, 1.0, 1.02}) {
      for (std::int64_t heldMs : {300, 800, 1500}) {
        for (const testsupport::GiveBack& way : testsupport::giveBacks()) {
          // A line still giving back when the longest hold is over is judged
          // then: what it has not given back yet is lost.
          if (way.pace > 0 && static_cast<double>(heldMs) * way.pace / (way.pace - 1) > 4500) continue;
          SCOPED_TRACE("rate code " + std::to_string(rateCode) + ", unit clock " + std::to_string(unitClock) +
                       ", held " + std::to_string(heldMs) + " ms and given back " + way.name);
          testsupport::TempFolder folder;
          Walk walk(rateCode, {}, unitClock);
          cData& live = walk.live();
          live.spoolfile = folder.file("continuous.txt");
          ASSERT_TRUE(live.openSpoolForAppend());
          Globals::datamode = Globals::continuous;
          walk.held.hold(way, 2'630'000, 2'630'000 + heldMs * 1000);
          walk.walkUntilSixSteps({"held", Stall::none, 0, 0, {}});
          // The frames of a recording that could not yet be told from a
          // loss when it ends are not decoded.
          for (int t = 0; t < 40 && walk.poller().timerRunning(); ++t) walk.tick();
          expectOnlyWalkedSteps(walk, walked);
          EXPECT_EQ(walk.panel().yellow, 0) << "no frame counted lost";
          live.closeSpool();
          const SpoolRows spool = readSpool(live.spoolfile);
          EXPECT_EQ(spool.lost, 0);
          EXPECT_EQ(spool.rows, live.packets * 10);
          EXPECT_GE(live.packets, walk.unit().framesSent() - 2) << "every frame but those on their way decoded";
        }
      }
    }
  }
}

// Frames lost for a while after frames held and given back late: the lost
// ones, and only they, are marked, where they went missing.
TEST(StreamGap, FramesLostAfterFramesHeldAreCountedWhereTheyWentMissing) {
  for (int rateCode : {5, 6, 7}) {
    for (std::int64_t lostMs : {300, 700, 1400}) {
      for (const testsupport::GiveBack& way : {testsupport::kAllAtOnce, testsupport::kTwoPerPiece,
                                               testsupport::kTwoHalves, testsupport::kPaced150}) {
        SCOPED_TRACE("rate code " + std::to_string(rateCode) + ", " + std::to_string(lostMs) +
                     " ms lost after frames held and given back " + way.name);
        testsupport::TempFolder folder;
        Walk walk(rateCode);
        cData& live = walk.live();
        Globals::datamode = Globals::continuous;
        live.spoolfile = folder.file("continuous.txt");
        ASSERT_TRUE(live.openSpoolForAppend());
        walk.held.hold(way, 1'030'000, 1'830'000);
        for (std::int64_t t = 0; t < 9000; t += 100) {
          walk.loss.losing = t >= 3000 && t < 3000 + lostMs;
          walk.tick();
        }
        // When the line, losing nothing, would have given back all it held
        // (a paced give-back drains at the pace's surplus over the unit's).
        const double givenBackBy = way.pace > 0 ? 1.03 + 0.8 / (1 - 1 / way.pace) : 1.83;
        live.closeSpool();
        const SpoolRows spool = readSpool(live.spoolfile);
        ASSERT_GT(walk.loss.lost, 0);
        const double span = static_cast<double>(lostMs + 400) * 1e-3 * (rateCode == 7 ? 15 : rateCode == 6 ? 10 : 5);
        // Within a frame, and what the line's latency and the unit's clock
        // may be off over the gap.
        EXPECT_NEAR(static_cast<double>(spool.lost), static_cast<double>(walk.loss.lost * 10),
                    10.0 * (1 + StreamClock::kJitterPeriods + StreamClock::kClockTolerance * span));
        EXPECT_EQ(spool.lastLost - spool.firstLost + 1, spool.lost) << "the lost rows stand together";
        if (static_cast<double>(3000 + lostMs) * 1e-3 <= givenBackBy) {
          // The frames went missing while the line was giving back what it
          // held at a steady pace of its own, and it would still have been:
          // the loss only shortens the give-back, no arrival tells which of
          // the frames it delayed were lost, and the loss may stand where
          // the hold began.
          EXPECT_GE(spool.firstLost, walk.held.framesBefore * 10) << "where the frames went missing";
          EXPECT_LE(spool.firstLost, walk.loss.passedBefore * 10) << "where the frames went missing";
        } else {
          EXPECT_EQ(spool.firstLost, walk.loss.passedBefore * 10) << "where the frames went missing";
        }
        EXPECT_NEAR(static_cast<double>(spool.rows), static_cast<double>(walk.unit().framesSent() * 10), 30.0)
            << "the rows keep their time";
      }
    }
  }
}

// The "NAN" rows of a continuous file, run by run: where each starts and how
// many rows it has.
std::vector<std::pair<std::int64_t, std::int64_t>> lostRuns(const std::filesystem::path& file) {
  std::vector<std::pair<std::int64_t, std::int64_t>> runs;
  std::ifstream in(file);
  std::int64_t row = 0;
  for (std::string line; std::getline(in, line); ++row) {
    if (line.rfind("NAN\t", 0) != 0) continue;
    if (runs.empty() || runs.back().first + runs.back().second != row) runs.emplace_back(row, 0);
    ++runs.back().second;
  }
  return runs;
}

// At 50 samples per second, 1.4 s lost and, 1.4 s later (not long enough to
// be steady at five frames a second), 1.6 s held by the line and given back
// at twice the unit's pace: together longer than the longest hold.  The loss
// is judged by the frames that came between, the hold goes on as a gap of its
// own and gives everything back; a second loss inside the hold is told at its
// own place after the frames of the first.  Each silence is shorter than a
// silent line.
TEST(StreamGap, ALossAndAHoldTogetherLongerThanTheLongestHoldAreEachCountedInPlace) {
  for (bool lossInsideTheHold : {false, true}) {
    SCOPED_TRACE(lossInsideTheHold ? "a second loss inside the hold" : "the hold loses nothing");
    testsupport::TempFolder folder;
    Walk walk(5);
    cData& live = walk.live();
    Globals::datamode = Globals::continuous;
    live.spoolfile = folder.file("continuous.txt");
    ASSERT_TRUE(live.openSpoolForAppend());
    walk.held.hold(testsupport::pacedGiveBack(2), 5'800'000, 7'400'000);
    std::int64_t lostFirst = 0, passedBeforeSecond = -1;
    for (std::int64_t t = 0; t < 16'000; t += 100) {
      const bool second = lossInsideTheHold && t >= 6200 && t < 6600;
      if (second && passedBeforeSecond < 0) {
        lostFirst = walk.loss.lost;
        passedBeforeSecond = walk.loss.passed;
      }
      walk.loss.losing = (t >= 3000 && t < 4400) || second;
      walk.tick();
    }
    if (!lossInsideTheHold) lostFirst = walk.loss.lost;
    live.closeSpool();
    const auto runs = lostRuns(live.spoolfile);
    ASSERT_EQ(runs.size(), lossInsideTheHold ? 2u : 1u);
    EXPECT_EQ(runs[0].first, walk.loss.passedBefore * 10) << "where the first frames went missing";
    EXPECT_NEAR(static_cast<double>(runs[0].second), static_cast<double>(lostFirst * 10), 10.0);
    if (lossInsideTheHold) {
      // Which of the held frames are missing no arrival tells: the loss
      // stands within the hold's frames, after the first loss's rows.
      EXPECT_GE(runs[1].first, runs[0].first + runs[0].second + (passedBeforeSecond - walk.loss.passedBefore) * 10 - 150);
      EXPECT_LE(runs[1].first, runs[0].first + runs[0].second + (passedBeforeSecond - walk.loss.passedBefore) * 10);
      EXPECT_NEAR(static_cast<double>(runs[1].second), static_cast<double>((walk.loss.lost - lostFirst) * 10), 10.0);
    }
    const SpoolRows spool = readSpool(live.spoolfile);
    // Every frame that came has its rows, but for the newest, maybe still
    // on its way at the last look.
    EXPECT_NEAR(static_cast<double>(spool.rows - spool.lost), static_cast<double>(walk.loss.passed * 10), 10.0);
  }
}

// The program held with a backlog of seconds: every frame waiting goes into
// the recording, nothing is counted lost and the steps are whole.
TEST(StreamGap, AProgramHeldWithABacklogDecodesEveryFrame) {
  for (int rateCode : {5, 6, 7}) {
    const Step walked = walkedStep(rateCode);
    for (std::int64_t heldMs : {2000, 4000, 6000}) {
      SCOPED_TRACE("rate code " + std::to_string(rateCode) + ", the program held " + std::to_string(heldMs) + " ms");
      testsupport::TempFolder folder;
      Walk walk(rateCode);
      cData& live = walk.live();
      live.spoolfile = folder.file("continuous.txt");
      ASSERT_TRUE(live.openSpoolForAppend());
      Globals::datamode = Globals::continuous;
      walk.walkUntilSixSteps({"held", Stall::pollerHeld, 2400, heldMs, {}});
      for (int t = 0; t < 40; ++t) walk.tick();
      expectOnlyWalkedSteps(walk, walked);
      EXPECT_EQ(walk.panel().yellow, 0);
      live.closeSpool();
      const SpoolRows spool = readSpool(live.spoolfile);
      EXPECT_EQ(spool.lost, 0);
      EXPECT_GE(live.packets, walk.unit().framesSent() - 2);
      EXPECT_EQ(spool.rows, live.packets * 10);
    }
  }
}

// A stream that brings no byte for longer than a reply may take is a lost
// line, told once; a program that was itself held finds a backlog instead.
TEST(StreamGap, AStreamThatFallsSilentIsALostLine) {
  struct Case {
    const char* name;
    std::int64_t silentFromMs;  // -1: never
    std::int64_t heldFromMs;    // the poller held from then for 3 s; -1: never
    bool lost;
  };
  const std::vector<Case> cases = {
      {"never starts", 0, -1, true},
      {"falls silent mid-walk", 3000, -1, true},
      {"the program held 3 s", -1, 3000, false},
      {"the program held 3 s, then silence", 7000, 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedUiScope ui;
    Walk walk;
    std::int64_t silentFor = 0;
    for (std::int64_t t = 0; t < 12'000 && walk.poller().timerRunning(); t += 100) {
      const bool silent = c.silentFromMs >= 0 && t >= c.silentFromMs;
      const bool held = c.heldFromMs >= 0 && t >= c.heldFromMs && t < c.heldFromMs + 3000;
      if (silent) silentFor += 100;
      walk.tick(silent, held);
    }
    if (c.lost) {
      EXPECT_FALSE(walk.poller().timerRunning());
      EXPECT_EQ(ui.messages(), std::vector<std::string>{LocalizationStrings::BTErr4()});
      EXPECT_FALSE(walk.link().connected);
      EXPECT_FALSE(walk.link().port().isOpen());
      // Not before the reply time-out, and within half a second after it.
      EXPECT_GT(silentFor, cCom::kReplyTimeoutMicroseconds / 1000);
      EXPECT_LE(silentFor, cCom::kReplyTimeoutMicroseconds / 1000 + 500);
    } else {
      EXPECT_TRUE(walk.poller().timerRunning());
      EXPECT_EQ(ui.messages(), std::vector<std::string>{});
      EXPECT_TRUE(walk.link().connected);
    }
  }
}

// A recording through the master unit's own stream start and stop, the
// patient walking on while the stream stands, stopped at `atMs` for
// `pausedMs` (none when 0).  Returns the steps a processed trial keeps.
struct Kept {
  std::int64_t steps = 0;
  std::vector<Step> kept;
  std::string lengths;
  bool alerts = false;
};

Kept recordWithPause(std::int64_t atMs, std::int64_t pausedMs) {
  struct StreamingPanel : LinkedPanel {
    void StartStreaming() override { link->SendMessage("G"); }
  };
  TrialScope scope;
  scope.sensor.lrSlope = 0.05;
  scope.sensor.apSlope = 0.05;
  scope.sensor.axSlope = 0.15;
  VirtualClock clock;
  ScopedClock scopedClock(clock);
  auto owned = std::make_unique<MemoryPort>("/dev/sim0");
  MemoryPort& port = *owned;
  cCom link(std::move(owned));
  devicesim::Config config;
  config.walkOnWhileStopped = true;
  devicesim::InProcessDevice unit(clock, port, config);
  StreamingPanel panel;
  panel.link = &link;
  Globals::ControlWin = &panel;
  cMaster master;
  Globals::master = &master;
  master.sampleTime = 0.01;
  cStreamer poller;
  Kept result;
  EXPECT_TRUE(link.initPort("/dev/sim0"));
  EXPECT_TRUE(link.connect());
  EXPECT_TRUE(link.cmd("R6"));
  cData& live = scope.live();
  live.doFirstCorrection = true;
  master.startData(true);
  live.init();
  Globals::datamode = Globals::stepRecording;
  bool paused = false;
  for (std::int64_t t = 100; t <= 40'000 && live.StanceComplete < cData::kMaxSteps; t += 100) {
    // A stop drains the stream on the clock: time may be on already.
    if (t * 1000 > clock.microseconds()) clock.advance(t * 1000 - clock.microseconds());
    if (!paused && pausedMs > 0 && t >= atMs && t < atMs + pausedMs) {
      master.stopData(false, false);
      paused = true;
    } else if (paused && t >= atMs + pausedMs) {
      master.startData(true);
      paused = false;
    }
    if (poller.timerRunning()) poller.Event_Action();
  }
  result.steps = live.StanceComplete;
  result.lengths = stepLengths(live);
  result.alerts = !scope.alerts().empty();
  live.initincludelist();
  for (std::int64_t k = 1; k <= cData::kMaxSteps; ++k) {
    const auto u = static_cast<std::size_t>(k);
    if (live.StepActive(k)) result.kept.push_back({live.STANCEindex[u], live.SWINGindex[u]});
  }
  master.stopData(false, false);
  Globals::master = nullptr;
  Globals::ControlWin = &scope.panel;
  return result;
}

// The stream stopped and started again mid-walk (Pause and Play, the Setup
// window opened and cancelled, the preferences, the laser switch) while the
// patient walks on: the step in progress is not joined to what comes after.
TEST(StreamGap, AStopAndRestartMidWalkKeepsNoJoinedStep) {
  const Kept undisturbed = recordWithPause(0, 0);
  ASSERT_EQ(undisturbed.steps, cData::kMaxSteps) << undisturbed.lengths;
  ASSERT_FALSE(undisturbed.kept.empty());
  const Step walked = undisturbed.kept.front();
  for (const Step& step : undisturbed.kept) {
    EXPECT_EQ(step.stance, walked.stance) << undisturbed.lengths;
    EXPECT_EQ(step.swing, walked.swing) << undisturbed.lengths;
  }
  for (std::int64_t pausedMs : {300, 1000, 2500}) {
    for (std::int64_t atMs = 2400; atMs < 3600; atMs += 150) {
      SCOPED_TRACE("stopped at " + std::to_string(atMs) + " ms for " + std::to_string(pausedMs) + " ms");
      const Kept run = recordWithPause(atMs, pausedMs);
      ASSERT_EQ(run.steps, cData::kMaxSteps) << run.lengths;
      EXPECT_FALSE(run.alerts);
      for (const Step& step : run.kept) {
        EXPECT_EQ(step.stance, walked.stance) << run.lengths;
        EXPECT_EQ(step.swing, walked.swing) << run.lengths;
      }
    }
  }
}

}  // namespace
}  // namespace pivora
