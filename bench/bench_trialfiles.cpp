// Speed of the trial file readers and writers against a plain read or write
// of the same bytes: batch analysis reads thousands of these files.
//   build/bench/bench/pivora_bench --benchmark_filter=TrialFile
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/trialservices.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;

// The pid suffix gives each run its own folder; create_directories leaves an existing one in
// place.
fs::path benchFolder() {
  fs::path folder = fs::temp_directory_path() / ("pivora_bench_trialfiles_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder;
}

// Six steps, the longest 300 samples, with walking-like curves.
void fillSixSteps(cData& d) {
  d.id = "Patient 0042";
  d.trialident = 3849012345.0;
  d.FLAGstring = "flag";
  d.FOOTstring = "Carbon foot";
  d.KNEEstring = "Polycentric knee";
  d.SUSPENSIONstring = "Pin lock";
  d.notes = "Batch analysis reference trial";
  d.sampleTime = 0.01;
  d.StanceComplete = 6;
  for (int k = 1; k <= 6; ++k) {
    // Stance lengths run 171 to 176.
    d.STANCEindex[k] = 170 + k;
    // Swing is 100 except at step 3, where 127 makes 173 + 127 = 300, the longest step; step 6,
    // for instance, is 176 + 100 = 276.
    d.SWINGindex[k] = k == 3 ? 300 - 173 : 100;
    d.dataIndex[k][0] = d.STANCEindex[k];
    d.dataIndex[k][1] = d.SWINGindex[k];
    d.IPSILATERALsymmetry[k] = 0.6 + k / 100.0;
    // Samples are indexed 1 to 300, so every step's arrays are filled to the longest length,
    // whatever that step's own length is.
    for (int j = 1; j <= 300; ++j) {
      d.LRstepdata[k][j] = 12.3456 * std::sin(j / 30.0 + k);
      d.APstepdata[k][j] = -45.678 * std::cos(j / 40.0 + k);
      d.AXstepdata[k][j] = 80.0 * std::sin(j / 95.0) + k;
    }
  }
  // Runs last, once the step count and lengths are set.
  d.initincludelist();
}

struct Files {
  fs::path folder = benchFolder();
  fs::path binary = folder / "six.PVB";
  fs::path text = folder / "six.XLS";
  fs::path plain = folder / "plain.out";
  Files() {
    // Alerts raised while saving or reading are dropped instead of reaching any other handler.
    TrialServices::setAlertHook([](std::int64_t, const std::string&) {});
    cData d;
    fillSixSteps(d);
    // Both files are written once here; the read and plain-read benchmarks read these same files
    // each iteration.
    d.SaveBinary5(binary);
    d.SaveText4(text);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Files& files() {
  static Files f;
  return f;
}

void plainRead(benchmark::State& state, const fs::path& file) {
  std::string bytes;
  for (auto _ : state) {
    platform::readRegularFile(file, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  // The byte count uses the size of the last read, which is the same file every time.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void plainWrite(benchmark::State& state, const fs::path& file) {
  std::string bytes;
  // The bytes are read once outside the loop, so the plain write copies exactly what the trial
  // saver produced.
  platform::readRegularFile(file, bytes);
  for (auto _ : state) {
    // Opening with "wb" truncates plain.out, so each pass writes the whole file afresh.
    std::FILE* out = std::fopen(files().plain.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
}

void BM_TrialFile_Binary5_PlainRead(benchmark::State& state) { plainRead(state, files().binary); }
void BM_TrialFile_Binary5_Read(benchmark::State& state) {
  // One cData is made outside the loop, and every iteration reads into that same object.
  auto d = std::make_unique<cData>();
  for (auto _ : state) benchmark::DoNotOptimize(d->readBinary(files().binary));
}
void BM_TrialFile_Binary5_PlainWrite(benchmark::State& state) { plainWrite(state, files().binary); }
void BM_TrialFile_Binary5_Save(benchmark::State& state) {
  auto d = std::make_unique<cData>();
  // Filled outside the loop, so only the save is timed.
  fillSixSteps(*d);
  fs::path target = files().folder / "saved.PVB";
  // Each iteration rewrites the same saved.PVB beside the source files.
  for (auto _ : state) benchmark::DoNotOptimize(d->SaveBinary5(target));
}

void BM_TrialFile_Text4_PlainRead(benchmark::State& state) { plainRead(state, files().text); }
void BM_TrialFile_Text4_Read(benchmark::State& state) {
  auto d = std::make_unique<cData>();
  for (auto _ : state) benchmark::DoNotOptimize(d->readtext(files().text));
}
void BM_TrialFile_Text4_PlainWrite(benchmark::State& state) { plainWrite(state, files().text); }
void BM_TrialFile_Text4_Save(benchmark::State& state) {
  auto d = std::make_unique<cData>();
  fillSixSteps(*d);
  fs::path target = files().folder / "saved.XLS";
  for (auto _ : state) benchmark::DoNotOptimize(d->SaveText4(target));
}

BENCHMARK(BM_TrialFile_Binary5_PlainRead);
BENCHMARK(BM_TrialFile_Binary5_Read);
BENCHMARK(BM_TrialFile_Binary5_PlainWrite);
BENCHMARK(BM_TrialFile_Binary5_Save);
BENCHMARK(BM_TrialFile_Text4_PlainRead);
BENCHMARK(BM_TrialFile_Text4_Read);
BENCHMARK(BM_TrialFile_Text4_PlainWrite);
BENCHMARK(BM_TrialFile_Text4_Save);

}  // namespace
}  // namespace pivora
