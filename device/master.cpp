#include "device/master.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "device/datamode.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/sensor.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"

namespace pivora {

namespace {

StreamPollerControl* currentPoller = nullptr;

// The exchanges of a power-up with the sensor's start, for its progress bar.
constexpr int kPowerOnExchanges = 30;

ControlPanel& panel() {
  if (!Globals::ControlWin) throw MissingObject();
  return *Globals::ControlWin;
}

cData& liveData() {
  if (!Globals::LiveData) throw MissingObject();
  return *Globals::LiveData;
}

// Runs one of the operations that report their own failures: the three known
// kinds become an error alert with the operation's words, anything else is
// dropped.  False after any failure.
template <typename F>
bool reporting(const char* words, F&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (Globals::classifyFailure(error, kind)) Globals::reportFailure(kind, words);
    return false;
  }
}

// The trial data read the master unit and the sensor through these.
class GlobalMasterValues final : public MasterValues {
 public:
  double sampleTime() const override {
    return Globals::master && Globals::master->sampleTime > 0 ? Globals::master->sampleTime : 0.01;
  }
  bool isStreaming() const override { return Globals::master && Globals::master->isStreaming(); }
  void nullGyro() override {
    if (Globals::master) Globals::master->nullGyro();
  }
  void agebattery(std::int64_t reading) override {
    if (Globals::master) Globals::master->agebattery(reading);
  }
};

}  // namespace

StreamPollerControl* streamPoller() { return currentPoller; }
void setStreamPoller(StreamPollerControl* poller) { currentPoller = poller; }

cCom& Globals::link() {
  cCom* com = Globals::bluetooth();
  if (!com) throw MissingObject();
  return *com;
}

double masternumbers::leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0;
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

cMaster::cMaster() {
  static GlobalMasterValues values;
  setMasterValues(&values);
  Globals::masterHaltHook = [] {
    if (cMaster* m = Globals::master) {
      const bool recording = Globals::datamode == Globals::continuous;
      m->stopData(m->laserpowered, false);
      m->stopspooling();
      // The panel must not go on saying that it records to disk.
      if (recording && Globals::ControlWin) {
        Globals::ControlWin->setDataLink(Globals::busy, LocalizationStrings::RecStopStr());
      }
    }
  };
}

cMaster::~cMaster() = default;

// ---------------------------------------------------------------- battery

double cMaster::toVolts(double reading) const {
  if (mversion == version2) return reading * 3.3 / 255;
  return 3 * reading / 170 + 3;
}

double cMaster::toLevel(double volts) const {
  double raw;
  if (mversion == version2) {
    std::int64_t type = Globals::prefs ? Globals::prefs->pBattType : Globals::nimh;
    if (type == Globals::nimh) {
      raw = (volts - 2.1) / 0.65;
    } else if (type == Globals::alkaline) {
      raw = (volts - 2.1) / 0.9;
    } else {
      raw = 0;
    }
  } else {
    raw = volts - 3.5;
  }
  return std::max(std::min(raw, 1.0), 0.0);
}

void cMaster::checkBattery() {
  reporting("check batrery", [this] {
    cCom& com = Globals::link();
    if (!com.cmd("B")) {
      batterylevel = 0;
      return false;
    }
    double value = masternumbers::leadingNumber(com.reply());
    if (mversion == version2) value += 128;
    battReading = static_cast<std::int64_t>(std::trunc(value));
    batteryvoltage = toVolts(static_cast<double>(battReading));
    batterylevel = toLevel(batteryvoltage);
    return true;
  });
}

void cMaster::agebattery(std::int64_t reading) {
  if (mversion == version2) {
    battReading = (reading + 128 + battReading) / 2;
  } else {
    battReading = (battReading + reading) / 2;
  }
  batteryvoltage = toVolts(static_cast<double>(battReading));
  batterylevel = toLevel(batteryvoltage);
  std::int64_t state = batterylevel > 0.4 ? 0 : batterylevel > 0.2 ? 1 : batterylevel > 0 ? 2 : 3;
  if (state <= batteryWarnState) return;
  batteryWarnState = state;
  switch (state) {
    case 1: Globals::popupmessage(1, LocalizationStrings::battstr1()); break;
    case 2: Globals::popupmessage(1, LocalizationStrings::battstr2()); break;
    default:
      powerOFF();
      Globals::popupmessage(1, LocalizationStrings::battstr3());
      break;
  }
}

void cMaster::clearBattery() { batterylevel = 0; }

double cMaster::getBatteryLevel() const { return batterylevel; }

// ---------------------------------------------------------------- power-up

