// The serial link over a real pseudo-terminal served by the simulated device
// in a child process: raw mode, flush, open errors and their codes, one full
// exchange and one block read.  These few tests run in real time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/clock.h"
#include "device/com.h"
#include "devicesim/ptyserver.h"
#include "support/temp_folder.h"

namespace pivora {
namespace {

using namespace std::chrono_literals;

// Reads until `want` bytes have come or the time is up.  Callers that expect
// bytes give a generous deadline: on a busy machine the other end may be late.
std::string readFor(int fd, std::chrono::milliseconds span, std::size_t want) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + span;
  char buffer[256];
  while (out.size() < want && std::chrono::steady_clock::now() < end) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
    else std::this_thread::sleep_for(1ms);
  }
  return out;
}

// The device served by a child process for the lifetime of the object.
class ServedDevice {
 public:
  explicit ServedDevice(devicesim::Config config = {}) : server_(std::move(config)) {
    std::string error;
    created_ = server_.create(error);
    if (!created_) return;
    // The banner waits in the terminal before the port is opened: connect()
    // reads it once, whenever the child is scheduled.
    server_.switchOn();
    child_ = ::fork();
    if (child_ == 0) {
      server_.serve(-1);
      ::_exit(0);
    }
  }
  ~ServedDevice() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  bool ok() const { return created_ && child_ > 0; }
  const std::string& path() const { return server_.path(); }

 private:
  devicesim::PtyServer server_;
  bool created_ = false;
  pid_t child_ = -1;
};

TEST(PseudoTerminal, RawModePassesEveryByteAndEchoesNothing) {
  devicesim::PtyServer server;
  std::string error;
  ASSERT_TRUE(server.create(error)) << error;
  const int slave = ::open(server.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(slave, 0);
  const std::string toSlave("AB\r\n\x00\xFF\x7F\x03", 8);
  ASSERT_EQ(::write(server.masterFd(), toSlave.data(), toSlave.size()), 8);
  EXPECT_EQ(readFor(slave, 10s, 8), toSlave);
  EXPECT_EQ(readFor(server.masterFd(), 50ms, 1), "") << "nothing is echoed back";
  const std::string toMaster("s\r\x00\xFF\n", 5);
  ASSERT_EQ(::write(slave, toMaster.data(), toMaster.size()), 5);
  EXPECT_EQ(readFor(server.masterFd(), 10s, 5), toMaster);
  ::close(slave);
}

TEST(PseudoTerminal, OpenErrorsAndTheirCodes) {
  // Names no other run uses at the same time: opening a port takes a lock
  // named after it, and a run side by side holding that lock turns "not
  // found" into "access denied".  The file lies in a folder of its own.
  testsupport::TempFolder folder;
  const std::string unique = std::filesystem::path(folder.path()).filename().string();
  const std::string missing = "/dev/pivora-no-such-port-" + unique;
  auto port = makeSystemSerialPort();
  EXPECT_FALSE(port->exists(missing));
  EXPECT_FALSE(port->open(missing, {}));
  EXPECT_EQ(port->lastError(), PortError::notFound);

  // A file that is not a terminal is no serial device.
  const std::filesystem::path file = folder.file("not-a-port-" + unique);
  std::ofstream(file) << "x";
  EXPECT_FALSE(port->open(file.string(), {}));
  EXPECT_EQ(port->lastError(), PortError::invalidDevice);

  if (::geteuid() != 0) {
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_FALSE(port->open(file.string(), {}));
    EXPECT_EQ(port->lastError(), PortError::accessDenied);
  }
  std::filesystem::remove(file);
  EXPECT_FALSE(port->isOpen());
  port->close();  // closing a closed port is harmless
}

TEST(PseudoTerminal, FlushDiscardsWhatArrived) {
  ServedDevice device;
  ASSERT_TRUE(device.ok());
  auto port = makeSystemSerialPort();
  ASSERT_TRUE(port->exists(device.path()));
  ASSERT_TRUE(port->open(device.path(), {}));
  // The whole banner arrives at line speed; wait for all of it, so nothing
  // of it can come after the flush.
  const std::string banner = "Pivora Master Unit\r\nFirmware 2.04\r\n";
  auto end = std::chrono::steady_clock::now() + 20s;
  while (port->bytesWaiting() < banner.size() && std::chrono::steady_clock::now() < end) {
    port->poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(port->lookAhead(), banner) << "the banner on open";
  port->flush();
  port->poll();
  EXPECT_EQ(port->bytesWaiting(), 0u);
  port->close();
}

TEST(PseudoTerminal, ExchangeAndBlockReadEndToEnd) {
  ServedDevice device;
  ASSERT_TRUE(device.ok());
  SystemClock realTime;
  ScopedClock scoped(realTime);
  cCom com;
  ASSERT_TRUE(com.initPort(device.path()));
  ASSERT_TRUE(com.connect());
  EXPECT_EQ(com.firmware, "Firmware 2.04");
  ASSERT_TRUE(com.cmd("U"));
  EXPECT_EQ(com.reply(), "PM2-0417");
  ASSERT_TRUE(com.cmd("T"));
  EXPECT_EQ(com.reply(), "25");
  ASSERT_TRUE(com.getData(15, 5, false));
  EXPECT_EQ(com.datareply, std::string("\x02\x03\x07\x12\x34", 5));
  ASSERT_TRUE(com.getData(20, 7, false));
  EXPECT_EQ(com.datareply, "+0.0500");
  com.disconnect();
  EXPECT_FALSE(com.port().isOpen());
}

}  // namespace
}  // namespace pivora
