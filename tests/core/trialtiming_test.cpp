// A trial's timing after the round trips through the text layouts: the copy
// stored on the sensor and fetched back, and the version 4 export imported
// again.  Both write the seconds per sample with three decimals, so at 150
// samples per second the line says 0.007; the trial must still come back
// with 1/150 s and the stance times, cycle times and cadences it had.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/globals.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::DeviceRig;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

constexpr std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// Six steps of a walk at `rate` samples per second: stance about 0.7 s and
// swing about 0.4 s, every step a little longer than the one before.
void fillWalk(cData& d, double rate) {
  d.id = "P-150";
  d.trialident = 3849012345.0;
  d.sensorHt = 32.5;
  d.bodywt = 75.2;
  d.sampleTime = 1.0 / rate;
  d.StanceComplete = 6;
  for (int k = 1; k <= 6; ++k) {
    const int stance = static_cast<int>(0.7 * rate) + k;
    const int swing = static_cast<int>(0.4 * rate) + k;
    d.STANCEindex[idx(k)] = stance;
    d.SWINGindex[idx(k)] = swing;
    d.dataIndex[idx(k)] = {stance, swing};
    for (int j = 1; j <= stance + swing; ++j) {
      const int peak = stance * 3 / 5;
      d.APstepdata[idx(k)][idx(j)] = j <= peak ? (j - 10 - k) / 4.0 : (2 * peak - j - 10 - k) / 4.0;
      d.LRstepdata[idx(k)][idx(j)] = (j - 2 * k) / 8.0;
      d.AXstepdata[idx(k)][idx(j)] = j <= stance ? 400.0 + j : 0.0;
    }
  }
  d.initincludelist();
}

// The timing of every step the read-back trial includes equals the
// original's, to the last bit.
void expectSameTiming(cData& original, cData& back) {
  original.CalcStepStats();
  back.CalcStepStats();
  ASSERT_EQ(back.StanceComplete, original.StanceComplete);
  int compared = 0;
  for (int k = 1; k <= original.StanceComplete; ++k) {
    if (!back.StepActive(k)) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(back.STANCEindex[idx(k)], original.STANCEindex[idx(k)]);
    EXPECT_EQ(back.stats->StanceT[idx(k)], original.stats->StanceT[idx(k)]);
    EXPECT_EQ(back.stats->CycleT[idx(k)], original.stats->CycleT[idx(k)]);
    EXPECT_EQ(back.stats->Cadence[idx(k)], original.stats->Cadence[idx(k)]);
    ++compared;
  }
  EXPECT_GE(compared, 4);
}

class AnsweringPrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk at 150"; }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>&) override {
    return {StoredTrialChoice::read, 0};
  }
};

// Stored on the simulated sensor over the link and fetched back as the
// program does it (directory, then the chosen entry).
TEST(TrialTiming, StoredOnTheSensorAndRetrievedAt150KeepsStanceTimes) {
  TempFolder folder;
  ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
  DeviceRig rig;
  devicesim::InProcessDevice sim(rig.clock, *rig.port);
  AnsweringPrompt prompt;
  ScopedTrialStoragePrompt scopedPrompt(prompt);
  Globals::initconnection(Globals::askFirst);

  cData trial;
  fillWalk(trial, 150);
  ASSERT_TRUE(StoreOnSP(trial));
  ASSERT_TRUE(rig.sensor.ShowDirectory());
  cData back;
  ASSERT_TRUE(RetrieveFromSp(back, rig.sensor.selectedTrial[1], rig.sensor.selectedTrial[2]));
  // The copy on the sensor keeps its three decimals.
  EXPECT_NE(trial.CreateDataString().find("\r\n0.007\r\n"), std::string::npos);
  EXPECT_EQ(back.sampleTime, 1.0 / 150);
  expectSameTiming(trial, back);
}

// The version 4 export read back by the import, at every rate the unit
// offers.
TEST(TrialTiming, ExportedAndImportedAsVersion4KeepsStanceTimesAtEveryRate) {
  TempFolder folder;
  for (double rate : kSamplesPerSecond) {
    SCOPED_TRACE(rate);
    cData trial;
    fillWalk(trial, rate > 10 ? rate : 10);  // slow rates: steps still fit a row
    trial.sampleTime = 1.0 / rate;
    const fs::path file = fs::path(folder.path()) / "walk.XLS";
    ASSERT_TRUE(trial.SaveText4(file));
    cData back;
    ASSERT_TRUE(back.readtext(file));
    EXPECT_EQ(back.dversion, 4);
    EXPECT_EQ(back.sampleTime, 1.0 / rate);
    expectSameTiming(trial, back);
  }
}

// Only what the writer gives for a rate is taken as that rate: any other
// sample time is kept as the file says.
TEST(TrialTiming, OtherSampleTimesAreKeptAsWritten) {
  TempFolder folder;
  for (double written : {0.008, 0.006, 0.0125, 0.25}) {
    SCOPED_TRACE(written);
    cData trial;
    fillWalk(trial, 100);
    trial.sampleTime = written;
    const fs::path file = fs::path(folder.path()) / "odd.XLS";
    ASSERT_TRUE(trial.SaveText4(file));
    cData back;
    ASSERT_TRUE(back.readtext(file));
    EXPECT_DOUBLE_EQ(back.sampleTime, written == 0.0125 ? 0.013 : written);
  }
}

}  // namespace
}  // namespace pivora
