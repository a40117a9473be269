#pragma once
// The stream's time keeping.  The stream carries no frame counter, so the
// only sign of frames that never came is time: told at each of the poller's
// looks when it looked, how many bytes were waiting and how many it took
// since the last look, this says whether the frames waiting may be decoded
// now, and how many frames were lost before which of them.
//
// The unit sends a frame every period of its own clock, which may run up to
// 2 % off the nominal rate.  The clock keeps the unit's timetable as the
// looks see it: for each rate the unit's clock may have, the times its frames
// are due, narrowed at every look whose frames came on time.  A look that
// finds fewer frames than are due starts a gap.  The frames that come after
// it are held (left waiting, not decoded) and counted against the timetable
// from before the gap: late is not lost.  As soon as they fill the gap's time
// nothing was lost and the timetable goes on; once they arrive steadily again
// (a second of looks on a timetable of their own) the two timetables tell how
// many frames never came, to the nearest frame.  A line that gives held
// frames back faster than the unit sends them is not steady: it is draining,
// and the gap waits for it, up to the longest hold.
//
// Arrivals are seen no finer than the looks, so a timetable holds bounds.  A
// look that is itself late (a program that was held) finds a backlog, which
// is on time; if it finds too little, its gap is counted like any other, and
// the frames it found are placed after the loss.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace pivora {

class StreamClock {
 public:
  static constexpr std::size_t kFrameSize = 52;
  // How far the unit's clock may be off the nominal rate, either way.
  static constexpr double kClockTolerance = 0.02;
  // The rates tried, a little beyond those limits so that a clock right at
  // one has rates on either side: a step of 0.1 % keeps the true rate within
  // a fifth of a frame of one of them for a couple of hundred frames.
  static constexpr double kRatesTried = 0.025;
  static constexpr int kRates = 51;
  // How much the line's latency may vary from one frame to the next, in frame
  // periods and at least in microseconds (a busy machine delays either end
  // now and then, the unit sends on a timer of its own).  A frame later than
  // that is late: its look starts a gap that ends when it comes.
  static constexpr double kJitterPeriods = 0.1;
  static constexpr std::int64_t kJitterMicroseconds = 20'000;
  // Arrivals after a gap are steady once they have kept a timetable of their
  // own for this long and this many frame periods: long enough for a line
  // that gives back a fifth faster than the unit sends to show it.
  static constexpr std::int64_t kSteadyMicroseconds = 1'000'000;
  static constexpr std::int64_t kSteadyPeriods = 10;
  // Arrivals after a gap that kept a timetable of their own this long have
  // settled: a stall after them is a gap of its own, and the first is judged
  // by them.  Longer than the pause between two halves of a give-back.
  static constexpr std::int64_t kSettledMicroseconds = 300'000;
  static constexpr std::int64_t kSettledPeriods = 3;
  // ... and as many looks that found frames on it: fewer looks than that
  // cannot tell a line at the unit's pace from one still giving back.
  static constexpr int kSettledLooks = 3;
  // A gap has caught up only if the phases the rates still allow (each as
  // likely as any other) that say frames are still missing are no more than
  // this many times those that say none: a line giving back a hold's last
  // frames shows on few of them, the edge of what the looks allow on many.
  static constexpr double kLikelierBehind = 3;
  // Frames found by the look that starts a gap are placed after frames lost
  // rather than before the stall only if the look before already found the
  // next frame overdue by at least this share of the phases against those
  // that said not.  Lower, a line that begins to hold frames passes for one
  // losing them; tried on generated lines, a third of the phases places more
  // losses right than even odds and none wrong that even odds placed right.
  static constexpr double kSuspectOdds = 0.5;
  // Where the looks leave frames on either side of a loss, they go the other
  // way from where the look put them only if this many times as many of the
  // phases both timetables allow say so: on a near tie the look's own word
  // stands.
  static constexpr double kPlacedOdds = 1.1;
  // A judged count binds the timetables from before and after the gap into
  // one only if at least this many times as many rates allow it as allow any
  // other count: a close call binds them at the wrong rate, and the next
  // stall is then counted a frame long.
  static constexpr int kClearCount = 2;
  // The longest frames are held after a gap before it is judged anyway: the
  // live view waits no longer, and a line draining slower than this is taken
  // as a loss.
  static constexpr std::int64_t kLongestHoldMicroseconds = 5'000'000;

