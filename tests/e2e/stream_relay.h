#pragma once
// A serial line that fails the way a radio link does while the unit streams,
// without ever cutting a frame: for a while it loses the unit's whole frames
// (the unit drops what does not fit its send buffer; no byte of a frame
// passed is missing and no checksum fails), or it holds the unit's bytes and
// gives them back late, in their order, each way a line does it
// (`testsupport::giveBacks()`: a Bluetooth or USB adapter recovering), maybe
// losing frames once it has caught up, or the unit's side falls silent for
// good (out of range, switched off) until the program closes its end.
// Everything else passes unchanged.
//
// It counts what it did to the current stream (since the program's last
// "G"), so a test can hold the recording against the frames that really
// reached the program rather than against what the program made of them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pty_relay.h"
#include "support/giveback.h"

namespace pivora::e2e {

class StreamRelay {
 public:
  using Clock = PtyRelay::Clock;

  // A time the line holds the unit's bytes.
  struct Hold {
    std::chrono::milliseconds span{0};
    testsupport::GiveBack way = testsupport::kAllAtOnce;
    // The unit's frame period (1e7 / samples per second microseconds): the
    // paced ways follow it.
    std::chrono::microseconds unitPeriod{100'000};
    // The hold starts this long after it is asked for.
    std::chrono::milliseconds startIn{0};
    // Once the line has caught up, the frames that start within this span
    // never reach the program (a loss right after the give-back).
    std::chrono::milliseconds thenLose{0};
  };

  explicit StreamRelay(std::string simulatorPath) : relay_(std::move(simulatorPath), watcher_) {}

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return relay_.path(); }

  // Every frame that starts within `span` from now never reaches the program.
  void loseFramesFor(std::chrono::milliseconds span) {
    const auto now = Clock::now();
    watcher_.loseFrom = now.time_since_epoch().count();
    watcher_.loseUntil = (now + span).time_since_epoch().count();
  }
  // Everything of the unit's that comes within the hold's span is held and
  // given back its way, in its order; what the unit sends meanwhile queues
  // behind until the line has caught up.  Holds may follow each other
  // before the line has caught up with the first.
  void hold(const Hold& hold) {
    const auto from = Clock::now() + hold.startIn;
    Watch::Held held;
    held.from = from.time_since_epoch().count();
    held.until = (from + hold.span).time_since_epoch().count();
    held.way = hold.way;
    held.unitPeriod = hold.unitPeriod.count();
    held.thenLose = std::chrono::duration_cast<Clock::duration>(hold.thenLose).count();
    const std::lock_guard lock(watcher_.mutex);
    watcher_.holds.push_back(held);
  }
  void holdFor(std::chrono::milliseconds span, const testsupport::GiveBack& way,
               std::chrono::microseconds unitPeriod) {
    hold({span, way, unitPeriod});
  }
  // Nothing more of the unit's reaches the program until it closes its end.
  void fallSilent() { watcher_.silentDevice = true; }

  // Frames taken out so far, and frames passed, over the relay's life.
  std::int64_t framesLost() const { return watcher_.framesLost; }
  std::int64_t framesPassed() const { return watcher_.framesPassed; }

  // The current stream's frames passed so far (some may still be on their
  // way, held).
  std::int64_t streamFramesPassed() const { return watcher_.streamPassed; }
  // The current stream's frames whose every byte the line has let go toward
  // the program by now: no more of them can have reached it.
  std::int64_t framesLetGo() const {
    const std::lock_guard lock(watcher_.mutex);
    return watcher_.letGoBy(Clock::now().time_since_epoch().count());
  }
  // Every hold asked for is over and the line has caught up.
  bool caughtUp() const {
    const std::lock_guard lock(watcher_.mutex);
    return std::all_of(watcher_.holds.begin(), watcher_.holds.end(), [](const Watch::Held& h) { return h.caughtUp; });
  }
  // The current stream's frames passed before the last hold began, those
  // that started while a hold lasted, and those the line had given back late
  // when it last caught up (the ones after them passed on time); -1 before
  // then.
  std::int64_t framesBeforeHold() const { return watcher_.streamBeforeHold; }
  std::int64_t framesHeld() const { return watcher_.streamHeld; }
  std::int64_t framesAtCatchUp() const { return watcher_.streamAtCatchUp; }
  // The current stream's frames passed before the last loss began; -1 when
  // none was lost.
  std::int64_t framesBeforeLoss() const { return watcher_.streamBeforeLoss; }

