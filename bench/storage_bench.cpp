// Storing a trial on the sensor in real time, over a pseudo-terminal to the
// simulator program, as the end-to-end tests do it; the figures they leave to
// this bench:
//   Store_ProgressWindow: the program's share of one core while the progress
//     window is up and the sensor takes the body at 10 KB a second
//     (cpu_percent), how long the window was up (window_s), and the windows
//     without figures the store showed besides (other_windows: an exchange
//     that held the program a second on a busy machine shows one).
//   Store_LineLostMidBody: with the line cut half-way through the body, the
//     longest time the program served no events between the loss and its
//     message, less the time a busy machine kept the thread from a processor
//     (longest_hold_ms), and the time from the loss to the message
//     (loss_to_message_ms).
//   ZeroValues_SilentLine: Zero Values with the data paused on a line that
//     falls silent at its first read (a Bluetooth link out of range): the
//     longest time the program served no events from the click to the end of
//     the command, less the time a busy machine kept the thread from a
//     processor (longest_hold_ms), and the command's whole time (command_ms).
//   build/bench/bench/pivora_bench --benchmark_filter='Store_|ZeroValues_'
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "e2e/command_cut_relay.h"
#include "e2e/e2e_support.h"
#include "e2e/line_relay.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/control/controlwin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

#ifdef PIVORA_DEVICESIM_EXE

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;
using Clock = std::chrono::steady_clock;

void application() {
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  }
}

class NamePrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk B     12/12/26"; }
};

// One progress window as it went: the processor and wall seconds it was up,
// whether it showed figures, and its last caption.
struct ShownWindow {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  bool figures = true;
  std::string caption;
};

// The real progress window, logged when it closes.
class TimedProgress : public TransferProgress {
 public:
  explicit TimedProgress(std::vector<ShownWindow>& log) : log_(log) {
    cpu_ = processCpuSeconds();
    wall_.start();
  }
  ~TimedProgress() override {
    window_.reset();
    shown_.cpuSeconds = processCpuSeconds() - cpu_;
    shown_.wallSeconds = static_cast<double>(wall_.nsecsElapsed()) / 1e9;
    log_.push_back(shown_);
  }
  void setCaption(const std::string& text) override {
    shown_.caption = text;
    window_->setCaption(text);
  }
  void setValue(int percent) override { window_->setValue(percent); }
  void showNoFigures() override {
    shown_.figures = false;
    window_->showNoFigures();
  }
  bool cancelRequested() override { return window_->cancelRequested(); }

 private:
  std::vector<ShownWindow>& log_;
  ShownWindow shown_;
  double cpu_;
  QElapsedTimer wall_;
  std::unique_ptr<TransferProgressWindow> window_ = std::make_unique<TransferProgressWindow>();
};

std::string describe(const std::vector<ShownWindow>& windows) {
  std::string text;
  for (const ShownWindow& w : windows) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", w.wallSeconds);
    text += std::string(text.empty() ? "" : "; ") + (w.figures ? "figures" : "no figures") + ", " + seconds +
            ", \"" + w.caption + "\"";
  }
  return text;
}

