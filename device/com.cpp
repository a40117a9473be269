#include "device/com.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/transferprogress.h"

namespace pivora {

namespace comtext {

std::string hex(std::int64_t value) {
  if (value < 0) value = 0;
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string out(buffer, result.ptr);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

namespace {
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::size_t ifind(const std::string& hay, const std::string& needle, std::size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string::npos;
  if (hay.size() < needle.size()) return std::string::npos;
  for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && lower(hay[i + k]) == lower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string::npos;
}

bool replyComplete(const std::string& received) {
  return received.find('>') != std::string::npos || received.find(')') != std::string::npos ||
         ifind(received, "Robo") != std::string::npos;
}

}  // namespace comtext

using comtext::ifind;

namespace {

ControlPanel& panel() {
  static ControlPanel none;
  return Globals::ControlWin ? *Globals::ControlWin : none;
}

std::string decimal(std::int64_t n) { return std::to_string(n); }

int percent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return 100;
  const double p = std::floor(static_cast<double>(part) / static_cast<double>(whole) * 100.0);
  return static_cast<int>(std::clamp(p, 0.0, 100.0));
}

// Silence watch for block transfers: any received byte restarts it.
// The inactivity time-out of a block transfer.  Only bytes of the expected
// reply count as progress: a unit that keeps streaming frames or sends noise
// instead of answering is as good as silent.
class Inactivity {
 public:
  explicit Inactivity(std::int64_t limit, std::int64_t graceUntil = 0)
      : limit_(limit), last_(std::max(clock().microseconds(), graceUntil)) {}
  // progress: how much of the expected reply has arrived so far.
  bool expired(std::size_t progress) {
    const std::int64_t now = clock().microseconds();
    if (progress > best_) {
      best_ = progress;
      last_ = std::max(last_, now);
    }
    return now - last_ > limit_;
  }

 private:
  std::int64_t limit_;
  std::size_t best_ = 0;
  std::int64_t last_;
};

// How much of `expected` the received text holds: all of it and what follows
// once it has arrived; before that, what has come when all of it is the
// start of `expected` (letter case ignored).  A start of the reply at the
// end of other bytes is no progress: the stream frames of a unit that keeps
// streaming end in any byte, and each new partial match would otherwise
// put the time-out off again.
std::size_t replyProgress(const std::string& seen, const std::string& expected) {
  const auto at = ifind(seen, expected);
  if (at != std::string::npos) return seen.size() - at;
  if (seen.size() < expected.size() && ifind(expected.substr(0, seen.size()), seen) == 0) return seen.size();
  return 0;
}

}  // namespace

class cCom::BusyGuard {
 public:
  explicit BusyGuard(cCom& com) : com_(com), acquired_(!com.busy_) {
    com_.busy_ = true;
    if (acquired_) {
      com_.exchangeStart_ = clock().microseconds();
      com_.exchangeCancelled_ = false;
    }
  }
  ~BusyGuard() {
    if (!acquired_) return;
    com_.busy_ = false;
    com_.exchangeWindow_.reset();
    com_.exchangeCancelled_ = false;
  }
  bool acquired() const { return acquired_; }

