#pragma once
// The few application services the trial data model calls: the alert routine
// and the two preferences it reads.  One place to reach them, so the model
// does not depend on how the application core stores them.
#include <cstdint>
#include <functional>
#include <string>

namespace pivora::TrialServices {

// Reports a failure (type 2) or notice (type 1) through the application's alert routine.
void alert(std::int64_t type, const std::string& text);

// Preferred stance time in seconds (the preferences' "Stance Time"), default 0.9.
double preferredStanceTime();
// "Auto Zero Axial Load", default true.
bool autoZeroAxial();

// For tests: observe alerts, and replace the two preferences.  An empty hook
// / reset restores the normal behaviour.
using AlertHook = std::function<void(std::int64_t type, const std::string& text)>;
void setAlertHook(AlertHook hook);
void setPreferences(double stanceTime, bool autoZero);
void resetPreferences();

}  // namespace pivora::TrialServices