void BM_Store_ProgressWindow(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    Simulator simulator({"--store-rate", "10000"});
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    RedirectedFolders folders(folder.path(), simulator.port());
    GlobalsScope globals;
    ScriptedUiScope ui;
    RecordingAlertScope alerts;
    NamePrompt prompt;
    ScopedTrialStoragePrompt scopedPrompt(prompt);
    std::vector<ShownWindow> transfers;
    setTransferProgressFactory([&transfers] { return std::make_unique<TimedProgress>(transfers); });
    StartupObjects objects(simulator.port());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    const bool connected = panel.getMasterLink() == Globals::good && panel.getSensorLink() == Globals::good;
    // A slow connect (a busy machine) shows its own progress window: only
    // the store's is measured.
    transfers.clear();
    cData recorded;
    fillLongTrial(recorded, "BENCH");
    const std::string file = folder.file("walk.PVB");
    cWin* opened = recorded.SaveBinary5(file) ? openBinaryTrial(file) : nullptr;
    if (opened != nullptr) {
      cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
      opened->_FileStoreData_Action();
      cWin::storeHook = nullptr;
      discardTrialWindow(opened);
    }
    setTransferProgressFactory(nullptr);
    objects.master.powerOFF();
    Globals::ControlWin = nullptr;
    if (!connected) return state.SkipWithError("the connect to the simulator failed");
    // The body's window is the one with a byte count.  An exchange that holds
    // the program a second shows a window of its own, without figures; on a
    // busy machine the trial count read after the stop (the stream's drain,
    // then the read) does.  That window is no part of the figure.
    std::vector<ShownWindow> body;
    std::copy_if(transfers.begin(), transfers.end(), std::back_inserter(body),
                 [](const ShownWindow& w) { return w.figures; });
    if (body.size() != 1) {
      static std::string error;
      error = "the body did not go with one progress window: " + describe(transfers);
      return state.SkipWithError(error.c_str());
    }
    state.counters["cpu_percent"] = 100.0 * body[0].cpuSeconds / body[0].wallSeconds;
    state.counters["other_windows"] = static_cast<double>(transfers.size() - body.size());
    state.counters["window_s"] = body[0].wallSeconds;
  }
}
BENCHMARK(BM_Store_ProgressWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The milliseconds the calling thread has so far waited for a processor while
// ready to run (0 where the system does not say).
double waitedForProcessorMs() {
  std::ifstream in("/proc/thread-self/schedstat");
  double runNs = 0, waitNs = 0;
  return in >> runNs >> waitNs ? waitNs / 1e6 : 0.0;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Message boxes with the moment each was shown.
class TimedUi : public ScriptedUiServices {
 public:
  void messageBox(const std::string& text) override {
    shownAt.push_back(Clock::now());
    ScriptedUiServices::messageBox(text);
  }
  std::vector<Clock::time_point> shownAt;
};

struct Beat {
  Clock::time_point at;
  double waitedMs;
};

void BM_Store_LineLostMidBody(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    // At the real unit's pace: the body's confirmation would take a minute.
    Simulator simulator({"--store-rate", "510"});
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    LineRelay relay(simulator.port());
    if (relay.path().empty()) return state.SkipWithError("no relay terminal");
    RedirectedFolders folders(folder.path(), relay.path());
    GlobalsScope globals;
    TimedUi ui;
    ScopedUiServices scopedUi(ui);
    App pivora;
    RecordingAlertScope alerts;
    NamePrompt prompt;
    ScopedTrialStoragePrompt scopedPrompt(prompt);
    installTransferProgressWindow();
    StartupObjects objects(relay.path());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    const int streamsEnded = relay.streamsEnded();
    panel.pausebtn()->click();
    serveUntil([&] { return relay.streamsEnded() > streamsEnded; }, kGenerousMs);

    cData recorded;
    fillLongTrial(recorded, "LOSS");
    const std::string file = folder.file("walk.PVB");
    cWin* opened = recorded.SaveBinary5(file) ? openBinaryTrial(file) : nullptr;
    QAction* store = pivora.pivoraMenu()->action("FileStoreData");
    std::vector<Beat> ticks;
    bool ran = false;
    if (opened != nullptr && store != nullptr) {
      pivora.frame()->show();
      if (auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget())) pivora.mdiArea()->setActiveSubWindow(sub);
      QApplication::processEvents();
      pivora.menuDispatcher()->runPass();
      QTimer heartbeat;
      QObject::connect(&heartbeat, &QTimer::timeout,
                       [&] { ticks.push_back({Clock::now(), waitedForProcessorMs()}); });
      heartbeat.start(10);
      relay.cutMidBody();
      ran = store->isEnabled();
      if (ran) store->trigger();
      ticks.push_back({Clock::now(), waitedForProcessorMs()});
      heartbeat.stop();
      discardTrialWindow(opened);
    }
    setTransferProgressFactory(nullptr);
    Globals::ControlWin = nullptr;
    if (!ran || !relay.cut() || ui.shownAt.empty()) return state.SkipWithError("the store did not lose its line");

    auto first = std::find_if(ticks.begin(), ticks.end(), [&](const Beat& t) { return t.at > relay.cutAt(); });
    if (first != ticks.begin()) --first;  // the last heartbeat before the loss
    double longestHeld = 0;
    for (auto i = first; i != ticks.end() && std::next(i) != ticks.end(); ++i) {
      const auto& [at, waited] = *std::next(i);
      longestHeld = std::max(longestHeld, milliseconds(at - i->at) - (waited - i->waitedMs));
    }
    state.counters["longest_hold_ms"] = longestHeld;
    state.counters["loss_to_message_ms"] = milliseconds(ui.shownAt.back() - relay.cutAt());
  }
}
BENCHMARK(BM_Store_LineLostMidBody)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ZeroValues_SilentLine(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    Simulator simulator;
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    CommandCutRelay relay(simulator.port());
    if (relay.path().empty()) return state.SkipWithError("no relay terminal");
    RedirectedFolders folders(folder.path(), relay.path());
    GlobalsScope globals;
    TimedUi ui;
    ScopedUiServices scopedUi(ui);
    RecordingAlertScope alerts;
    installTransferProgressWindow();
    StartupObjects objects(relay.path());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    panel.pausebtn()->click();
    serveFor(300);
    std::vector<Beat> ticks;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ticks.push_back({Clock::now(), waitedForProcessorMs()}); });
    heartbeat.start(10);
    relay.silenceAt("S");
    ticks.push_back({Clock::now(), waitedForProcessorMs()});
    const Clock::time_point start = ticks.back().at;
    panel.zerobtn()->click();
    ticks.push_back({Clock::now(), waitedForProcessorMs()});
    heartbeat.stop();
    setTransferProgressFactory(nullptr);
    Globals::ControlWin = nullptr;
    if (!relay.silenced()) return state.SkipWithError("the reading never met the silent line");
    double longestHeld = 0;
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
      longestHeld = std::max(longestHeld, milliseconds(ticks[i + 1].at - ticks[i].at) -
                                              (ticks[i + 1].waitedMs - ticks[i].waitedMs));
    }
    state.counters["longest_hold_ms"] = longestHeld;
    state.counters["command_ms"] = milliseconds(ticks.back().at - start);
  }
}
BENCHMARK(BM_ZeroValues_SilentLine)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pivora

#endif