  // What the line did to the current stream, for a failure's message: where
  // each hold began and caught up, what it lost, what it has let go by now.
  std::string story() const {
    std::ostringstream text;
    const std::lock_guard lock(watcher_.mutex);
    for (const Watch::Held& h : watcher_.holds) {
      text << "held from frame " << h.firstFrame << " (" << h.way.name << "), caught up at frame " << h.caughtUpAt
           << "; ";
    }
    text << watcher_.streamHeld << " frames held, " << watcher_.framesLost << " lost";
    if (watcher_.streamBeforeLoss >= 0) text << " from frame " << watcher_.streamBeforeLoss;
    text << ", " << watcher_.streamPassed << " passed, " << watcher_.letGoBy(Clock::now().time_since_epoch().count())
         << " let go";
    if (watcher_.holds.empty()) return text.str();
    // When the frames around the holds reached the program: the arrivals the
    // program judged.
    const Clock::rep from = watcher_.holds.front().from;
    std::int64_t last = 0;
    for (const Watch::Held& h : watcher_.holds) last = std::max(last, h.caughtUpAt);
    const auto ms = [](Clock::rep span) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration(span)).count();
    };
    text << "; frames whole at the program by ms from the first hold:";
    for (const auto& [release, whole] : watcher_.letGo) {
      if (ms(release - from) >= -300 && whole <= last + 3) text << " " << whole << "@" << ms(release - from);
    }
    return text.str();
  }

 private:
  struct Watch : PtyRelay::Watcher {
    struct Held {
      Clock::rep from = 0;
      Clock::rep until = 0;
      testsupport::GiveBack way;
      std::int64_t unitPeriod = 0;
      Clock::rep thenLose = 0;
      std::int64_t firstFrame = -1;  // the stream's frame its give-back counts from
      std::int64_t caughtUpAt = -1;  // the stream's frame that found it caught up
      bool caughtUp = false;
    };

    Passage fromProgram(const char* data, std::size_t size) override {
      for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
          // After "G" the unit sends nothing but frames until the reply to
          // its stop.
          if (line == "G") startStream();
          line.clear();
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, false};
    }

    void startStream() {
      streaming = true;
      frameOffset = 0;
      dropping = false;
      streamPassed = 0;
      streamBeforeHold = -1;
      streamHeld = 0;
      streamAtCatchUp = -1;
      streamBeforeLoss = -1;
      lossCounted = false;
      const std::lock_guard lock(mutex);
      letGo.clear();
      letGoBefore = 0;
    }

    std::size_t passFromDevice(char* data, std::size_t size) override {
      if (silentDevice) return 0;
      const Clock::rep now = Clock::now().time_since_epoch().count();
      // The stream's frame the first byte kept belongs to.
      const std::int64_t passedBefore = streamPassed;
      const bool startsInside = streaming && frameOffset != 0 && !dropping;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < size; ++i) {
        if (streaming && frameOffset == 0) {
          if (data[i] != 0) {
            streaming = false;
          } else {
            // A frame's fate is settled at its first byte: whole or not at all.
            dropping = now >= loseFrom.load() && now < loseUntil.load();
            if (dropping) {
              ++framesLost;
              if (!lossCounted) {
                lossCounted = true;
                streamBeforeLoss = streamPassed.load();
              }
            } else {
              ++framesPassed;
              ++streamPassed;
              lossCounted = false;
            }
          }
        }
        const bool drop = streaming && dropping;
        if (streaming) frameOffset = (frameOffset + 1) % kFrameBytes;
        if (!drop) data[kept++] = data[i];
      }
      if (kept == 0) {
        delay = std::chrono::microseconds(0);
        return 0;
      }
      const std::int64_t frame = startsInside ? passedBefore - 1 : passedBefore;
      const Clock::rep release = holdRelease(now, frame, passedBefore);
      delay = std::chrono::duration_cast<std::chrono::microseconds>(Clock::duration(release - now));
      // Frames whose last byte goes with these bytes.
      const std::int64_t whole = streamPassed - (streaming && frameOffset != 0 && !dropping ? 1 : 0);
      const std::lock_guard lock(mutex);
      if (letGo.empty() || letGo.back().second != whole) letGo.emplace_back(release, whole);
      // What was let go long ago is counted in one figure.
      const Clock::rep longAgo = now - std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(10)).count();
      while (letGo.size() > 1 && letGo.front().first < longAgo) {
        letGoBefore = letGo.front().second;
        letGo.pop_front();
      }
      return kept;
    }

    std::chrono::microseconds deviceDelay() const override { return delay; }

    // When the bytes just read, starting inside the stream's frame `frame`
    // (`passedBefore` frames of the stream started before them), go on: those read during a hold wait for its end and their turn in the
    // give-back, and everything queues behind what is held.
    Clock::rep holdRelease(Clock::rep now, std::int64_t frame, std::int64_t passedBefore) {
      Clock::rep release = std::max(now, lastRelease);
      bool holding = false;
      const std::lock_guard lock(mutex);
      for (Held& h : holds) {
        if (h.caughtUp || now < h.from) continue;
        if (h.firstFrame < 0) {
          h.firstFrame = frame;
          streamBeforeHold = frame;
        }
        if (now < h.until) holding = true;
        const std::int64_t k = std::max<std::int64_t>(frame - h.firstFrame, 0);
        const bool secondHalf = now >= h.from + (h.until - h.from) / 2;
        const auto after = std::chrono::duration_cast<Clock::duration>(
            std::chrono::microseconds(h.way.after(k, secondHalf, h.unitPeriod)));
        release = std::max(release, h.until + after.count());
      }
      lastRelease = release;
      if (holding) streamHeld += streamPassed - passedBefore;
      for (Held& h : holds) {
        if (h.caughtUp || now < h.until || release > now) continue;
        // Caught up: the line passes bytes on as they come again, and loses
        // what it was told to lose next.
        h.caughtUp = true;
        h.caughtUpAt = frame;
        streamAtCatchUp = frame;
        if (h.thenLose > 0) {
          loseFrom = now;
          loseUntil = now + h.thenLose;
        }
      }
      return release;
    }

    // The frames let go by `now`, as the relay passes them on in their order.
    std::int64_t letGoBy(Clock::rep now) const {
      std::int64_t count = letGoBefore;
      for (const auto& [release, whole] : letGo) {
        if (release > now) break;
        count = whole;
      }
      return count;
    }

    void programGone() override {
      line.clear();
      streaming = false;
      silentDevice = false;
    }

    static constexpr int kFrameBytes = 52;
    std::atomic<Clock::rep> loseFrom{0};
    std::atomic<Clock::rep> loseUntil{0};
    mutable std::mutex mutex;
    std::vector<Held> holds;  // under the mutex
    // When the bytes of each read go on, with the stream's whole frames
    // passed by then; under the mutex.
    std::deque<std::pair<Clock::rep, std::int64_t>> letGo;
    std::int64_t letGoBefore = 0;
    Clock::rep lastRelease = 0;
    std::chrono::microseconds delay{0};
    std::atomic<bool> silentDevice{false};
    std::atomic<std::int64_t> framesLost{0};
    std::atomic<std::int64_t> framesPassed{0};
    std::atomic<std::int64_t> streamPassed{0};
    std::atomic<std::int64_t> streamBeforeHold{-1};
    std::atomic<std::int64_t> streamHeld{0};
    std::atomic<std::int64_t> streamAtCatchUp{-1};
    std::atomic<std::int64_t> streamBeforeLoss{-1};
    bool lossCounted = false;
    std::string line;
    bool streaming = false;
    bool dropping = false;
    int frameOffset = 0;
  };

  // Before the relay, whose thread calls it until the relay is gone.
  Watch watcher_;
  PtyRelay relay_;
};

}  // namespace pivora::e2e
