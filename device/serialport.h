#pragma once
// The serial port as the link needs it: choose a port by name, open it with
// settings, write, see and take what has arrived, flush, and read back the last
// error.  The link polls from its own loops and timer and handles no receive
// event, so the interface has none.
//
// Implementations: QSerialPort for real ports (makeSystemSerialPort) and an
// in-memory port for tests and the in-process simulated device (memoryport.h).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pivora {

// Error numbers the link reports (see cCom::handleError).
namespace PortError {
inline constexpr int none = 0;
inline constexpr int accessDenied = 100;
inline constexpr int notFound = 101;
inline constexpr int invalidDevice = 102;
inline constexpr int userCancelled = 103;   // set by the link itself
inline constexpr int timeout = 1000;
// Anything else the port reports that has no number of its own.
inline constexpr int other = 1;

// Errors the port reports itself: the device is gone or cannot be read.
// (Time-outs and cancels are the link's own verdicts on an exchange.)
inline bool isPortFailure(int code) {
  return code == accessDenied || code == notFound || code == invalidDevice || code == other;
}
}  // namespace PortError

struct SerialSettings {
  int baud = 115200;
  int dataBits = 8;
  char parity = 'N';       // 'N', 'E' or 'O'
  int stopBits = 1;
  bool xonXoff = false;
  bool ctsHandshake = true;
  bool dtr = true;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Whether a port of that name exists on this machine.
  virtual bool exists(const std::string& name) = 0;
  // Opens the named port; false (and lastError set) when it cannot be opened.
  virtual bool open(const std::string& name, const SerialSettings& settings) = 0;
  // Closing a closed port is harmless.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // The name of the port last opened (or being opened).
  virtual std::string name() const = 0;

  // Queues the bytes unchanged; nothing is added.
  virtual void write(std::string_view bytes) = 0;
  // Returns when everything written has left the port (or the port failed).
  virtual void waitForSent() = 0;
  // Brings what has arrived into the receive buffer.
  virtual void poll() = 0;
  // Bytes in the receive buffer.
  virtual std::size_t bytesWaiting() const = 0;
  // All received bytes, without removing them.
  virtual std::string lookAhead() const = 0;
  // Takes up to n bytes from the front of the receive buffer.
  virtual std::string read(std::size_t n) = 0;
  // The received bytes, seen where they lie without copying them: valid
  // until the next poll, discard, read or flush.
  virtual std::string_view peek() const = 0;
  // Takes up to n bytes from the front of the receive buffer and throws them
  // away, copying nothing: a reader that has looked at them with peek.
  virtual void discard(std::size_t n) = 0;
  // Takes everything received.
  virtual std::string readAll() = 0;
  // Throws away everything received.  What was written still goes out: a
  // command just sent (the stop of a stream) may not have left the driver
  // yet, and the unit must hear it.
  virtual void flush() = 0;
  // Throws away what was written but has not left the port yet.
  virtual void discardUnsent() = 0;
  // Clears the buffers and the error state; called once after the settings.
  virtual void reset() = 0;

  virtual int lastError() const = 0;
  virtual void setLastError(int code) = 0;
};

// The QSerialPort implementation.
std::unique_ptr<SerialPort> makeSystemSerialPort();

}  // namespace pivora
