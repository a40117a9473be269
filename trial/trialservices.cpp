/*
 * Routes the trial model's alerts and message boxes to the application, dropping both while any
 * HeldReports lives, and reads two preferences with fixed fallbacks when no preferences record
 * exists.
 */
#include "trial/trialservices.h"

#include <utility>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "app/uiservices.h"

namespace pivora::TrialServices {

namespace {
AlertHook& hook() {
  static AlertHook h;
  return h;
}

// Count of live HeldReports; with nesting, reports stay held until the outermost one ends.
int heldDepth = 0;

}  // namespace

void alert(std::int64_t type, const std::string& text) {
  if (heldDepth > 0) return;
  // A set hook takes the alert instead of Globals::alert, not as well.
  if (hook()) {
    hook()(type, text);
    return;
  }
  Globals::alert(static_cast<int>(type), text);
}

void messageBox(const std::string& text) {
  if (heldDepth == 0) ui().messageBox(text);
}

HeldReports::HeldReports() { ++heldDepth; }

HeldReports::~HeldReports() { --heldDepth; }

void setAlertHook(AlertHook h) { hook() = std::move(h); }

double preferredStanceTime() { return Globals::prefs != nullptr ? Globals::prefs->pCadence : 0.9; }

bool autoZeroAxial() { return Globals::prefs != nullptr ? Globals::prefs->pAutoZero : true; }

}  // namespace pivora::TrialServices
