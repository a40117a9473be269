#pragma once
// A serial line between the program and the simulator that a test can cut: a
// pseudo-terminal of its own for the program and, behind it, the simulator's
// terminal, with every byte passed on both ways by a thread.  The simulator's
// terminal is opened when the program opens its end and closed when the
// program closes it, as a cable would be.  A watcher sees the bytes and says
// when the line is cut; then both ends close at once, as when an adapter is
// pulled or a Bluetooth link drops, and the program's terminal hangs up.  A
// watcher may also make the line silent (both ends stay open, nothing passes
// either way, as a Bluetooth link out of range) or slow (the device's bytes
// reach the program a fixed time late).  It may also take some of the device's
// bytes out on their way (whole stream frames a radio link never delivered).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>
#include <utility>

namespace pivora::e2e {

class PtyRelay {
 public:
  using Clock = std::chrono::steady_clock;

  // Called from the relay's thread only.
  class Watcher {
   public:
    // How many of the program's bytes may pass toward the device, and whether
    // the line is cut once they have.
    struct Passage {
      std::size_t bytes;
      bool cut;
    };

    virtual ~Watcher() = default;
    virtual Passage fromProgram(const char* data, std::size_t size) = 0;
    // Bytes from the device on their way to the program.
    virtual void fromDevice(const char* /*data*/, std::size_t /*size*/) {}
    // Which of them reach the program: the watcher may take bytes out,
    // moving the rest to the front; returns how many remain.
    virtual std::size_t passFromDevice(char* /*data*/, std::size_t size) { return size; }
    // Bytes that passed have been written to the program.
    virtual void passedToProgram(std::size_t /*size*/) {}
    // The program closed its end: whatever was half seen is gone with it.
    virtual void programGone() {}
    // While true nothing passes either way; the ends stay open.
    virtual bool silent() const { return false; }
    // True once the line is to be cut whatever passes (or nothing does: a
    // line cut under a stream the program only listens to).
    virtual bool cutNow() const { return false; }
    // How late the device's bytes reach the program.
    virtual std::chrono::microseconds deviceDelay() const { return std::chrono::microseconds(0); }
  };

  // The watcher must outlive the relay; the thread is joined before the
  // destructor returns, so nothing calls the watcher afterwards.
  PtyRelay(std::string simulatorPath, Watcher& watcher)
      : simulatorPath_(std::move(simulatorPath)), watcher_(watcher) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (!name) return;
    path_ = name;
    // Raw mode on the terminal itself, before the program opens it.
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

  ~PtyRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closeBoth();
  }
  PtyRelay(const PtyRelay&) = delete;
  PtyRelay& operator=(const PtyRelay&) = delete;

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return path_; }
  bool cut() const { return cut_; }
  // When both ends were closed.
  Clock::time_point cutTime() const { return Clock::time_point(Clock::duration(cutTime_.load())); }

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

  void closeBoth() {
    if (master_ >= 0) ::close(master_);
    if (device_ >= 0) ::close(device_);
    master_ = device_ = -1;
  }

  void cutBoth() {
    closeBoth();
    cutTime_ = Clock::now().time_since_epoch().count();
    cut_ = true;
  }

  void run() {
    char buffer[4096];
    while (!stop_ && !cut_) {
      if (watcher_.cutNow()) {
        cutBoth();
        return;
      }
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
        late_.clear();
        watcher_.programGone();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0 && !watcher_.silent()) {
          const Watcher::Passage pass = watcher_.fromProgram(buffer, static_cast<std::size_t>(n));
          writeAll(device_, buffer, pass.bytes);
          if (pass.cut) {
            cutBoth();
            return;
          }
        }
      }
      if (device_ >= 0 && (fds[1].revents & POLLIN)) {
        const ssize_t n = ::read(device_, buffer, sizeof buffer);
        if (n > 0 && !watcher_.silent()) {
          watcher_.fromDevice(buffer, static_cast<std::size_t>(n));
          const std::size_t passing = watcher_.passFromDevice(buffer, static_cast<std::size_t>(n));
          if (passing > 0) late_.emplace_back(Clock::now() + watcher_.deviceDelay(), std::string(buffer, passing));
        }
      }
      // The device's bytes whose time has come, in their order.
      while (!late_.empty() && late_.front().first <= Clock::now()) {
        if (!watcher_.silent()) {
          writeAll(master_, late_.front().second.data(), late_.front().second.size());
          watcher_.passedToProgram(late_.front().second.size());
        }
        late_.pop_front();
      }
    }
  }

  std::string simulatorPath_;
  Watcher& watcher_;
  std::string path_;
  int master_ = -1;
  int device_ = -1;
  std::thread thread_;
  std::deque<std::pair<Clock::time_point, std::string>> late_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> cut_{false};
  std::atomic<Clock::rep> cutTime_{0};
};

}  // namespace pivora::e2e
