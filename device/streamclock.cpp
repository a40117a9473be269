#include "device/streamclock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pivora {

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// A look more than this long after the last could not see where in that time
// frames stopped coming: the program itself was held.
constexpr std::int64_t kLateLookMicroseconds = 300'000;
// A look this long after the last finds what a held program's stall brought;
// starved looks, a few hundred milliseconds apart, are not that.
constexpr std::int64_t kProgramHeldMicroseconds = 1'000'000;

}  // namespace

// ---------------------------------------------------------------- timetable

void StreamClock::Timetable::start(double period, double jitter) {
  jitter_ = jitter;
  first_ = 0;
  end_ = kRates;
  for (int j = 0; j < kRates; ++j) {
    // The unit's clock runs at `rate` times the nominal one.
    const double rate = 1 - kRatesTried + 2 * kRatesTried * j / (kRates - 1);
    rates_[static_cast<std::size_t>(j)] = {period / rate, -kUnbounded, kUnbounded, true, -kUnbounded, -kUnbounded};
  }
}

StreamClock::Timetable::Fit StreamClock::Timetable::fit(double now, std::int64_t count) const {
  const auto n = static_cast<double>(count);
  bool behind = false, ahead = false;
  for (const Rate& r : live()) {
    if (!r.possible) continue;
    const double notYet = notYetDue(r, now, n);
    const double latest = std::min(r.latest, cameBy(r, now, n));
    const double earliest = std::max(r.earliest, notYet);
    if (earliest < latest) return Fit::onTime;
    // Otherwise the next frame was due already, or the newest came sooner
    // than this rate allows.
    (notYet >= r.latest ? behind : ahead) = true;
  }
  if (ahead) return behind ? Fit::between : Fit::ahead;
  return Fit::behind;
}

void StreamClock::Timetable::trim() {
  while (first_ < end_ && !rates_[first_].possible) ++first_;
  while (end_ > first_ && !rates_[end_ - 1].possible) --end_;
}

bool StreamClock::Timetable::likelierBehind(double now, std::int64_t count, double odds) const {
  // The phases each rate still allows are equally likely, so the share of
  // them on either side of the bound where the next frame was due by now
  // weighs the two answers: a rate the looks barely allow weighs little.
  double behind = 0, onTime = 0;
  for (const Rate& r : live()) {
    if (!r.possible || !std::isfinite(r.earliest) || !std::isfinite(r.latest)) continue;
    const auto n = static_cast<double>(count);
    const double due = notYetDue(r, now, n);
    behind += std::max(0.0, std::min(r.latest, due) - r.earliest);
    onTime += std::max(0.0, std::min(r.latest, cameBy(r, now, n)) - std::max(r.earliest, due));
  }
  return behind > odds * onTime;
}

double StreamClock::Timetable::phasesWhere(double now, std::int64_t came, std::initializer_list<Saw> saw) const {
  double phases = 0;
  for (const Rate& r : live()) {
    if (!r.possible || !std::isfinite(r.earliest) || !std::isfinite(r.latest)) continue;
    double earliest = r.earliest;
    for (const Saw& s : saw) earliest = std::max(earliest, notYetDue(r, s.at, static_cast<double>(s.count)));
    phases += std::max(0.0, std::min(r.latest, cameBy(r, now, static_cast<double>(came))) - earliest);
  }
  return phases;
}

bool StreamClock::Timetable::bounded() const {
  for (const Rate& r : live()) {
    if (r.possible && std::isfinite(r.earliest) && std::isfinite(r.latest)) return true;
  }
  return false;
}

void StreamClock::Timetable::startAfresh() {
  for (Rate& r : live()) {
    r.earliest = -kUnbounded;
    r.latest = kUnbounded;
    r.pending = r.older = -kUnbounded;
  }
}

void StreamClock::Timetable::narrowLater(double now, std::int64_t count) {
  const auto n = static_cast<double>(count);
  for (Rate& r : live()) {
    if (!r.possible) continue;
    r.latest = std::min(r.latest, cameBy(r, now, n));
    r.pending = std::max(r.pending, notYetDue(r, now, n));
    r.possible = r.earliest < r.latest;
  }
  trim();
}

