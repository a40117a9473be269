#pragma once
// A serial line cut when the program sends a chosen command.  Once armed with
// a command's beginning ("K14 6", "L"), the line the program ends with CR and
// that starts so never reaches the device: both ends close at once, or, armed
// by silenceAt, the line falls silent (both ends stay open, nothing passes
// either way again).  replyLate makes every reply reach the program late.
#include <chrono>
#include <cstddef>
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
        if (data[i] == '\r') {
          std::lock_guard<std::mutex> lock(mutex);
          if (armed && line.rfind(prefix, 0) == 0 && passing-- == 0) {
            cutCommand = line;
            armed = false;
            if (silence) {
              silenced = true;
              return {lineStart, false};
            }
            return {lineStart, true};
          }
          passed.push_back(line);
          line.clear();
          lineStart = i + 1;
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, false};
    }
    void programGone() override { line.clear(); }
    bool silent() const override {
      std::lock_guard<std::mutex> lock(mutex);
      return silenced;
    }
    std::chrono::microseconds deviceDelay() const override {
      std::lock_guard<std::mutex> lock(mutex);
      return delay;
    }

    mutable std::mutex mutex;
    bool armed = false;
    bool silence = false;
    bool silenced = false;
    std::chrono::microseconds delay{0};
    std::vector<std::string> passed;
    std::string prefix;
    int passing = 0;
    std::string cutCommand;
    std::string line;
  };

  // Before the relay, whose thread calls it until the relay is gone.
  Watch watcher_;
  PtyRelay relay_;
};

}  // namespace pivora::e2e