bool cMaster::powerON() {
  // Some thirty exchanges: over a slow line they take long enough to need
  // their progress and a Cancel.  Each step a unit answers wrongly shows its
  // own failure on the lights; a line gone or silent ends the power-up there
  // (a silent identify excepted), and the link shows it lost through its
  // owner.
  ExchangeGroupOptions options;
  options.caption = LocalizationStrings::ConnectingStr();
  options.expectedExchanges = kPowerOnExchanges;
  bool on = false;
  const ExchangeGroupResult run =
      runExchangeGroup(options, [&] { on = reporting("power on", [this] { return powerONSteps(); }); });
  if (run.cancelled) {
    // Stopped by the user: the port closes and nothing looks connected.
    Globals::link().disconnect();
    ControlPanel& p = panel();
    p.setSensorLink(Globals::off, LocalizationStrings::PyrNotReadyStr());
    p.setMasterLink(Globals::off, LocalizationStrings::DisconnectStr());
    return false;
  }
  // A line lost at any of the power-up reads (the calibration among them)
  // ended the group, which had the link's owner show it lost.
  return on && run.complete;
}

bool cMaster::powerONSteps() {
  cCom& com = Globals::link();
  ControlPanel& p = panel();
  Globals::wait(60);
  // A unit that does not identify itself is still one to work with: the
  // version and identity stay as they were, nothing is told, and the
  // power-up goes on.  A line dead from here on ends it at "S".
  if (com.cmdMayGoUnanswered("U")) {
    if (comtext::ifind(com.lastStr, "Command") != std::string::npos) {
      mversion = version1;
      id = com.port().name();
    } else {
      mversion = version2;
      id = com.reply();
    }
  }
  com.port().flush();
  if (!com.cmd("S")) {
    p.setMasterLink(Globals::error, LocalizationStrings::StartErrStr());
  } else {
    Globals::wait(60);
    if (initDAQ()) {
      p.setMasterLink(Globals::good, LocalizationStrings::BTConnectedStr());
      if (!Globals::sensor) throw MissingObject();
      if (Globals::sensor->init()) p.setSensorLink(Globals::good, LocalizationStrings::SPActiveStr());
    }
  }
  return p.getMasterLink() == Globals::good && p.getSensorLink() == Globals::good;
}

bool cMaster::initDAQ() {
  return reporting("init DAQ", [this] { return initDAQSteps(); });
}

bool cMaster::initDAQSteps() {
  ControlPanel& p = panel();
  checkBattery();
  if (!(batterylevel > 0)) checkBattery();
  if (!(batterylevel > 0)) {
    p.setMasterLink(Globals::error, "Battery Check Error");
    return false;
  }
  p.redrawBattery();
  if (!setSampleRate()) {
    p.setMasterLink(Globals::error, "Sample Rate Error");
    return false;
  }
  nullGyro();
  if (!setDataFormat()) {
    p.setMasterLink(Globals::error, "Data Format Error");
    return false;
  }
  if (!Globals::link().cmd("T")) {
    p.setMasterLink(Globals::error, "Temp Comp Error");
    return false;
  }
  return true;
}

double cMaster::sampleTimeForCode(std::int64_t code) {
  if (code < 0 || code >= static_cast<std::int64_t>(std::size(kSamplesPerSecond))) return 0;
  return 1.0 / kSamplesPerSecond[code];
}

bool cMaster::setSampleRate() {
  if (!Globals::prefs) throw MissingObject();
  // A stored code the unit does not know goes out as the default, so the
  // sample time always matches what the unit was told.
  std::int64_t code = Globals::prefs->sampleRateCode();
  if (!Globals::link().cmd("R" + std::to_string(code))) return false;
  sampleTime = sampleTimeForCode(code);
  return true;
}

bool cMaster::setDataFormat() { return Globals::link().cmd("F90"); }

void cMaster::nullGyro() {
  reporting("null gyro", [] {
    cData& live = liveData();
    live.gAngle = 0;
    live.gHeading = 0;
    return true;
  });
}

void cMaster::reset() {
  reporting("reset", [this] {
    cCom& com = Globals::link();
    ControlPanel& p = panel();
    // A streaming unit hears nothing but the stop: the stream ends, and its
    // late bytes are drained, before the power-up talks to it.
    if (streaming) stopData(laserpowered, true);
    com.port().flush();
    p.setDataLink(Globals::off, LocalizationStrings::DataStopStr());
    p.setSensorLink(Globals::off, LocalizationStrings::PyrNotReadyStr());
    p.setMasterLink(Globals::busy, LocalizationStrings::initStr());
    struct Cursor {
      Cursor() { ui().setBusyCursor(true); }
      ~Cursor() { ui().setBusyCursor(false); }
    } cursor;
    if (!com.cmd("I") || !com.cmd("T")) {
      // A line found gone or silent is shown lost by the link's owner when
      // its exchange ended, not as a unit that erred.
      if (!com.lineLost()) p.setMasterLink(Globals::error, LocalizationStrings::errStr1());
      return false;
    }
    if (powerON()) p.StartNewTrial();
    return true;
  });
}