void StreamClock::Timetable::settle() {
  bool any = false;
  for (const Rate& r : live()) any = any || (r.possible && std::max(r.earliest, r.older) < r.latest);
  for (Rate& r : live()) {
    // Bounds that leave no rate possible were a frame later than allowed.
    if (any && r.possible) {
      r.earliest = std::max(r.earliest, r.older);
      r.possible = r.earliest < r.latest;
    }
    r.older = r.pending;
    r.pending = -kUnbounded;
  }
  trim();
}

void StreamClock::Timetable::relax() {
  for (Rate& r : live()) r.earliest = r.pending = r.older = -kUnbounded;
}

void StreamClock::Timetable::forgetPending() {
  for (Rate& r : live()) r.pending = r.older = -kUnbounded;
}

void StreamClock::Timetable::narrow(double now, std::int64_t count) {
  const auto n = static_cast<double>(count);
  for (Rate& r : live()) {
    if (!r.possible) continue;
    r.latest = std::min(r.latest, cameBy(r, now, n));
    r.earliest = std::max(r.earliest, notYetDue(r, now, n));
    r.possible = r.earliest < r.latest;
  }
  trim();
}

void StreamClock::Timetable::narrowCame(double now, std::int64_t count) {
  const auto n = static_cast<double>(count);
  for (Rate& r : live()) {
    if (!r.possible) continue;
    r.latest = std::min(r.latest, cameBy(r, now, n));
    r.possible = r.earliest < r.latest;
  }
  trim();
}

void StreamClock::Timetable::recount(double offset) {
  for (Rate& r : live()) {
    r.earliest -= offset * r.period;
    r.latest -= offset * r.period;
  }
}

bool StreamClock::Timetable::join(const Timetable& other) {
  const std::size_t first = std::max(first_, other.first_), end = std::min(end_, other.end_);
  bool any = false;
  for (std::size_t j = first; j < end; ++j) {
    const Rate& r = rates_[j];
    const Rate& o = other.rates_[j];
    any = any || (r.possible && o.possible && std::max(r.earliest, o.earliest) < std::min(r.latest, o.latest));
  }
  if (!any) return false;
  for (std::size_t j = first_; j < end_; ++j) {
    Rate& r = rates_[j];
    const Rate& o = other.rates_[j];
    r.earliest = std::max(r.earliest, o.earliest);
    r.latest = std::min(r.latest, o.latest);
    r.possible = j >= first && j < end && r.possible && o.possible && r.earliest < r.latest;
  }
  trim();
  return true;
}

double StreamClock::Timetable::framesMissing(const Timetable& after, std::int64_t count, bool* clear) const {
  if (clear) *clear = true;
  // The frame `after` counts m is the one this timetable counts
  // count + missing + m: the phases differ by that many periods.
  const auto n = static_cast<double>(count);
  double fewest = kUnbounded, most = -kUnbounded;
  const auto take = [&](const Rate& r, const Rate& a, double earliest, double latest) {
    fewest = std::min(fewest, (a.earliest - latest) / r.period - n);
    most = std::max(most, (a.latest - earliest) / r.period - n);
  };
  const std::size_t first = std::max(first_, after.first_), end = std::min(end_, after.end_);
  for (std::size_t j = first; j < end; ++j) {
    const Rate& r = rates_[j];
    const Rate& a = after.rates_[j];
    if (r.possible && a.possible) take(r, a, r.earliest, r.latest);
  }
  if (fewest <= most && std::isfinite(fewest) && std::isfinite(most) && most - fewest < 50) {
    // Each rate both allow says how many frames are missing within its own
    // bounds; the count most of them allow is the likeliest, the unit's
    // clock being nearer the middle of what the looks allow than its edge.
    // (Bounds fifty frames apart say little; their middle does as well.)
    const double middle = (fewest + most) / 2;
    double best = middle;
    int bestRates = 0, otherRates = 0;
    for (auto k = static_cast<std::int64_t>(std::ceil(fewest)); static_cast<double>(k) <= most; ++k) {
      const auto missing = static_cast<double>(k);
      int rates = 0;
      for (std::size_t j = first; j < end; ++j) {
        const Rate& r = rates_[j];
        const Rate& a = after.rates_[j];
        if (r.possible && a.possible && (a.earliest - r.latest) / r.period - n <= missing &&
            missing <= (a.latest - r.earliest) / r.period - n) {
          ++rates;
        }
      }
      if (rates > bestRates || (rates == bestRates && rates > 0 && std::abs(missing - middle) < std::abs(best - middle))) {
        otherRates = std::max(otherRates, bestRates);
        best = missing;
        bestRates = rates;
      } else {
        otherRates = std::max(otherRates, rates);
      }
    }
    if (clear) *clear = bestRates >= kClearCount * otherRates;
    return best;
  }
  if (fewest > most) {
    // No rate fits both (the line's latency varied more than allowed on one
    // side): the middle of each side's own bounds, at the rates this side
    // still allows.
    for (std::size_t j = first_; j < end_; ++j) {
      const Rate& r = rates_[j];
      const Rate& a = after.rates_[j];
      if (!r.possible || !std::isfinite(a.earliest) || !std::isfinite(a.latest)) continue;
      const double middle = (r.earliest + r.latest) / 2;
      Rate point = a;
      point.earliest = point.latest = (a.earliest + a.latest) / 2;
      take(r, point, middle, middle);
    }
  }
  if (fewest > most) return 0;
  if (!std::isfinite(most)) return std::isfinite(fewest) ? fewest : 0;
  if (!std::isfinite(fewest)) return std::max(0.0, most);
  return (fewest + most) / 2;
}

