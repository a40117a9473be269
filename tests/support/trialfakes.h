#pragma once
// Test doubles around the trial data object: device values with settable
// calibration, a control panel and live window that count their calls, an
// alert recorder, and a scope that installs them with a fresh live object.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/controlpanel.h"
#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "app/globals.h"
#include "app/windows.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/trialservices.h"

namespace pivora {

// Reaches the private stages of cData.
class cDataTestAccess {
 public:
  static void stanceState(cData& d) { d.stanceState(); }
  static bool calcMF(cData& d, std::int64_t i) { return d.calcMF(i); }
  static void calcAngle(cData& d, double rate) { d.calcAngle(rate); }
  static std::int64_t swingcount(const cData& d) { return d.swingcount; }
  static void writeSpoolRow(cData& d, std::int64_t i) { d.writeSpoolRow(i); }
  static std::int64_t gyroZeroCount(const cData& d) { return d.gyroZeroCount; }
};

class FakeMaster final : public MasterValues {
 public:
  double time = 0.01;
  bool streaming = false;
  int nullGyroCalls = 0;
  std::vector<std::int64_t> batteryReadings;
  double sampleTime() const override { return time; }
  bool isStreaming() const override { return streaming; }
  void nullGyro() override {
    ++nullGyroCalls;
    if (Globals::LiveData != nullptr) {
      Globals::LiveData->gAngle = 0;
      Globals::LiveData->gHeading = 0;
    }
  }
  void agebattery(std::int64_t reading) override { batteryReadings.push_back(reading); }
};

class FakeSensor final : public SensorValues {
 public:
  double lrSlope = 1, apSlope = 1, axSlope = 1, skewAngle = 0;
  double lr = 0, ap = 0, ax = 0, temp = 0;
  // What the single reading answers: nullopt-like flag plus the reply payload.
  bool replyArrives = false;
  std::string reply;
  int readings = 0;
  double LRMCal1() const override { return lrSlope; }
  double APMCal1() const override { return apSlope; }
  double AXCal1() const override { return axSlope; }
  double skew() const override { return skewAngle; }
  double lrcorrection() const override { return lr; }
  double apcorrection() const override { return ap; }
  double axcorrection() const override { return ax; }
  void setLrcorrection(double v) override { lr = v; }
  void setApcorrection(double v) override { ap = v; }
  void setAxcorrection(double v) override { ax = v; }
  void setTemp(double degrees) override { temp = degrees; }
  bool readADC() override {
    ++readings;
    if (!replyArrives || Globals::LiveData == nullptr) return false;
    return Globals::LiveData->parseMeasure(reply);
  }
};

class CountingControlPanel final : public ControlPanel {
 public:
  int rtUpdates = 0;
  int batteryRedraws = 0;
  std::string buttonCaption = "unset";
  void RTUpdate() override { ++rtUpdates; }
  void setButtonStatus(const std::string& text) override { buttonCaption = text; }
  void redrawBattery() override { ++batteryRedraws; }
};

class CountingLiveWindow final : public LiveWindow {
 public:
  int redraws = 0;
  void RTUpdate() override { ++redraws; }
};

// Installs fakes and a live object for one test and restores everything after.
class TrialScope {
 public:
  testsupport::GlobalsScope globals;
  testsupport::RecordingAlertScope alertView;
  FakeMaster master;
  FakeSensor sensor;
  CountingControlPanel panel;
  cPrefs prefs;

  explicit TrialScope(double stanceTime = 0.9, bool autoZero = true) : devices_(&master, &sensor) {
    prefs.pCadence = stanceTime;
    prefs.pAutoZero = autoZero;
    Globals::prefs = &prefs;
    Globals::ControlWin = &panel;
    Globals::PivoraLiveWin = nullptr;
    live_ = std::make_unique<cData>();
    Globals::LiveData = live_.get();
  }
  TrialScope(const TrialScope&) = delete;
  TrialScope& operator=(const TrialScope&) = delete;

  cData& live() { return *live_; }
  // The alert texts shown so far.
  std::vector<std::string> alerts() const { return alertView.messages(); }

 private:
  ScopedDeviceValues devices_;
  std::unique_ptr<cData> live_;
};

}  // namespace pivora
