#pragma once
// The program's own message window: a picture chosen by the alert type, the
// text and an OK button, with the system beep.
//
//   alert         halts acquisition first (control panel paused, stream
//                 stopped, continuous recording ended, recorded steps
//                 dropped), then shows the window without waiting.
//   modalalert    shows the window and waits until it is closed; halts nothing.
//   popupmessage  shows the window without waiting; halts nothing.
//
// Types: 1 cone (cannot be done / failed), 2 baby (a caught failure),
// 3 smallclock1, 4 waytogo (batch reports; alert only); any other value
// keeps the small clock the window is built with.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace pivora {

// What the alert routines show through; the alert window implements it.
// Without one installed nothing is shown (the beep still sounds).
class AlertView {
 public:
  virtual ~AlertView() = default;
  // picture: the name of the picture resource ("cone", "baby", "smallclock1",
  // "waytogo").  modal: return only after the window has been closed.
  virtual void showAlert(const std::string& picture, const std::string& message, bool modal) {
    (void)picture;
    (void)message;
    (void)modal;
  }
};

AlertView& alertView();
// Installs the view (not owned); nullptr removes it.
void setAlertView(AlertView* view);

class ScopedAlertView {
 public:
  explicit ScopedAlertView(AlertView& view);
  ~ScopedAlertView();
  ScopedAlertView(const ScopedAlertView&) = delete;
  ScopedAlertView& operator=(const ScopedAlertView&) = delete;

 private:
  AlertView* previous_;
};

// A write that fails is told once: a writer that refuses a damaged trial
// shows its own alert, and only a failure it did not tell (the file could not
// be written) gets `failureText` as alert type 1.  Returns what `write` returned.
bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText);
// The same for a save to `target`, told with saveFailureText.
bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText,
                             const std::filesystem::path& target);
// `failureText` of a save to `target` that failed, with the target named
// after it on a line of its own, as chosen: the user sees which file was
// refused (one that is not a file, one marked read-only, one in a folder the
// user may not write), where the text alone reads like a full disk.
std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target);
// The same with the cause on a line of its own below the file.
std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target,
                            const std::string& cause);
std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target,
                            platform::SaveProblem problem);
// The cause of a failed save to `target`, as a sentence about the file named
// on the line above: what the save rule refused (not a file, marked
// read-only, a folder the program may not write in) or the step that failed.
// Only a failed write speaks of a full disk.  Through a link, the file it
// points to is named where the cause is that file's or its folder's.
// `several`: the sentence follows a list of files that share the cause.
std::string saveProblemText(platform::SaveProblem problem, const std::filesystem::path& target,
                            bool several = false);

// A use of an object that is not there (the "object not defined" kind of
// failure).  Throw it where a needed object is missing; the catch boundary
// reports it with the "Error: Object not defined" text.
class MissingObject : public std::logic_error {
 public:
  using std::logic_error::logic_error;
  MissingObject() : std::logic_error("object not defined") {}
};

namespace Globals {

void alert(int type, const std::string& message);
void modalalert(int type, const std::string& message);
void popupmessage(int type, const std::string& message);

// The picture an alert type shows; withWayToGo is true for alert only.
std::string alertPicture(int type, bool withWayToGo);

// The master unit's part of halting acquisition: stop the stream without
// waiting for a reply (keeping the laser as it is) and end continuous
// recording.  The master unit installs it (device/master); until then an
// alert pauses only the control panel.  Runs only when Globals::master is set.
inline std::function<void()> masterHaltHook;

// The three kinds of failure the program reports by one convention.
enum class FailureKind { missingObject, outOfBounds, typeMismatch };

// The report text: with words, "Error: Object not defined in <words>.",
// "Object out of bounds in <words>.", "Data type mismatch in <words>.";
// without words the bare forms "Error: Object not defined.",
// "Object out of bounds.", "Data type mismatch.".
std::string failureText(FailureKind kind, std::string_view words = {});
// alert(2, failureText(kind, words)).
void reportFailure(FailureKind kind, std::string_view words = {});
// The kind an exception stands for: MissingObject -> missing object,
// std::out_of_range / std::length_error -> out of bounds, std::bad_cast /
// std::invalid_argument / std::domain_error -> type mismatch.  False for
// anything else.
bool classifyFailure(const std::exception& error, FailureKind& kind);
// The catch boundary of an event handler, timer or menu command: reports any
// exception as a type 2 alert (an unclassified one as a missing object, the
// "Error" form) so that nothing escapes into the event loop.
void reportException(const std::exception& error, std::string_view words = {});

}  // namespace Globals
}  // namespace pivora
