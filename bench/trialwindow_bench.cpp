// The batch review opens a trial window per file: building one, filling it
// from a six-step trial file and its first offscreen painting (budget 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <filesystem>

#include "app/globals.h"
#include "app/prefs.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"
#include "ui/common/resources.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

bool ensureWidgets() {
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void BM_TrialWindowOpenFillAndFirstPaint(benchmark::State& state) {
  if (!ensureWidgets()) {
    state.SkipWithError("needs a widget application");
    return;
  }
  static cPrefs prefs;
  prefs.pUnits = Globals::metric;
  Globals::prefs = &prefs;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "pivora_bench_six_steps.PVB";
  {
    cData trial;
    testsupport::makeWalkingTrial(trial);
    if (!trial.SaveBinary5(file)) {
      state.SkipWithError("could not write the trial file");
      return;
    }
  }
  for (auto _ : state) {
    cWin window;
    window.resize(cWin::kDesignWidth, cWin::kDesignHeight);
    window.trialData().readBinary(file);
    window.displayphasePop()->setCurrentIndex(0);
    window.Update();
    QImage image = window.grab().toImage();
    benchmark::DoNotOptimize(image.constBits());
  }
  Globals::prefs = nullptr;
  std::filesystem::remove(file);
}
BENCHMARK(BM_TrialWindowOpenFillAndFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pivora
