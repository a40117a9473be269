#pragma once
// What the trial data reads from and asks of the master unit and the sensor
// unit: the stream's sample time, the calibration slopes, the cross-talk
// angle, the zero corrections, the temperature, the battery and the single
// reading.  cMaster and cSensor implement these; the trial data never includes
// the device headers.
//
// The current instances are found through masterValues() / sensorValues().
// Until something is installed, fixed plausible defaults answer: 100 samples
// per second, unit slopes, no skew, zero corrections, not streaming, and a
// single reading that always fails.  So a trial data object built before the
// devices (or in a test) never divides by zero.
#include <cstdint>

namespace pivora {

// The rates the master unit streams at, samples per second, by rate code 0
// to 7; cMaster::sampleTimeForCode gives their 1 / rate.
inline constexpr double kSamplesPerSecond[] = {1, 2, 5, 10, 20, 50, 100, 150};

class MasterValues {
 public:
  virtual ~MasterValues() = default;
  // Seconds between two samples at the rate last sent to the master unit.
  virtual double sampleTime() const = 0;
  // True from the stream start until the stream is stopped.
  virtual bool isStreaming() const = 0;
  // Clears the integrated pyramid angle of the live data (gAngle, gHeading).
  virtual void nullGyro() = 0;
  // Averages a battery reading (0 to 127, the status byte's low bits) into
  // the master unit's battery state.
  virtual void agebattery(std::int64_t reading) = 0;
};

class SensorValues {
 public:
  virtual ~SensorValues() = default;
  // Calibration slopes of the LR, AP and axial channels.
  virtual double LRMCal1() const = 0;
  virtual double APMCal1() const = 0;
  virtual double AXCal1() const = 0;
  // Cross-talk angle of the moment channels, radians.
  virtual double skew() const = 0;
  // Zero corrections in scaled units; zeroing adds to them.
  virtual double lrcorrection() const = 0;
  virtual double apcorrection() const = 0;
  virtual double axcorrection() const = 0;
  virtual void setLrcorrection(double value) = 0;
  virtual void setApcorrection(double value) = 0;
  virtual void setAxcorrection(double value) = 0;
  // Sensor temperature in degrees, written from every stream packet.
  virtual void setTemp(double degrees) = 0;
  // The single reading: sends "S", "T" and "M" and hands the reply's payload
  // to Globals::LiveData->parseMeasure.  Returns true only when "M" was
  // answered and parseMeasure accepted the line; on false the caller must not
  // use element 0 of the live data as a fresh reading.
  virtual bool readADC() = 0;
};

// Fixed values for use before the device objects exist.  The corrections are
// kept, so zeroing against the defaults behaves like zeroing a real sensor.
class DefaultMasterValues final : public MasterValues {
 public:
  double sampleTime() const override { return 0.01; }
  bool isStreaming() const override { return false; }
  void nullGyro() override;
  void agebattery(std::int64_t) override {}
};

class DefaultSensorValues final : public SensorValues {
 public:
  double LRMCal1() const override { return 1.0; }
  double APMCal1() const override { return 1.0; }
  double AXCal1() const override { return 1.0; }
  double skew() const override { return 0.0; }
  double lrcorrection() const override { return lr_; }
  double apcorrection() const override { return ap_; }
  double axcorrection() const override { return ax_; }
  void setLrcorrection(double value) override { lr_ = value; }
  void setApcorrection(double value) override { ap_ = value; }
  void setAxcorrection(double value) override { ax_ = value; }
  void setTemp(double) override {}
  bool readADC() override { return false; }

 private:
  double lr_ = 0.0;
  double ap_ = 0.0;
  double ax_ = 0.0;
};

// The instances in use (never null).
MasterValues& masterValues();
SensorValues& sensorValues();
// Install (not owned); nullptr goes back to the defaults.
void setMasterValues(MasterValues* values);
void setSensorValues(SensorValues* values);

// Installs device values for the lifetime of a scope and restores the previous ones.
class ScopedDeviceValues {
 public:
  ScopedDeviceValues(MasterValues* master, SensorValues* sensor);
  ~ScopedDeviceValues();
  ScopedDeviceValues(const ScopedDeviceValues&) = delete;
  ScopedDeviceValues& operator=(const ScopedDeviceValues&) = delete;

 private:
  MasterValues* previousMaster_;
  SensorValues* previousSensor_;
};

}  // namespace pivora