// ---------------------------------------------------------------- the looks

void StreamClock::restart() {
  timing_ = false;
  gap_ = false;
  lastWaiting_ = 0;
}

StreamClock::Verdict StreamClock::look(const Look& look) {
  const std::size_t before = lastWaiting_ - std::min(look.taken, lastWaiting_);
  // Without a frame period nothing is judged; fewer bytes than were left
  // means they were taken elsewhere (a flush), held frames with them.  Either
  // way the time starts again here, and what waits now is what came so far.
  if (look.period <= 0 || (timing_ && look.waiting < before)) timing_ = false;
  lastWaiting_ = look.waiting;
  if (!timing_ || look.period != period_) {
    gap_ = false;
    if (look.period <= 0) return {};
    timing_ = true;
    period_ = look.period;
    settledAt_ = static_cast<double>(look.now);
    lastLook_ = lastByte_ = look.now;
    bytes_ = static_cast<std::int64_t>(look.waiting);
    lost_ = 0;
    timetable_.start(static_cast<double>(period_), jitter());
    carry(static_cast<double>(look.now));
    return {};
  }
  const std::size_t arrived = look.waiting - before;
  const bool lateLook = look.now - lastLook_ > std::max(2 * period_, kLateLookMicroseconds);
  previousLook_ = lastLook_;
  lastLook_ = look.now;
  if (arrived > 0) lastByte_ = look.now;
  bytes_ += static_cast<std::int64_t>(arrived);
  if (gap_) return countAfterGap(look, arrived, lateLook);
  const auto now = static_cast<double>(look.now);
  const std::int64_t count = bytes_ / static_cast<std::int64_t>(kFrameSize) + lost_;
  settleIfDue(now);
  const Timetable::Fit fit = timetable_.fit(now, count);
  if (fit == Timetable::Fit::behind) return startGap(look, arrived, lateLook);
  carry(now, fit);
  return {};
}

double StreamClock::jitter() const {
  return std::max(kJitterPeriods * static_cast<double>(period_), static_cast<double>(kJitterMicroseconds));
}

void StreamClock::carry(double now) {
  settleIfDue(now);
  const std::int64_t count = bytes_ / static_cast<std::int64_t>(kFrameSize) + lost_;
  carry(now, timetable_.fit(now, count));
}

void StreamClock::settleIfDue(double now) {
  // A frame a hold has begun to delay may still pass for one a little late:
  // what a look says of the next frame counts only once a later look, a
  // period on, has borne it out.  What it says of the frames come is sure.
  if (now - settledAt_ >= static_cast<double>(period_) + jitter()) {
    timetable_.settle();
    settledAt_ = now;
  }
}

void StreamClock::carry(double now, Timetable::Fit fit) {
  const std::int64_t count = bytes_ / static_cast<std::int64_t>(kFrameSize) + lost_;
  if (fit != Timetable::Fit::onTime) {
    timetable_.relax();
    if (timetable_.fit(now, count) != Timetable::Fit::onTime) timetable_.start(static_cast<double>(period_), jitter());
  }
  timetable_.narrowLater(now, count);
}

