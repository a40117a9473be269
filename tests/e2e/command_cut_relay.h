#pragma once
// A serial line cut when the program sends a chosen command.  Once armed with
// a command's beginning ("K14 6", "L"), the line the program ends with CR and
// that starts so never reaches the device: both ends close at once.
#include <cstddef>
#include <mutex>
#include <string>

#include "pty_relay.h"

namespace pivora::e2e {

class CommandCutRelay {
 public:
  explicit CommandCutRelay(std::string simulatorPath) : relay_(std::move(simulatorPath), watcher_) {}

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return relay_.path(); }

  // The command that starts with `prefix` cuts the line; `passing` such
  // commands reach the device before it.
  void cutAt(const std::string& prefix, int passing = 0) {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    watcher_.prefix = prefix;
    watcher_.passing = passing;
    watcher_.armed = true;
  }
  bool cut() const { return relay_.cut(); }
  // The command that cut the line.
  std::string cutCommand() const {
    std::lock_guard<std::mutex> lock(watcher_.mutex);
    return watcher_.cutCommand;
  }

 private:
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
            return {lineStart, true};
          }
          line.clear();
          lineStart = i + 1;
        } else if (data[i] != '\n' && line.size() < 256) {
          line.push_back(data[i]);
        }
      }
      return {size, false};
    }
    void programGone() override { line.clear(); }

    mutable std::mutex mutex;
    bool armed = false;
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
