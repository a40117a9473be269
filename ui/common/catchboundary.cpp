#include "ui/common/catchboundary.h"

#include <cstdio>
#include <stdexcept>
#include <typeinfo>
#include <variant>

#include "app/localizationstrings.h"

namespace pivora {

namespace {

FailureReporter& reporter() {
  static FailureReporter value;
  return value;
}

bool& reporting() {
  static bool value = false;
  return value;
}

void defaultReport(int type, const std::string& text) {
  // Until the alert routine is wired in, the failure still reaches the log.
  std::fprintf(stderr, "alert %d: %s\n", type, text.c_str());
}

}  // namespace

std::string caughtFailureText(std::exception_ptr failure) {
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::out_of_range&) {
    return "Object out of bounds.";
  } catch (const std::length_error&) {
    return "Object out of bounds.";
  } catch (const std::bad_cast&) {
    return "Data type mismatch.";
  } catch (const std::bad_variant_access&) {
    return "Data type mismatch.";
  } catch (const std::invalid_argument&) {
    return "Data type mismatch.";
  } catch (...) {
  }
  return LocalizationStrings::errStr1() + ": Object not defined.";
}

void reportCaughtFailure(std::exception_ptr failure) {
  if (reporting()) return;
  reporting() = true;
  try {
    const std::string text = caughtFailureText(failure);
    if (reporter())
      reporter()(2, text);
    else
      defaultReport(2, text);
  } catch (...) {
    // Reporting failed too; the program goes on without a second report.
  }
  reporting() = false;
}

void setFailureReporter(FailureReporter r) { reporter() = std::move(r); }

PivoraApplication::PivoraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool PivoraApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportCaughtFailure(std::current_exception());
    return false;
  }
}

}  // namespace pivora
