#pragma once
// A serial line that can be cut: a pseudo-terminal of its own for the program
// and, behind it, the simulator's terminal, with every byte passed on both
// ways by a thread.  The simulator's terminal is opened when the program
// opens its end and closed when the program closes it, as a cable would be.
//
// cutMidBody() arms the cut: once half of the next block-write body ("L…
// 5A" header, then the announced bytes) has passed toward the device, both
// ends are closed at once, as when an adapter is pulled or a Bluetooth link
// drops.  The program then sees its terminal hang up.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pivora::e2e {

class LineRelay {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LineRelay(std::string simulatorPath) : simulatorPath_(std::move(simulatorPath)) {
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

  ~LineRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    closeBoth();
  }
  LineRelay(const LineRelay&) = delete;
  LineRelay& operator=(const LineRelay&) = delete;

  // The terminal the program opens; empty when it could not be made.
  const std::string& path() const { return path_; }

  void cutMidBody() { armed_ = true; }
  bool cut() const { return cut_; }
  // When both ends were closed.
  Clock::time_point cutAt() const { return Clock::time_point(Clock::duration(cutAt_.load())); }
  // The body's announced length and the bytes of it that reached the device.
  std::int64_t bodyLength() const { return bodyLength_; }
  std::int64_t bodyPassed() const { return bodyPassed_; }
  // Streams whose end has passed toward the program: after a "G" the device
  // sends nothing but 52-byte frames, each starting with a zero byte, until
  // the reply to its stop command.  Once this count grows, every frame the
  // device sent is on the program's side of the relay.
  int streamsEnded() const { return streamsEnded_; }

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

  // The length a block-write header announces ("L0003E8 FFF 5A"); -1 for any
  // other line.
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

  // Bytes from the program on their way to the device; returns how many of
  // them may pass before the cut (all of them when no cut is due).
  std::size_t watch(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      if (bodyLeft_ > 0) {
        --bodyLeft_;
        ++bodyPassed_;
        if (armed_ && bodyPassed_ >= bodyLength_ / 2) return i + 1;
        continue;
      }
      if (data[i] == '\r') {
        const std::int64_t length = announcedLength(line_);
        if (line_ == "G" && !streaming_) {
          streaming_ = true;
          frameOffset_ = 0;
        }
        line_.clear();
        if (length > 0) {
          bodyLength_ = length;
          bodyLeft_ = length;
          bodyPassed_ = 0;
        }
      } else if (data[i] != '\n' && line_.size() < 256) {
        line_.push_back(data[i]);
      }
    }
    return size;
  }

  // Bytes from the device on their way to the program.
  void watchStream(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size && streaming_; ++i) {
      if (frameOffset_ == 0 && data[i] != 0) {
        streaming_ = false;
        ++streamsEnded_;
      }
      frameOffset_ = (frameOffset_ + 1) % kFrameBytes;
    }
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
        bodyLeft_ = 0;
        streaming_ = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          const std::size_t pass = watch(buffer, static_cast<std::size_t>(n));
          writeAll(device_, buffer, pass);
          if (pass < static_cast<std::size_t>(n) || (armed_ && bodyLength_ > 0 && bodyPassed_ >= bodyLength_ / 2)) {
            closeBoth();
            cutAt_ = Clock::now().time_since_epoch().count();
            cut_ = true;
            return;
          }
        }
      }
      if (device_ >= 0 && (fds[1].revents & POLLIN)) {
        const ssize_t n = ::read(device_, buffer, sizeof buffer);
        if (n > 0) {
          watchStream(buffer, static_cast<std::size_t>(n));
          writeAll(master_, buffer, static_cast<std::size_t>(n));
        }
      }
    }
  }

  std::string simulatorPath_;
  std::string path_;
  int master_ = -1;
  int device_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> armed_{false};
  std::atomic<bool> cut_{false};
  std::atomic<Clock::rep> cutAt_{0};
  std::string line_;
  std::atomic<std::int64_t> bodyLength_{0};
  std::atomic<std::int64_t> bodyPassed_{0};
  std::int64_t bodyLeft_ = 0;
  static constexpr int kFrameBytes = 52;
  bool streaming_ = false;
  int frameOffset_ = 0;
  std::atomic<int> streamsEnded_{0};
};

}  // namespace pivora::e2e
