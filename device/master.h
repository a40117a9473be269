#pragma once
// The master unit: the box that powers the pyramid sensor and talks to the
// computer over the serial link.  It brings the unit up and down, sends the
// acquisition settings, follows the battery, switches the data stream and the
// laser line, and hands the continuous-recording file over at every stream
// start.  Every step is shown on the control panel's link lights.
#include <cstdint>
#include <string>

#include "device/com.h"

namespace pivora {

class cCom;

// The stream poller as the master unit switches it: its repeating timer runs
// exactly while the master unit streams, and `update` says whether the live
// window is redrawn for every packet.  The poller installs itself here.
class StreamPollerControl {
 public:
  virtual ~StreamPollerControl() = default;
  virtual void setTimerRunning(bool running) = 0;
  virtual bool update() const = 0;
  virtual void setUpdate(bool update) = 0;
};

// The poller in use, or nullptr before one exists.
StreamPollerControl* streamPoller();
// Installs the poller (not owned); nullptr removes it.
void setStreamPoller(StreamPollerControl* poller);

class cMaster {
 public:
  enum masterversion : std::int64_t { version1 = 1, version2 = 2 };

  // Installs the master unit's part of every alert (stop the stream, end
  // continuous recording) and the device values the trial data read.
  cMaster();
  virtual ~cMaster();
  cMaster(const cMaster&) = delete;
  cMaster& operator=(const cMaster&) = delete;

  // ---- battery ----
  // A battery reading (0 to 127) from the stream, averaged in; warns once per
  // level and powers the unit off when the batteries are exhausted.
  virtual void agebattery(std::int64_t reading);
  // Reads the battery with "B".
  virtual void checkBattery();
  // The level only goes to 0 (the master light went off or to error).
  virtual void clearBattery();
  virtual double getBatteryLevel() const;

  // ---- power-up and acquisition settings ----
  virtual bool initDAQ();
  virtual bool isStreaming() const;
  // Clears the live data's integrated pyramid angle; nothing is sent.
  virtual void nullGyro();
  virtual void powerOFF();
  // The line is lost (device removed, line dropped, read failure, the unit
  // silent): the stream stops, the port closes, nothing is sent, and the
  // lights show the link failed (master red "No Connection", sensor and data
  // off, the Laser button up) with the connect button enabled again.  The
  // recorded steps stay.
  virtual void linkLost();
  // When the line is found gone (the port closed or failed, the unit silent)
  // while the link counts as connected, shows the link lost as linkLost does
  // and returns true.  The connect sequence gives it to the link as its
  // lost-line handler, the one route by which a lost line shows.
  bool linkLostIfGone();
  // True when afterwards both the master and the sensor light show 2.
  virtual bool powerON();
  virtual void reset();
  virtual bool setDataFormat();
  // Sends the preferences' rate code ("R6"); a code outside 0..7 goes out as 6.
  virtual bool setSampleRate();

  // ---- stream, laser and continuous recording ----
  virtual void startData(bool update);
  virtual void stopData(bool laserOn, bool waitReply);
  virtual void stopspooling();
  virtual void switchLaserOFF();
  virtual void switchLaserON();
  // Always false.
  virtual bool toggleLaser();

  // Seconds per sample for a rate code 0..7; 0 for any other code.
  static double sampleTimeForCode(std::int64_t code);

  // ---- what the program knows about the unit ----
  std::int64_t batteryWarnState = 0;
  std::int64_t battReading = 0;
  double dataRate = 0;
  std::string firmware;
  std::int64_t goTime = 0;
  double gyroRateOffset = 0;
  std::string id;
  bool laserpowered = false;
  std::int64_t lastSwitch = 0;
  std::int64_t mversion = 0;
  double sampleTime = 0;

  double batteryVoltage() const { return batteryvoltage; }

 private:
  double toLevel(double volts) const;
  double toVolts(double reading) const;
  void switchLaser(bool on);
  bool powerONSteps();
  bool initDAQSteps();

  double batterylevel = 0;
  double batteryvoltage = 0;
  bool streaming = false;
};

namespace Globals {
// The control panel's serial link; raises a missing-object failure when there is none.
cCom& link();
}  // namespace Globals

namespace masternumbers {
// The leading decimal number of a reply ("100", " 23.75C"); 0 when it has none.
double leadingNumber(const std::string& text);
}  // namespace masternumbers

}  // namespace pivora
