#pragma once
// A serial line that can be cut in the middle of a block write.
//
// cutMidBody() arms the cut: once half of the next block-write body ("L…
// 5A" header, then the announced bytes) has passed toward the device, both
// ends are closed at once and the program sees its terminal hang up.
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "pty_relay.h"

namespace pivora::e2e {

class LineRelay {
 public:
  using Clock = PtyRelay::Clock;

  explicit LineRelay(std::string simulatorPath) : relay_(std::move(simulatorPath), watcher_) {}

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return relay_.path(); }

  void cutMidBody() { watcher_.armed = true; }
  bool cut() const { return relay_.cut(); }
  // When both ends were closed.
  Clock::time_point cutAt() const { return relay_.cutTime(); }
  // The body's announced length and the bytes of it that reached the device.
  std::int64_t bodyLength() const { return watcher_.bodyLength; }
  std::int64_t bodyPassed() const { return watcher_.bodyPassed; }
  // Streams whose end has passed toward the program: after a "G" the device
  // sends nothing but 52-byte frames, each starting with a zero byte, until
  // the reply to its stop command.  Once this count grows, every frame the
  // device sent is on the program's side of the relay.
  int streamsEnded() const { return watcher_.streamsEnded; }

 private:
  struct Watch : PtyRelay::Watcher {
    // The length a block-write header announces ("L0003E8 FFF 5A"); -1 for
    // any other line.
    static std::int64_t announcedLength(const std::string& line) {
      if (line.empty() || line[0] != 'L') return -1;
      std::istringstream in(line.substr(1));
      std::string address, last, marker;
      if (!(in >> address >> last >> marker) || marker != "5A") return -1;
      std::int64_t value = 0;
      auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), value, 16);
      if (ec != std::errc() || end != last.data() + last.size()) return -1;
      return value + 1;
    }

    bool halfPassed() const { return armed && bodyLength > 0 && bodyPassed >= bodyLength / 2; }

    Passage fromProgram(const char* data, std::size_t size) override {
      for (std::size_t i = 0; i < size; ++i) {
        if (bodyLeft > 0) {
          --bodyLeft;
          ++bodyPassed;
          if (armed && bodyPassed >= bodyLength / 2) return {i + 1, true};
          continue;
        }
        if (data[i] == '\r') {
          const std::int64_t length = announcedLength(line);
          if (line == "G" && !streaming) {
            streaming = true;
            frameOffset = 0;
          }
          line.clear();
          if (length > 0) {
            bodyLength = length;
            bodyLeft = length;
            bodyPassed = 0;
          }
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, halfPassed()};
    }

    void fromDevice(const char* data, std::size_t size) override {
      for (std::size_t i = 0; i < size && streaming; ++i) {
        if (frameOffset == 0 && data[i] != 0) {
          streaming = false;
          ++streamsEnded;
        }
        frameOffset = (frameOffset + 1) % kFrameBytes;
      }
    }

    void programGone() override {
      line.clear();
      bodyLeft = 0;
      streaming = false;
    }

    static constexpr int kFrameBytes = 52;
    std::atomic<bool> armed{false};
    std::atomic<std::int64_t> bodyLength{0};
    std::atomic<std::int64_t> bodyPassed{0};
    std::atomic<int> streamsEnded{0};
    std::string line;
    std::int64_t bodyLeft = 0;
    bool streaming = false;
    int frameOffset = 0;
  };

  // Before the relay, whose thread calls it until the relay is gone.
  Watch watcher_;
  PtyRelay relay_;
};

}  // namespace pivora::e2e
