// The batch review opens a trial window per file: building one, filling it
// from a six-step trial file (every step with its stance and swing samples,
// checked before timing) and its first offscreen painting (budget 50 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <string>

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

// Empty when `file` reads back as six steps, each with the stance and swing
// samples of `written`; else what is missing.
std::string sixStepsWithSamples(const cData& written, const std::filesystem::path& file) {
  cData back;
  if (!back.readBinary(file)) return "the trial file does not read back";
  if (back.StanceComplete != 6) return "the trial file holds " + std::to_string(back.StanceComplete) + " steps, not 6";
  for (std::size_t step = 1; step <= 6; ++step) {
    const std::int64_t stance = back.STANCEindex[step];
    const std::int64_t swing = back.SWINGindex[step];
    if (stance < 1 || swing < 1 || stance != written.STANCEindex[step] || swing != written.SWINGindex[step])
      return "step " + std::to_string(step) + " of the trial file holds no samples";
    for (std::int64_t j = 1; j <= stance + swing; ++j) {
      const auto i = static_cast<std::size_t>(j);
      if (back.APstepdata[step][i] != written.APstepdata[step][i] ||
          back.LRstepdata[step][i] != written.LRstepdata[step][i] ||
          back.AXstepdata[step][i] != written.AXstepdata[step][i])
        return "step " + std::to_string(step) + " of the trial file lost its samples";
    }
  }
  return {};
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
    testsupport::makeRecordedWalkingTrial(trial);
    if (!trial.SaveBinary5(file)) {
      state.SkipWithError("could not write the trial file");
      return;
    }
    // The figure is for a trial with samples to draw: a file whose steps
    // came back empty would time an empty window.
    if (const std::string fault = sixStepsWithSamples(trial, file); !fault.empty()) {
      std::filesystem::remove(file);
      state.SkipWithError(fault.c_str());
      return;
    }
  }
  std::error_code ec;
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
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
