#pragma once
// The serial link to the master unit: opens the port, runs command exchanges
// with their reply framing and time-out, reads and writes blocks of the
// sensor's memory, and turns port errors and refusals into messages.
//
// Replies are complete at ">", ")" or "Robo" (letter case ignored); the payload
// is the text between the first "(" and the next ")".  Every wait is a busy
// loop on clock().idle() that dispatches no events; a block transfer with a
// progress window lets that window serve its own Cancel, and so does a long
// group of exchanges once its progress window shows, and a single exchange
// that has held the program a second (a stream's drain, a silent line).  A
// link-busy guard refuses any exchange begun while another one waits.
//
// Every exchange applies the lost-line rule itself: one that finds the line
// gone or silent marks the link lost and tells it, once, and when the
// outermost exchange or group ends the link tells its owner through the
// handler it was given (the connect sequence gives it the master unit's, which
// shows the link lost; the stream poller's findings take the same route).  A
// group shows the lights before its one message.  Later exchanges on a link
// marked lost fail at once, without a message.  The link owns "told once": a
// command's own failure messages go through tellFailure / alertFailure, which
// stay silent when the link has told the lost line the failure came from.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "device/serialport.h"

namespace pivora {

class TransferProgress;

// How a group of exchanges behaves (runExchangeGroup).  The first exchange
// that goes unanswered for its reply time-out, or finds the line gone, ends
// the whole group: nothing more is sent, the link is shown lost and then one
// message is told.  A unit that answers wrongly ends nothing: the group goes
// on and its steps report their own failures.
struct ExchangeGroupOptions {
  // That one message; empty: the link's own words ("Communication time out.").
  std::string failureText;
  // A group still running after a moment shows its progress with Cancel and
  // serves that window's events while it waits; Cancel ends the group.
  bool showProgress = true;
  std::string caption;
  // The exchanges a full run takes, for the bar.
  int expectedExchanges = 0;
};

struct ExchangeGroupResult {
  bool complete = true;    // ran to its end, no exchange ended it
  bool cancelled = false;  // the user pressed Cancel
};

// Thrown by an exchange to end the group it belongs to; runExchangeGroup
// catches it.  Never leaves a group.
class ExchangeGroupEnded : public std::exception {
 public:
  const char* what() const noexcept override { return "exchange group ended"; }
};

class cCom {
 public:
  // The reply wait of a command exchange.
  static constexpr std::int64_t kReplyTimeoutMicroseconds = 1'500'000;
  // A block transfer ends when the device stays silent this long.
  static constexpr std::int64_t kInactivityMicroseconds = 10'000'000;
  // The sensor stores a block write at about 8.5 bytes per 1/60 s.
  static constexpr double kWriteBytesPerTick = 8.5;
  // A transfer with its progress window looks at the port and the window this
  // often: quick enough for the bar and Cancel, cheap for the processor.
  static constexpr std::int64_t kWindowPassMicroseconds = 10'000;

  // Made with the system serial port unless a test hands in another.
  explicit cCom(std::unique_ptr<SerialPort> port = nullptr);
  ~cCom();
  cCom(const cCom&) = delete;
  cCom& operator=(const cCom&) = delete;

  SerialPort& port() { return *port_; }
  void setPort(std::unique_ptr<SerialPort> port);

  // --- exchanges and port handling ---
  void clearError();
  bool cmd(const std::string& command);
  // As cmd, for a command a working unit may leave unanswered (identify, on
  // a unit that does not know it): no reply, or a wrong one, fails it
  // quietly, and its silence is no lost line, so a group goes on.  A line
  // found gone is lost as in any exchange.
  bool cmdMayGoUnanswered(const std::string& command);
  bool cmd2(const std::string& command);
  // Opens the assigned port, reads the master's banner and checks it answers.
  bool connect();
  void disconnect();
  // Block read of the sensor memory into `datareply`.
  bool getData(std::int64_t address, std::int64_t length, bool showProgress);
  void handleError();
  // Assigns the port saved in the preferences (or the one named) and applies
  // the link's settings; false when no such port exists.
  bool initPort();
  bool initPort(const std::string& portName);
  void quickcmd(const std::string& command);
  std::string readProm(std::int64_t address, std::int64_t count);
  std::string reply() const;
  void SendMessage(const std::string& command);
  void unassignport();
  // Block write: the header, then exactly the announced bytes.
  bool writeData(const std::string& data);
  bool writeDataCmd(const std::string& command);
  bool writeDataQuiet(const std::string& data);

