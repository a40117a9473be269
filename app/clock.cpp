/*
 * A process-wide clock switch: a static system clock over steady_clock and thread sleeps, a
 * virtual clock that moves only when advanced and then calls its observers, and one installed
 * pointer that clock() prefers over the system clock.
 */
#include "app/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace pivora {

namespace {
SystemClock& systemClock() {
  static SystemClock instance;
  return instance;
}
// Not owned; each ScopedClock saves and restores it, so nested scopes must end in reverse order.
Clock* current = nullptr;
}  // namespace

std::int64_t SystemClock::microseconds() {
  using namespace std::chrono;
  return duration_cast<std::chrono::microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::idle() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

void SystemClock::idleFor(std::int64_t microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(std::max<std::int64_t>(microseconds, 0)));
}

void VirtualClock::advance(std::int64_t microseconds) {
  // A negative step counts as zero, so virtual time never runs backwards.
  now_ += std::max<std::int64_t>(microseconds, 0);
  // Copy: an observer may add or remove observers while it runs.
  auto observers = observers_;
  for (auto& [id, observer] : observers) {
    if (observer) observer(now_);
  }
}

int VirtualClock::addObserver(Observer observer) {
  observers_.emplace_back(nextId_, std::move(observer));
  // Ids start at 1 and are not reused, so removing one id cannot remove a later observer.
  return nextId_++;
}

void VirtualClock::removeObserver(int id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

Clock& clock() { return current ? *current : systemClock(); }

void setClock(Clock* clock) { current = clock; }

ScopedClock::ScopedClock(Clock& clock) : previous_(current) { current = &clock; }

ScopedClock::~ScopedClock() { current = previous_; }

}  // namespace pivora
