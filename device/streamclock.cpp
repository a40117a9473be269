#include "device/streamclock.h"

#include <algorithm>
#include <cmath>

namespace pivora {

void StreamClock::restart() {
  timing_ = false;
  leftWaiting_ = 0;
  partFrame_ = 0;
  holding_ = false;
}

bool StreamClock::carry(Bounds& bounds, std::int64_t frames, std::int64_t lookedBefore, std::int64_t now,
                        std::int64_t period) {
  std::int64_t earliest = std::max(bounds.earliest + frames * period, lookedBefore + 1);
  std::int64_t latest = std::min(bounds.latest + frames * period, now);
  const bool met = bounds.known && earliest <= latest;
  if (!met) {
    earliest = lookedBefore + 1;
    latest = now;
  }
  bounds = {true, earliest, latest};
  return met;
}

StreamClock::Verdict StreamClock::look(std::int64_t now, std::size_t waiting, std::int64_t period) {
  if (!timing_) {
    timing_ = true;
    lastLook_ = lastByte_ = lastFrame_ = now;
    newest_.known = false;
    leftWaiting_ = std::min(leftWaiting_, waiting);
    holding_ = false;
  }
  // Fewer bytes than were left: they were taken elsewhere (a flush), with
  // whatever was held; what waits now is what arrived since.
  if (waiting < leftWaiting_) {
    leftWaiting_ = 0;
    holding_ = false;
  }
  const std::size_t arrived = waiting - leftWaiting_;
  const std::int64_t lookedBefore = lastLook_;
  lastLook_ = now;
  if (arrived > 0) lastByte_ = now;
  partFrame_ += arrived;
  const auto frames = static_cast<std::int64_t>(partFrame_ / kFrameSize);
  partFrame_ %= kFrameSize;
  if (period <= 0) {
    holding_ = false;
    return {};
  }
  if (frames > 0) {
    if (holding_) {
      sinceGap_ += frames;
      // Steady: each look's frames meet the bounds carried on at the frame
      // rate, and together they are no more than the time since brings (a
      // give-back's tail comes a little faster).  The bounds are narrowed
      // only over steady looks: the look that ends a give-back may have
      // found its newest frame late.
      steadyFrames_ += frames;
      const auto brought = static_cast<std::int64_t>(static_cast<double>(now - steadySince_) *
                                                     (1 + kClockTolerance) / static_cast<double>(period));
      if (!carry(afterGap_, frames, lookedBefore, now, period) || steadyFrames_ > brought + 1) {
        afterGap_ = {true, lookedBefore + 1, now};
        steadyLooks_ = 0;
        steadySince_ = now;
        steadyFrames_ = 0;
      } else if (steadyLooks_++ == 0) {
        afterGap_ = {true, lookedBefore + 1, now};
      }
    } else if (newest_.known && now - lastFrame_ > kGapPeriods * period && lookedBefore > lastFrame_) {
      // Frames again after a gap that looks saw: those waiting from before
      // it go first, and the count starts from the newest frame known before
      // it.  (A look that is itself late finds what came meanwhile waiting.)
      holding_ = true;
      beforeGap_ = newest_;
      sinceGap_ = frames;
      heldAfter_ = leftWaiting_;
      gapEnded_ = now;
      steadyLooks_ = 0;
      steadySince_ = now;
      steadyFrames_ = 0;
      afterGap_ = {true, lookedBefore + 1, now};
    } else {
      carry(newest_, frames, lookedBefore, now, period);
    }
    lastFrame_ = now;
  } else if (holding_ && steadyLooks_ > 0 && now - lastFrame_ > kGapPeriods * period) {
    // Steady arrivals stopped again: the frames since the last gap are judged
    // by the frames known before this one, which is counted on its own.
    return judge(now, period, true);
  }
  if (!holding_) return {};
  return judge(now, period, false);
}

StreamClock::Verdict StreamClock::judge(std::int64_t now, std::int64_t period, bool anyway) {
  // Between the newest frame before the gap and the newest since, the unit
  // sent sinceGap_ frames and the ones lost.  Frames never arrive before they
  // are sent, so the newest came no sooner than its turn: at most `most` were
  // lost.  Once arrivals are steady it came on its turn, so at least `fewest`.
  const auto p = static_cast<double>(period);
  const double jitter = kJitterPeriods * p;
  const double shortest = static_cast<double>(afterGap_.earliest - beforeGap_.latest) - jitter;
  const double longest = static_cast<double>(afterGap_.latest - beforeGap_.earliest) + jitter;
  const auto fewest = static_cast<std::int64_t>(std::ceil(shortest / (p / (1 - kClockTolerance)))) - sinceGap_;
  const auto most = static_cast<std::int64_t>(std::floor(longest / (p / (1 + kClockTolerance)))) - sinceGap_;
  Verdict verdict;
  if (!anyway && most > 0 && steadyLooks_ < kSteadyLooks && now - gapEnded_ < kLongestHoldMicroseconds) {
    verdict.hold = true;
    return verdict;
  }
  // Caught up, or steady again (or held for long enough, or cut short by
  // another gap): the fewest frames the time allows are the frames lost.
  verdict.lost = std::clamp<std::int64_t>(fewest, 0, std::max<std::int64_t>(most, 0));
  verdict.lostAfter = heldAfter_;
  holding_ = false;
  newest_ = afterGap_;
  return verdict;
}

}  // namespace pivora
