/*
 * Turns a failure that escaped a handler into one alert. caughtFailureText maps it to a text,
 * reportCaughtFailure sends that text to the installed reporter or the alert, and notify wraps
 * every event delivery.
 */
#include "ui/common/catchboundary.h"

#include <stdexcept>

#include "app/alerts.h"
#include "ui/common/keyboard.h"

namespace pivora {

namespace {

FailureReporter& reporter() {
  static FailureReporter value;
  return value;
}

// Set while a report runs, so a failure inside the alert is not reported again.
bool& reporting() {
  static bool value = false;
  return value;
}

}  // namespace

std::string caughtFailureText(std::exception_ptr failure) {
  Globals::FailureKind kind = Globals::FailureKind::missingObject;
  try {
    // A null failure or a non-standard exception keeps the missing-object kind.
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    // Anything the convention has no kind for counts as a missing object.
    if (!Globals::classifyFailure(error, kind)) kind = Globals::FailureKind::missingObject;
  } catch (...) {
  }
  return Globals::failureText(kind);
}

void reportCaughtFailure(std::exception_ptr failure) {
  if (reporting()) return;
  reporting() = true;
  try {
    const std::string text = caughtFailureText(failure);
    if (reporter())
      reporter()(2, text);
    else
      Globals::alert(2, text);
  } catch (...) {
    // Reporting failed too; the program goes on without a second report.
  }
  reporting() = false;
}

void setFailureReporter(FailureReporter r) { reporter() = std::move(r); }

PivoraApplication::PivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PivoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    // Runs inside the boundary like any other delivery.
    if (pressFocusedButton(receiver, event)) return true;
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportCaughtFailure(std::current_exception());
    // The event counts as not handled.
    return false;
  }
}

}  // namespace pivora
