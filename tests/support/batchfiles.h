#pragma once
// Trial files for the batch tests and benchmarks: a six-step walk, the worked
// step, a step of no samples, and the folder of the golden spreadsheet.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/files.h"
#include "trial/cdata.h"

namespace pivora::testsupport {

// Six steps with steps 2 and 5 excluded; stance 40 + 2k, swing 20 + k.
inline std::unique_ptr<cData> sixStepTrial(double ident = 3790000000.0) {
  auto d = std::make_unique<cData>();
  d->id = "six";
  d->trialident = ident;
  d->ampside = Globals::left;
  d->sampleTime = 0.01;
  d->StanceComplete = 6;
  d->updateincludelist({false, true, false, true, true, false, true});
  for (int k = 1; k <= 6; ++k) {
    const int stance = 40 + 2 * k;
    const int swing = 20 + k;
    d->STANCEindex[k] = stance;
    d->SWINGindex[k] = swing;
    d->dataIndex[k][0] = stance;
    d->dataIndex[k][1] = swing;
    for (int j = 1; j <= stance + swing; ++j) {
      const int peak = stance * 3 / 5;
      d->APstepdata[k][j] = j <= peak ? (j - 10 - k) / 4.0 : (2 * peak - j - 10 - k) / 4.0;
      d->LRstepdata[k][j] = (j - 2 * k) / 8.0;
      d->AXstepdata[k][j] = 10.0 * j;
    }
  }
  d->notes = "six steps";
  return d;
}

// Stance 100, swing 60, 0.01 s per sample, right side; AP(k) = k - 25 up to
// 60 then 95 - k, LR(k) = k / 10.  One step, included.
inline std::unique_ptr<cData> workedStepTrial() {
  auto d = std::make_unique<cData>();
  d->id = "worked";
  d->trialident = 3792493800.0;
  d->ampside = Globals::right;
  d->sampleTime = 0.01;
  d->StanceComplete = 1;
  d->updateincludelist({false, true});
  d->STANCEindex[1] = 100;
  d->SWINGindex[1] = 60;
  d->dataIndex[1][0] = 100;
  d->dataIndex[1][1] = 60;
  for (int k = 1; k <= 160; ++k) {
    d->APstepdata[1][k] = k <= 60 ? k - 25.0 : 95.0 - k;
    d->LRstepdata[1][k] = k / 10.0;
    d->AXstepdata[1][k] = 50;
  }
  return d;
}

// One included step that holds no sample.
inline std::unique_ptr<cData> zeroStepTrial() {
  auto d = std::make_unique<cData>();
  d->id = "zero";
  d->trialident = 3792400000.0;
  d->ampside = Globals::left;
  d->sampleTime = 0.01;
  d->StanceComplete = 1;
  d->updateincludelist({false, true});
  return d;
}

inline std::string fileBytes(const std::filesystem::path& p) {
  std::string out;
  platform::readRegularFile(p, out);
  return out;
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder of the golden spreadsheet, in name order: the six-step walk, a
// file of an unknown version, a truncated one, a version 3 file, the worked
// step (a TAB in its name), the step of no samples.
inline void writeGoldenFolder(const std::filesystem::path& folder) {
  sixStepTrial()->SaveBinary5(folder / "1 six.PVB");
  std::string six = fileBytes(folder / "1 six.PVB");
  std::string bad = six;
  bad[0] = 9;
  writeBytes(folder / "2 bad version.PVB", bad);
  writeBytes(folder / "3 truncated.PVB", six.substr(0, six.size() / 2));
  auto v3 = sixStepTrial(3791000000.0);
  v3->StanceComplete = 4;
  v3->SaveBinary3(folder / "4 version3.pvb");
  workedStepTrial()->SaveBinary5(folder / "5 worked\tstep.PVB");
  zeroStepTrial()->SaveBinary5(folder / "6 zero.PVB");
}

}  // namespace pivora::testsupport
