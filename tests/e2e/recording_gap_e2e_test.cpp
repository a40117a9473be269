// Recordings from the simulated unit on a real pseudo-terminal while frames
// go missing or come late: the program's thread held, the unit's process
// stopped and let go (it then sends what it owes at once, as a radio link
// does after a hiccup), frames with a wrong checksum, whole frames a radio
// link never delivers, frames a line holds and gives back late (each way a
// line does it, at 100 and 150 samples per second, maybe losing frames once
// it has caught up), frames bunched by the line, the stream paused and played
// again mid-walk or while frames given back wait, and a stream that falls
// silent.  No step kept in the recording may be stitched across frames thrown
// away or never received, and a continuous file holds a row for every sample
// of every frame that reached the program, in its place.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/com.h"
#include "device/datamode.h"
#include "device/master.h"
#include "device/streamer.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"
#include "ui/setup/setupwin.h"

#include "e2e_support.h"
#include "stream_relay.h"
#include "support/giveback.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;
namespace LS = LocalizationStrings;

#ifdef PIVORA_DEVICESIM_EXE

// Every step of the simulated patient: its stance and the swing stored with it.
constexpr std::int64_t kWalkedStance = 73;
constexpr std::int64_t kWalkedSwing = 40;

std::string stepLengths(const cData& live) {
  std::ostringstream text;
  for (std::int64_t k = 1; k <= live.StanceComplete && k <= cData::kMaxSteps; ++k) {
    const auto u = static_cast<std::size_t>(k);
    text << " step " << k << ": " << live.STANCEindex[u] << "+" << live.SWINGindex[u];
  }
  return text.str();
}

struct ContinuousRows;

// The control panel, counting the times its data light turned yellow (a
// frame thrown away or counted lost).
class CountingPanel : public cControlWin {
 public:
  void setDataIndicator(std::int64_t color, std::int64_t mode) override {
    if (color == 3) ++yellow;
    cControlWin::setDataIndicator(color, mode);
  }
  int yellow = 0;
};

