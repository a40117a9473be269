#include "device/streamer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "device/com.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/streampacket.h"

namespace pivora {

namespace {

// The line is shown lost by the link's owner, as for any exchange that
// finds it gone.  Nothing more can come over it: the poller stops and the
// link closes, also where there is no owner to see to it.
void linkFailed(cCom& link, cStreamer& poller) {
  link.showLineLost();
  poller.setTimerRunning(false);
  link.disconnect();
}

bool checksumOk(const std::string& frame) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
  return static_cast<unsigned char>(sum & 0xFF) == static_cast<unsigned char>(frame.back());
}

// A gap no longer than this many frame periods is frames bunched by the
// line, not looked at for frames missing.
constexpr std::int64_t kGapPeriods = 2;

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
    // A new stream: its time starts at its first tick, and nothing of the
    // last one is owed.
    timing_ = false;
    leftWaiting_ = 0;
    partFrame_ = 0;
    missing_ = 0;
    beforeGap_ = 0;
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
  // link belongs to the transfer then, and its time is not the stream's.
  if (link->busy()) {
    timing_ = false;
    return;
  }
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
  if (!keepTime(*link, n, clock().microseconds())) return;
  // Whatever this tick leaves in the port counts as there already at the next.
  struct LeftWaiting {
    cStreamer& poller;
    SerialPort& port;
    ~LeftWaiting() { poller.leftWaiting_ = port.isOpen() ? port.bytesWaiting() : 0; }
  } leftWaiting{*this, port};
  const std::uint64_t stopsAtStart = stops_;
  tellMissingFrames();
  if (n < kMinimumWaiting) return;

  const std::string waiting = port.lookAhead();
  const auto pair = waiting.find(std::string(2, '\0'));
  if (pair == std::string::npos) {
    port.read(n);
    taken(n);
    lost(n);
    tellMissingFrames();
    return;
  }
  if (pair > 0) {
    // Aligned frames are taken on the next tick.
    port.read(pair);
    taken(pair);
    lost(pair);
    tellMissingFrames();
    return;
  }

