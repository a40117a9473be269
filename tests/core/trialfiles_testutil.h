/*
 * Gives each trial file test its own scratch folder under the temp directory, captures the alerts
 * sent through TrialServices and the message boxes of a recording UI, and offers helpers to write
 * and read files there. SetUp makes the folder and installs the alert hook before a test body
 * runs; TearDown removes the hook before deleting the folder. fromHex turns the hex fixtures into
 * bytes, and fillKnownTrial fills a trial with the fixtures' values so that written files can be
 * compared with them.
 */
#pragma once
// Shared by the trial file tests: a scratch folder, captured alerts and
// message boxes, hex fixtures and a trial filled with known values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/uiservices.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/trialfilecommon.h"
#include "trial/trialservices.h"

namespace pivora::testing_trialfiles {

namespace fs = std::filesystem;

// Reads two hex digits at a time; a trailing odd digit is dropped.
inline std::string fromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Every dialog comes back empty or unanswered, and each message box text is kept in boxes in
// order, so tests can count and compare them.
class RecordingUi final : public UiServices {
 public:
  void messageBox(const std::string& text) override { boxes.push_back(text); }
  int askButtons(const std::string&, const std::vector<std::string>&) override { return -1; }
  std::string openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override { return {}; }
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&, const std::string&,
                       const std::string&) override {
    return {};
  }
  std::string selectFolder(const std::string&, const std::string&, const std::string&, const std::string&) override { return {}; }
  void beep() override {}
  void playSound(const std::string&) override {}
  KeyModifiers modifiers() override { return {}; }
  bool openUrl(const std::string&) override { return false; }
  void setBusyCursor(bool) override {}
  std::vector<std::string> boxes;
};

struct Alert {
  std::int64_t type;
  std::string text;
};

// A scratch folder per test, captured alerts and message boxes.
class TrialFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs of several checkouts apart.
    dir_ = fs::temp_directory_path() / (std::string("pivora_trialfiles_") + std::to_string(::getpid()) + "_" +
                                        info->test_suite_name() + "_" + info->name());
    // Removing first clears whatever an earlier run with the same process id and test name left
    // behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The hook holds this, so TearDown must clear it before the fixture goes away.
    TrialServices::setAlertHook([this](std::int64_t type, const std::string& text) { alerts.push_back({type, text}); });
  }
  void TearDown() override {
    TrialServices::setAlertHook({});
    fs::remove_all(dir_);
  }

  fs::path file(const std::string& name) const { return dir_ / name; }
  fs::path write(const std::string& name, std::string_view bytes) const {
    fs::path p = dir_ / name;
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // path is returned; a failed write is not reported.
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  static std::string read(const fs::path& p) {
    std::string out;
    // The result of readRegularFile is not checked; tests compare whatever it left in out.
    platform::readRegularFile(p, out);
    return out;
  }
  std::string lastAlert() const { return alerts.empty() ? std::string() : alerts.back().text; }

  fs::path dir_;
  std::vector<Alert> alerts;
  RecordingUi ui_;
  // Declared after ui_, so ui_ already exists when the scoped services take it.
  ScopedUiServices scopedUi_{ui_};
};

// The trial of the hex fixtures: three steps of 3+1, 4+0 and 2+2 samples;
// sample j of step i is LR i + j/8, AP -(i + j/8), axial 10i + j.
inline void fillKnownTrial(cData& d) {
  d.id = "P-7";
  d.trialident = 3849012345.0;
  d.amplevel = 1;
  d.ampside = 1;
  d.Porientation = 0;
  d.sensorHt = 32.5;
  d.bodywt = 75.25;
  d.FLAGstring = "flag";
  d.FOOTstring = "foot";
  d.KNEEstring = "";
  d.SUSPENSIONstring = "pin";
  d.gAngleCorrection = -2.5;
  d.sampleTime = 0.01;
  d.StanceComplete = 3;
  // Steps 1 and 3 are included, step 2 is not, and index 0 is false.
  d.updateincludelist({false, true, false, true});
  d.LRstanding = 1.0;
  d.APstanding = -2.0;
  d.AXstanding = 60.0;
  d.pyrAPOffset = 0.5;
  d.pyrLROffset = -0.75;
  const double shares[] = {0.625, 0.5, 0.75, 0.625};
  // Only the ipsilateral shares are set; the readers give back 1 minus each as the contralateral
  // share.
  for (int j = 0; j < 4; ++j) d.IPSILATERALsymmetry[j] = shares[j];
  const int stance[] = {0, 3, 4, 2};
  const int swing[] = {0, 1, 0, 2};
  for (int k = 1; k <= 3; ++k) {
    d.STANCEindex[k] = stance[k];
    d.SWINGindex[k] = swing[k];
    // dataIndex mirrors the counts, as the version 4 and 5 readers leave it.
    d.dataIndex[k][0] = stance[k];
    d.dataIndex[k][1] = swing[k];
    for (int j = 1; j <= 4; ++j) {
      d.LRstepdata[k][j] = k + j / 8.0;
      d.APstepdata[k][j] = -(k + j / 8.0);
      d.AXstepdata[k][j] = 10.0 * k + j;
    }
  }
  d.notes = "ok";
  d.prescriptionID = 1234;
  d.lrcorrsaved = 1.5;
  d.apcorrsaved = -2.25;
  d.axcorrsaved = 3.0;
}

}  // namespace pivora::testing_trialfiles