StreamClock::Verdict StreamClock::startGap(const Look& look, std::size_t arrived, bool lateLook) {
  gap_ = true;
  beforeGap_ = timetable_;
  beforeGap_.forgetPending();
  stall_ = stallAt(look, arrived, lateLook || foundAfterLoss(look, arrived));
  countedBefore_ = stall_.bytes / static_cast<std::int64_t>(kFrameSize) + lost_;
  startArrivals(look, 0, false);
  seenCount_ = 0;
  lastSince_ = 0;
  split_ = false;
  return countAfterGap(look, arrived, lateLook);
}

bool StreamClock::foundAfterLoss(const Look& look, std::size_t arrived) const {
  constexpr auto frame = static_cast<std::int64_t>(kFrameSize);
  const std::int64_t had = (bytes_ - static_cast<std::int64_t>(arrived)) / frame + lost_;
  const std::int64_t has = bytes_ / frame + lost_;
  if (has == had) return false;
  const auto then = static_cast<double>(previousLook_), now = static_cast<double>(look.now);
  // Only where the look before already found the next frame overdue by many
  // of the phases: a line that begins to hold frames leaves a look on time
  // before it.  Then the frames found now came either before the stall, as
  // the frames counted on from the last look (which was then not yet due
  // the next), or after frames lost, as the frames counted one or more
  // further: the phases each way weigh the two.
  if (!beforeGap_.likelierBehind(then, had, kSuspectOdds)) return false;
  return beforeGap_.phasesWhere(now, has + 1, {}) > beforeGap_.phasesWhere(now, has, {{then, had}});
}

std::int64_t StreamClock::framesBeforeLoss(std::int64_t lost, double now) const {
  // A frame cannot come before the unit sent it: the frames that came too
  // soon to follow the loss go before it (by a frame's margin, the count
  // being the nearest, not a sure one).
  const auto cameTooSoon = [&](std::size_t k, std::int64_t counted) {
    return k < seenCount_ && seen_[k].at <= static_cast<std::int64_t>(now) &&
           beforeGap_.fit(static_cast<double>(seen_[k].at), counted + seen_[k].since) == Timetable::Fit::ahead;
  };
  std::int64_t before = 0;
  std::size_t following = 0;
  for (std::size_t k = 0; k < seenCount_; ++k) {
    if (cameTooSoon(k, countedBefore_ + lost - 1)) {
      before = seen_[k].since;
      following = k + 1;
    }
  }
  // The drain ran on past the last look that the margin places: the look
  // after it, where the drain met the loss, goes before it too if it came
  // too soon for the count itself.
  if (before > 0 && cameTooSoon(following, countedBefore_ + lost)) before = seen_[following].since;
  if (before > 0 || stall_.found == 0) return before;
  // The frames the gap's look found went before the stall.  Once the frames
  // lost are counted, both timetables tell of the same unit: between them
  // they say whether those frames were due as the next before the loss (the
  // look before had not found them) or as the first after it.  Either way
  // the frame after them had not come by the gap's look.
  Timetable both = afterGap_;
  both.recount(static_cast<double>(countedBefore_ + lost));
  if (!both.join(beforeGap_)) return 0;
  const auto at = static_cast<double>(stall_.at), then = static_cast<double>(stall_.then);
  const std::int64_t had = countedBefore_ - stall_.found;
  const Timetable::Saw next{at, countedBefore_ + lost};
  const double asFirstAfter = both.phasesWhere(at, countedBefore_ + lost, {{then, had + lost}, next});
  const double asNextBefore = both.phasesWhere(at, countedBefore_, {{then, had}, next});
  return asFirstAfter > kPlacedOdds * asNextBefore ? -stall_.found : 0;
}

StreamClock::Stall StreamClock::stallAt(const Look& look, std::size_t arrived, bool foundAfter) const {
  constexpr auto frame = static_cast<std::int64_t>(kFrameSize);
  Stall stall;
  stall.at = look.now;
  if (foundAfter) {
    // Where in its time the frames stopped a late look cannot tell, and
    // frames that likelier came after a loss go after it.
    stall.bytes = bytes_ - static_cast<std::int64_t>(arrived);
    stall.heldAfter = look.waiting - arrived;
  } else {
    // A look on its pace finds the frames that were due first: they go
    // before the loss, the one still arriving after it.
    const std::int64_t part = bytes_ % frame;
    stall.bytes = bytes_ - part;
    stall.heldAfter = look.waiting - std::min(look.waiting, static_cast<std::size_t>(part));
    stall.then = previousLook_;
    stall.found = stall.bytes / frame - (bytes_ - static_cast<std::int64_t>(arrived)) / frame;
  }
  return stall;
}

