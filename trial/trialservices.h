#pragma once
// The few application services the trial data model calls: the alert routine
// and the two preferences it reads, in one place.
#include <cstdint>
#include <functional>
#include <string>

namespace pivora::TrialServices {

// Reports a failure (type 2) or notice (type 1) through Globals::alert.
void alert(std::int64_t type, const std::string& text);

// Shows a plain message box (ui().messageBox).
void messageBox(const std::string& text);

// While one lives, the trial files' own reports (alerts and message boxes)
// are held back: a caller that tells a failed read in its own words (the
// batch run) shows one message per file, never two.
class HeldReports {
 public:
  HeldReports();
  ~HeldReports();
  HeldReports(const HeldReports&) = delete;
  HeldReports& operator=(const HeldReports&) = delete;
};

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
