// Decoding, scaling and segmenting stream packets: a ten-minute recording at
// 150 samples per second is 9,000 packets.  Reports the real-time ratio
// (recorded seconds per second of processing) and the heap allocations per
// packet, which must stay 0.  The same recording through the stream poller,
// in its 100 ms ticks on the virtual clock, gives the poller's share; the
// poller allocates nothing per packet either.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/streampacket.h"

namespace {
// Counts every call of the replaced global operator new. The benchmarks read it just before and
// just after a timed run, so only allocations made while packets are processed are charged.
// Relaxed order is enough because only the total is read.
std::atomic<long> allocations{0};
}  // namespace

// Replaces the allocator for the whole binary, so every heap allocation goes through the counter,
// including those in the decoding and poller code. A zero-byte request still asks malloc for one
// byte, so a usable pointer comes back.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Both delete forms free memory that the replaced new got from malloc, so none of it reaches the
// default deallocator.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace pivora {
namespace {

// Reports 150 samples per second and a running stream. Gyro nulling and battery ageing do nothing,
// so only stream handling is timed.
class Master150 final : public MasterValues {
 public:
  double sampleTime() const override { return 1.0 / 150; }
  bool isStreaming() const override { return true; }
  void nullGyro() override {}
  void agebattery(std::int64_t) override {}
};

// A plausible walk at 150 samples per second: 0.8 s stance peaking near
// 80 kg, 0.5 s swing, with moments and a turning gyro.
std::vector<StreamPacket::Frame> tenMinuteWalk() {
  constexpr int kPackets = 9000;
  std::vector<StreamPacket::Frame> frames;
  frames.reserve(kPackets);
  int t = 0;
  for (int p = 0; p < kPackets; ++p) {
    std::array<StreamPacket::Counts, 10> s;
    for (auto& c : s) {
      // t runs across packets, so a 195-sample cycle spans 19.5 packets of ten samples. For
      // example, phase 60 gives x = 1, a load of 80 and axial counts of 2048 + 96 = 2144. Phases
      // 120 to 194 keep the load at -2.
      const int phase = t % 195;  // 120 stance + 75 swing samples
      double load = -2, ap = 0, lr = 0;
      if (phase < 120) {
        const double x = std::sin(3.14159265 * phase / 120.0);
        load = 80 * x;
        ap = 40 * std::sin(2 * 3.14159265 * phase / 120.0);
        lr = 10 * x;
      }
      // Invert the axial quadratic roughly: counts near 2048 + load.
      c.ax = static_cast<std::uint16_t>(2048 + load * 1.2);
      c.ap = static_cast<std::uint16_t>(2048 + ap);
      c.lr = static_cast<std::uint16_t>(2048 + lr);
      ++t;
    }
    // Sequence numbers wrap at 128. The third argument is 100 for every packet, and the fourth
    // cycles through 32768 to 32817.
    frames.push_back(StreamPacket::build(s, static_cast<std::uint8_t>(p % 128), 100,
                                         static_cast<std::uint16_t>(32768 + (p % 50))));
  }
  return frames;
}

// Feeds each frame straight to cData::parseStream with no port or poller, which gives the cost of
// decoding, scaling and segmenting alone.
void BM_TenMinuteRecording(benchmark::State& state) {
  Master150 master;
  DefaultSensorValues sensor;
  ScopedDeviceValues devices(&master, &sensor);
  auto frames = tenMinuteWalk();
  cData d;
  Globals::LiveData = &d;
  d.trackgyro = true;
  long steps = 0;
  long allocated = 0;
  for (auto _ : state) {
    // Resetting the trial and its packet count makes each iteration start from the same state.
    d.init();
    d.packets = 0;
    const long before = allocations.load();
    for (const auto& f : frames) {
      d.parseStream(f, true);
      // Six completed stances count as six steps, and init then restarts collection for the rest
      // of the recording.
      if (d.StanceComplete == 6) {
        steps += 6;
        d.init();
      }
    }
    // The frames vector and the cData setup are allocated before `before` is read, so they are not
    // counted.
    allocated += allocations.load() - before;
    benchmark::DoNotOptimize(d.AXval.data());
  }
  Globals::LiveData = nullptr;
  // 9,000 packets of ten samples at 150 per second make 600 recorded seconds. As a kIsRate
  // counter, the total is divided by the elapsed time, which gives recorded seconds per second of
  // processing.
  const double recordedSeconds = 9000.0 * 10 / 150;
  state.counters["realtime_ratio"] =
      benchmark::Counter(recordedSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs_per_packet"] =
      static_cast<double>(allocated) / (9000.0 * static_cast<double>(state.iterations()));
  state.counters["steps_per_run"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenMinuteRecording)->Unit(benchmark::kMillisecond);

// The port's far end and the panel the poller reports to.
struct BenchPanel final : ControlPanel {
  cCom* link = nullptr;
  cCom* Bluetooth() override { return link; }
};

void BM_TenMinuteRecording_Poller(benchmark::State& state) {
  Master150 master;
  DefaultSensorValues sensor;
  ScopedDeviceValues devices(&master, &sensor);
  const auto frames = tenMinuteWalk();
  // Fifteen frames a second: one and two in turn at the poller's 100 ms ticks.
  std::vector<std::string> ticks;
  // Alternating one and two frames gives three frames every 200 ms, which is 15 frames and 150
  // samples a second. The 9,000 frames make 6,000 ticks, and the min keeps the last tick inside
  // the vector.
  for (std::size_t i = 0; i < frames.size();) {
    const std::size_t take = ticks.size() % 2 == 0 ? 1 : 2;
    std::string bytes;
    for (std::size_t j = i; j < std::min(i + take, frames.size()); ++j) bytes.append(frames[j].begin(), frames[j].end());
    ticks.push_back(std::move(bytes));
    i += take;
  }
  VirtualClock clock;
  ScopedClock scopedClock(clock);
  // The reference is taken before ownership moves into cCom, so the loop can still deliver bytes
  // to the port.
  auto owned = std::make_unique<MemoryPort>("/dev/bench");
  MemoryPort& port = *owned;
  cCom link(std::move(owned));
  port.open("/dev/bench", {});
  link.connected = true;
  BenchPanel panel;
  panel.link = &link;
  // The global panel and data mode are saved here and put back after the runs.
  ControlPanel* const panelBefore = Globals::ControlWin;
  const std::int64_t modeBefore = Globals::datamode;
  Globals::ControlWin = &panel;
  Globals::datamode = Globals::stepRecording;
  cData d;
  Globals::LiveData = &d;
  d.trackgyro = true;
  cStreamer poller;
  long steps = 0;
  long allocated = 0;
  long decoded = 0;
  for (auto _ : state) {
    d.init();
    d.packets = 0;
    // Stopping and restarting the timer gives each iteration a freshly started poller.
    poller.setTimerRunning(false);
    poller.setTimerRunning(true);
    const long before = allocations.load();
    for (const std::string& bytes : ticks) {
      // 100'000 stands for one 100 ms tick on the virtual clock, which moves only here.
      clock.advance(100'000);
      port.deliver(bytes);
      poller.Event_Action();
      if (d.StanceComplete == 6) {
        steps += 6;
        d.init();
      }
    }
    allocated += allocations.load() - before;
    // decoded_per_run can be compared with the 9,000 frames delivered in each run.
    decoded += d.packets;
    // Flushing drops any bytes left in the port, so they do not spill into the next iteration.
    port.flush();
    benchmark::DoNotOptimize(d.AXval.data());
  }
  poller.setTimerRunning(false);
  Globals::LiveData = nullptr;
  Globals::ControlWin = panelBefore;
  Globals::datamode = modeBefore;
  const double recordedSeconds = 9000.0 * 10 / 150;
  state.counters["realtime_ratio"] =
      benchmark::Counter(recordedSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["allocs_per_packet"] =
      static_cast<double>(allocated) / (9000.0 * static_cast<double>(state.iterations()));
  state.counters["decoded_per_run"] = static_cast<double>(decoded) / static_cast<double>(state.iterations());
  state.counters["steps_per_run"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenMinuteRecording_Poller)->Unit(benchmark::kMillisecond);

// Decodes one frame per iteration, cycling through all 9,000, to time decoding apart from scaling
// and segmenting.
void BM_DecodePacket(benchmark::State& state) {
  auto frames = tenMinuteWalk();
  StreamPacket::Decoded out;
  std::size_t i = 0;
  for (auto _ : state) {
    StreamPacket::decode(frames[i], out);
    benchmark::DoNotOptimize(out);
    i = (i + 1) % frames.size();
  }
}
BENCHMARK(BM_DecodePacket);

}  // namespace
}  // namespace pivora