void cMaster::powerOFF() {
  stopData(false, false);
  stopspooling();
  Globals::setdatamode(Globals::idle);
  cCom& com = Globals::link();
  ControlPanel& p = panel();
  com.port().flush();
  p.setDataLink(Globals::off, LocalizationStrings::DataStopStr());
  p.SendCommand(Globals::powerOff);
  com.disconnect();
  p.setSensorLink(Globals::off, LocalizationStrings::PyrNotReadyStr());
  p.setMasterLink(Globals::off, LocalizationStrings::PwrOffstr());
  p.redrawPanel();
}

void cMaster::linkLost() {
  if (currentPoller) currentPoller->setTimerRunning(false);
  streaming = false;
  laserpowered = false;
  cCom& com = Globals::link();
  com.disconnect();
  // A continuous recording ends with the stream; its file is closed so no
  // later stream reopens it.
  liveData().closeSpool();
  Globals::setdatamode(Globals::idle);
  ControlPanel& p = panel();
  // The laser is off with the line: the button is up as the unit is, so the
  // next press switches it on, as it means.
  p.setLaserPressed(false);
  p.setDataLink(Globals::off, LocalizationStrings::DataStopStr());
  p.setSensorLink(Globals::off, LocalizationStrings::PyrNotReadyStr());
  p.setMasterLink(Globals::error, LocalizationStrings::ConnectFailStr());
  p.redrawPanel();
}

bool cMaster::linkLostIfGone() {
  cCom* com = Globals::bluetooth();
  if (!com || !com->connected || !com->lineLost()) return false;
  // Runs from scope ends too: without the objects the lights live in there
  // is nothing to show, and nothing may be thrown.
  if (!Globals::ControlWin || !Globals::LiveData) return false;
  linkLost();
  return true;
}

// ---------------------------------------------------------------- stream and laser

bool cMaster::isStreaming() const { return streaming; }

void cMaster::startData(bool update) {
  streaming = true;
  cCom& com = Globals::link();
  com.port().flush();
  if (currentPoller) currentPoller->setUpdate(update);
  cData& live = liveData();
  live.packets = 0;
  // Every stop and restart of the stream comes through here: what was walked
  // while it stood is not in the recording.
  live.streamRestarted();
  goTime = clock().ticks();
  // During continuous recording its file carries on at its end: the stream
  // held before is closed first, so every row lands once and in order.  In
  // any other mode the last file stays closed.
  if (Globals::datamode == Globals::continuous && !live.spoolfile.empty()) live.openSpoolForAppend();
  if (currentPoller) currentPoller->setTimerRunning(true);
  panel().StartStreaming();
}

void cMaster::stopData(bool laserOn, bool waitReply) {
  const std::string command = laserOn ? "SF0" : "SD0";
  if (currentPoller) currentPoller->setTimerRunning(false);
  cCom& com = Globals::link();
  if (!streaming && waitReply) {
    com.cmd(command);
  } else {
    com.sendAndDrain(command);
  }
  streaming = false;
}

void cMaster::stopspooling() {
  panel().ResetSteps();
  Globals::setdatamode(Globals::stepRecording);
  liveData().closeSpool();
}

void cMaster::switchLaser(bool on) {
  if (laserpowered == on) return;
  cCom& com = Globals::link();
  // A line lost at the switch shows when the switch is over; nothing is
  // started again on it.
  LinkLostCheck lineCheck(com);
  const bool wasStreaming = streaming;
  if (currentPoller) currentPoller->setTimerRunning(false);
  bool switched = false;
  if (wasStreaming) {
    com.sendAndDrain(on ? "SF0" : "SD0");
    switched = !com.lineLost();
  } else {
    // With the stream paused the unit answers the switch: waiting for it
    // finds a line that has gone or fallen silent.  A switch the unit did
    // not confirm (cancelled in its window, unanswered) leaves the laser, the
    // button and the next press as they were.
    switched = com.cmd(on ? "SF0" : "SD0");
  }
  streaming = false;
  if (!switched) return;
  ui().playSound(on ? "laseronsnd" : "laseroffsnd");
  panel().setLaserPressed(on);
  laserpowered = on;
  Globals::wait(100);
  if (wasStreaming) startData(currentPoller ? currentPoller->update() : false);
}

void cMaster::switchLaserON() { switchLaser(true); }

void cMaster::switchLaserOFF() { switchLaser(false); }

bool cMaster::toggleLaser() {
  if (laserpowered) {
    switchLaserOFF();
  } else {
    switchLaserON();
  }
  return false;
}

}  // namespace pivora
