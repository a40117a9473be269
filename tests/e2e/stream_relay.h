#pragma once
// A serial line that fails the way a radio link does while the unit streams,
// without ever cutting a frame: for a while it loses the unit's whole frames
// (the unit drops what does not fit its send buffer; no byte of a frame
// passed is missing and no checksum fails), or it holds the unit's bytes and
// gives them all back late (a Bluetooth or USB adapter recovering), or the
// unit's side falls silent for good (out of range, switched off) until the
// program closes its end.  Everything else passes unchanged.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "pty_relay.h"

namespace pivora::e2e {

class StreamRelay {
 public:
  using Clock = PtyRelay::Clock;

  explicit StreamRelay(std::string simulatorPath) : relay_(std::move(simulatorPath), watcher_) {}

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return relay_.path(); }

  // Every frame that starts within `span` from now never reaches the program.
  void loseFramesFor(std::chrono::milliseconds span) {
    watcher_.loseUntil = (Clock::now() + span).time_since_epoch().count();
  }
  // How bytes held are given back: all at once, n whole frames every 40 ms
  // (the frames sent meanwhile queue behind them), or in two halves 60 ms
  // apart (what came in the first half of the hold, then the rest).
  enum class GiveBack { allAtOnce, onePerPiece, twoPerPiece, threePerPiece, twoHalves };
  // Everything of the unit's that comes within `span` from now is held and
  // given back, in its order, once the span is over.
  void holdFor(std::chrono::milliseconds span, GiveBack way) {
    const auto now = Clock::now();
    watcher_.way = way;
    watcher_.holdFrom = now.time_since_epoch().count();
    watcher_.holdUntil = (now + span).time_since_epoch().count();
  }
  // Nothing more of the unit's reaches the program until it closes its end.
  void fallSilent() { watcher_.silentDevice = true; }
  // Frames taken out so far, and frames passed.
  std::int64_t framesLost() const { return watcher_.framesLost; }
  std::int64_t framesPassed() const { return watcher_.framesPassed; }

 private:
  struct Watch : PtyRelay::Watcher {
    Passage fromProgram(const char* data, std::size_t size) override {
      for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
          // After "G" the unit sends nothing but frames until the reply to
          // its stop.
          if (line == "G") {
            streaming = true;
            frameOffset = 0;
          }
          line.clear();
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, false};
    }

    std::size_t passFromDevice(char* data, std::size_t size) override {
      if (silentDevice) return 0;
      const std::int64_t framesBefore = framesPassed;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < size; ++i) {
        if (streaming && frameOffset == 0) {
          if (data[i] != 0) {
            streaming = false;
          } else {
            // A frame's fate is settled at its first byte: whole or not at all.
            dropping = Clock::now().time_since_epoch().count() < loseUntil.load();
            ++(dropping ? framesLost : framesPassed);
          }
        }
        const bool drop = streaming && dropping;
        if (streaming) frameOffset = (frameOffset + 1) % kFrameBytes;
        if (!drop) data[kept++] = data[i];
      }
      delay = holdDelay(framesBefore);
      return kept;
    }

    std::chrono::microseconds deviceDelay() const override { return delay; }

    // How late the bytes just read go on: those read during a hold wait for
    // its end, and their place in the queue behind it.
    std::chrono::microseconds holdDelay(std::int64_t framesBefore) {
      const Clock::rep from = holdFrom, until = holdUntil;
      const Clock::rep now = Clock::now().time_since_epoch().count();
      if (until == 0 || now < from) return std::chrono::microseconds(0);
      if (heldFrom != from) {
        heldFrom = from;
        firstHeldFrame = framesBefore;
      }
      const std::int64_t k = framesBefore - firstHeldFrame;
      Clock::rep release = until;
      using std::chrono::duration_cast;
      const auto ms = [](int n) { return duration_cast<Clock::duration>(std::chrono::milliseconds(n)).count(); };
      switch (way) {
        case GiveBack::allAtOnce: break;
        case GiveBack::onePerPiece: release += k * ms(40); break;
        case GiveBack::twoPerPiece: release += k / 2 * ms(40); break;
        case GiveBack::threePerPiece: release += k / 3 * ms(40); break;
        case GiveBack::twoHalves: release += now >= from + (until - from) / 2 ? ms(60) : 0; break;
      }
      if (release <= now) {
        // Caught up: the line passes bytes on as they come again.
        if (now >= until) holdUntil = 0;
        return std::chrono::microseconds(0);
      }
      return duration_cast<std::chrono::microseconds>(Clock::duration(release - now));
    }

    void programGone() override {
      line.clear();
      streaming = false;
      silentDevice = false;
    }

    static constexpr int kFrameBytes = 52;
    std::atomic<Clock::rep> loseUntil{0};
    std::atomic<Clock::rep> holdFrom{0};
    std::atomic<Clock::rep> holdUntil{0};
    std::atomic<GiveBack> way{GiveBack::allAtOnce};
    Clock::rep heldFrom = 0;
    std::int64_t firstHeldFrame = 0;
    std::chrono::microseconds delay{0};
    std::atomic<bool> silentDevice{false};
    std::atomic<std::int64_t> framesLost{0};
    std::atomic<std::int64_t> framesPassed{0};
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
