#pragma once
// A scripted master unit and sensor on an in-memory port, for tests that need
// exact control over every reply: each command gets its canned answer at
// once, a command can be made to go unanswered, and block reads come from a
// byte-addressed memory.  Every command the program sends is logged.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/sensor.h"
#include "support/devicedoubles.h"
#include "support/recording_alerts.h"
#include "trial/cdata.h"

namespace pivora::testsupport {

class FakeUnit {
 public:
  explicit FakeUnit(MemoryPort& port);

  // Commands sent, without their CR, in order.
  std::vector<std::string> commands;
  // Exact commands that get no reply.
  std::set<std::string> silent;
  // The exact command from which on nothing gets a reply (a line that goes
  // dead there); empty: none.
  std::string silentFrom;
  // Canned replies by exact command; anything else answers "(OK)\r\n>".
  std::map<std::string, std::string> replies;
  // One-time replies by exact command, used before `replies`, in order.
  std::map<std::string, std::deque<std::string>> queued;
  std::string banner = "\r\nPivora Master FW 2.10\r\n>";
  std::array<std::uint8_t, 0x20000> memory{};

  // Writes a slope text of seven characters at an address.
  void putText(std::int64_t address, const std::string& text);
  void putByte(std::int64_t address, int value) { memory[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(value); }

 private:
  void onCommand(const std::string& command);
  MemoryPort& port_;
  std::string pending_;
  bool deadLine_ = false;
};

// The stream poller as a switch that remembers its state.
class RecordingPoller : public StreamPollerControl {
 public:
  void setTimerRunning(bool running) override {
    this->running = running;
    switches.push_back(running);
  }
  bool update() const override { return update_; }
  void setUpdate(bool u) override { update_ = u; }
  bool running = false;
  std::vector<bool> switches;

 private:
  bool update_ = false;
};

// Everything a device test needs, wired into the globals for its lifetime and
// put back afterwards: virtual clock, recording services, a link on an
// in-memory port with the scripted unit behind it, panel, preferences, live
// data, master and sensor.
class DeviceRig {
 public:
  static constexpr const char* kPortName = "/dev/ttyFAKE0";
  DeviceRig();
  ~DeviceRig();
  DeviceRig(const DeviceRig&) = delete;
  DeviceRig& operator=(const DeviceRig&) = delete;

  VirtualClock clock;
  RecordingUi ui;
  RecordingAlertView alerts;
  RecordingPoller poller;
  MemoryPort* port;  // owned by com
  cCom com;
  FakeUnit unit;
  RecordingControlPanel panel;
  cPrefs prefs;
  cData live;
  cMaster master;
  cSensor sensor;

  // A version-2 sensor with identity, slopes and offsets in place.
  void loadVersion2Sensor();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  ScopedClock scopedClock_;
  ScopedUiServices scopedUi_;
  ScopedAlertView scopedAlerts_;
};

}  // namespace pivora::testsupport
