#pragma once
// The stream's time keeping.  The stream carries no frame counter, so the
// only sign of frames that never came is time: told at each of the poller's
// looks when it looked and how many bytes were waiting, this says whether the
// frames waiting may be decoded now, and how many frames were lost before
// which of them.
//
// A gap in the arrivals is not judged where it ends: a line that held the
// unit's bytes (a radio link or a USB adapter recovering, a busy machine
// delaying either end) gives them back late, often over several looks.  The
// frames after a gap are held (left waiting, not decoded) while the count
// catches up.  Once the frames that came fill the time since the last frame
// known before the gap, nothing was lost; once arrivals are steady again and
// they still fall short, the frames missing are lost, told before the held
// ones.  A look that comes late itself (a program that was held) finds a
// backlog, not a gap: everything it finds was sent on time.
//
// Times are microseconds at the looks: arrivals are seen no finer than the
// looks, so the clock keeps bounds on when the newest frame arrived and
// carries them on at the frame rate.  The unit's clock may run a little off
// the nominal rate; the bounds start again from each look when they no longer
// meet, so nothing is summed over a recording.
#include <cstddef>
#include <cstdint>

namespace pivora {

class StreamClock {
 public:
  static constexpr std::size_t kFrameSize = 52;
  // A pause in the arrivals no longer than this many frame periods is frames
  // bunched by the line, not a gap.
  static constexpr std::int64_t kGapPeriods = 2;
  // Looks in a row, each finding frames at the frame rate, that make the
  // arrivals after a gap steady again (the first of them starts the count).
  static constexpr int kSteadyLooks = 3;
  // The longest frames are held after a gap before it is judged anyway.
  static constexpr std::int64_t kLongestHoldMicroseconds = 3'000'000;
  // How far the unit's clock may be off the nominal rate, either way, and how
  // much the line's latency may vary from one frame to the next, in frame
  // periods (a busy machine delays either end now and then).
  static constexpr double kClockTolerance = 0.02;
  static constexpr double kJitterPeriods = 0.25;

  struct Verdict {
    // The frames waiting wait on: arrivals after a gap are being counted.
    bool hold = false;
    // Frames that never came, lost once `lostAfter` of the bytes waiting now
    // are taken (the bytes from before the gap).
    std::int64_t lost = 0;
    std::size_t lostAfter = 0;
  };

  // A new stream: its time starts at the next look; nothing of the last one
  // is owed or held.
  void restart();
  // Someone else had the link for a while (a block transfer): the time runs
  // again from the next look, and frames held are let go.
  void forgetTime() { timing_ = false; }

  // A look at `now` finding `waiting` bytes in the port; `period` is the
  // microseconds between frames (0 when unknown: nothing is judged).
  Verdict look(std::int64_t now, std::size_t waiting, std::int64_t period);
  // What the look's caller left waiting: it counts as there already at the
  // next look.
  void left(std::size_t waiting) { leftWaiting_ = waiting; }

  // The last look that found bytes arriving (or the first look of the stream).
  std::int64_t lastArrival() const { return lastByte_; }
  bool holding() const { return holding_; }

 private:
  struct Bounds {
    bool known = false;
    std::int64_t earliest = 0;
    std::int64_t latest = 0;
  };
  // The newest of `frames` frames arrived after `lookedBefore` and by `now`;
  // the bounds are carried on by them and narrowed.  False when the carried
  // bounds no longer meet the look's (they then start again from the look).
  static bool carry(Bounds& bounds, std::int64_t frames, std::int64_t lookedBefore, std::int64_t now,
                    std::int64_t period);
  // The gap being counted, judged when the count allows, or now `anyway`.
  Verdict judge(std::int64_t now, std::int64_t period, bool anyway);

  bool timing_ = false;
  std::int64_t lastLook_ = 0;
  std::int64_t lastByte_ = 0;
  std::int64_t lastFrame_ = 0;
  std::size_t leftWaiting_ = 0;
  std::size_t partFrame_ = 0;  // bytes arrived beyond the last whole frame
  Bounds newest_;              // when the newest frame arrived

  // A gap being counted.
  bool holding_ = false;
  Bounds beforeGap_;           // when the newest frame before the gap arrived
  Bounds afterGap_;            // when the newest frame since arrived
  std::int64_t sinceGap_ = 0;  // frames arrived after it
  std::size_t heldAfter_ = 0;  // bytes waiting from before the gap
  std::int64_t gapEnded_ = 0;  // the look that found frames again
  int steadyLooks_ = 0;
  std::int64_t steadySince_ = 0;   // the look the steady looks count from
  std::int64_t steadyFrames_ = 0;  // frames arrived after it
};

}  // namespace pivora