// The program's objects with the panel shown, connected to the simulator
// program, through a relay that can lose the unit's frames.
class Recording {
 public:
  explicit Recording(const QStringList& arguments = {}, std::int64_t rate = Globals::rate100)
      : simulator_(arguments) {
    if (simulator_.port().empty()) return;
    relay_ = std::make_unique<StreamRelay>(simulator_.port());
    folders_ = std::make_unique<RedirectedFolders>(folder_.path(), relay_->path());
    objects_ = std::make_unique<StartupObjects>(relay_->path());
    objects_->prefs.pSampleRate = rate;
    Globals::ControlWin = &panel_;
    panel_.show();
  }
  ~Recording() {
    if (objects_ && objects_->master.isStreaming()) objects_->master.powerOFF();
    Globals::ControlWin = nullptr;
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // False when the simulator or the relay could not be started.
  bool ready() const { return relay_ && !relay_->path().empty(); }
  // Connects through the panel's dialog; what the connect itself tells (the
  // preferences written) is not counted in told().
  void connect() {
    connectThroughDialog(panel_);
    toldBefore_ = ui_.messages().size() + alerts_.messages().size();
  }

  // Connects and sees the stream run; fatal when it cannot.
  void connectStreaming() {
    ASSERT_TRUE(ready()) << "no simulator or relay terminal";
    connect();
    ASSERT_TRUE(objects_->master.isStreaming());
  }

  // Serves events until the recording holds its six steps, doing `disturb`
  // once as soon as `atPacket` frames are decoded; fatal when the steps
  // never came.
  void recordSixSteps(std::int64_t atPacket = 0, const std::function<void()>& disturb = {}) {
    bool disturbed = !disturb;
    const bool recorded = serveUntil(
        [&] {
          if (!disturbed && live().packets >= atPacket) {
            disturbed = true;
            disturb();
          }
          if (framesAtSixth_ < 0 && live().StanceComplete >= cData::kMaxSteps) framesAtSixth_ = live().packets;
          return Globals::datamode == Globals::live;
        },
        3 * kGenerousMs);
    ASSERT_TRUE(recorded) << "steps: " << live().StanceComplete << ", frames " << live().packets;
  }
  // The frames decoded when the sixth step was complete; -1 before.
  std::int64_t framesAtSixth() const { return framesAtSixth_; }

  // Only steps of the length the unit walked among those a processed trial
  // keeps (all but the first and the last).
  void expectOnlyWalkedSteps() {
    cData& live = objects_->live;
    ASSERT_EQ(live.StanceComplete, cData::kMaxSteps);
    live.initincludelist();
    for (std::int64_t k = 1; k <= cData::kMaxSteps; ++k) {
      if (!live.StepActive(k)) continue;
      const auto u = static_cast<std::size_t>(k);
      EXPECT_EQ(live.STANCEindex[u], kWalkedStance) << "step " << k << ";" << stepLengths(live);
      EXPECT_EQ(live.SWINGindex[u], kWalkedSwing) << "step " << k << ";" << stepLengths(live);
    }
  }

  // The unit's frame period at the rate the connect set.
  std::chrono::microseconds unitPeriod() const {
    return std::chrono::microseconds(std::llround(objects_->master.sampleTime * 1e7));
  }

  // Connects, starts a continuous recording once the stream runs (the save
  // dialog answered with a file of the temporary folder) and serves until
  // `frames` frames of it are decoded; fatal when any of it fails.
  void recordContinuously(std::int64_t frames) {
    ASSERT_NO_FATAL_FAILURE(connectStreaming());
    ASSERT_TRUE(serveUntil([&] { return live().packets >= 5; }, kGenerousMs));
    continuousFile_ = folder_.file("continuous.xls");
    ui_.saveAnswers.push_back(continuousFile_);
    ASSERT_EQ(live().startSpool(), cData::SpoolStart::started);
    Globals::setdatamode(Globals::continuous);
    start_ = live().packets;
    ASSERT_TRUE(serveUntil([&] { return live().packets >= start_ + frames; }, kGenerousMs));
  }
  // The frames decoded before the continuous recording began: the frames
  // decoded from then on are the recording's.
  std::int64_t start() const { return start_; }
  // The rows of the continuous recording's file as it stands.
  ContinuousRows rows() const;

  // Serves until the line has passed `frames` frames after its loss began;
  // fatal when it never lost any or they never came.
  void serveFramesAfterLoss(std::int64_t frames) {
    StreamRelay& relay = *relay_;
    ASSERT_TRUE(serveUntil(
        [&] { return relay.framesBeforeLoss() >= 0 && relay.streamFramesPassed() >= relay.framesBeforeLoss() + frames; },
        kGenerousMs))
        << relay.story();
  }

  // Presses Pause once the program has decoded every frame of the stream the
  // line has let go, so that what the recording should hold is known: those
  // frames, and the one arriving at that instant at most.  Returns the frames
  // let go then; -1 when the program never caught up with the line.
  std::int64_t pauseWithEveryFrameDecoded() {
    std::int64_t letGo = -1;
    const bool caughtUp = serveUntil(
        [&] {
          letGo = relay_->framesLetGo();
          return live().packets == letGo;
        },
        kGenerousMs);
    clickAt(panel_.pausebtn());
    EXPECT_FALSE(objects_->master.isStreaming());
    return caughtUp ? letGo : -1;
  }

  // Every message the user was shown since the last connect: boxes and alerts.
  std::vector<std::string> told() const {
    std::vector<std::string> all = ui_.messages();
    const std::vector<std::string> said = alerts_.messages();
    all.insert(all.end(), said.begin(), said.end());
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(toldBefore_, all.size())));
    return all;
  }

  Simulator& simulator() { return simulator_; }
  StreamRelay& relay() { return *relay_; }
  StartupObjects& objects() { return *objects_; }
  cData& live() { return objects_->live; }
  CountingPanel& panel() { return panel_; }
  ScriptedUiScope& ui() { return ui_; }
  TempFolder& folder() { return folder_; }

 private:
  Simulator simulator_;
  TempFolder folder_;
  std::unique_ptr<StreamRelay> relay_;
  std::unique_ptr<RedirectedFolders> folders_;
  GlobalsScope globals_;
  ScriptedUiScope ui_;
  RecordingAlertScope alerts_;
  std::unique_ptr<StartupObjects> objects_;
  CountingPanel panel_;
  std::size_t toldBefore_ = 0;
  std::int64_t framesAtSixth_ = -1;
  std::string continuousFile_;
  std::int64_t start_ = 0;
};

