/*
 * FakeUnit hooks the memory port: opening it delivers the banner, and written bytes are gathered
 * into commands at each carriage return. onCommand logs every command and then answers in a fixed
 * order: silence, a queued one-time reply, a canned reply, a block or single-byte read from
 * memory, and finally "(OK)\r\n>". "O" and "G" are the exceptions and get no fallback reply.
 * DeviceRig saves the globals it overwrites, points them at its own members, scripts four replies
 * and fills the sensor memory; its destructor puts every saved value back.
 */
#include "support/fakeunit.h"

#include "app/globals.h"
#include "trial/devicevalues.h"

namespace pivora::testsupport {

namespace {
// Uses only the low eight bits, so 0x2C gives "2C" and so does 300 (0x12C).
std::string hex2(int v) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{digits[(v >> 4) & 15], digits[v & 15]};
}
}  // namespace

FakeUnit::FakeUnit(MemoryPort& port) : port_(port) {
  // Both handlers capture this, so the unit has to outlive any open or write on the port.
  port_.onOpen = [this] { port_.deliver(banner); };
  port_.onWrite = [this](std::string_view bytes) {
    for (char c : bytes) {
      // The carriage return is never stored, and pending_ is emptied before dispatch; a line feed
      // sent before the CR would stay part of the command.
      if (c == '\r') {
        std::string command = pending_;
        pending_.clear();
        onCommand(command);
      } else {
        pending_ += c;
      }
    }
  };
}

