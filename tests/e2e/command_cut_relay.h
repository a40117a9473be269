#pragma once
// A serial line cut when the program sends a chosen command: a
// pseudo-terminal of its own for the program and, behind it, the simulator's
// terminal, every byte passed on both ways by a thread.  Once armed with a
// command's beginning ("K14 6", "L"), the line the program ends with CR and
// that starts so never reaches the device: both ends close at once, as when
// an adapter is pulled or a Bluetooth link drops, and the program's terminal
// hangs up.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace pivora::e2e {

class CommandCutRelay {
 public:
  explicit CommandCutRelay(std::string simulatorPath) : simulatorPath_(std::move(simulatorPath)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (!name) return;
    path_ = name;
    const int slave = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) return;
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    const bool raw = ::tcsetattr(slave, TCSANOW, &tio) == 0;
    ::close(slave);
    if (!raw) return;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
  }

  ~CommandCutRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    if (device_ >= 0) ::close(device_);
  }
  CommandCutRelay(const CommandCutRelay&) = delete;
  CommandCutRelay& operator=(const CommandCutRelay&) = delete;

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return path_; }

  // The command that starts with `prefix` cuts the line; `passing` such
  // commands reach the device before it.
  void cutAt(const std::string& prefix, int passing = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    prefix_ = prefix;
    passing_ = passing;
    armed_ = true;
  }
  bool cut() const { return cut_; }
  // The command that cut the line.
  std::string cutCommand() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cutCommand_;
  }

 private:
  static void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0 && fd >= 0) {
      const ssize_t n = ::write(fd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          continue;
        }
        return;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
  }

  // How many of the program's bytes may pass: all of them, or those before
  // the CR that ends the armed command.
  std::size_t watch(const char* data, std::size_t size) {
    // Where the current line began in this block: the cut command is held
    // back whole when it came in one block, so the device is left with no
    // half command.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == '\r') {
        std::lock_guard<std::mutex> lock(mutex_);
        if (armed_ && line_.rfind(prefix_, 0) == 0 && passing_-- == 0) {
          cutCommand_ = line_;
          return lineStart;
        }
        line_.clear();
        lineStart = i + 1;
      } else if (data[i] != '\n' && line_.size() < 256) {
        line_.push_back(data[i]);
      }
    }
    return size;
  }

  void run() {
    char buffer[4096];
    while (!stop_ && !cut_) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {device_, POLLIN, 0}};
      ::poll(fds, device_ >= 0 ? 2 : 1, 2);
      const bool programThere = (fds[0].revents & POLLHUP) == 0;
      if (programThere && device_ < 0) {
        device_ = ::open(simulatorPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        continue;
      }
      if (!programThere) {
        if (device_ >= 0) ::close(device_);
        device_ = -1;
        line_.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          const std::size_t pass = watch(buffer, static_cast<std::size_t>(n));
          writeAll(device_, buffer, pass);
          if (pass < static_cast<std::size_t>(n)) {
            ::close(master_);
            if (device_ >= 0) ::close(device_);
            master_ = device_ = -1;
            cut_ = true;
            return;
          }
        }
      }
      if (device_ >= 0 && (fds[1].revents & POLLIN)) {
        const ssize_t n = ::read(device_, buffer, sizeof buffer);
        if (n > 0) writeAll(master_, buffer, static_cast<std::size_t>(n));
      }
    }
  }

  std::string simulatorPath_;
  std::string path_;
  int master_ = -1;
  int device_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  mutable std::mutex mutex_;
  bool armed_ = false;
  std::string prefix_;
  int passing_ = 0;
  std::string cutCommand_;
  std::string line_;
};

}  // namespace pivora::e2e