enum class Stall { none, programHeld, unitStopped, framesLost };

struct GapCase {
  const char* name;
  Stall stall;
  int stallMs;
  std::int64_t atPacket;  // the stall begins once this many frames were decoded
  QStringList arguments;
};

// A stream starts at the beginning of a swing, and a gait cycle is twelve
// frames: frames 5 to 11 of a cycle are its stance, 0 to 4 its swing.
TEST(RecordingGapEndToEnd, NoKeptStepSpansLostFrames) {
  const std::vector<GapCase> cases = {
      {"program held 0.6 s", Stall::programHeld, 600, 24, {}},
      {"program held 1.3 s", Stall::programHeld, 1300, 33, {}},
      {"unit stopped 0.8 s", Stall::unitStopped, 800, 28, {}},
      {"unit stopped 1.2 s", Stall::unitStopped, 1200, 31, {}},
      {"every 23rd frame fails its checksum", Stall::none, 0, 0, {"--fault", "bad-checksum=23"}},
      {"frames two at a time", Stall::none, 0, 0, {"--fault", "burst=2"}},
      {"frames three at a time", Stall::none, 0, 0, {"--fault", "burst=3"}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recording run(c.arguments);
    ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
    ASSERT_EQ(Globals::datamode, Globals::stepRecording);

    bool stalled = c.stall == Stall::none;
    ASSERT_NO_FATAL_FAILURE(run.recordSixSteps(c.atPacket, [&] {
      if (stalled) return;
      stalled = true;
      if (c.stall == Stall::programHeld) {
        std::this_thread::sleep_for(std::chrono::milliseconds(c.stallMs));
      } else {
        ::kill(static_cast<pid_t>(run.simulator().pid()), SIGSTOP);
        serveFor(c.stallMs);
        ::kill(static_cast<pid_t>(run.simulator().pid()), SIGCONT);
      }
    }));
    EXPECT_TRUE(stalled);
    run.expectOnlyWalkedSteps();
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// Whole frames that never reach the program (a radio link out of range for
// a moment): no checksum fails and no backlog forms; only the clock tells.
TEST(RecordingGapEndToEnd, NoKeptStepSpansFramesThatNeverArrived) {
  const std::vector<GapCase> cases = {
      {"0.5 s lost in a stance", Stall::framesLost, 500, 30, {}},
      {"0.7 s lost at a heel strike", Stall::framesLost, 700, 41, {}},
      {"1.0 s lost in a swing", Stall::framesLost, 1000, 38, {}},
      {"1.2 s lost late in a stance", Stall::framesLost, 1200, 34, {}},
      {"1.5 s lost in a stance", Stall::framesLost, 1500, 31, {}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Recording run;
    ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
    ASSERT_NO_FATAL_FAILURE(
        run.recordSixSteps(c.atPacket, [&] { run.relay().loseFramesFor(std::chrono::milliseconds(c.stallMs)); }));
    EXPECT_GT(run.relay().framesLost(), 0);
    run.expectOnlyWalkedSteps();
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// The stream stopped and started again mid-walk while the patient walks on:
// the panel's Pause and Play, and the Setup window opened and cancelled.
// The steps recorded stay and the recording goes on, but the step in
// progress is never joined to what comes after.
TEST(RecordingGapEndToEnd, APauseMidWalkKeepsNoJoinedStep) {
  enum class Way { pausePlay, setupCancel };
  struct Case {
    const char* name;
    Way way;
    std::int64_t afterPackets;  // frames after the second step was complete
  };
  const std::vector<Case> cases = {
      {"Pause and Play in a swing", Way::pausePlay, 0},
      {"Pause and Play at a heel strike", Way::pausePlay, 3},
      {"Pause and Play in a stance", Way::pausePlay, 6},
      {"Pause and Play late in a stance", Way::pausePlay, 9},
      {"Setup cancelled in a swing", Way::setupCancel, 1},
      {"Setup cancelled in a stance", Way::setupCancel, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording run({"--walk-on"});
    run.panel().makeSetupHook = [] { return makeSetupWindow(nullptr); };
    ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
    cData& live = run.live();
    ASSERT_TRUE(serveUntil([&] { return live.StanceComplete >= 2; }, kGenerousMs));
    const std::int64_t from = live.packets;
    ASSERT_TRUE(serveUntil([&] { return live.packets >= from + c.afterPackets; }, kGenerousMs));
    const std::int64_t stepsBefore = live.StanceComplete;
    if (c.way == Way::pausePlay) {
      clickAt(run.panel().pausebtn());
      ASSERT_FALSE(run.objects().master.isStreaming());
      serveFor(1000);
      clickAt(run.panel().playbtn());
    } else {
      clickAt(run.panel().setupbtn());
      ASSERT_FALSE(run.objects().master.isStreaming());
      auto* setup = dynamic_cast<setupWin*>(run.panel().mySetup.data());
      ASSERT_NE(setup, nullptr);
      ASSERT_TRUE(serveUntil([&] { return setup->isVisible(); }, kGenerousMs));
      serveFor(1000);
      clickAt(setup->cancelbtn);
    }
    ASSERT_TRUE(run.objects().master.isStreaming());
    EXPECT_EQ(live.StanceComplete, stepsBefore) << "the steps already recorded stay";
    ASSERT_NO_FATAL_FAILURE(run.recordSixSteps());
    run.expectOnlyWalkedSteps();
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// The rows of a continuous file, counted from 0: sample rows hold four
// fields, the header's lines one, and the column titles are not counted.
struct ContinuousRows {
  std::int64_t rows = 0;
  std::int64_t lost = 0;  // "NAN" rows
  std::int64_t firstLost = -1;
  std::int64_t lastLost = -1;
  std::int64_t measured() const { return rows - lost; }
  bool lostStandTogether() const { return lost == 0 || lastLost - firstLost + 1 == lost; }
};

ContinuousRows readContinuous(const std::string& file) {
  ContinuousRows out;
  std::ifstream in(file, std::ios::binary);
  bool titles = true;
  for (std::string line; std::getline(in, line);) {
    if (std::count(line.begin(), line.end(), '\t') != 3) continue;
    if (titles) {
      titles = false;
      continue;
    }
    if (line.rfind("NAN\tNAN\tNAN\tNAN", 0) == 0) {
      if (out.firstLost < 0) out.firstLost = out.rows;
      out.lastLost = out.rows;
      ++out.lost;
    }
    ++out.rows;
  }
  return out;
}

ContinuousRows Recording::rows() const { return readContinuous(continuousFile_); }

// The measured rows hold every sample of every frame the line let go during
// the recording: `letGo` frames of the stream when Pause was pressed, all
// decoded then, and perhaps the one arriving at that instant.
void expectRowsOfFramesLetGo(const ContinuousRows& rows, std::int64_t start, std::int64_t letGo) {
  ASSERT_GE(letGo, 0) << "the program never decoded every frame the line let go";
  EXPECT_GE(rows.measured(), (letGo - start) * 10) << "frames let go from frame " << start << " to " << letGo;
  EXPECT_LE(rows.measured(), (letGo + 1 - start) * 10) << "frames let go from frame " << start << " to " << letGo;
}

// One "NAN" row for each sample of the `lost` frames, give or take `slack`
// rows, all standing together.
void expectRowsOfFramesLost(const ContinuousRows& rows, std::int64_t lost, double slack) {
  EXPECT_NEAR(static_cast<double>(rows.lost), static_cast<double>(lost * 10), slack);
  EXPECT_TRUE(rows.lostStandTogether()) << "from row " << rows.firstLost << " to " << rows.lastLost;
}

// A continuous recording across whole frames lost for 1.2 s: one "NAN" row
// for every sample that never came, where it was missing, so the rows after
// the gap keep their time.  (The span stays well inside the reply time-out,
// 1.5 s, after which a stream that brings nothing is a lost line: a busy
// machine delays the frames after it.)
TEST(RecordingGapEndToEnd, AContinuousRecordingMarksFramesThatNeverArrived) {
  Recording run;
  ASSERT_NO_FATAL_FAILURE(run.recordContinuously(25));
  StreamRelay& relay = run.relay();
  relay.loseFramesFor(std::chrono::milliseconds(1200));
  ASSERT_NO_FATAL_FAILURE(run.serveFramesAfterLoss(20));
  const std::int64_t letGo = run.pauseWithEveryFrameDecoded();
  const std::int64_t lost = relay.framesLost();
  // A starved simulator sends some frames bunched, so fewer frame starts
  // may fall within the span: half a second of frames at least.
  ASSERT_GE(lost, 5);

  const ContinuousRows rows = run.rows();
  // The program sees arrivals no finer than its 100 ms look, and a busy
  // machine's looks and relay come late: within two frames.
  expectRowsOfFramesLost(rows, lost, 20.0);
  EXPECT_NEAR(static_cast<double>(rows.firstLost), static_cast<double>((relay.framesBeforeLoss() - run.start()) * 10),
              20.0)
      << "where the frames went missing";
  // The rows after the gap keep their time: every frame let go has its rows.
  expectRowsOfFramesLetGo(rows, run.start(), letGo);
  EXPECT_EQ(run.told(), std::vector<std::string>{});
}

// Holds of the line, each way it gives back, over a continuous recording at
// `rate` samples per second: no "NAN" row, and a row for every sample of
// every frame the line let go.
void expectEveryFrameGivenBackRecorded(std::int64_t rate, const std::vector<StreamRelay::Hold>& holds) {
  for (const GiveBack& way : giveBacks()) {
    SCOPED_TRACE(way.name);
    Recording run({}, rate);
    ASSERT_NO_FATAL_FAILURE(run.recordContinuously(10));
    StreamRelay& relay = run.relay();
    for (StreamRelay::Hold hold : holds) {
      hold.way = way;
      hold.unitPeriod = run.unitPeriod();
      relay.hold(hold);
    }
    // Frames on time again after the line has caught up.
    ASSERT_TRUE(serveUntil([&] { return relay.caughtUp() && run.live().packets >= relay.framesAtCatchUp() + 5; },
                           kGenerousMs))
        << "decoded " << run.live().packets << " of " << relay.framesLetGo() << " let go";
    const std::int64_t letGo = run.pauseWithEveryFrameDecoded();

    const ContinuousRows rows = run.rows();
    EXPECT_EQ(rows.lost, 0) << "no frame counted lost; from row " << rows.firstLost << " to " << rows.lastLost
                            << " of " << rows.rows << ", the recording from frame " << run.start() << "; "
                            << relay.story();
    expectRowsOfFramesLetGo(rows, run.start(), letGo);
    EXPECT_EQ(run.panel().yellow, 0);
    EXPECT_EQ(relay.framesLost(), 0);
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// A hold of most of a second at 100 samples per second.
TEST(RecordingGapEndToEnd, AContinuousRecordingKeepsFramesGivenBackLate) {
  expectEveryFrameGivenBackRecorded(Globals::rate100, {{std::chrono::milliseconds(800)}});
}

// Two holds of 300 ms, 250 ms apart, at 150 samples per second: each is
// judged on its own, also when the first is still given back (paced) as the
// second begins.
TEST(RecordingGapEndToEnd, AContinuousRecordingKeepsFramesGivenBackLateTwiceInAQuarterSecond) {
  using std::chrono::milliseconds;
  StreamRelay::Hold first{milliseconds(300)}, second{milliseconds(300)};
  second.startIn = milliseconds(550);
  expectEveryFrameGivenBackRecorded(Globals::rate150, {first, second});
}

// A line that holds the unit's bytes, gives them back each way and, once it
// has caught up, loses half a second of frames: the "NAN" rows stand after
// the rows of every frame given back and before those of the frames after
// the loss, one for each sample lost (the count may be a frame out).
TEST(RecordingGapEndToEnd, AContinuousRecordingMarksALossAfterFramesGivenBack) {
  for (const GiveBack& way : giveBacks()) {
    SCOPED_TRACE(way.name);
    Recording run;
    ASSERT_NO_FATAL_FAILURE(run.recordContinuously(10));
    StreamRelay& relay = run.relay();
    using std::chrono::milliseconds;
    relay.hold({milliseconds(700), way, run.unitPeriod(), milliseconds(0), milliseconds(500)});
    ASSERT_NO_FATAL_FAILURE(run.serveFramesAfterLoss(5));
    const std::int64_t letGo = run.pauseWithEveryFrameDecoded();
    const std::int64_t lost = relay.framesLost();
    // Half a second of frames; a unit starved by a busy machine sends what it
    // owes bunched once it runs again, so fewer may start within the span.
    ASSERT_GE(lost, 1);

    const ContinuousRows rows = run.rows();
    const std::int64_t start = run.start();
    expectRowsOfFramesLost(rows, lost, 10.0);
    EXPECT_GE(rows.firstLost, (relay.framesAtCatchUp() - start) * 10)
        << "after the frames given back: " << relay.story() << ", recording from frame " << start;
    EXPECT_LE(rows.firstLost, (relay.framesBeforeLoss() - start) * 10)
        << "before the frames after the loss, from frame " << relay.framesBeforeLoss();
    expectRowsOfFramesLetGo(rows, start, letGo);
    EXPECT_GT(run.panel().yellow, 0) << "the loss shown";
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// Pause pressed while the frames a line gives back slowly (a frame at a time
// a little faster than the unit sends) wait to be counted: those that reached
// the program go into the recording, and no more samples are marked lost
// than the frames still on the line hold.
TEST(RecordingGapEndToEnd, APauseWhileFramesGivenBackWaitKeepsThem) {
  struct Case {
    const GiveBack& way;
    std::int64_t rate;
  };
  const std::vector<Case> cases = {
      {kPaced133, Globals::rate100},
      {kPaced150, Globals::rate150},
      {kOnePerPiece, Globals::rate100},
      {kOnePerPiece, Globals::rate150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way.name) + (c.rate == Globals::rate150 ? " at 150" : " at 100") + " samples/s");
    Recording run({}, c.rate);
    ASSERT_NO_FATAL_FAILURE(run.recordContinuously(10));
    cData& live = run.live();
    StreamRelay& relay = run.relay();
    relay.holdFor(std::chrono::milliseconds(800), c.way, run.unitPeriod());
    // Inside the hold: frames given back have reached the program and wait.
    ASSERT_TRUE(serveUntil(
        [&] {
          return relay.caughtUp() ||
                 (relay.framesBeforeHold() >= 0 && relay.framesLetGo() >= relay.framesBeforeHold() + 3 &&
                  relay.framesLetGo() >= live.packets + 4);
        },
        kGenerousMs));
    ASSERT_FALSE(relay.caughtUp()) << "the frames given back were decoded as they came, not held";
    const std::int64_t letGoBefore = relay.framesLetGo();
    clickAt(run.panel().pausebtn());
    const std::int64_t letGoAfter = relay.framesLetGo();
    const std::int64_t sent = relay.streamFramesPassed();
    ASSERT_FALSE(run.objects().master.isStreaming());
    const std::int64_t kept = live.packets;

    const ContinuousRows rows = run.rows();
    EXPECT_EQ(rows.measured(), (kept - run.start()) * 10) << "a row for every sample decoded";
    // The frame on its way at the press may be in or out.
    EXPECT_GE(kept, letGoBefore - 1) << "the frames that had reached the program";
    EXPECT_LE(kept, letGoAfter);
    EXPECT_LE(rows.lost, (sent - kept + 1) * 10) << "frames still on the line: " << sent - kept;
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// A step recording over frames given back late keeps the steps the unit
// walked: nothing is counted lost, so no step in progress is dropped, and
// the sixth step ends where it ends when nothing is held.
TEST(RecordingGapEndToEnd, AStepRecordingKeepsEveryStepOverFramesGivenBackLate) {
  const auto record = [](const GiveBack* way, std::int64_t& framesAtSixth) {
    SCOPED_TRACE(way ? "held" : "undisturbed");
    Recording run;
    ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
    const auto hold = [&] { run.relay().holdFor(std::chrono::milliseconds(700), *way, run.unitPeriod()); };
    framesAtSixth = -1;
    ASSERT_NO_FATAL_FAILURE(way ? run.recordSixSteps(26, hold) : run.recordSixSteps());
    framesAtSixth = run.framesAtSixth();
    run.expectOnlyWalkedSteps();
    EXPECT_EQ(run.panel().yellow, 0) << "no step in progress dropped";
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  };
  std::int64_t undisturbed = 0;
  record(nullptr, undisturbed);
  ASSERT_GT(undisturbed, 0);
  for (const GiveBack& way : giveBacks()) {
    SCOPED_TRACE(way.name);
    std::int64_t framesAtSixth = 0;
    record(&way, framesAtSixth);
    // A step dropped would put the sixth a gait cycle (twelve frames) later;
    // the frames of a look or two (a busy machine's) may end with it.
    EXPECT_NEAR(static_cast<double>(framesAtSixth), static_cast<double>(undisturbed), 8.0);
  }
}

// A step recording over frames given back late and then, once the line has
// caught up, frames lost: the step the loss cut goes, and every step kept
// has the stance and swing the unit walked.  The holds start at different
// places of the gait cycle (twelve frames: 0 to 4 a swing, 5 to 11 a stance)
// and the losses fall where the give-backs end.
TEST(RecordingGapEndToEnd, AStepRecordingOverFramesGivenBackThenLostKeepsOnlyWholeSteps) {
  struct Case {
    const GiveBack& way;
    int holdMs;
    int loseMs;
    std::int64_t atPacket;
  };
  const std::vector<Case> cases = {
      {kAllAtOnce, 600, 400, 26},   {kTwoHalves, 700, 500, 30}, {kThreePerPiece, 600, 300, 34},
      {kOnePerPiece, 500, 600, 40}, {kPaced150, 600, 500, 28},  {kPaced133, 500, 400, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way.name) + ", held " + std::to_string(c.holdMs) + " ms from frame " +
                 std::to_string(c.atPacket) + ", then " + std::to_string(c.loseMs) + " ms lost");
    Recording run;
    ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
    using std::chrono::milliseconds;
    ASSERT_NO_FATAL_FAILURE(run.recordSixSteps(c.atPacket, [&] {
      run.relay().hold({milliseconds(c.holdMs), c.way, run.unitPeriod(), milliseconds(0), milliseconds(c.loseMs)});
    }));
    const StreamRelay& relay = run.relay();
    SCOPED_TRACE(relay.story());
    EXPECT_GT(relay.framesLost(), 0);
    run.expectOnlyWalkedSteps();
    EXPECT_GT(run.panel().yellow, 0) << "the loss shown";
    EXPECT_EQ(run.told(), std::vector<std::string>{});
  }
}

// The unit's side falls silent while the stream runs (out of range for good,
// switched off): one message, the link shown lost, and Connect brings it
// back.
TEST(RecordingGapEndToEnd, AStreamThatFallsSilentIsALostLine) {
  Recording run;
  ASSERT_NO_FATAL_FAILURE(run.connectStreaming());
  cControlWin& panel = run.panel();
  ASSERT_TRUE(serveUntil([&] { return run.live().packets >= 15; }, kGenerousMs));
  EXPECT_FALSE(panel.connectbtn()->isEnabled());
  run.relay().fallSilent();
  ASSERT_TRUE(serveUntil([&] { return panel.getMasterLink() == Globals::error; }, kGenerousMs))
      << panel.StatusMaster()->text().toStdString();
  // Nothing more comes of it.
  serveFor(2000);
  EXPECT_EQ(run.told(), std::vector<std::string>{LS::BTErr4()});
  EXPECT_EQ(panel.StatusMaster()->text().toStdString(), LS::ConnectFailStr());
  EXPECT_EQ(panel.getSensorLink(), Globals::off);
  EXPECT_TRUE(panel.connectbtn()->isEnabled());
  EXPECT_FALSE(run.objects().master.isStreaming());
  EXPECT_FALSE(panel.Bluetooth()->connected);

  // The unit in range again: Connect brings the link back.
  run.connect();
  EXPECT_EQ(panel.getMasterLink(), Globals::good) << panel.StatusMaster()->text().toStdString();
  EXPECT_EQ(panel.getSensorLink(), Globals::good);
  EXPECT_TRUE(run.objects().master.isStreaming());
  EXPECT_TRUE(serveUntil([&] { return run.live().packets >= 5; }, kGenerousMs));
}

#endif

}  // namespace
}  // namespace pivora
