#pragma once
// The serial link to the master unit: opens the port, runs command exchanges
// with their reply framing and time-out, reads and writes blocks of the
// sensor's memory, and turns port errors and refusals into messages.
//
// Replies are complete at ">", ")" or "Robo" (letter case ignored); the payload
// is the text between the first "(" and the next ")".  Every wait is a busy
// loop on clock().idle() that dispatches no events; a block transfer with a
// progress window lets that window serve its own Cancel.  A link-busy guard
// refuses any exchange begun while another one waits.
#include <cstdint>
#include <memory>
#include <string>

#include "device/serialport.h"

namespace pivora {

class cCom {
 public:
  // The reply wait of a command exchange.
  static constexpr std::int64_t kReplyTimeoutMicroseconds = 1'500'000;
  // A block transfer ends when the device stays silent this long.
  static constexpr std::int64_t kInactivityMicroseconds = 10'000'000;
  // The sensor stores a block write at about 8.5 bytes per 1/60 s.
  static constexpr double kWriteBytesPerTick = 8.5;
  // A transfer with its progress window looks at the port and the window this
  // often: quick enough for the bar and Cancel, cheap for the processor.
  static constexpr std::int64_t kWindowPassMicroseconds = 10'000;

  // Made with the system serial port unless a test hands in another.
  explicit cCom(std::unique_ptr<SerialPort> port = nullptr);
  ~cCom();
  cCom(const cCom&) = delete;
  cCom& operator=(const cCom&) = delete;

  SerialPort& port() { return *port_; }
  void setPort(std::unique_ptr<SerialPort> port);

  // --- exchanges and port handling ---
  void clearError();
  bool cmd(const std::string& command);
  bool cmd2(const std::string& command);
  // Opens the assigned port, reads the master's banner and checks it answers.
  bool connect();
  void disconnect();
  // Block read of the sensor memory into `datareply`.
  bool getData(std::int64_t address, std::int64_t length, bool showProgress);
  void handleError();
  // Assigns the port saved in the preferences (or the one named) and applies
  // the link's settings; false when no such port exists.
  bool initPort();
  bool initPort(const std::string& portName);
  void quickcmd(const std::string& command);
  std::string readProm(std::int64_t address, std::int64_t count);
  std::string reply() const;
  void SendMessage(const std::string& command);
  void unassignport();
  // Block write: the header, then exactly the announced bytes.
  bool writeData(const std::string& data);
  bool writeDataCmd(const std::string& command);
  bool writeDataQuiet(const std::string& data);

  // True while an exchange or block transfer waits.
  bool busy() const { return busy_; }
  // The port closed or reported that the device is gone (a pulled adapter, a
  // dropped Bluetooth link): nothing more will come over it.
  bool lineLost() const;

  // --- state (names as the rest of the program reads them) ---
  bool connected = false;
  std::string lastStr;
  std::string datareply;
  bool done = false;
  bool errorflag = false;
  int errorcode = 0;
  std::string errorstring;
  bool portassigned = false;
  // The second line of the master's start-up banner, from the last connect.
  std::string firmware;
  // The port name assigned by initPort.
  std::string portName;
  // The control is made with 9600 baud; initPort sets the link's settings.
  SerialSettings settings{9600, 8, 'N', 1, false, true, true};

 private:
  class BusyGuard;
  bool writeBody(const std::string& data, bool withWindow);
  bool finish();
  // Ends a block write whose line was lost: no box of the link's own (no
  // time-out, no cancel happened); the caller reports the failed command.
  bool endLost();

  std::unique_ptr<SerialPort> port_;
  bool busy_ = false;
};

namespace Globals {
// The control panel's serial link, or none while there is no panel or link.
cCom* bluetooth();
}  // namespace Globals

// Helpers the link and its tests share.
namespace comtext {
// Upper-case hexadecimal without leading zeros ("3E8"); negative gives "0".
std::string hex(std::int64_t value);
// Position of needle in hay, ASCII letter case ignored; npos when absent.
std::size_t ifind(const std::string& hay, const std::string& needle, std::size_t from = 0);
// A reply is complete once it holds ">", ")" or "Robo".
bool replyComplete(const std::string& received);
}  // namespace comtext

}  // namespace pivora
