#pragma once
// A way out for a read that waits on a named pipe: should the code under
// test open the pipe and wait for a writer (or for the end of its data),
// after a generous deadline this opens the pipe for writing and closes it
// again, so the waiting read sees the end and the test goes on to fail
// instead of hanging.  fired() tells that the way out was needed.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pivora::testsupport {

class FifoWatchdog {
 public:
  static constexpr std::chrono::seconds kDeadline{20};

  explicit FifoWatchdog(std::vector<std::string> pipes, std::chrono::milliseconds deadline = kDeadline)
      : pipes_(std::move(pipes)), thread_([this, deadline] { watch(deadline); }) {}
  ~FifoWatchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  bool fired() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
  }

 private:
  void watch(std::chrono::milliseconds deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, deadline, [this] { return done_; })) return;
    // Past the deadline: let every reader of the pipes go, until released.
    while (!done_) {
      for (const std::string& pipe : pipes_) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          fired_ = true;
          ::close(fd);
        }
      }
      wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
    }
  }

  std::vector<std::string> pipes_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace pivora::testsupport
