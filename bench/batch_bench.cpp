// Speed of the batch analysis over 1,000 six-step trial files against a
// plain read of the same files: the core run alone, and Export Analysis on
// the batch window (offscreen, the save dialog answered by script).
//   build/rel/bench/pivora_bench --benchmark_filter=Batch
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/uiservices.h"
#include "platform/files.h"
#include "report/batch.h"
#include "support/batchfiles.h"
#include "ui/report/batchwin.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// The folder of 1,000 version 5 files, made once per run and removed at exit.
struct BatchFolder {
  // The process id in the name keeps two bench runs from sharing one folder.
  fs::path root = fs::temp_directory_path() / ("pivora_bench_batch_" + std::to_string(::getpid()));
  fs::path input = root / "in";
  fs::path output = root / "Pivora Gait Analysis.XLS";
  std::vector<fs::path> files;

  BatchFolder() {
    fs::create_directories(input);
    auto trial = testsupport::sixStepTrial();
    for (int i = 0; i < kFiles; ++i) {
      // The offset keeps every name at five digits, Visit 10000.PVB to Visit 10999.PVB.
      fs::path f = input / ("Visit " + std::to_string(10000 + i) + ".PVB");
      // Each file gets its own trialident, 86400 above the one before, so file 2 holds 3790172800.
      trial->trialident = 3790000000.0 + i * 86400.0;
      trial->SaveBinary5(f);
      files.push_back(f);
    }
  }
  ~BatchFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Function-local static: the files are written on first use and removed when the static is
// destroyed at exit.
BatchFolder& folder() {
  static BatchFolder f;
  return f;
}

// The dialogs answered: the input folder, the output file.
class BenchUi final : public UiServices {
 public:
  void messageBox(const std::string&) override {}
  // -1 reads as a question closed without a choice.
  int askButtons(const std::string&, const std::vector<std::string>&) override { return -1; }
  std::string openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override { return {}; }
  // Every save dialog answers with the one output file, so each iteration overwrites the same XLS.
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&, const std::string&,
                       const std::string&) override {
    return folder().output.string();
  }
  // Any folder dialog raised during the run gets the input folder of 1,000 files.
  std::string selectFolder(const std::string&, const std::string&, const std::string&, const std::string&) override {
    return folder().input.string();
  }
  void beep() override {}
  void playSound(const std::string&) override {}
  KeyModifiers modifiers() override { return {}; }
  bool openUrl(const std::string&) override { return false; }
  void setBusyCursor(bool) override {}
};

void BM_Batch_PlainRead(benchmark::State& state) {
  BatchFolder& f = folder();
  std::string bytes;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const fs::path& p : f.files) {
      platform::readRegularFile(p, bytes);
      total += bytes.size();
    }
    // Using the total keeps the reads from being dropped as unused.
    benchmark::DoNotOptimize(total);
  }
  // Items are files, so the reported rate is files per second.
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Batch_PlainRead)->Unit(benchmark::kMillisecond);

void BM_Batch_Core(benchmark::State& state) {
  BatchFolder& f = folder();
  BenchUi ui;
  // BenchUi is installed for this benchmark only, and the previous services come back when it
  // returns.
  ScopedUiServices scope(ui);
  for (auto _ : state) {
    // A false return marks the run as an error instead of timing a failed write.
    if (!report::writeBatchAnalysis(f.input, f.output, std::time(nullptr))) state.SkipWithError("not written");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Batch_Core)->Unit(benchmark::kMillisecond);

void BM_Batch_Window(benchmark::State& state) {
  // Offscreen is set only when the environment names no platform, so a run can still choose one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  // The application object is created only when none exists yet, and never deleted; as a static it
  // is made once across repeated runs.
  static QApplication* application = QCoreApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)application;
  // The files are written before the loop, so their writing is not timed.
  folder();
  BenchUi ui;
  ScopedUiServices scope(ui);
  for (auto _ : state) {
    Batch* batch = Batch::openForFolder(nullptr);
    if (!batch) {
      state.SkipWithError("no batch window");
      break;
    }
    batch->WriteAnalysis();
    // Posted deferred deletes are delivered each iteration, so objects released with deleteLater
    // during the pass are destroyed before the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_Batch_Window)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pivora