StreamClock::Verdict StreamClock::countAfterGap(const Look& look, std::size_t arrived, bool lateLook) {
  constexpr auto frame = static_cast<std::int64_t>(kFrameSize);
  const auto now = static_cast<double>(look.now);
  const std::int64_t since = bytes_ / frame - stall_.bytes / frame;
  // Caught up: the frames after the gap fill its time at a rate the unit's
  // clock may run at, and most of the phases still possible agree (at the
  // edge of what the looks allow, a unit's clock a few per cent off passes
  // for a line caught up a frame or two short).  Nothing was lost; the
  // timetable goes on.
  const Timetable::Fit fit = beforeGap_.fit(now, countedBefore_ + since);
  // A look after the program itself was held sees the whole stall at once:
  // its backlog either fits the unit's clock within the tolerance, and is
  // whole, or falls short, and frames were lost.
  const bool programHeld = look.now - previousLook_ > kProgramHeldMicroseconds;
  const bool caughtUp =
      fit == Timetable::Fit::ahead ||
      (fit == Timetable::Fit::onTime &&
       (programHeld || !beforeGap_.likelierBehind(now, countedBefore_ + since, kLikelierBehind)));
  if (caughtUp) {
    gap_ = false;
    timetable_ = beforeGap_;
    carry(now);
    return {};
  }
  // Steady: the arrivals since keep a timetable of their own.  A stall, or a
  // line bringing more than the unit sends (a backlog draining), starts it
  // again.
  const Timetable::Fit after = afterGap_.fit(now, since);
  const bool came = since > lastSince_;
  if (came && seenCount_ < seen_.size()) seen_[seenCount_++] = {look.now, since};
  if (afterEmpty_) {
    // Nothing has come on this timetable yet.  What a look in a stall says
    // of the next frame is false if that frame is held, so the timetable
    // starts with the first frames to come.
    if (came) {
      startArrivals(look, since, true);
    } else {
      steadySince_ = look.now;
    }
  } else if (after == Timetable::Fit::onTime) {
    if (came) ++steadyLooks_;
    afterGap_.narrow(now, since);
  } else {
    if (after == Timetable::Fit::behind && settled(look, since)) {
      // Arrivals that had settled stall again.  A second hold may yet give
      // everything back, so the gap goes on; should it outlast the longest
      // hold, the first part is judged by these arrivals and the stall is a
      // gap of its own from here.
      split_ = true;
      splitAfter_ = afterGap_;
      splitStall_ = stallAt(look, arrived, lateLook);
    }
    // A stall, or more than the unit sends (a backlog draining): the
    // arrivals start a timetable again.
    startArrivals(look, since, came);
  }
  // More frames than the time brings since any look on this timetable: a
  // backlog still draining, however steady its looks seemed.
  if (came && !afterEmpty_ && look.now > steadySince_ && !noFasterThanTheUnit(look, since)) {
    startArrivals(look, since, true);
  }
  lastSince_ = since;
  // Steady: on a timetable of their own long enough, no stretch of it faster
  // than the unit sends (each look that brought frames checked those it ends).
  if (look.now - steadySince_ >= std::max(kSteadyMicroseconds, kSteadyPeriods * period_)) return judge(now, true);
  if (!look.last && look.now - stall_.at < kLongestHoldMicroseconds) return {true};
  if (split_ && !look.last) return splitGap();
  if (afterGap_.bounded()) return judge(now, true);
  // Judged before the arrivals since said when their next frame was due (the
  // line still stalled, or a stop while it drains): they cannot count the
  // gap, and what the time says is overdue is lost, the fewest it allows.
  const auto most = static_cast<std::int64_t>(static_cast<double>(look.now - stall_.at) * (1 + kRatesTried) /
                                               static_cast<double>(period_)) + 1;
  std::int64_t overdue = 0;
  while (overdue < most && beforeGap_.fit(now, countedBefore_ + since + overdue) == Timetable::Fit::behind) ++overdue;
  return judge(now, true, overdue);
}

void StreamClock::startArrivals(const Look& look, std::int64_t since, bool came) {
  afterEmpty_ = !came;
  afterGap_ = beforeGap_;
  afterGap_.startAfresh();
  // The first frames to come may be the last of a backlog, so that the next
  // had not come says nothing of when it was due: only later looks say that.
  if (came) afterGap_.narrowCame(static_cast<double>(look.now), since);
  steadySince_ = look.now;
  steadyFrom_ = since;
  steadyLooks_ = 0;
}

