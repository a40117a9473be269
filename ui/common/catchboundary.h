#pragma once
// The one place where a failure that escaped a handler ends: an event handler,
// a timer, a menu command.  It is reported as an alert of type 2 with the
// program's usual texts, and the program goes on with the next event.
#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace pivora {

// "Object out of bounds." for index failures, "Data type mismatch." for
// conversions, and "Error: Object not defined." for everything else.
std::string caughtFailureText(std::exception_ptr failure);

// Reports a caught failure; a failure raised while reporting is dropped so a
// broken alert can never loop.
void reportCaughtFailure(std::exception_ptr failure);

// Where reports go: (alert type, text).  Tests install their own; an empty
// function goes back to the program's alert.
using FailureReporter = std::function<void(int type, const std::string& text)>;
void setFailureReporter(FailureReporter reporter);

// Runs a handler (timer callback, menu command) inside the boundary.  Every
// failure, standard or not, ends here.
template <class F>
void guarded(F&& handler) {
  try {
    handler();
  } catch (...) {
    reportCaughtFailure(std::current_exception());
  }
}

// The same boundary as a slot: connect(button, &QToolButton::clicked, this,
// guardedSlot([this] { ok_Action(); })).  The signal's arguments are dropped.
template <class F>
auto guardedSlot(F handler) {
  return [handler = std::move(handler)]() mutable { guarded(handler); };
}

// The application object: every event delivery runs inside the boundary, and
// Return or Enter on a focused button presses it (ui/common/keyboard.h).
class PivoraApplication : public QApplication {
 public:
  PivoraApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace pivora
