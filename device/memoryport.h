#pragma once
// A serial port that lives in memory: what the program writes is handed to
// whoever plays the far end (the simulated device, or a test), and what the
// far end delivers becomes readable after the next poll.  No time passes inside
// it; the far end decides when bytes arrive, usually from a clock observer.
#include <functional>
#include <set>
#include <string>

#include "device/serialport.h"

namespace pivora {

class MemoryPort final : public SerialPort {
 public:
  explicit MemoryPort(std::string name = "/dev/memory0");

  // --- the far end ---
  std::function<void()> onOpen;                    // the program opened the port
  std::function<void()> onClose;                   // the program closed it
  std::function<void(std::string_view)> onWrite;   // bytes the program wrote
  // Bytes arriving from the device; readable after the next poll.
  void deliver(std::string_view bytes);
  // The device vanished: the port closes and reports an invalid device.
  void disconnect();
  // Every byte the program wrote since the last clearWritten.
  const std::string& written() const { return written_; }
  void clearWritten() { written_.clear(); }
  // Ports that exist; by default only the port's own name.
  void addPortName(const std::string& name) { names_.insert(name); }
  // The next opens fail with this code (0: opens succeed again).
  void failOpensWith(int code) { openFailure_ = code; }
  int openCount() const { return openCount_; }
  const SerialSettings& settings() const { return settings_; }

  // --- SerialPort ---
  bool exists(const std::string& name) override;
  bool open(const std::string& name, const SerialSettings& settings) override;
  void close() override;
  bool isOpen() const override { return open_; }
  std::string name() const override { return current_; }
  void write(std::string_view bytes) override;
  void waitForSent() override {}
  void poll() override;
  std::size_t bytesWaiting() const override { return buffer_.size(); }
  std::string lookAhead() const override { return buffer_; }
  std::string read(std::size_t n) override;
  std::string_view peek() const override { return buffer_; }
  void discard(std::size_t n) override { buffer_.erase(0, n); }
  std::string readAll() override;
  void flush() override;
  // Written bytes reach the device at once: nothing is left to throw away.
  void discardUnsent() override {}
  void reset() override;
  int lastError() const override { return lastError_; }
  void setLastError(int code) override { lastError_ = code; }

 private:
  static constexpr std::size_t kReservedBytes = 4096;
  std::set<std::string> names_;
  std::string current_;
  SerialSettings settings_;
  bool open_ = false;
  int openFailure_ = 0;
  int openCount_ = 0;
  int lastError_ = PortError::none;
  std::string arrived_;   // delivered, not yet polled
  std::string buffer_;    // the receive buffer
  std::string written_;
};

}  // namespace pivora