  // Stops a running stream without a reply wait: writes the command, waits
  // until it has left and throws away what has arrived.  The stream's bytes
  // still on their way are drained before the next exchange: until the unit's
  // prompt to the stop (any reply marker: ">", ")" or "Robo") has come and the
  // unit has then been quiet a while, one reply time-out at most.
  void sendAndDrain(const std::string& command);

  // The stream poller found a connected link's stream silent for longer than
  // the reply time-out: the line is lost exactly as when a reply goes
  // unanswered.  The link is marked lost (later exchanges fail at once), its
  // owner is told through the lost-line handler, so the panel shows "No
  // Connection" with Connect enabled, and then the link's own words
  // ("Communication time out.") are told once, under the told-once rule.
  // Nothing on a link that is not connected or already found lost.
  void streamFellSilent();

  // The stream poller found a connected link's port closed or failed under
  // the stream (a pulled adapter, a dropped Bluetooth link): the line is lost
  // exactly as when an exchange finds it gone.  The owner is told through
  // the lost-line handler, then the port's own words for it ("Bluetooth
  // device invalid." where it has none) are told once, under the told-once
  // rule.  Nothing on a link that is not connected or whose line works.
  void streamLineCut();

  // A command tells the loss's one message itself and shows the lights
  // first (the store's "Command Error"): the owner is told now through the
  // lost-line handler.  Nothing while the link is not connected or its line
  // not lost.
  void showLineLost();

  // Who is told when the line is found lost (the port gone, or the unit
  // silent) while the link is connected: called once the outermost exchange,
  // group or LinkLostCheck has ended, after what the command itself showed,
  // or earlier where the link is asked to (showLineLost, streamFellSilent,
  // streamLineCut).
  // The one route by which a lost line shows on the panel.
  void setLineLostHandler(std::function<void()> handler) { lineLostHandler_ = std::move(handler); }

  // A command's own failure message, in a message box (tellFailure) or an
  // alert of the given type (alertFailure): told unless the lost line this
  // failure came from has had its message (one message per lost line, until
  // the next connect).  Over a line found lost and not yet told it is the one
  // message of that loss.  Any progress window of the link closes first.
  // Silent too after an exchange the user cancelled in the link's window: a
  // cancel is no failure to tell.
  void tellFailure(const std::string& text);
  void alertFailure(int type, const std::string& text);
  // The last exchange was ended by Cancel in the window of a single exchange
  // or of its group: the command it belongs to ends there, changing nothing.
  bool cancelled() const { return cancelled_; }

  // True while an exchange or block transfer waits.
  bool busy() const { return busy_; }
  // The port closed or reported that the device is gone (a pulled adapter, a
  // dropped Bluetooth link), or the unit fell silent (a reply, a block read or
  // the stream went unanswered): nothing more will come over it.
  bool lineLost() const;
  // An exchange since the last connect found the line gone or silent (and
  // told it, unless its caller tells the failure).
  bool lossFound() const { return lostFound_ || silentMark_; }

  // Runs body as one group of exchanges (see ExchangeGroupOptions).
  ExchangeGroupResult runGroup(const ExchangeGroupOptions& options, const std::function<void()>& body);
  // The group in progress counts its own steps (entries read of a listing):
  // its bar shows them instead of its exchanges.  Outside a group nothing.
  void setGroupSteps(int done, int total);
  // A stream bytes may still arrive from: the next exchange drains them.
  static constexpr std::int64_t kQuietMicroseconds = 250'000;
  // A group shows its progress window after this long.
  static constexpr std::int64_t kGroupWindowAfterMicroseconds = 1'000'000;

  // --- state (names as the rest of the program reads them) ---
  bool connected = false;
  std::string lastStr;
  std::string datareply;
  bool done = false;
  bool errorflag = false;
  int errorcode = 0;
  std::string errorstring;
  bool portassigned = false;
  // The second line of the master's start-up banner, from the last connect.
  std::string firmware;
  // The port name assigned by initPort.
  std::string portName;
  // The control is made with 9600 baud; initPort sets the link's settings.
  SerialSettings settings{9600, 8, 'N', 1, false, true, true};

