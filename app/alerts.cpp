/*
 * Sends every alert through one replaceable AlertView. A current pointer, swapped for a scope by
 * ScopedAlertView, falls back to a static default view. alert counts its nesting, halts the panel
 * and stream only at the outermost level and drops reports nested too deep; modalalert and
 * popupmessage only show. The file also builds report texts: failure kinds classified from caught
 * exceptions, and save failures naming the target, the reason and any link's real file.
 * writeTellingFailureOnce makes sure a failed write is reported exactly once.
 */
#include "app/alerts.h"

#include <typeinfo>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"

namespace pivora {

namespace {

// Fallback view used whenever no view is installed.
AlertView& nullView() {
  static AlertView instance;
  return instance;
}
AlertView* currentView = nullptr;

// How many alert calls are running.  A report raised inside the halting steps
// or while a window is being shown is shown but halts nothing more; past
// three levels reports are dropped, so alerts never chain without end.
int alertDepth = 0;

// Increments on entry and decrements on scope exit, so the depth is restored even when halt or
// show throws.
struct DepthGuard {
  DepthGuard() { ++alertDepth; }
  ~DepthGuard() { --alertDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Pauses the control panel, stops the stream, ends continuous recording.
// Skips what does not exist yet.  Its own failures of the three kinds are
// reported (bare texts); other failures go to the caller.
void halt() {
  try {
    if (Globals::ControlWin) Globals::ControlWin->UIPause();
    if (Globals::master && Globals::masterHaltHook) Globals::masterHaltHook();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    // A bare throw rethrows the original exception, type intact, to the caller's own handler.
    if (!Globals::classifyFailure(error, kind)) throw;
    Globals::alert(2, Globals::failureText(kind));
  }
}

// Beeps and shows.  A failure of the three kinds while showing is reported
// with the bare texts; anything else goes to the caller.
void show(const std::string& picture, const std::string& message, bool modal) {
  try {
    // A failure here is reported through alert, so inside an alert the depth bounds it. Coming
    // from modalalert or popupmessage the depth starts at 0, so that report also halts.
    ui().beep();
    alertView().showAlert(picture, message, modal);
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (!Globals::classifyFailure(error, kind)) throw;
    Globals::alert(2, Globals::failureText(kind));
  }
}

}  // namespace

AlertView& alertView() { return currentView ? *currentView : nullView(); }

void setAlertView(AlertView* view) { currentView = view; }

// Saves the view in place and restores it on destruction, so nested scopes must end in reverse
// order.
ScopedAlertView::ScopedAlertView(AlertView& view) : previous_(currentView) { currentView = &view; }

ScopedAlertView::~ScopedAlertView() { currentView = previous_; }

namespace {

// Counts what is shown on its way to the view that was there before.
class CountingAlertView final : public AlertView {
 public:
  explicit CountingAlertView(AlertView& next) : next_(next) {}
  void showAlert(const std::string& picture, const std::string& message, bool modal) override {
    // Counts before forwarding, so a show that throws still counts as a report.
    ++shown;
    next_.showAlert(picture, message, modal);
  }
  int shown = 0;

 private:
  AlertView& next_;
};

// `write`, and when it failed without telling why, the text `told` gives then.
bool writeTellingOnce(const std::function<bool()>& write, const std::function<std::string()>& told) {
  // Wraps whatever view is current, so counted alerts still reach the user.
  CountingAlertView counting(alertView());
  bool written = false;
  {
    const ScopedAlertView watch(counting);
    written = write();
  }
  // The scope has ended, so this fallback goes to the original view uncounted. told is called only
  // when the write failed without alerting; a write that alerted and returned false is not
  // reported twice.
  if (!written && counting.shown == 0) Globals::alert(1, told());
  return written;
}

}  // namespace

bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText) {
  return writeTellingOnce(write, [&] { return failureText; });
}

bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText,
                             const std::filesystem::path& target) {
  return writeTellingOnce(write, [&] { return saveFailureText(failureText, target); });
}

std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target) {
  // An empty target gives the text alone; otherwise the path follows on its own line, its UTF-8
  // bytes copied into std::string.
  if (target.empty()) return failureText;
  const std::u8string shown = target.u8string();
  return failureText + "\n" + std::string(shown.begin(), shown.end());
}

std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target,
                            const std::string& cause) {
  const std::string text = saveFailureText(failureText, target);
  // An empty cause adds no line.
  return cause.empty() ? text : text + "\n" + cause;
}

std::string saveFailureText(const std::string& failureText, const std::filesystem::path& target,
                            platform::SaveProblem problem) {
  return saveFailureText(failureText, target, saveProblemText(problem, target));
}

