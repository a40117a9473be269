#include "trial/trialservices.h"

#include <utility>

#include "app/uiservices.h"

namespace pivora::TrialServices {
namespace {
AlertHook& hook() {
  static AlertHook h;
  return h;
}
struct Prefs {
  bool overridden = false;
  double stanceTime = 0.9;
  bool autoZero = true;
};
Prefs& prefs() {
  static Prefs p;
  return p;
}
}  // namespace

void alert(std::int64_t type, const std::string& text) {
  if (hook()) {
    hook()(type, text);
    return;
  }
  // Until the application's alert window is in place the text goes to the
  // message box service, so a failure is never silent.
  (void)type;
  ui().beep();
  ui().messageBox(text);
}

double preferredStanceTime() { return prefs().overridden ? prefs().stanceTime : 0.9; }
bool autoZeroAxial() { return prefs().overridden ? prefs().autoZero : true; }

void setAlertHook(AlertHook h) { hook() = std::move(h); }
void setPreferences(double stanceTime, bool autoZero) { prefs() = Prefs{true, stanceTime, autoZero}; }
void resetPreferences() { prefs() = Prefs{}; }

}  // namespace pivora::TrialServices