 private:
  friend class LinkLostCheck;
  class BusyGuard;
  // How an exchange ended.
  enum class Ending { ok, failed, lost, silent, cancelled };
  bool writeBody(const std::string& data, bool withWindow);
  bool finish();
  // Ends a block write whose line was lost: no box of the link's own (no
  // time-out, no cancel happened); the caller reports the failed command.
  bool endLost();
  // Every exchange starts and ends through these.  start: false when the
  // exchange must fail at once (the link is marked lost); throws inside a
  // group that already ended.  end: applies the lost-line rule and the
  // group's first-failure rule; returns whether the exchange succeeded.
  bool startExchange();
  bool endExchange(Ending ending, bool tellLost = true);
  bool command(const std::string& command, bool silenceIsLoss);
  // Marks the line lost (gone or silent) with the words it is told in.
  void markLost(Ending ending);
  // Sets errorcode and errorstring from the port's error and what was received.
  void describeError();
  // The link's own pauses and wait steps; they serve a group's progress window.
  void pause(double milliseconds);
  void idleStep(bool longStep = false);
  void showGroupProgress();
  bool groupCancelRequested();
  // Throws away a finished stream's late bytes until the unit is quiet.
  void drainStream();
  // True when the unit just opened is still streaming: what arrived with its
  // banner, or within a quiet spell after it, holds binary frame bytes.
  bool streamStillRunning(const std::string& arrived);
  void enter();
  void leave();
  void showLostIfMarked();
  // Tells a lost line, once per command.
  void tellLoss(const std::string& text);
  // The progress windows close before any message box: a box over a window
  // would leave its Cancel dead under it.
  void closeWindows();
  // A window that moves no bytes shows no byte count and no percentage.
  static std::unique_ptr<TransferProgress> makeWindowWithoutFigures();

  std::unique_ptr<SerialPort> port_;
  bool busy_ = false;
  // The lost-line rule: an exchange found the line gone; the unit fell
  // silent in a group of reads (the line counts as gone from then on).
  bool lostFound_ = false;
  bool silentMark_ = false;
  std::string lostText_;
  // The lost line has had its one message: the callers' failure messages
  // stay silent while it stays lost (until the next connect).
  bool lossTold_ = false;
  bool cancelled_ = false;
  std::function<void()> lineLostHandler_;
  int depth_ = 0;  // exchanges and groups in progress
  // The group of exchanges in progress.
  int groupDepth_ = 0;
  ExchangeGroupOptions group_;
  bool groupEnded_ = false;
  bool groupCancelled_ = false;
  std::string groupText_;
  std::int64_t groupStart_ = 0;
  int groupExchanges_ = 0;
  int groupStepsDone_ = 0;
  int groupStepsTotal_ = 0;
  std::unique_ptr<TransferProgress> groupWindow_;
  // A stream was started since the line was last drained.
  bool drainPending_ = false;
  // The last bytes thrown away since the stream was told to stop.
  std::string drainedTail_;
  // The exchange in progress outside a group: when it began, the window it
  // shows once it has held the program a second, and that window's Cancel.
  std::int64_t exchangeStart_ = 0;
  std::unique_ptr<TransferProgress> exchangeWindow_;
  bool exchangeCancelled_ = false;
};

// Made at the start of a device command: whichever of its exchanges found the
// line gone, the link's owner is told when the command ends, after whatever
// the command's own steps showed.
class LinkLostCheck {
 public:
  LinkLostCheck();
  explicit LinkLostCheck(cCom& com);
  ~LinkLostCheck();
  LinkLostCheck(const LinkLostCheck&) = delete;
  LinkLostCheck& operator=(const LinkLostCheck&) = delete;

 private:
  cCom* com_;
};

// tellFailure / alertFailure on the control panel's link; without one the
// message is told as it is.
void tellCommandFailure(const std::string& text);
void alertCommandFailure(int type, const std::string& text);

// runGroup on the control panel's link; without a link the body runs alone.
ExchangeGroupResult runExchangeGroup(const ExchangeGroupOptions& options, const std::function<void()>& body);

namespace Globals {
// The control panel's serial link, or none while there is no panel or link.
cCom* bluetooth();
}  // namespace Globals

// Helpers the link and its tests share.
namespace comtext {
// Upper-case hexadecimal without leading zeros ("3E8"); negative gives "0".
std::string hex(std::int64_t value);
// Position of needle in hay, ASCII letter case ignored; npos when absent.
std::size_t ifind(const std::string& hay, const std::string& needle, std::size_t from = 0);
// A reply is complete once it holds ">", ")" or "Robo".
bool replyComplete(const std::string& received);
}  // namespace comtext

}  // namespace pivora
