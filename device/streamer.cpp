#include "device/streamer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/com.h"
#include "trial/cdata.h"

namespace pivora {

namespace {

void linkFailed(cCom& link, cStreamer& poller) {
  if (Globals::master) {
    Globals::master->linkLost();
  } else {
    poller.setTimerRunning(false);
    link.disconnect();
  }
}

bool checksumOk(const std::string& frame) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
  return static_cast<unsigned char>(sum & 0xFF) == static_cast<unsigned char>(frame.back());
}

}  // namespace

cStreamer::cStreamer() {
  if (streamPoller() == nullptr) setStreamPoller(this);
}

cStreamer::~cStreamer() {
  if (streamPoller() == this) setStreamPoller(nullptr);
}

void cStreamer::setTimerRunning(bool running) {
  if (!running) ++stops_;
  if (running && !running_) {
    framing_ = false;
    carried_ = 0;
  }
  running_ = running;
  if (running && !timer_ && QCoreApplication::instance()) {
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(period());
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Event_Action(); });
  }
  if (!timer_) return;
  if (running) {
    timer_->start();
  } else {
    timer_->stop();
  }
}

void cStreamer::Event_Action() {
  try {
    tick();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (Globals::classifyFailure(error, kind) && kind != Globals::FailureKind::typeMismatch) {
      Globals::reportFailure(kind, "streamer");
    }
  }
}

void cStreamer::tick() {
  cCom* link = Globals::bluetooth();
  if (!link || !Globals::LiveData) throw MissingObject();
  // A block transfer serving its progress window may let the timer fire; the
  // link belongs to the transfer then.
  if (link->busy()) return;
  SerialPort& port = link->port();
  // A port that failed under the stream (device removed, line dropped, read
  // failure) is a failed link, not a unit that pauses: the lights say so.
  if (!port.isOpen()) {
    if (link->connected) linkFailed(*link, *this);
    return;
  }
  port.poll();
  if (!port.isOpen() || PortError::isPortFailure(port.lastError())) {
    linkFailed(*link, *this);
    return;
  }
  std::size_t n = port.bytesWaiting();
  if (n < kMinimumWaiting) return;

  const std::string waiting = port.lookAhead();
  const auto pair = waiting.find(std::string(2, '\0'));
  if (pair == std::string::npos) {
    port.read(n);
    lost(n);
    return;
  }
  if (pair > 0) {
    // Aligned frames are taken on the next tick.
    port.read(pair);
    lost(pair);
    return;
  }

  ControlPanel* panel = Globals::ControlWin;
  const std::uint64_t stopsAtStart = stops_;
  while (n >= kFrameSize) {
    const std::string frame = port.read(kFrameSize);
    n -= std::min(n, kFrameSize);
    if (frame.size() != kFrameSize) continue;
    if (!checksumOk(frame)) {
      if (update_ && panel) panel->setDataIndicator(3, 0);
      lost(kFrameSize);
      if (stops_ != stopsAtStart || !port.isOpen()) return;
      continue;
    }
    if (n >= kBacklogLimit) {
      // The live view shows what happens now rather than what it missed; the
      // recording is told, so no step spans the bytes thrown away.
      port.read(n);
      if (update_ && panel) panel->setDataIndicator(3, 0);
      framing_ = true;
      // The frame and the whole frames behind it now; the start of a frame
      // read with them counts with the rest of it, skipped on the next tick.
      lost(kFrameSize + n - n % kFrameSize);
      carried_ = n % kFrameSize;
      return;
    }
    framing_ = true;
    Globals::LiveData->parseStream(std::string_view(frame), update_);
    // Decoding may power the unit off (exhausted battery) or raise an alert,
    // which stops the stream: nothing more is read then.
    if (stops_ != stopsAtStart || !port.isOpen()) return;
    panel = Globals::ControlWin;
    if (panel) {
      if (Globals::datamode == Globals::continuous) {
        panel->setDataLink(Globals::good, "Recording to disk");
      } else if ((Globals::datamode == Globals::stepRecording || Globals::datamode == Globals::live) && update_) {
        panel->setDataLink(Globals::good, Globals::LiveData->StepsStr());
      }
    }
    if (stops_ != stopsAtStart || !port.isOpen()) return;
  }
}

void cStreamer::lost(std::size_t bytes) {
  // Bytes skipped before the stream's first frame are the unit settling, not data.
  if (!framing_ || !Globals::LiveData) return;
  // Frames' worth, to the nearest: a few stray bytes between whole frames
  // lose nothing, a frame short of a byte is one frame lost.
  bytes += carried_;
  carried_ = 0;
  const std::size_t frames = (bytes + kFrameSize / 2) / kFrameSize;
  if (frames > 0) Globals::LiveData->framesLost(static_cast<std::int64_t>(frames));
}

}  // namespace pivora