 private:
  cCom& com_;
  bool acquired_;
};

cCom::cCom(std::unique_ptr<SerialPort> port) : port_(port ? std::move(port) : makeSystemSerialPort()) {}

cCom::~cCom() = default;

void cCom::setPort(std::unique_ptr<SerialPort> port) {
  if (port) port_ = std::move(port);
}

void cCom::clearError() {
  errorflag = false;
  errorcode = 0;
  errorstring.clear();
  // A cancel or time-out of an earlier exchange must not be reported again.
  port_->setLastError(PortError::none);
  // A line that works again (its port open and without failure) may be
  // told lost again.
  if (!lineLost()) lossTold_ = false;
}

void cCom::handleError() {
  describeError();
  if (errorstring.empty()) return;
  closeWindows();
  ui().messageBox(errorstring);
}

void cCom::describeError() {
  errorcode = port_->lastError();
  switch (errorcode) {
    case PortError::accessDenied: errorstring = LocalizationStrings::BTERR1(); break;
    case PortError::notFound: errorstring = LocalizationStrings::BTErr2(); break;
    case PortError::invalidDevice: errorstring = LocalizationStrings::bterr3(); break;
    case PortError::userCancelled: errorstring = LocalizationStrings::UserCancelledstr(); break;
    case PortError::timeout: errorstring = LocalizationStrings::BTErr4(); break;
    default:
      if (ifind(lastStr, "No P") != std::string::npos) {
        errorcode = 1001;
        errorstring = LocalizationStrings::errstr8();
      } else if (ifind(lastStr, "XDucer") != std::string::npos) {
        errorcode = 1002;
        errorstring = LocalizationStrings::errstr8();
      } else {
        errorstring.clear();
      }
  }
}

bool cCom::initPort() { return initPort(Globals::prefs ? Globals::prefs->pPortname : portName); }

bool cCom::initPort(const std::string& name) {
  portName = name;
  portassigned = port_->exists(name);
  settings = SerialSettings{115200, 8, 'N', 1, false, true, true};
  errorflag = false;
  ui().setBusyCursor(false);
  panel().setMasterLink(Globals::busy, LocalizationStrings::ConnectingStr());
  if (!portassigned) return false;
  port_->reset();
  return true;
}

bool cCom::connect() {
  // A new line: what the last one lost, and told, is forgotten.
  lostFound_ = silentMark_ = lossTold_ = false;
  lostText_.clear();
  drainPending_ = false;
  port_->close();
  // Not connected until the unit answers "s": a unit that does not is a
  // failed connect, told by the master light alone, not a lost line.
  connected = false;
  port_->open(portName, settings);
  pause(60);
  if (!port_->isOpen()) {
    connected = false;
    panel().setMasterLink(Globals::error, LocalizationStrings::ConnectFailStr());
    return false;
  }
  port_->poll();
  const std::string banner = port_->readAll();
  firmware.clear();
  const auto first = banner.find("\r\n");
  if (first != std::string::npos) {
    const auto second = banner.find("\r\n", first + 2);
    firmware = banner.substr(first + 2, second == std::string::npos ? std::string::npos : second - first - 2);
  }
  // A unit left streaming (its line lost mid-walk, or a program that ended
  // without stopping it) hears nothing but the stop, and its frames would be
  // taken for the replies of the power-up: it is stopped, and what it still
  // sends drained, before it is spoken to.
  if (streamStillRunning(banner)) {
    SendMessage("SD0");
    port_->waitForSent();
    drainPending_ = true;
  }
  connected = cmd("s");
  if (connected) return true;
  port_->close();
  // Stopped by the user in the wait's window: nothing looks connected, as
  // after a cancelled power-up.
  if (errorcode == PortError::userCancelled) {
    panel().setMasterLink(Globals::off, LocalizationStrings::DisconnectStr());
    return false;
  }
  panel().setMasterLink(Globals::error, LocalizationStrings::StartErrStr());
  return false;
}

namespace {
// The last bytes received end the way a reply may end: the unit's prompt.
bool endsWithPrompt(const std::string& tail) {
  if (tail.empty()) return false;
  if (tail.back() == '>' || tail.back() == ')') return true;
  return tail.size() >= 4 && comtext::ifind(tail.substr(tail.size() - 4), "Robo") == 0;
}

// The master's banner and replies are plain text; its stream frames are
// binary counts.
bool holdsBinary(const std::string& bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x7F || (b < 0x20 && b != '\r' && b != '\n');
  });
}
}  // namespace

bool cCom::streamStillRunning(const std::string& arrived) {
  if (holdsBinary(arrived)) return true;
  // The quiet spell is longer than the gap between two frames at the slowest
  // rate offered.
  const std::int64_t end = clock().microseconds() + kQuietMicroseconds;
  while (clock().microseconds() < end && port_->isOpen()) {
    port_->poll();
    if (port_->bytesWaiting() > 0 && holdsBinary(port_->readAll())) return true;
    idleStep();
  }
  return false;
}

void cCom::disconnect() {
  port_->close();
  connected = false;
}

void cCom::SendMessage(const std::string& command) {
  // After "G" the unit streams until told to stop; whatever of the stream is
  // still under way then must not be taken for the next reply.
  if (command == "G") drainPending_ = true;
  port_->write(command + "\r");
}

