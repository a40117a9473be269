// The stream's time keeping alone, on tables of arrival times: a unit that
// sends a frame every period (its clock a little fast or slow), a line that
// loses some frames and holds others to give them back late (all at once, a
// few at a time, in two halves), and looks every 100 ms that may themselves
// come late.  Frames that all arrive are never lost frames; frames that never
// arrive are counted where they went missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/streamclock.h"

namespace pivora {
namespace {

enum class GiveBack { none, allAtOnce, onePerPiece, twoPerPiece, threePerPiece, twoHalves };

struct LineCase {
  const char* name;
  int samplesPerSecond;
  double unitClock = 1.0;       // the unit's clock against the program's
  std::int64_t heldFromMs = -1;  // frames sent from then are held ...
  std::int64_t heldForMs = 0;    // ... for so long
  GiveBack way = GiveBack::none;
  std::int64_t lostFromMs = -1;  // frames sent from then never arrive ...
  std::int64_t lostForMs = 0;    // ... for so long
  std::int64_t lateLookFromMs = -1;  // the program looks no more from then ...
  std::int64_t lateLookForMs = 0;    // ... for so long
};

struct Outcome {
  std::int64_t sent = 0;
  std::int64_t lost = 0;            // frames the line took out
  std::int64_t passedBeforeLoss = -1;
  std::int64_t passedBeforeHold = -1;
  std::int64_t counted = 0;         // frames the clock said were lost
  std::int64_t countedAt = -1;      // frames taken before they were told
  std::int64_t taken = 0;
  std::int64_t longestHoldMs = 0;
};

// Milliseconds to microseconds.
constexpr std::int64_t ms(std::int64_t value) { return value * 1000; }

Outcome run(const LineCase& c) {
  const std::int64_t period = 10'000'000 / c.samplesPerSecond;
  const auto unitPeriod = static_cast<std::int64_t>(static_cast<double>(period) / c.unitClock);
  const std::int64_t end = ms(9000);
  const std::int64_t heldFrom = ms(c.heldFromMs), heldUntil = ms(c.heldFromMs + c.heldForMs);
  Outcome out;
  // When each frame that passes reaches the program.
  std::vector<std::int64_t> arrivals;
  std::int64_t heldCount = 0;
  for (std::int64_t sent = unitPeriod; sent < end; sent += unitPeriod) {
    ++out.sent;
    if (c.lostFromMs >= 0 && sent >= ms(c.lostFromMs) && sent < ms(c.lostFromMs + c.lostForMs)) {
      if (out.passedBeforeLoss < 0) out.passedBeforeLoss = static_cast<std::int64_t>(arrivals.size());
      ++out.lost;
      continue;
    }
    std::int64_t arrives = sent;
    if (c.heldFromMs >= 0 && sent >= heldFrom) {
      if (out.passedBeforeHold < 0) out.passedBeforeHold = static_cast<std::int64_t>(arrivals.size());
      // Frames sent from the start of the hold queue behind it until the line has given them all back.
      const std::int64_t k = heldCount++;
      std::int64_t release = heldUntil;
      switch (c.way) {
        case GiveBack::onePerPiece: release += k * ms(40); break;
        case GiveBack::twoPerPiece: release += k / 2 * ms(40); break;
        case GiveBack::threePerPiece: release += k / 3 * ms(40); break;
        case GiveBack::twoHalves: release += k >= (heldUntil - heldFrom) / unitPeriod / 2 ? ms(60) : 0; break;
        default: break;
      }
      arrives = std::max(sent, release);
    }
    arrivals.push_back(arrives);
  }
  StreamClock clock;
  clock.restart();
  std::size_t arrived = 0;
  std::int64_t holdStarted = -1;
  for (std::int64_t now = ms(100); now < end; now += ms(100)) {
    if (c.lateLookFromMs >= 0 && now >= ms(c.lateLookFromMs) && now < ms(c.lateLookFromMs + c.lateLookForMs)) continue;
    while (arrived < arrivals.size() && arrivals[arrived] <= now) ++arrived;
    const auto waiting = static_cast<std::size_t>(static_cast<std::int64_t>(arrived) - out.taken) * 52;
    const StreamClock::Verdict verdict = clock.look(now, waiting, period);
    if (verdict.hold) {
      if (holdStarted < 0) holdStarted = now;
      out.longestHoldMs = std::max(out.longestHoldMs, (now - holdStarted) / 1000);
      clock.left(waiting);
      continue;
    }
    holdStarted = -1;
    if (verdict.lost > 0) {
      EXPECT_EQ(out.counted, 0) << "one gap, told once";
      out.counted += verdict.lost;
      out.countedAt = out.taken + static_cast<std::int64_t>(verdict.lostAfter / 52);
    }
    out.taken = static_cast<std::int64_t>(arrived);
    clock.left(0);
  }
  return out;
}

std::string describe(const LineCase& c) {
  return std::string(c.name) + " at " + std::to_string(c.samplesPerSecond) + " samples/s, unit clock " +
         std::to_string(c.unitClock);
}

TEST(StreamClock, FramesThatAllArriveAreNeverLost) {
  std::vector<LineCase> cases;
  for (int rate : {50, 100, 150}) {
    for (double unitClock : {0.98, 1.0, 1.02}) {
      cases.push_back({"a good line", rate, unitClock});
      for (std::int64_t heldMs : {300, 450, 800, 1200, 1500}) {
        for (GiveBack way : {GiveBack::allAtOnce, GiveBack::onePerPiece, GiveBack::twoPerPiece,
                             GiveBack::threePerPiece, GiveBack::twoHalves}) {
          cases.push_back({"held and given back", rate, unitClock, 3000 + heldMs % 7, heldMs, way});
        }
      }
      for (std::int64_t lateMs : {500, 2000, 6000}) {
        cases.push_back({"the program's looks late", rate, unitClock, -1, 0, GiveBack::none, -1, 0, 2000, lateMs});
      }
    }
  }
  for (const LineCase& c : cases) {
    SCOPED_TRACE(describe(c) + ", held " + std::to_string(c.heldForMs) + " ms given back in way " +
                 std::to_string(static_cast<int>(c.way)) + ", looks late " + std::to_string(c.lateLookForMs) + " ms");
    const Outcome out = run(c);
    EXPECT_EQ(out.counted, 0);
    EXPECT_LE(out.longestHoldMs, StreamClock::kLongestHoldMicroseconds / 1000);
  }
}

// Frames lost for a while, alone or between frames held and given back late:
// the frames that never came are counted where they went missing.
TEST(StreamClock, FramesThatNeverArriveAreCountedWhereTheyWentMissing) {
  std::vector<LineCase> cases;
  for (int rate : {50, 100, 150}) {
    for (std::int64_t lostMs : {300, 700, 1500, 3000}) {
      cases.push_back({"lost", rate, 1.0, -1, 0, GiveBack::none, 3000, lostMs});
      for (GiveBack way : {GiveBack::allAtOnce, GiveBack::twoPerPiece, GiveBack::twoHalves}) {
        // Held before the loss, or the loss inside the hold.
        cases.push_back({"held, then lost", rate, 1.0, 1200, 700, way, 3000, lostMs});
        cases.push_back({"lost while held", rate, 1.0, 2900, lostMs + 500, way, 3000, lostMs});
      }
    }
  }
  for (const LineCase& c : cases) {
    SCOPED_TRACE(describe(c) + ", " + std::to_string(c.lostForMs) + " ms lost, held " + std::to_string(c.heldForMs) +
                 " ms given back in way " + std::to_string(static_cast<int>(c.way)));
    const Outcome out = run(c);
    ASSERT_GT(out.lost, 1);
    // The looks see arrivals no finer than 100 ms, the line's latency may
    // vary and the unit's clock may be 2 % off over the gap: within a frame
    // and that much.
    const double spanFrames =
        static_cast<double>(std::max(c.lostForMs, c.heldForMs) + 400) * c.samplesPerSecond / 10000;
    EXPECT_NEAR(static_cast<double>(out.counted), static_cast<double>(out.lost),
                1.0 + StreamClock::kJitterPeriods + StreamClock::kClockTolerance * spanFrames);
    // Frames lost among frames held are told where the line stopped
    // delivering: which of them were lost no arrival can tell.
    const bool lostWhileHeld = c.heldFromMs >= 0 && c.heldFromMs + c.heldForMs > c.lostFromMs;
    EXPECT_EQ(out.countedAt, lostWhileHeld ? out.passedBeforeHold : out.passedBeforeLoss)
        << "after the frames from before the gap";
  }
}

}  // namespace
}  // namespace pivora