bool StreamClock::noFasterThanTheUnit(const Look& look, std::int64_t since) const {
  // Give or take the frame a look may just miss, and from a look since then
  // the line's latency as well: a slow drain cut short by a second stall
  // brings no more than the time over the whole, but more over its part.
  const auto fits = [&](std::int64_t from, std::int64_t sinceThen, double latency) {
    return static_cast<double>(since - sinceThen) <=
           (static_cast<double>(look.now - from) + latency) * (1 + kRatesTried) / static_cast<double>(period_) + 1;
  };
  if (!fits(steadySince_, steadyFrom_, 0)) return false;
  for (std::size_t k = seenCount_; k-- > 0 && seen_[k].at > steadySince_;) {
    if (seen_[k].at < look.now && !fits(seen_[k].at, seen_[k].since, jitter())) return false;
  }
  return true;
}

bool StreamClock::settled(const Look& look, std::int64_t since) const {
  // Long enough on a timetable of their own, with enough looks finding
  // frames, and no faster than the unit sends.
  return look.now - steadySince_ >= std::max(kSettledMicroseconds, kSettledPeriods * period_) &&
         since - steadyFrom_ >= kSettledPeriods && steadyLooks_ >= kSettledLooks && noFasterThanTheUnit(look, since);
}

StreamClock::Verdict StreamClock::splitGap() {
  constexpr auto frame = static_cast<std::int64_t>(kFrameSize);
  // The first part, judged by the arrivals that settled after it.
  Timetable arrivals = afterGap_;
  afterGap_ = splitAfter_;
  Verdict verdict = judge(static_cast<double>(splitStall_.at), false);
  // The stall is a gap of its own, counted from the newest frame before it;
  // the arrivals since count from there.
  const std::int64_t shift = splitStall_.bytes / frame - stall_.bytes / frame;
  gap_ = true;
  split_ = false;
  beforeGap_ = timetable_;
  beforeGap_.forgetPending();
  stall_ = splitStall_;
  countedBefore_ = stall_.bytes / frame + lost_;
  afterGap_ = arrivals;
  afterGap_.recount(static_cast<double>(-shift));
  std::size_t kept = 0;
  for (std::size_t k = 0; k < seenCount_; ++k) {
    if (seen_[k].at > splitStall_.at) seen_[kept++] = {seen_[k].at, seen_[k].since - shift};
  }
  seenCount_ = kept;
  steadyFrom_ -= shift;
  lastSince_ -= shift;
  verdict.hold = true;
  return verdict;
}

StreamClock::Verdict StreamClock::judge(double now, bool goOn, std::int64_t lost) {
  constexpr auto frame = static_cast<std::int64_t>(kFrameSize);
  Verdict verdict;
  verdict.judged = true;
  bool clear = true;
  verdict.lost = lost >= 0 ? lost
                           : std::max<std::int64_t>(0, std::llround(beforeGap_.framesMissing(afterGap_, countedBefore_, &clear)));
  verdict.lostAfter = stall_.heldAfter;
  if (verdict.lost > 0) {
    const std::int64_t before = framesBeforeLoss(verdict.lost, now);
    if (before >= 0 || static_cast<std::size_t>(-before) * kFrameSize <= verdict.lostAfter) {
      verdict.lostAfter = static_cast<std::size_t>(static_cast<std::int64_t>(verdict.lostAfter) + before * frame);
    }
  }
  lost_ += verdict.lost;
  gap_ = false;
  // The frames since the gap count on from the frames before it and the
  // ones lost; both timetables tell of the same unit.  Where they disagree
  // the longer one goes on: a count a frame short then shows as another gap
  // rather than disappearing into a timetable of a few looks.  A close call
  // goes on with the arrivals' own timetable: joined at a count a frame
  // long, the two agree only at a rate the unit's clock does not run at.
  afterGap_.recount(static_cast<double>(countedBefore_ + verdict.lost));
  if (clear) {
    timetable_ = beforeGap_;
    timetable_.join(afterGap_);
  } else {
    timetable_ = afterGap_;
  }
  if (goOn) carry(now);
  return verdict;
}

}  // namespace pivora