void FakeUnit::putText(std::int64_t address, const std::string& text) {
  // Always writes exactly seven bytes: longer text is cut off and shorter text is padded with
  // spaces, so "+1.5" is stored as "+1.5" plus three spaces.
  for (std::size_t i = 0; i < 7; ++i)
    memory[static_cast<std::size_t>(address) + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}

void FakeUnit::onCommand(const std::string& command) {
  commands.push_back(command);
  // deadLine_ is sticky: from the matching command on, including that command, nothing is answered
  // until the unit is rebuilt.
  if (command == silentFrom) deadLine_ = true;
  if (deadLine_ || silent.count(command)) return;
  // A queued reply is used once and then removed; when its deque is empty, the command falls
  // through to the canned replies.
  if (auto q = queued.find(command); q != queued.end() && !q->second.empty()) {
    port_.deliver(q->second.front());
    q->second.pop_front();
    return;
  }
  if (auto it = replies.find(command); it != replies.end()) {
    port_.deliver(it->second);
    return;
  }
  if (command.size() > 1 && command[0] == 'K') {
    // Block read: "K<address> <length-1>" echoed, then the bytes in brackets.
    auto blank = command.find(' ');
    // For "K14 6" the address is 0x14 = 20 and the length is 6 + 1 = 7, so the bytes at 20 to 26
    // are returned, which is the text put there by loadVersion2Sensor.
    std::int64_t address = std::stoll(command.substr(1, blank - 1), nullptr, 16);
    std::int64_t length = std::stoll(command.substr(blank + 1), nullptr, 16) + 1;
    std::string data;
    for (std::int64_t i = 0; i < length; ++i) data += static_cast<char>(memory[static_cast<std::size_t>(address + i)]);
    port_.deliver(command + "(" + data + ")\r\n>");
    return;
  }
  if (command.size() > 1 && command[0] == 'E') {
    // The address is read as hex, so "E13" reads byte 19 and, after loadVersion2Sensor, answers
    // "(2C)\r\n>".
    std::int64_t address = std::stoll(command.substr(1), nullptr, 16);
    port_.deliver("(" + hex2(memory[static_cast<std::size_t>(address)]) + ")\r\n>");
    return;
  }
  // Only the exact form "Wxx yy" of six characters stores byte yy at address xx, and it then still
  // gets "(OK)". The panel's "W4F 0" has five characters, so it stores nothing and only gets
  // "(OK)".
  if (command.size() == 6 && command[0] == 'W' && command[3] == ' ') {
    memory[static_cast<std::size_t>(std::stoi(command.substr(1, 2), nullptr, 16))] =
        static_cast<std::uint8_t>(std::stoi(command.substr(4), nullptr, 16));
  }
  if (command == "O" || command == "G") return;
  port_.deliver("(OK)\r\n>");
}

// The default initializers read the globals when saved_ is built in the initializer list, which is
// before the constructor body overwrites them.
struct DeviceRig::Saved {
  cMaster* master = Globals::master;
  cPrefs* prefs = Globals::prefs;
  cSensor* sensor = Globals::sensor;
  cData* live = Globals::LiveData;
  ControlPanel* panel = Globals::ControlWin;
  bool lockout = Globals::connectlockout;
  std::int64_t datamode = Globals::datamode;
  std::function<void()> hook = Globals::masterHaltHook;
  StreamPollerControl* poller = streamPoller();
};

// Members are built in declaration order: port before com, which takes ownership of it, then unit
// on that port, and saved_ before the scoped clock, UI and alert guards.
DeviceRig::DeviceRig()
    : port(new MemoryPort(kPortName)),
      com(std::unique_ptr<SerialPort>(port)),
      unit(*port),
      saved_(std::make_unique<Saved>()),
      scopedClock_(clock),
      scopedUi_(ui),
      scopedAlerts_(alerts) {
  // Gives the panel's Bluetooth() and its command calls the rig's link.
  panel.link = &com;
  // As the connect sequence does: the master unit shows a line the link finds lost.
  com.setLineLostHandler([this] { master.linkLostIfGone(); });
  prefs.pPortname = kPortName;
  Globals::master = &master;
  Globals::prefs = &prefs;
  Globals::sensor = &sensor;
  Globals::LiveData = &live;
  Globals::ControlWin = &panel;
  Globals::connectlockout = false;
  Globals::datamode = Globals::idle;
  // The previous poller was captured in Saved and is restored by the destructor.
  setStreamPoller(&poller);
  // These replies are defaults, and a test may overwrite or remove them after construction.
  unit.replies["U"] = "(PVM-0042)\r\n>";
  unit.replies["B"] = "(100)\r\n>";
  unit.replies["T"] = "(23.75)\r\n>";
  unit.replies["M"] = "(2048 2048 2048)\r\n>";
  loadVersion2Sensor();
}

// Restores every value Saved captured, including the halt hook, which the constructor never sets,
// so a hook installed during the test does not outlive the rig.
DeviceRig::~DeviceRig() {
  Globals::master = saved_->master;
  Globals::prefs = saved_->prefs;
  Globals::sensor = saved_->sensor;
  Globals::LiveData = saved_->live;
  Globals::ControlWin = saved_->panel;
  Globals::connectlockout = saved_->lockout;
  Globals::datamode = saved_->datamode;
  Globals::masterHaltHook = saved_->hook;
  setStreamPoller(saved_->poller);
  // Both value pointers are reset to null, whatever the test left in them.
  setMasterValues(nullptr);
  setSensorValues(nullptr);
}

// Fills memory for block and byte reads: single bytes at addresses 0 to 10 and 15 to 19, and
// seven-character texts ten bytes apart at 20, 30, 40 and 50.
void DeviceRig::loadVersion2Sensor() {
  unit.putByte(15, 2);
  unit.putByte(16, 3);
  unit.putByte(17, 7);
  unit.putByte(18, 0x01);
  unit.putByte(19, 0x2C);
  unit.putText(20, "+1.2345");
  unit.putText(30, "-0.5000");
  unit.putText(40, "+2.5000");
  unit.putText(50, "+0.0100");
  unit.putByte(0, 0x01);
  unit.putByte(1, 0xF4);
  unit.putByte(2, 0x08);
  unit.putByte(3, 0x00);
  unit.putByte(6, 0x07);
  unit.putByte(7, 0xFF);
  unit.putByte(8, 0x17);
  unit.putByte(9, 0x80);
  unit.putByte(10, 0x7B);
}

}  // namespace pivora::testsupport
