#pragma once
// One clock for the whole program: the microsecond counter, the 1/60 s tick
// counter and the busy waits all read it, so tests can swap in a virtual clock
// on which a wait advances time and lets the simulated devices run.
#include <cstdint>
#include <functional>
#include <vector>

namespace pivora {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic microseconds since an arbitrary start.
  virtual std::int64_t microseconds() = 0;
  // Sixtieths of a second, from the same counter.
  std::int64_t ticks() { return microseconds() * 60 / 1'000'000; }
  // One step of a busy wait.  The system clock gives the processor away for a
  // moment; the virtual clock moves time on and runs whatever is attached to it.
  virtual void idle() = 0;
  // A longer step, for waits that need only an occasional look (a long block
  // transfer with its progress window): the system clock sleeps it in one go,
  // so the wait costs next to no processor time.
  virtual void idleFor(std::int64_t microseconds) {
    const std::int64_t end = this->microseconds() + microseconds;
    do {
      idle();
    } while (this->microseconds() < end);
  }
};

class SystemClock final : public Clock {
 public:
  std::int64_t microseconds() override;
  void idle() override;
  void idleFor(std::int64_t microseconds) override;
};

// Time only moves when a wait idles or a test advances it.  Observers (the
// simulated devices, in-memory ports) run after every move, in the order added.
class VirtualClock final : public Clock {
 public:
  using Observer = std::function<void(std::int64_t nowMicroseconds)>;

  explicit VirtualClock(std::int64_t idleStepMicroseconds = 1000) : idleStep_(idleStepMicroseconds) {}
  std::int64_t microseconds() override { return now_; }
  void idle() override { advance(idleStep_); }

  void advance(std::int64_t microseconds);
  int addObserver(Observer observer);
  void removeObserver(int id);
  void setIdleStep(std::int64_t microseconds) { idleStep_ = microseconds; }

 private:
  std::int64_t now_ = 0;
  std::int64_t idleStep_;
  int nextId_ = 1;
  std::vector<std::pair<int, Observer>> observers_;
};

// The clock in use; the system clock unless a test installed another.
Clock& clock();
// Installs a clock (not owned); nullptr goes back to the system clock.
void setClock(Clock* clock);

// Installs a clock for the lifetime of a scope and restores the previous one.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace pivora