std::string saveProblemText(platform::SaveProblem problem, const std::filesystem::path& target,
                            bool several) {
  using platform::SaveProblem;
  // The user chose the link; what stands in the way is the file behind it.
  const std::filesystem::path place = platform::savedPlace(target);
  // The link wording applies only to a single target that resolves to another place, and only to
  // the five file or folder problems; the rest fall through to the plain texts.
  if (!several && !place.empty() && place != target) {
    const std::u8string placeText = place.u8string();
    const std::string linked = "It links to " + std::string(placeText.begin(), placeText.end()) + ", ";
    switch (problem) {
      case SaveProblem::fileMarkedReadOnly:
        return linked + "which is marked read-only.";
      case SaveProblem::fileNotPermitted:
        return linked + "which Pivora may not write.";
      case SaveProblem::folderMissing:
        return linked + "whose folder does not exist.";
      case SaveProblem::folderMarkedReadOnly:
        return linked + "whose folder is marked read-only.";
      case SaveProblem::folderNotPermitted:
        return linked + "in a folder Pivora may not write in.";
      default:
        break;
    }
  }
  switch (problem) {
    case SaveProblem::none:
      return {};
    case SaveProblem::notAFile:
      return several ? "They are not files." : "It is not a file.";
    case SaveProblem::fileMarkedReadOnly:
      return several ? "They are marked read-only." : "It is marked read-only.";
    case SaveProblem::fileNotPermitted:
      return several ? "Pivora may not write them." : "Pivora may not write it.";
    case SaveProblem::folderMissing:
      return several ? "Their folder does not exist." : "Its folder does not exist.";
    case SaveProblem::folderMarkedReadOnly:
      return several ? "Their folder is marked read-only." : "Its folder is marked read-only.";
    case SaveProblem::folderNotPermitted:
      return several ? "Pivora may not write in their folder." : "Pivora may not write in its folder.";
    case SaveProblem::writeFailed:
      return several ? "They could not be written; the disk may be full."
                     : "It could not be written; the disk may be full.";
    case SaveProblem::replaceFailed:
      return several ? "The new files could not be put in their places."
                     : "The new file could not be put in its place.";
  }
  // Reached only for a value outside the listed problems.
  return {};
}

namespace Globals {

std::string alertPicture(int type, bool withWayToGo) {
  switch (type) {
    case 1:
      return "cone";
    case 2:
      return "baby";
    case 4:
      // Type 4 shows "waytogo" only for alert; the modal and popup forms pass false and get
      // "smallclock1", like every unlisted type.
      if (withWayToGo) return "waytogo";
      break;
    default:
      break;
  }
  return "smallclock1";
}

void alert(int type, const std::string& message) {
  // Trace: an outermost alert runs at depth 1 and halts; a report from halt or show runs at 2, one
  // from that at 3, and a fourth is dropped here.
  if (alertDepth > 2) return;
  DepthGuard guard;
  if (alertDepth == 1) halt();
  show(alertPicture(type, true), message, false);
}

void modalalert(int type, const std::string& message) {
  show(alertPicture(type, false), message, true);
}

void popupmessage(int type, const std::string& message) {
  show(alertPicture(type, false), message, false);
}

std::string failureText(FailureKind kind, std::string_view words) {
  std::string text;
  switch (kind) {
    case FailureKind::missingObject:
      text = LocalizationStrings::errStr1() + ": Object not defined";
      break;
    case FailureKind::outOfBounds:
      text = "Object out of bounds";
      break;
    case FailureKind::typeMismatch:
      text = "Data type mismatch";
      break;
  }
  // Example: outOfBounds with empty words gives "Object out of bounds."; when words are given, "
  // in " and the words come before the full stop.
  if (!words.empty()) {
    text += " in ";
    text += words;
  }
  text += '.';
  return text;
}

void reportFailure(FailureKind kind, std::string_view words) { alert(2, failureText(kind, words)); }

bool classifyFailure(const std::exception& error, FailureKind& kind) {
  // Tested in this order, so an exception matching more than one test takes the first kind. An
  // unmatched one leaves kind untouched and returns false.
  if (dynamic_cast<const MissingObject*>(&error)) {
    kind = FailureKind::missingObject;
  } else if (dynamic_cast<const std::out_of_range*>(&error) || dynamic_cast<const std::length_error*>(&error)) {
    kind = FailureKind::outOfBounds;
  } else if (dynamic_cast<const std::bad_cast*>(&error) || dynamic_cast<const std::invalid_argument*>(&error) ||
             dynamic_cast<const std::domain_error*>(&error)) {
    kind = FailureKind::typeMismatch;
  } else {
    return false;
  }
  return true;
}

void reportException(const std::exception& error, std::string_view words) {
  // Defaults to missingObject, so unlike failureFor every exception gets a report, an unclassified
  // one with the missing-object text.
  FailureKind kind = FailureKind::missingObject;
  classifyFailure(error, kind);
  reportFailure(kind, words);
}

}  // namespace Globals
}  // namespace pivora