  ControlPanel* panel = Globals::ControlWin;
  while (n >= kFrameSize) {
    const std::string frame = port.read(kFrameSize);
    n -= std::min(n, kFrameSize);
    taken(frame.size());
    if (frame.size() != kFrameSize) continue;
    if (!checksumOk(frame)) {
      if (update_ && panel) panel->setDataIndicator(3, 0);
      lost(kFrameSize);
      if (stops_ != stopsAtStart || !port.isOpen()) return;
      tellMissingFrames();
      if (stops_ != stopsAtStart || !port.isOpen()) return;
      continue;
    }
    if (n >= kBacklogLimit) {
      // The live view shows what happens now rather than what it missed; the
      // recording is told, so no step spans the bytes thrown away.
      port.read(n);
      taken(n);
      if (update_ && panel) panel->setDataIndicator(3, 0);
      framing_ = true;
      // The frame and the whole frames behind it now; the start of a frame
      // read with them counts with the rest of it, skipped on the next tick.
      lost(kFrameSize + n - n % kFrameSize);
      carried_ = n % kFrameSize;
      tellMissingFrames();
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
    // The frames after a gap follow the frames it took.
    tellMissingFrames();
    if (stops_ != stopsAtStart || !port.isOpen()) return;
  }
}

std::int64_t cStreamer::framePeriod() const {
  const double sampleTime = masterValues().sampleTime();
  if (!(sampleTime > 0) || !(sampleTime < 10)) return 0;
  return static_cast<std::int64_t>(sampleTime * static_cast<double>(StreamPacket::kSamples) * 1e6 + 0.5);
}

bool cStreamer::keepTime(cCom& link, std::size_t waiting, std::int64_t now) {
  if (!timing_) {
    timing_ = true;
    lastLook_ = lastByte_ = lastFrame_ = now;
    phaseKnown_ = false;
    leftWaiting_ = std::min(leftWaiting_, waiting);
  }
  // Fewer bytes than were left: they were taken elsewhere (a flush); what
  // waits now is what arrived since.
  if (waiting < leftWaiting_) {
    leftWaiting_ = 0;
    beforeGap_ = 0;
  }
  const std::size_t arrived = waiting - leftWaiting_;
  const std::int64_t period = framePeriod();
  const std::int64_t lookedBefore = lastLook_;
  lastLook_ = now;
  if (arrived == 0) {
    // A program that was itself held finds what came meanwhile waiting; only
    // a line that brought nothing all that time is silent.  The time-out runs
    // from when the next frame was due, as seen at the poller's ticks: frames
    // lost for as long as a reply may take are lost frames, not a lost line.
    const std::int64_t limit = cCom::kReplyTimeoutMicroseconds + period + std::int64_t{this->period()} * 1000;
    if (now - lastByte_ > limit) {
      streamSilent(link);
      return false;
    }
    return true;
  }
  lastByte_ = now;
  partFrame_ += arrived;
  const auto frames = static_cast<std::int64_t>(partFrame_ / kFrameSize);
  partFrame_ %= kFrameSize;
  if (frames == 0 || period <= 0) return true;
  // The newest of these frames arrived after the last look and by now; the
  // newest before them within the bounds kept.  Reckoned on at the frame
  // rate, those bounds say when the newest would have come had no frame
  // gone missing in between.
  std::int64_t earliest = newestEarliest_ + frames * period;
  std::int64_t latest = newestLatest_ + frames * period;
  if (phaseKnown_ && framing_ && now - lastFrame_ > kGapPeriods * period) {
    // A gap of several frame periods (a short one is the line bunching
    // frames, and the unit's clock differs a little from the nominal rate).
    // The newest frame may have been due up to a frame period before it was
    // sent when more frames came than the time since the last look brings:
    // a unit that sends what it owes after a stall.  Otherwise it came on
    // time.  Missing are the fewest frames that put the reckoning there.
    const bool owed = frames * period > now - lookedBefore + period;
    const std::int64_t due = owed ? lookedBefore - period : lookedBefore;
    const std::int64_t never = latest <= due ? (due - latest) / period + 1 : 0;
    if (never > 0) {
      if (missing_ == 0) beforeGap_ = leftWaiting_;
      missing_ += never;
      earliest += never * period;
      latest += never * period;
    }
  }
  // Within this look's bounds; bounds that no longer meet (the unit's clock
  // runs a little off the nominal rate) start again from them.
  earliest = std::max(earliest, lookedBefore + 1);
  latest = std::min(latest, now);
  if (!phaseKnown_ || earliest > latest) {
    earliest = lookedBefore + 1;
    latest = now;
  }
  phaseKnown_ = true;
  newestEarliest_ = earliest;
  newestLatest_ = latest;
  lastFrame_ = now;
  return true;
}

void cStreamer::taken(std::size_t bytes) { beforeGap_ = beforeGap_ > bytes ? beforeGap_ - bytes : 0; }

void cStreamer::tellMissingFrames() {
  if (missing_ == 0 || beforeGap_ > 0) return;
  const std::int64_t frames = missing_;
  missing_ = 0;
  framesNeverCame(frames);
}

void cStreamer::framesNeverCame(std::int64_t frames) {
  if (update_) {
    if (ControlPanel* panel = Globals::ControlWin) panel->setDataIndicator(3, 0);
  }
  if (Globals::LiveData) Globals::LiveData->framesLost(frames);
}

void cStreamer::streamSilent(cCom& link) {
  // The stream stops before the message is shown: no tick runs under it.
  setTimerRunning(false);
  // The link tells it as a reply that never came, once, and has its owner
  // show the line lost.
  link.streamFellSilent();
  // A link with no owner to show it is closed here, as a failed port is.
  if (link.connected) linkFailed(link, *this);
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