  struct Look {
    std::int64_t now = 0;      // microseconds
    std::size_t waiting = 0;   // bytes in the port now
    std::size_t taken = 0;     // bytes taken out of the port since the last look
    std::int64_t period = 0;   // microseconds between frames; 0: unknown, nothing is judged
    bool last = false;         // the stream stops: whatever is held is judged now
  };

  struct Verdict {
    // The frames waiting wait on: a gap is being counted.  A gap judged
    // at the same look is told all the same, once its bytes are taken.
    bool hold = false;
    // A gap was judged without the frames after it filling its time: the
    // step in progress cannot be trusted, even when no whole frame is lost.
    bool judged = false;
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

  Verdict look(const Look& look);

  // The last look that found bytes arriving (or the first look of the stream).
  std::int64_t lastArrival() const { return lastByte_; }
  bool holding() const { return gap_; }

 private:
  // When the unit's frames are due, for each rate its clock may run at: the
  // frame counted `n` from the stream's start is due at phase + n * period,
  // and phase lies in (earliest, latest].
  class Timetable {
   public:
    // On time at a rate still possible; fewer frames than are due at every
    // rate; more than any allows; or fewer at some rates and more at others
    // (the unit's clock between two rates tried, or the count off).
    enum class Fit { onTime, behind, ahead, between };
    // Nothing known yet, at the stream's nominal frame period.
    void start(double period, double jitter);
    // The frames' times forgotten, the rates still possible kept: the same
    // unit's frames, counted afresh.
    void startAfresh();
    // How `count` frames by `now`, and not the next, fit.
    Fit fit(double now, std::int64_t count) const;
    // More than `odds` times as many of the phases still possible say a
    // frame or more beyond `count` was due by now as say none.
    bool likelierBehind(double now, std::int64_t count, double odds) const;
    // Narrows the bounds by a look that fits; rates it rules out are dropped.
    void narrow(double now, std::int64_t count);
    // Some rate still possible has bounds on both sides.
    bool bounded() const;
    // Only by the frames come: the look's word on the next frame is left out.
    void narrowCame(double now, std::int64_t count);
    // A look at `at` that found the frame counted `count` and not the next.
    struct Saw {
      double at = 0;
      std::int64_t count = 0;
    };
    // The phases still possible by which the frame counted `came` had come by
    // `now` and, for each of `saw`, the one after its count was not yet due.
    double phasesWhere(double now, std::int64_t came, std::initializer_list<Saw> saw) const;
    // The same, but what the look says of the next frame (it had not come)
    // waits: `settle` takes it a period or two later, and `forgetPending`
    // drops it when a gap shows the frame was held rather than not yet sent.
    void narrowLater(double now, std::int64_t count);
    void settle();
    void forgetPending();
    // What the looks said of frames not yet come is dropped: a frame came
    // sooner than they allowed, so one of them was held.
    void relax();
    // The same unit's frames counted `offset` more: the frame counted `n`
    // here is the one counted `n + offset` by a timetable from before.
    void recount(double offset);
    // Keeps what both say of the same frames; false (and unchanged) when
    // they have no rate in common.
    bool join(const Timetable& other);
    // The frames `after` counts in addition to this timetable, to the nearest
    // frame: `after` counts from 0 where this one counts `count`.  `clear`:
    // the rates say so clearly (`kClearCount`).
    double framesMissing(const Timetable& after, std::int64_t count, bool* clear = nullptr) const;

   private:
    struct Rate;
    // A look that found the frame counted `n` come by `now` says it was due
    // no later; that the next had not come, that it was due after now, or a
    // little before if the line's latency varied.
    static double cameBy(const Rate& r, double now, double n) { return now - n * r.period; }
    double notYetDue(const Rate& r, double now, double n) const { return now - jitter_ - (n + 1) * r.period; }
    // The rates from the first to the last still possible: a rate ruled out
    // stays out until the timetable starts again, so the looks need not
    // walk past it.
    std::span<Rate> live() { return {rates_.data() + first_, end_ - first_}; }
    std::span<const Rate> live() const { return {rates_.data() + first_, end_ - first_}; }
    void trim();

