#pragma once
// The few application services the trial data model calls: the alert routine
// and the two preferences it reads, in one place.
#include <cstdint>
#include <functional>
#include <string>

namespace pivora::TrialServices {

// Reports a failure (type 2) or notice (type 1) through Globals::alert.
void alert(std::int64_t type, const std::string& text);

// Preferred stance time in seconds (Globals::prefs->pCadence); 0.9 while
// there is no preferences record.
double preferredStanceTime();
// "Auto Zero Axial Load" (Globals::prefs->pAutoZero); true without a record.
bool autoZeroAxial();

// For tests: a hook that receives the alerts instead of Globals::alert; an
// empty hook restores the normal route.
using AlertHook = std::function<void(std::int64_t type, const std::string& text)>;
void setAlertHook(AlertHook hook);

}  // namespace pivora::TrialServices
