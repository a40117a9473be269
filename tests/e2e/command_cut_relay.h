#pragma once
// A serial line cut when the program sends a chosen command.  Once armed with
// a command's beginning ("K14 6", "L"), the line the program ends with CR and
// that starts so (a block write's body is data, never a command) never
// reaches the device: both ends close at once, or, armed by silenceAt, the
// line falls silent (both ends stay open, nothing passes either way again).
// silenceInReply lets the command pass and the line falls silent part-way
// through its reply.  replyLate makes every reply reach the program late.
// cutNow closes both ends at once, whatever passes (a line cut under a
// running stream).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pty_relay.h"

namespace pivora::e2e {

class CommandCutRelay {
 public:
  explicit CommandCutRelay(std::string simulatorPath) : relay_(std::move(simulatorPath), watcher_) {}

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return relay_.path(); }

  // The command that starts with `prefix` cuts the line; `passing` such
  // commands reach the device before it.
  void cutAt(const std::string& prefix, int passing = 0) { arm(prefix, passing, false); }
  // As cutAt, but the line falls silent instead of closing.
  void silenceAt(const std::string& prefix, int passing = 0) { arm(prefix, passing, true); }
  // The command reaches the device, and the line falls silent once more
  // than `bytes` of what the device sends after it have reached the program.
  void silenceInReply(const std::string& prefix, int passing, std::size_t bytes) {
    arm(prefix, passing, true);
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    watcher_.replyBytes = static_cast<std::int64_t>(bytes);
  }
  // Both ends close at once; cut() says when they have.
  void cutNow() {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    watcher_.cutWanted = true;
  }
  // The device's bytes reach the program this much later from now on.
  void replyLate(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    watcher_.delay = delay;
  }
  bool cut() const { return relay_.cut(); }
  // The line fell silent at the armed command.
  bool silenced() const {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    return watcher_.silenced;
  }
  // Every command that reached the device, in order.
  std::vector<std::string> commands() const {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    return watcher_.passed;
  }
  // The command that cut the line.
  std::string cutCommand() const {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    return watcher_.cutCommand;
  }

 private:
  void arm(const std::string& prefix, int passing, bool silence) {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    watcher_.prefix = prefix;
    watcher_.passing = passing;
    watcher_.silence = silence;
    watcher_.armed = true;
  }

  struct Watch : PtyRelay::Watcher {
    // All of the program's bytes pass, or those before the CR that ends the
    // armed command.
    Passage fromProgram(const char* data, std::size_t size) override {
      // Where the current line began in this block: the cut command is held
      // back whole when it came in one block, so the device is left with no
      // half command.
      std::size_t lineStart = 0;
      for (std::size_t i = 0; i < size; ++i) {
        // A block write's body is data, never a command, whatever it holds.
        if (bodyLeft > 0) {
          --bodyLeft;
          lineStart = i + 1;
          continue;
        }
        if (data[i] == '\r') {
          std::lock_guard<std::mutex> lock(mutex);
          if (armed && line.rfind(prefix, 0) == 0 && passing-- == 0) {
            cutCommand = line;
            armed = false;
            if (replyBytes >= 0) {
              // The command passes; its reply is counted from here.
              replyCounting = true;
              passed.push_back(line);
              line.clear();
              lineStart = i + 1;
              continue;
            }
            if (silence) {
              silenced = true;
              return {lineStart, false};
            }
            return {lineStart, true};
          }
          passed.push_back(line);
          bodyLeft = blockWriteLength(line);
          line.clear();
          lineStart = i + 1;
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, false};
    }
    // One byte more than the count reaches the program, however the
    // device's bytes were read (a busy relay reads a whole reply at once);
    // the line falls silent once it has.
    std::size_t passFromDevice(char* /*data*/, std::size_t size) override {
      std::lock_guard<std::mutex> lock(mutex);
      if (silencePassed) return 0;
      if (!replyCounting) return size;
      const auto left = static_cast<std::size_t>(replyBytes) + 1;
      if (size < left) {
        replyBytes -= static_cast<std::int64_t>(size);
        return size;
      }
      replyCounting = false;
      silencePassed = true;
      return left;
    }
    void passedToProgram(std::size_t /*size*/) override {
      std::lock_guard<std::mutex> lock(mutex);
      if (silencePassed) silenced = true;
    }
    void programGone() override {
      line.clear();
      bodyLeft = 0;
    }
    // The bytes a block-write header ("L3E8 12B 5A") announces; 0 for any
    // other command.
    static std::size_t blockWriteLength(const std::string& command) {
      if (command.empty() || command[0] != 'L') return 0;
      const auto first = command.find(' ');
      const auto second = first == std::string::npos ? first : command.find(' ', first + 1);
      if (second == std::string::npos || command.substr(second + 1) != "5A") return 0;
      std::size_t last = 0;
      for (std::size_t i = first + 1; i < second; ++i) {
        const char c = command[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return 0;
        last = last * 16 + static_cast<std::size_t>(digit);
      }
      return last + 1;
    }
    bool silent() const override {
      std::lock_guard<std::mutex> lock(mutex);
      return silenced;
    }
    bool cutNow() const override {
      std::lock_guard<std::mutex> lock(mutex);
      return cutWanted;
    }
    std::chrono::microseconds deviceDelay() const override {
      std::lock_guard<std::mutex> lock(mutex);
      return delay;
    }

    mutable std::mutex mutex;
    bool armed = false;
    bool silence = false;
    bool silenced = false;
    bool cutWanted = false;
    std::chrono::microseconds delay{0};
    // silenceInReply: the reply bytes still to pass (-1: not armed so), and
    // whether they are being counted.
    std::int64_t replyBytes = -1;
    bool replyCounting = false;
    // The last reply bytes to pass are on their way: silent once written.
    bool silencePassed = false;
    std::vector<std::string> passed;
    std::string prefix;
    int passing = 0;
    std::string cutCommand;
    std::string line;
    // Bytes of a block-write body still to come.
    std::size_t bodyLeft = 0;
  };

  // Before the relay, whose thread calls it until the relay is gone.
  Watch watcher_;
  PtyRelay relay_;
};

}  // namespace pivora::e2e