    struct Rate {
      double period = 0;
      double earliest = 0;
      double latest = 0;
      bool possible = false;
      double pending = 0;  // earliest bounds not yet taken: the newest looks'
      double older = 0;    // and the looks' before them
    };
    std::array<Rate, kRates> rates_{};
    std::size_t first_ = 0;
    std::size_t end_ = kRates;
    double jitter_ = 0;
  };

  // A look finding frames on time, or going on after a gap: the timetable
  // takes it, or starts again from it when the unit's clock went off it.
  void carry(double now);
  void carry(double now, Timetable::Fit fit);
  void settleIfDue(double now);
  // The line's latency variation allowed at this stream's frame period.
  double jitter() const;
  // Where a look that found fewer frames than due puts the stall.
  struct Stall {
    std::int64_t at = 0;         // when it was seen
    std::int64_t bytes = 0;      // bytes arrived before it
    std::size_t heldAfter = 0;   // bytes waiting from before it
    // The frames its look found and put before it, and when the look
    // before that was: the gap's judgement may yet show that they came
    // after the frames lost.
    std::int64_t found = 0;
    std::int64_t then = 0;
  };
  Stall stallAt(const Look& look, std::size_t arrived, bool foundAfter) const;
  // The frames a look that starts a gap found likelier came after frames
  // lost than before the stall.
  bool foundAfterLoss(const Look& look, std::size_t arrived) const;
  // Where the `lost` frames go among the frames held: after how many of
  // those counted from the gap's start (negative: before some of the frames
  // its look found and put before it).
  std::int64_t framesBeforeLoss(std::int64_t lost, double now) const;
  // A look finding fewer frames than due starts a gap.
  Verdict startGap(const Look& look, std::size_t arrived, bool lateLook);
  // A look while a gap is counted.
  Verdict countAfterGap(const Look& look, std::size_t arrived, bool lateLook);
  // The arrivals' timetable starts again at this look, with the frames it
  // found if `came` (the first since the gap, or since the timetable broke),
  // else empty until frames come.
  void startArrivals(const Look& look, std::int64_t since, bool came);
  // The arrivals since the gap's timetable restarted brought no more frames
  // than the time did.
  bool noFasterThanTheUnit(const Look& look, std::int64_t since) const;
  // The arrivals since the gap's timetable restarted have settled.
  bool settled(const Look& look, std::int64_t since) const;
  // The longest hold ran out in a stall after settled arrivals: the gap up
  // to them is judged, the stall held on as a gap of its own.
  Verdict splitGap();
  // The gap judged now: the frames after it become the stream's again, and
  // the timetable goes on from this look if `goOn`.  `lost`: the frames
  // lost, where the arrivals since cannot count them.
  Verdict judge(double now, bool goOn, std::int64_t lost = -1);

  bool timing_ = false;
  std::int64_t period_ = 0;
  std::int64_t lastLook_ = 0;
  std::int64_t previousLook_ = 0;  // the look before it
  std::int64_t lastByte_ = 0;
  std::size_t lastWaiting_ = 0;
  std::int64_t bytes_ = 0;     // arrived since the stream's start
  std::int64_t lost_ = 0;      // frames found lost: they count as sent
  Timetable timetable_;
  double settledAt_ = 0;  // when the timetable last took what looks said of next frames

  // A gap being counted.
  bool gap_ = false;
  Timetable beforeGap_;             // the timetable from before it
  std::int64_t countedBefore_ = 0;  // frames it counted before the gap
  Stall stall_;                     // where it started
  Timetable afterGap_;              // the arrivals since, counted from the gap
  bool afterEmpty_ = true;          // no frame has come on it yet
  std::int64_t steadySince_ = 0;    // the look afterGap_ starts from
  std::int64_t steadyFrom_ = 0;     // and the frames since the gap then
  int steadyLooks_ = 0;             // looks since that found frames on it
  std::int64_t lastSince_ = 0;      // frames since the gap at the last look
  // The looks that found frames since the gap, and how many had come.
  struct Seen {
    std::int64_t at = 0;
    std::int64_t since = 0;
  };
  std::array<Seen, 128> seen_{};
  std::size_t seenCount_ = 0;
  // The newest stall after settled arrivals, while the gap goes on.
  bool split_ = false;
  Timetable splitAfter_;            // the settled arrivals' timetable
  Stall splitStall_;
};

}  // namespace pivora
