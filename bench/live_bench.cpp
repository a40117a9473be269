// The live window's cost per stream packet, offscreen: one packet drawn into
// both strip charts at the largest window, and the repaint of everything one
// packet invalidates on the Walking page at the design size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "trial/cdata.h"
#include "ui/live/livewin.h"

namespace pivora {
namespace {

QApplication& application() {
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  // The platform variable is set inside the initialiser, before QApplication reads it; the static
  // makes one application for every benchmark and deletes it at exit.
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// The live objects a window needs, without a device: packets are written
// straight into the live data.
struct LiveBench {
  LiveBench(int width, int height) {
    // Makes sure the application exists before any widget is built.
    application();
    master.sampleTime = 1.0 / 150;
    prefs.pUnits = Globals::metric;
    live.bodywt = 75;
    // The globals point at this struct's members, so they are set before the window is built and
    // cleared in the destructor before the members go.
    Globals::master = &master;
    Globals::prefs = &prefs;
    Globals::LiveData = &live;
    window = std::make_unique<cLiveWin>();
    Globals::PivoraLiveWin = window.get();
    window->show();
    window->resize(width, height);
    // Handles the show and resize, so the first timed update draws at the requested size.
    QApplication::processEvents();
  }
  ~LiveBench() {
    // The global is cleared first, then the window is destroyed, then the objects it read are
    // unhooked.
    Globals::PivoraLiveWin = nullptr;
    window.reset();
    Globals::master = nullptr;
    Globals::prefs = nullptr;
    Globals::LiveData = nullptr;
  }
  void nextPacket() {
    for (std::size_t i = 0; i < 10; ++i) {
      // A packet holds 10 samples at 150 a second, so packet n covers samples 10n to 10n+9; sample
      // 3 of packet 2 is at t = 23/150.
      const double t = (n * 10 + static_cast<double>(i)) / 150.0;
      live.APval[i] = 40 * std::sin(t * 6);
      live.LRval[i] = 8 * std::cos(t * 6);
      live.AXval[i] = 40 + 30 * std::sin(t * 3);
      // Integer division makes PHASEval switch between 0 and 1 every 8 packets.
      live.PHASEval[i] = (n / 8) % 2;
    }
    ++n;
  }
  cMaster master;
  cPrefs prefs;
  cData live;
  std::unique_ptr<cLiveWin> window;
  long n = 0;
};

void BM_LivePacketIntoBothCharts(benchmark::State& state) {
  LiveBench bench(1200, 800);
  for (auto _ : state) {
    bench.nextPacket();
    bench.window->RTUpdate();
  }
  // The plot width is recorded to show the chart size the timing applies to.
  state.counters["chart_w"] = bench.window->apgraph()->PlotArea()->width();
  QApplication::processEvents();
}
BENCHMARK(BM_LivePacketIntoBothCharts)->Unit(benchmark::kMicrosecond);

void BM_LiveWalkingRepaintPerPacket(benchmark::State& state) {
  LiveBench bench(800, 600);
  for (auto _ : state) {
    // Making the packet and the RTUpdate call are untimed; only the event processing that follows,
    // the repaint, is measured.
    state.PauseTiming();
    bench.nextPacket();
    bench.window->RTUpdate();
    state.ResumeTiming();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_LiveWalkingRepaintPerPacket)->Unit(benchmark::kMicrosecond);

void BM_LiveWalkingPacketAndRepaint(benchmark::State& state) {
  LiveBench bench(800, 600);
  for (auto _ : state) {
    bench.nextPacket();
    bench.window->RTUpdate();
    // Here the packet, the update and the repaint are timed together.
    QApplication::processEvents();
  }
}
BENCHMARK(BM_LiveWalkingPacketAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

void BM_LiveStandingRepaintPerPacket(benchmark::State& state) {
  LiveBench bench(800, 600);
  // Switches the mode panel to index 0 and lets the change take effect before timing starts.
  bench.window->modePanel()->setCurrentIndex(0);
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    bench.nextPacket();
    bench.window->RTUpdate();
    state.ResumeTiming();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_LiveStandingRepaintPerPacket)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pivora
