#include "device/streamer.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <limits>
#include <span>
#include <string_view>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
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
  link.streamLineCut();
  poller.setTimerRunning(false);
  link.disconnect();
}

bool checksumOk(const std::array<std::uint8_t, cStreamer::kFrameSize>& frame) {
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum += frame[i];
  return static_cast<std::uint8_t>(sum & 0xFF) == frame.back();
}

}  // namespace

cStreamer::cStreamer()
    : recordingText_("Recording to disk"),
      usableText_(LocalizationStrings::usablestr()),
      waitingText_(LocalizationStrings::waitingstepstr()) {
  // The stream's ticks make no memory: the step text has room for any count
  // from the start (a sign and up to 19 digits after "usable = ").
  constexpr std::size_t kLongestCount = std::numeric_limits<std::int64_t>::digits10 + 2;
  stepsText_.reserve(std::max(usableText_.size() + std::string_view(" = ").size() + kLongestCount, waitingText_.size()));
  if (streamPoller() == nullptr) setStreamPoller(this);
}

cStreamer::~cStreamer() {
  if (streamPoller() == this) setStreamPoller(nullptr);
}

void cStreamer::setTimerRunning(bool running) {
  // Every door that stops the stream comes here before the port is drained.
  if (!running && running_ && !stepping_) guarded([this] { takeHeld(); });
  if (!running) ++stops_;
  if (running && !running_) {
    framing_ = false;
    // A new stream: its time starts at its first tick, and nothing of the
    // last one is owed.
    clock_.restart();
    takenSinceLook_ = 0;
    untold_ = 0;
    stepsShown_ = -1;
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
  guarded([this] { tick(); });
}

template <typename Step>
void cStreamer::guarded(Step step) {
  const bool outer = !stepping_;
  stepping_ = true;
  try {
    step();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (Globals::classifyFailure(error, kind) && kind != Globals::FailureKind::typeMismatch) {
      Globals::reportFailure(kind, "streamer");
    }
  }
  if (outer) stepping_ = false;
}

void cStreamer::tick() {
  cCom* link = Globals::bluetooth();
  if (!link || !Globals::LiveData) throw MissingObject();
  // A block transfer serving its progress window may let the timer fire; the
  // link belongs to the transfer then, and its time is not the stream's.
  if (link->busy()) {
    clock_.forgetTime();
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
  const std::int64_t now = clock().microseconds();
  const std::int64_t period = framePeriod();
  const StreamClock::Verdict verdict = clock_.look({now, port.bytesWaiting(), takenSinceLook_, period});
  takenSinceLook_ = 0;
  // A program that was itself held finds what came meanwhile waiting; only a
  // line that brought nothing all that time is silent.  The time-out runs
  // from when the next frame was due, as seen at the poller's ticks: frames
  // lost for as long as a reply may take are lost frames, not a lost line.
  if (now - clock_.lastArrival() > cCom::kReplyTimeoutMicroseconds + period + std::int64_t{this->period()} * 1000) {
    streamSilent(*link);
    return;
  }
  follow(verdict, port);
}

void cStreamer::follow(const StreamClock::Verdict& verdict, SerialPort& port) {
  if (verdict.judged && framing_) {
    // Each gap keeps its own place, also when a second is judged before the
    // frames of the first are taken.  Should they ever outnumber the places
    // kept, the oldest is told now rather than forgotten.
    if (untold_ == neverCame_.size()) {
      neverCame_.front().after = 0;
      tellFramesNeverCame();
    }
    neverCame_[untold_++] = {verdict.lost, verdict.lostAfter};
  }
  if (!verdict.hold) takeFrames(port);
}

void cStreamer::takeHeld() {
  if (!clock_.holding()) return;
  cCom* link = Globals::bluetooth();
  if (!link || !Globals::LiveData || link->busy()) return;
  SerialPort& port = link->port();
  if (!port.isOpen()) return;
  port.poll();
  if (!port.isOpen()) return;
  StreamClock::Look look{clock().microseconds(), port.bytesWaiting(), takenSinceLook_, framePeriod()};
  look.last = true;
  takenSinceLook_ = 0;
  follow(clock_.look(look), port);
}

void cStreamer::takeFrames(SerialPort& port) {
  const std::uint64_t stopsAtStart = stops_;
  // Decoding may power the unit off (exhausted battery) or raise an alert,
  // which stops the stream: nothing more is read then.
  const auto stopped = [&] { return stops_ != stopsAtStart || !port.isOpen(); };
  tellFramesNeverCame();
  if (stopped()) return;
  // The frames counted now are taken, the rest on the next tick.
  std::size_t n = port.bytesWaiting();
  if (n < kMinimumWaiting) return;
  const auto pair = port.peek().find(std::string_view("\0\0", 2));
  if (pair != 0) {
    // Bytes before a frame start go; aligned frames are taken on the next tick.
    const std::size_t skipped = pair == std::string_view::npos ? n : pair;
    take(port, skipped);
    lost(skipped);
    if (!stopped()) tellFramesNeverCame();
    return;
  }
  while (n >= kFrameSize) {
    const std::string_view waiting = port.peek();
    if (waiting.size() < kFrameSize) return;
    std::copy_n(waiting.begin(), kFrameSize, frame_.begin());
    take(port, kFrameSize);
    n -= kFrameSize;
    if (!checksumOk(frame_)) {
      if (update_) {
        if (ControlPanel* panel = Globals::ControlWin) panel->setDataIndicator(3, 0);
      }
      lost(kFrameSize);
    } else {
      framing_ = true;
      // A backlog goes into the recording whole; the live view shows what
      // happens now rather than replaying what it missed.
      const bool newest = n < kBacklogLimit;
      Globals::LiveData->parseStream(std::span<const std::uint8_t>(frame_), update_ && newest);
      if (stopped()) return;
      ControlPanel* panel = Globals::ControlWin;
      if (panel && newest) {
        if (Globals::datamode == Globals::continuous) {
          panel->setDataLink(Globals::good, recordingText_);
        } else if ((Globals::datamode == Globals::stepRecording || Globals::datamode == Globals::live) && update_) {
          panel->setDataLink(Globals::good, stepsText());
        }
      }
    }
    if (stopped()) return;
    // The frames after a gap follow the frames it took.
    tellFramesNeverCame();
    if (stopped()) return;
  }
}

void cStreamer::take(SerialPort& port, std::size_t bytes) {
  port.discard(bytes);
  takenSinceLook_ += bytes;
  for (std::size_t k = 0; k < untold_; ++k) neverCame_[k].after -= std::min(neverCame_[k].after, bytes);
}

void cStreamer::tellFramesNeverCame() {
  while (untold_ > 0 && neverCame_.front().after == 0) {
    const std::int64_t frames = neverCame_.front().frames;
    std::copy(neverCame_.begin() + 1, neverCame_.begin() + static_cast<std::ptrdiff_t>(untold_), neverCame_.begin());
    --untold_;
    framesNeverCame(frames);
  }
}

const std::string& cStreamer::stepsText() {
  const std::int64_t steps = Globals::LiveData->StanceComplete;
  if (steps != stepsShown_) {
    cData::writeStepsText(stepsText_, steps, usableText_, waitingText_);
    stepsShown_ = steps;
  }
  return stepsText_;
}

std::int64_t cStreamer::framePeriod() const {
  const double sampleTime = masterValues().sampleTime();
  if (!(sampleTime > 0) || !(sampleTime < 10)) return 0;
  return static_cast<std::int64_t>(sampleTime * static_cast<double>(StreamPacket::kSamples) * 1e6 + 0.5);
}

void cStreamer::framesNeverCame(std::int64_t frames) {
  if (update_ && frames > 0) {
    if (ControlPanel* panel = Globals::ControlWin) panel->setDataIndicator(3, 0);
  }
  if (Globals::LiveData) Globals::LiveData->framesLost(frames);
}

void cStreamer::streamSilent(cCom& link) {
  // What arrived before the silence is the recording's.
  takeHeld();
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
  const std::size_t frames = (bytes + kFrameSize / 2) / kFrameSize;
  if (frames > 0) Globals::LiveData->framesLost(static_cast<std::int64_t>(frames));
}

}  // namespace pivora
