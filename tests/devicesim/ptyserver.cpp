#include "devicesim/ptyserver.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace pivora::devicesim {

namespace {

std::int64_t steadyMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty() && fd >= 0) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        continue;
      }
      return;  // nobody listens: the bytes are lost, as on a dead link
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

PtyServer::PtyServer(Config config) : device_(std::move(config)) {}

PtyServer::~PtyServer() {
  if (master_ >= 0) ::close(master_);
}

bool PtyServer::create(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(master_);
  if (!name) {
    error = "no pseudo-terminal name";
    return false;
  }
  path_ = name;
  // Raw mode is set on the terminal itself, so it holds for whoever opens it,
  // before the opener applies settings of its own.
  const int slave = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    error = std::string("cannot open ") + path_ + ": " + std::strerror(errno);
    return false;
  }
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B115200);
  ::cfsetospeed(&tio, B115200);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  const bool ok = ::tcsetattr(slave, TCSANOW, &tio) == 0;
  ::close(slave);
  if (!ok) {
    error = std::string("cannot set raw mode: ") + std::strerror(errno);
    return false;
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtyServer::switchOn() {
  switchedOn_ = true;
  putBanner();
}

void PtyServer::putBanner() {
  const std::string banner = device_.banner();
  writeAll(master_, banner);
  bannerWaiting_ = !banner.empty();
}

int PtyServer::serve(int input) {
  bool dropped = false;
  device_.output = [this](std::string_view bytes) { writeAll(master_, bytes); };
  device_.onDisconnect = [&] { dropped = true; };
  bool open = false;
  std::int64_t buttonUntil = -1;
  char buffer[4096];
  while (!dropped) {
    pollfd fds[2] = {{master_, POLLIN, 0}, {input, POLLIN, 0}};
    const int count = input >= 0 ? 2 : 1;
    ::poll(fds, static_cast<nfds_t>(count), 1);
    const std::int64_t now = steadyMicroseconds();
    // With no opener the terminal reports a hang-up.
    const bool hangup = (fds[0].revents & POLLHUP) != 0;
    if (open && hangup) {
      open = false;
      device_.closed();
      if (switchedOn_) putBanner();
    } else if (!open && !hangup) {
      open = true;
      device_.opened(now, bannerWaiting_);
      bannerWaiting_ = false;
    }
    if (open && (fds[0].revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        // The bytes are taken at the time they were read, not at the last
        // pass, which may lie long ago when this process was scheduled late.
        device_.advance(now);
        device_.receive(std::string_view(buffer, static_cast<std::size_t>(n)));
      }
    }
    if (input >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = ::read(input, buffer, sizeof buffer);
      if (n <= 0) return 0;
      // Each line on the input presses the device's button for half a second.
      if (std::string_view(buffer, static_cast<std::size_t>(n)).find('\n') != std::string_view::npos) {
        device_.setButton(true);
        buttonUntil = now + 500'000;
      }
    }
    if (buttonUntil >= 0 && now >= buttonUntil) {
      device_.setButton(false);
      buttonUntil = -1;
    }
    device_.advance(now);
    if (hangup) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The link dropped: the terminal goes away with the process.
  ::close(master_);
  master_ = -1;
  return 0;
}

}  // namespace pivora::devicesim