void cCom::sendAndDrain(const std::string& command) {
  LinkLostCheck exchange(*this);
  if (!startExchange()) return;
  BusyGuard guard(*this);
  if (!guard.acquired()) return;
  SendMessage(command);
  port_->waitForSent();
  port_->poll();
  drainedTail_ = port_->readAll();
  // The lights say a lost line; there is no reply to report.
  endExchange(lineLost() ? Ending::lost : Ending::ok, false);
}

void cCom::quickcmd(const std::string& command) {
  port_->flush();
  SendMessage(command);
  port_->waitForSent();
}

void cCom::unassignport() { portassigned = false; }

std::string cCom::reply() const {
  const auto open = lastStr.find('(');
  if (open == std::string::npos) return {};
  const auto close = lastStr.find(')', open + 1);
  return lastStr.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

bool cCom::lineLost() const {
  return silentMark_ || !port_->isOpen() || PortError::isPortFailure(port_->lastError());
}

// ---------------------------------------------------------------- the lost-line rule and groups

void cCom::enter() { ++depth_; }

void cCom::leave() {
  if (--depth_ > 0) return;
  showLostIfMarked();
}

void cCom::showLostIfMarked() {
  if (!connected || !lineLost() || !lineLostHandler_) return;
  try {
    lineLostHandler_();
  } catch (...) {
    // Runs from scope ends: without the objects the owner shows the loss in
    // there is nothing to show.
  }
}

void cCom::closeWindows() {
  exchangeWindow_.reset();
  groupWindow_.reset();
}

void cCom::tellLoss(const std::string& text) {
  if (lossTold_ || text.empty()) return;
  lossTold_ = true;
  closeWindows();
  ui().messageBox(text);
}

void cCom::tellFailure(const std::string& text) {
  if (lossTold_ || cancelled_) return;
  closeWindows();
  // Over a lost line this is the one message of the loss.
  if (lineLost()) lossTold_ = true;
  ui().messageBox(text);
}

void cCom::alertFailure(int type, const std::string& text) {
  if (lossTold_ || cancelled_) return;
  closeWindows();
  if (lineLost()) lossTold_ = true;
  Globals::alert(type, text);
}

void cCom::streamFellSilent() {
  if (!connected || lineLost()) return;
  // As a reply that never came: the line counts as lost from now on.
  LinkLostCheck scope(*this);
  errorflag = true;
  errorcode = PortError::timeout;
  errorstring = LocalizationStrings::BTErr4();
  silentMark_ = true;
  lostText_ = errorstring;
  // The lights first, then the one message: the box must not stand over a
  // panel that still reads connected.
  if (depth_ == 1) showLostIfMarked();
  tellLoss(errorstring);
}

void cCom::streamLineCut() {
  if (!connected || !lineLost()) return;
  LinkLostCheck scope(*this);
  if (!lostFound_ && !silentMark_) {
    errorflag = true;
    markLost(Ending::lost);
  }
  // The lights first, then the one message, as for a silent stream.
  if (depth_ == 1) showLostIfMarked();
  tellLoss(lostText_);
}

void cCom::showLineLost() { showLostIfMarked(); }

LinkLostCheck::LinkLostCheck() : com_(Globals::bluetooth()) {
  if (com_) com_->enter();
}

LinkLostCheck::LinkLostCheck(cCom& com) : com_(&com) { com_->enter(); }

LinkLostCheck::~LinkLostCheck() {
  if (com_) com_->leave();
}

bool cCom::startExchange() {
  cancelled_ = false;
  if (groupDepth_ > 0 && (groupEnded_ || groupCancelled_)) throw ExchangeGroupEnded();
  if (!silentMark_ && !(lostFound_ && !port_->isOpen())) {
    if (groupDepth_ > 0) ++groupExchanges_;
    return true;
  }
  // The link is gone: nothing is sent, and the loss was told when found.
  lastStr.clear();
  errorflag = true;
  errorcode = PortError::invalidDevice;
  errorstring.clear();
  if (groupDepth_ > 0) {
    groupEnded_ = true;
    if (groupText_.empty()) groupText_ = lostText_;
    throw ExchangeGroupEnded();
  }
  return false;
}

bool cCom::endExchange(Ending ending, bool tellLost) {
  switch (ending) {
    case Ending::ok:
      return true;
    case Ending::failed:
      handleError();
      return false;
    case Ending::cancelled:
      errorcode = PortError::userCancelled;
      errorstring.clear();
      cancelled_ = true;
      // Cancelled in the window of a single exchange: it fails, nothing told.
      if (groupDepth_ == 0) return false;
      groupCancelled_ = true;
      throw ExchangeGroupEnded();
    case Ending::lost:
    case Ending::silent:
      break;
  }
  // A reply time-out on which the unit said nothing at all is a lost line,
  // in a group or alone: a connected link out of range stays open and
  // silent, and every later command would time out again.  A single
  // exchange on a port not connected has no link to lose.
  if (ending == Ending::silent && groupDepth_ == 0 && !connected) {
    handleError();
    return false;
  }
  markLost(ending);
  if (groupDepth_ == 0) {
    if (tellLost) tellLoss(errorstring);
    return false;
  }
  // The group ends here: its steps after this one would only go into the
  // same silence, and its end shows the lights and then this one message.
  groupEnded_ = true;
  if (groupText_.empty()) groupText_ = errorstring;
  throw ExchangeGroupEnded();
}

void cCom::markLost(Ending ending) {
  if (ending == Ending::lost && !PortError::isPortFailure(port_->lastError())) {
    port_->setLastError(PortError::invalidDevice);
  }
  describeError();
  // The unit said nothing at all: a line out of range is as gone as a closed
  // one.  A port that failed without a word of its own is a device gone.
  if (errorstring.empty()) {
    errorstring = ending == Ending::silent ? LocalizationStrings::BTErr4() : LocalizationStrings::bterr3();
  }
  if (ending == Ending::silent) {
    silentMark_ = true;
  } else {
    lostFound_ = true;
  }
  lostText_ = errorstring;
}

bool cCom::groupCancelRequested() {
  if (groupDepth_ == 0 || !group_.showProgress) return false;
  const std::int64_t now = clock().microseconds();
  if (!groupWindow_ && now - groupStart_ >= kGroupWindowAfterMicroseconds) {
    // A group moves no bytes: its bar shows the steps done, where it counts them.
    groupWindow_ = makeWindowWithoutFigures();
    groupWindow_->setCaption(group_.caption);
  }
  if (!groupWindow_) return false;
  showGroupProgress();
  return groupWindow_->cancelRequested();
}

void cCom::showGroupProgress() {
  if (!groupWindow_) return;
  // The steps done: those the group counts itself (entries of a listing),
  // else its exchanges, the one waiting not yet done.
  int value = -1;
  if (groupStepsTotal_ > 0) {
    value = percent(groupStepsDone_, groupStepsTotal_);
  } else if (group_.expectedExchanges > 0) {
    value = percent(std::max(0, groupExchanges_ - (busy_ ? 1 : 0)), group_.expectedExchanges);
  }
  if (value >= 0) groupWindow_->setValue(std::min(99, value));
}

void cCom::setGroupSteps(int done, int total) {
  if (groupDepth_ == 0) return;
  groupStepsDone_ = std::max(0, done);
  groupStepsTotal_ = std::max(0, total);
}

void cCom::pause(double milliseconds) {
  const std::int64_t end = clock().microseconds() + static_cast<std::int64_t>(milliseconds * 1000.0);
  while (clock().microseconds() < end) idleStep();
}

void cCom::idleStep(bool longStep) {
  // An exchange of its own (no group, no window of its own) that has held
  // the program a second, draining a stream or waiting out a silent line,
  // shows the transfer window and serves it, so that input waits no longer
  // and Cancel ends the exchange.
  if (!longStep && groupDepth_ == 0 && busy_ && !exchangeWindow_ &&
      clock().microseconds() - exchangeStart_ >= kGroupWindowAfterMicroseconds) {
    exchangeWindow_ = makeWindowWithoutFigures();
  }
  if (exchangeWindow_ && !longStep) {
    // The window serves its events at its own pace; the wait keeps its step,
    // so the exchange's time-out stays where it was.
    if (exchangeWindow_->cancelRequested()) exchangeCancelled_ = true;
    clock().idle();
    return;
  }
  // A group's window answers its Cancel in every wait of the group; the
  // cancel itself is looked at by the exchange.
  if (groupWindow_ || longStep) {
    showGroupProgress();
    if (groupWindow_ && groupWindow_->cancelRequested()) groupCancelled_ = true;
    clock().idleFor(kWindowPassMicroseconds);
    return;
  }
  if (groupDepth_ > 0 && groupCancelRequested()) groupCancelled_ = true;
  clock().idle();
}

void cCom::drainStream() {
  if (!drainPending_) return;
  drainPending_ = false;
  // Until the unit has been quiet longer than the gap between two frames at
  // the slowest rate offered; a unit that goes on and on is left to the
  // exchange's own time-out.
  // A stopped stream ends with the unit's prompt to the stop, in whatever form
  // a reply may end (">", ")" or "Robo"): a pause before it (a busy machine,
  // a slow hop) is not yet the end.
  const std::int64_t start = clock().microseconds();
  std::int64_t last = start;
  for (;;) {
    port_->poll();
    const std::int64_t now = clock().microseconds();
    if (port_->bytesWaiting() > 0) {
      drainedTail_ += port_->readAll();
      last = now;
    }
    if (drainedTail_.size() > 4) drainedTail_.erase(0, drainedTail_.size() - 4);
    const bool prompted = endsWithPrompt(drainedTail_);
    if ((prompted && now - last >= kQuietMicroseconds) || now - start >= kReplyTimeoutMicroseconds ||
        !port_->isOpen() || exchangeCancelled_ || groupCancelled_) {
      drainedTail_.clear();
      return;
    }
    idleStep();
  }
}

ExchangeGroupResult cCom::runGroup(const ExchangeGroupOptions& options, const std::function<void()>& body) {
  LinkLostCheck scope(*this);
  const bool outermost = groupDepth_ == 0;
  if (outermost) {
    group_ = options;
    groupEnded_ = groupCancelled_ = false;
    groupText_.clear();
    groupStart_ = clock().microseconds();
    groupExchanges_ = 0;
    groupStepsDone_ = groupStepsTotal_ = 0;
  }
  ++groupDepth_;
  try {
    body();
  } catch (const ExchangeGroupEnded&) {
    // Ended by one of its exchanges: the rest of the group does not run.
  } catch (...) {
    --groupDepth_;
    if (outermost) groupWindow_.reset();
    throw;
  }
  --groupDepth_;
  ExchangeGroupResult result{!groupEnded_ && !groupCancelled_, groupCancelled_};
  if (!outermost) return result;
  groupWindow_.reset();
  const bool tell = groupEnded_ && !groupCancelled_;
  const std::string text = group_.failureText.empty() ? groupText_ : group_.failureText;
  groupEnded_ = groupCancelled_ = false;
  // The lights first, then the one message.
  if (depth_ == 1) showLostIfMarked();
  if (tell) tellLoss(text);
  return result;
}

void tellCommandFailure(const std::string& text) {
  if (cCom* com = Globals::bluetooth()) {
    com->tellFailure(text);
  } else {
    ui().messageBox(text);
  }
}

void alertCommandFailure(int type, const std::string& text) {
  if (cCom* com = Globals::bluetooth()) {
    com->alertFailure(type, text);
  } else {
    Globals::alert(type, text);
  }
}

ExchangeGroupResult runExchangeGroup(const ExchangeGroupOptions& options, const std::function<void()>& body) {
  if (cCom* com = Globals::bluetooth()) return com->runGroup(options, body);
  body();
  return {};
}

bool cCom::endLost() {
  lastStr = port_->readAll();
  port_->flush();
  errorcode = port_->lastError();
  if (!PortError::isPortFailure(errorcode)) errorcode = PortError::invalidDevice;
  errorstring.clear();
  return false;
}

bool cCom::finish() {
  lastStr = port_->readAll();
  if (errorflag) handleError();
  return !errorflag;
}

bool cCom::cmd(const std::string& command) { return this->command(command, true); }

bool cCom::cmdMayGoUnanswered(const std::string& command) { return this->command(command, false); }

bool cCom::command(const std::string& command, bool silenceIsLoss) {
  LinkLostCheck exchange(*this);
  if (!startExchange()) return false;
  BusyGuard guard(*this);
  if (!guard.acquired()) return false;
  drainStream();
  lastStr.clear();
  clearError();
  pause(50);
  port_->flush();
  SendMessage(command);
  port_->waitForSent();
  const std::int64_t deadline = clock().microseconds() + kReplyTimeoutMicroseconds;
  done = false;
  pause(50);
  Ending ending = Ending::ok;
  for (;;) {
    port_->poll();
    if (clock().microseconds() > deadline) errorflag = true;
    if (comtext::replyComplete(port_->lookAhead())) {
      errorflag = false;
      done = true;
    } else if (lineLost()) {
      // No reply can come over a line that is gone: the command fails now,
      // not after the reply time-out.  The port's own error is the message;
      // a closed port without one is a device that went away.
      if (!PortError::isPortFailure(port_->lastError())) port_->setLastError(PortError::invalidDevice);
      errorflag = true;
      done = true;
      ending = Ending::lost;
    } else if (groupCancelled_ || exchangeCancelled_) {
      errorflag = true;
      done = true;
      ending = Ending::cancelled;
    } else if (errorflag) {
      done = true;
      // Not a byte came back: the line may be out of range.
      ending = port_->bytesWaiting() == 0 ? Ending::silent : Ending::failed;
    }
    if (done) {
      lastStr = port_->readAll();
      if (!silenceIsLoss && (ending == Ending::silent || ending == Ending::failed)) {
        // A unit that does not know the command: nothing to tell, the line
        // works.
        describeError();
        return false;
      }
      return endExchange(ending);
    }
    idleStep();
  }
}

bool cCom::cmd2(const std::string& command) {
  BusyGuard guard(*this);
  if (!guard.acquired()) return false;
  lastStr.clear();
  clearError();
  const std::int64_t deadline = clock().microseconds() + kReplyTimeoutMicroseconds;
  pause(50);
  port_->flush();
  SendMessage(command);
  port_->waitForSent();
  done = false;
  pause(50);
  for (;;) {
    port_->poll();
    if (clock().microseconds() > deadline) errorflag = true;
    const std::string seen = port_->lookAhead();
    bool found = false;
    if (seen.find('>') != std::string::npos) {
      ui().messageBox(" found >");
      found = true;
    }
    if (seen.find(')') != std::string::npos) {
      ui().messageBox("found )");
      found = true;
    }
    if (ifind(seen, "Robo") != std::string::npos) {
      ui().messageBox("found Robo");
      found = true;
    }
    if (found) {
      errorflag = false;
      done = true;
    } else if (errorflag) {
      done = true;
    }
    if (done) return finish();
    clock().idle();
  }
}

bool cCom::getData(std::int64_t address, std::int64_t length, bool showProgress) {
  LinkLostCheck exchange(*this);
  datareply.clear();
  if (!startExchange()) return false;
  BusyGuard guard(*this);
  if (!guard.acquired()) return false;
  if (length < 1 || address < 0) return false;
  drainStream();
  std::unique_ptr<TransferProgress> window;
  if (showProgress) window = makeTransferProgress();
  lastStr.clear();
  clearError();
  pause(50);
  port_->flush();
  const std::string command = "K" + comtext::hex(address) + " " + comtext::hex(length - 1);
  const std::string marker = command + "(";
  SendMessage(command);
  port_->waitForSent();
  done = false;
  // Without a window nothing answers the user meanwhile: the read may keep
  // the program waiting no longer than a command does.
  Inactivity silence(window ? kInactivityMicroseconds : kReplyTimeoutMicroseconds);
  const auto need = static_cast<std::size_t>(length) + 2;
  Ending ending = Ending::ok;
  for (;;) {
    port_->poll();
    if (window && window->cancelRequested()) {
      port_->setLastError(PortError::userCancelled);
      errorflag = true;
      done = true;
      ending = Ending::failed;
    }
    // What arrived before the line went is still looked at below; a reply
    // that is not complete by then never will be.
    const bool lost = !done && lineLost();
    const std::size_t received = port_->bytesWaiting();
    if (window) {
      const auto r = static_cast<std::int64_t>(received);
      window->setCaption(decimal(std::min(r, length)) + " / " + decimal(length) + " bytes.");
      window->setValue(percent(r, length));
    }
    if (!done) {
      const std::string seen = port_->lookAhead();
      const auto at = ifind(seen, marker);
      if (at != std::string::npos && seen.size() - (at + marker.size()) > need) {
        done = true;
      } else if (lost) {
        // The port's own error is the message; a closed port without one is
        // a device that went away.
        if (!PortError::isPortFailure(port_->lastError())) port_->setLastError(PortError::invalidDevice);
        errorflag = true;
        done = true;
        ending = Ending::lost;
      } else if (groupCancelled_ || exchangeCancelled_) {
        errorflag = true;
        done = true;
        ending = Ending::cancelled;
      } else if (silence.expired(replyProgress(seen, marker))) {
        port_->setLastError(PortError::timeout);
        errorflag = true;
        done = true;
        // Not a byte came back, or the reply began and then nothing more came
        // for the whole time-out: the line is out of range.  A unit that
        // answers something else is still there.
        ending = seen.empty() || replyProgress(seen, marker) > 0 ? Ending::silent : Ending::failed;
      }
    }
    if (done) {
      lastStr = port_->readAll();
      const auto at = ifind(lastStr, marker);
      if (!errorflag && at != std::string::npos) {
        datareply = lastStr.substr(at + marker.size(), static_cast<std::size_t>(length));
      }
      window.reset();
      return endExchange(ending);
    }
    idleStep(window != nullptr);
  }
}

bool cCom::writeDataCmd(const std::string& command) {
  LinkLostCheck exchange(*this);
  if (!startExchange()) return false;
  BusyGuard guard(*this);
  if (!guard.acquired()) return false;
  drainStream();
  lastStr.clear();
  clearError();
  pause(50);
  port_->flush();
  SendMessage(command);
  done = false;
  pause(50);
  // The ready reply is short: it comes within a command's time-out.
  Inactivity silence(kReplyTimeoutMicroseconds);
  Ending ending = Ending::ok;
  for (;;) {
    port_->poll();
    const std::string seen = port_->lookAhead();
    if (seen.find("(\r") != std::string::npos) {
      errorflag = false;
      done = true;
    } else if (seen.find('?') != std::string::npos) {
      errorflag = true;
      done = true;
      ending = Ending::failed;
    } else if (lineLost()) {
      // The device is gone: waiting out the silence would only freeze the
      // program.  The caller says the command failed.
      errorflag = true;
      done = true;
      ending = Ending::lost;
    } else if (groupCancelled_ || exchangeCancelled_) {
      errorflag = true;
      done = true;
      ending = Ending::cancelled;
    } else if (silence.expired(std::max(replyProgress(seen, "(\r"), replyProgress(seen, "?")))) {
      port_->setLastError(PortError::timeout);
      errorflag = true;
      done = true;
      // Not a byte came back: the line may be out of range.
      ending = seen.empty() ? Ending::silent : Ending::failed;
    }
    if (done && ending == Ending::lost) {
      endLost();
      return endExchange(ending, false);
    }
    if (done) {
      lastStr = port_->readAll();
      // A silent line is lost; the caller says which write failed.
      return endExchange(ending, ending != Ending::silent);
    }
    idleStep();
  }
}

bool cCom::writeData(const std::string& data) { return writeBody(data, true); }

bool cCom::writeDataQuiet(const std::string& data) { return writeBody(data, false); }

bool cCom::writeBody(const std::string& data, bool withWindow) {
  LinkLostCheck exchange(*this);
  if (!startExchange()) return false;
  BusyGuard guard(*this);
  if (!guard.acquired()) return false;
  std::unique_ptr<TransferProgress> window;
  if (withWindow) window = makeTransferProgress();
  const auto total = static_cast<std::int64_t>(data.size());
  lastStr.clear();
  clearError();
  pause(50);
  port_->flush();
  const std::int64_t start = clock().ticks();
  port_->write(data);
  done = false;
  pause(50);
  if (window) window->setCaption(LocalizationStrings::SavingStr());
  // The sensor says nothing until it has stored the whole block, so silence
  // only counts once the estimated storing time is over.
  const auto storingMicroseconds =
      static_cast<std::int64_t>(static_cast<double>(total) / kWriteBytesPerTick / 60.0 * 1e6);
  Inactivity silence(window ? kInactivityMicroseconds : kReplyTimeoutMicroseconds,
                     clock().microseconds() + storingMicroseconds);
  // One figure for the bar and the count: the estimate, held short of the
  // whole until the sensor confirms the block.
  auto show = [&](std::int64_t n) {
    if (!window) return;
    window->setCaption(decimal(n) + " / " + decimal(total) + LocalizationStrings::bytestorestr());
    window->setValue(percent(n, total));
  };
  Ending ending = Ending::ok;
  for (;;) {
    port_->poll();
    if (window) {
      const auto elapsed = static_cast<double>(clock().ticks() - start);
      const auto estimate = static_cast<std::int64_t>(std::floor(elapsed * kWriteBytesPerTick));
      show(std::max<std::int64_t>(0, std::min(estimate, total - 1)));
    }
    const std::string seen = port_->lookAhead();
    if (seen.find(")\r") != std::string::npos) {
      show(total);
      errorflag = false;
      done = true;
    } else if (seen.find('?') != std::string::npos) {
      errorflag = true;
      done = true;
      ending = Ending::failed;
    } else if (lineLost()) {
      // The device vanished under the body (an adapter pulled, a Bluetooth
      // link dropped): no confirmation can come, so the transfer ends now,
      // not after the storing estimate and the silence time-out.  Nobody
      // cancelled and nothing timed out; the caller says the store failed.
      errorflag = true;
      done = true;
      ending = Ending::lost;
    } else if (window && window->cancelRequested()) {
      port_->setLastError(PortError::userCancelled);
      errorflag = true;
      done = true;
      ending = Ending::failed;
    } else if (groupCancelled_ || exchangeCancelled_) {
      errorflag = true;
      done = true;
      ending = Ending::cancelled;
    } else if (silence.expired(std::max(replyProgress(seen, ")\r"), replyProgress(seen, "?")))) {
      port_->setLastError(PortError::timeout);
      errorflag = true;
      done = true;
      // Not a byte came back after the storing time: the line may be out of range.
      ending = seen.empty() ? Ending::silent : Ending::failed;
    }
    if (done) {
      window.reset();
      if (ending == Ending::lost) {
        endLost();
        return endExchange(ending, false);
      }
      lastStr = port_->readAll();
      // A body given up part-way: what has not left the port yet never will.
      if (errorflag) {
        port_->discardUnsent();
        port_->flush();
      }
      // A silent line is lost; the caller says the write failed.
      return endExchange(ending, ending != Ending::silent);
    }
    idleStep(window != nullptr);
  }
}

std::string cCom::readProm(std::int64_t address, std::int64_t count) {
  std::string out;
  for (std::int64_t i = 0; i < count; ++i) {
    std::string two = comtext::hex((address + i) & 0xFF);
    if (two.size() < 2) two.insert(0, "0");
    if (!cmd("E" + two)) {
      tellFailure(LocalizationStrings::errStr3());
      return "?";
    }
    const std::string payload = reply();
    unsigned value = 0;
    std::from_chars(payload.data(), payload.data() + payload.size(), value, 16);
    out.push_back(static_cast<char>(value & 0xFF));
  }
  return out;
}

namespace Globals {
cCom* bluetooth() { return ControlWin ? ControlWin->Bluetooth() : nullptr; }
}  // namespace Globals

namespace {
TransferProgressFactory& progressFactory() {
  static TransferProgressFactory factory;
  return factory;
}
}  // namespace

TransferProgressFactory setTransferProgressFactory(TransferProgressFactory factory) {
  auto previous = std::move(progressFactory());
  progressFactory() = std::move(factory);
  return previous;
}

std::unique_ptr<TransferProgress> cCom::makeWindowWithoutFigures() {
  auto window = makeTransferProgress();
  window->showNoFigures();
  return window;
}

std::unique_ptr<TransferProgress> makeTransferProgress() {
  if (progressFactory()) {
    if (auto window = progressFactory()()) return window;
  }
  return std::make_unique<TransferProgress>();
}

}  // namespace pivora
