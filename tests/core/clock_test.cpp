/*
 * Checks the virtual clock: the observers it calls with the current time, in the order they were
 * added, on idle() and advance(); removing an observer; tick counting; and ScopedClock, which
 * makes a clock the one clock() returns until it goes out of scope.
 */
#include <gtest/gtest.h>

#include "app/clock.h"

namespace pivora {
namespace {

TEST(VirtualClock, IdleAdvancesTimeAndRunsObserversInOrder) {
  VirtualClock clock(500);
  std::vector<std::pair<int, std::int64_t>> seen;
  int first = clock.addObserver([&](std::int64_t now) { seen.emplace_back(1, now); });
  clock.addObserver([&](std::int64_t now) { seen.emplace_back(2, now); });
  clock.idle();
  clock.advance(1000);
  clock.removeObserver(first);
  clock.advance(-5);  // time never runs backwards
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], std::make_pair(1, std::int64_t{500}));
  EXPECT_EQ(seen[1], std::make_pair(2, std::int64_t{500}));
  EXPECT_EQ(seen[3], std::make_pair(2, std::int64_t{1500}));
  EXPECT_EQ(seen[4], std::make_pair(2, std::int64_t{1500}));
  EXPECT_EQ(clock.ticks(), 0);
  clock.advance(1'000'000);
  // 1,001,500 microseconds in all give 60 ticks, where 1,500 gave none.
  EXPECT_EQ(clock.ticks(), 60);
}

TEST(VirtualClock, ScopedClockRestoresThePreviousClock) {
  Clock* before = &clock();
  {
    VirtualClock virtualClock;
    ScopedClock scope(virtualClock);
    EXPECT_EQ(&clock(), &virtualClock);
  }
  EXPECT_EQ(&clock(), before);
}

}  // namespace
}  // namespace pivora
