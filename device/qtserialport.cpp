// The system serial port through QSerialPort.  The program never runs the
// event loop while it talks to the device, so this port brings data in by
// asking QSerialPort to service its descriptor without waiting (poll) and keeps
// what arrived in its own buffer, where it can be looked at before it is taken.
#include <QtSerialPort/QSerialPort>
#include <QtSerialPort/QSerialPortInfo>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "device/serialport.h"

namespace pivora {

namespace {

int codeFor(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError: return PortError::none;
    case QSerialPort::PermissionError: return PortError::accessDenied;
    case QSerialPort::DeviceNotFoundError: return PortError::notFound;
    case QSerialPort::OpenError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::ResourceError: return PortError::invalidDevice;
    case QSerialPort::TimeoutError: return PortError::timeout;
    default: return PortError::other;
  }
}

class QtSerialPort final : public SerialPort {
 public:
  QtSerialPort() {
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
      // A time-out of a zero-length wait only means nothing came.
      if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
      lastError_ = codeFor(error);
    });
  }

  bool exists(const std::string& name) override {
    if (name.empty()) return false;
#ifdef Q_OS_WIN
    for (const auto& info : QSerialPortInfo::availablePorts()) {
      if (info.portName().compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
#else
    std::error_code ec;
    return std::filesystem::exists(name, ec);
#endif
  }

  bool open(const std::string& name, const SerialSettings& settings) override {
    close();
    lastError_ = PortError::none;
    port_.setPortName(QString::fromStdString(name));
    port_.setBaudRate(settings.baud);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    port_.setParity(settings.parity == 'E'   ? QSerialPort::EvenParity
                    : settings.parity == 'O' ? QSerialPort::OddParity
                                             : QSerialPort::NoParity);
    port_.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(settings.ctsHandshake ? QSerialPort::HardwareControl
                         : settings.xonXoff    ? QSerialPort::SoftwareControl
                                               : QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
      if (lastError_ == PortError::none) lastError_ = codeFor(port_.error());
      if (lastError_ == PortError::none) lastError_ = PortError::invalidDevice;
      return false;
    }
    // Bluetooth serial ports and pseudo-terminals have no modem lines; a
    // refused DTR is not a failure.
    port_.setDataTerminalReady(settings.dtr);
    port_.clearError();
    lastError_ = PortError::none;
    buffer_.clear();
    return true;
  }

  void close() override {
    if (port_.isOpen()) port_.close();
    buffer_.clear();
  }

  bool isOpen() const override { return port_.isOpen(); }
  std::string name() const override { return port_.portName().toStdString(); }

  void write(std::string_view bytes) override {
    if (!port_.isOpen() || bytes.empty()) return;
    if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
      if (lastError_ == PortError::none) lastError_ = PortError::other;
      return;
    }
    port_.flush();  // hand to the driver now; nothing runs an event loop for us
  }

  void waitForSent() override {
    using namespace std::chrono;
    auto limit = steady_clock::now() + seconds(2);
    while (port_.isOpen() && port_.bytesToWrite() > 0 && steady_clock::now() < limit) {
      port_.waitForBytesWritten(20);
      dropIfGone();
    }
  }

  void poll() override {
    if (!port_.isOpen()) return;
    port_.waitForReadyRead(0);
    take();
    dropIfGone();
  }

  std::size_t bytesWaiting() const override { return buffer_.size(); }
  std::string lookAhead() const override { return buffer_; }

  std::string_view peek() const override { return buffer_; }
  void discard(std::size_t n) override { buffer_.erase(0, std::min(n, buffer_.size())); }

  std::string read(std::size_t n) override {
    n = std::min(n, buffer_.size());
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }

  std::string readAll() override {
    std::string out;
    out.swap(buffer_);
    return out;
  }

  void flush() override {
    buffer_.clear();
    if (port_.isOpen()) port_.clear(QSerialPort::Input);
  }

  void discardUnsent() override {
    if (port_.isOpen()) port_.clear(QSerialPort::Output);
  }

  void reset() override {
    flush();
    discardUnsent();
    port_.clearError();
    lastError_ = PortError::none;
  }

  int lastError() const override { return lastError_; }
  void setLastError(int code) override { lastError_ = code; }

 private:
  // A device that vanished (Bluetooth link lost, pseudo-terminal closed)
  // leaves a port that can only fail: close it so callers see it closed.
  void dropIfGone() {
    if (port_.isOpen() && port_.error() == QSerialPort::ResourceError) {
      take();
      port_.close();
    }
  }

  // What QSerialPort holds goes straight onto the end of the buffer: a
  // stream's looks then make no copies of their own.
  void take() {
    const qint64 available = port_.bytesAvailable();
    if (available <= 0) return;
    const std::size_t before = buffer_.size();
    buffer_.resize(before + static_cast<std::size_t>(available));
    const qint64 got = port_.read(buffer_.data() + before, available);
    buffer_.resize(before + static_cast<std::size_t>(std::max<qint64>(got, 0)));
  }

  QSerialPort port_;
  std::string buffer_;
  int lastError_ = PortError::none;
};

}  // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort() { return std::make_unique<QtSerialPort>(); }

}  // namespace pivora
