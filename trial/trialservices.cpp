#include "trial/trialservices.h"

#include "app/alerts.h"
#include "app/globals.h"
#include "app/prefs.h"

namespace pivora::TrialServices {

void alert(std::int64_t type, const std::string& text) { Globals::alert(static_cast<int>(type), text); }

double preferredStanceTime() { return Globals::prefs != nullptr ? Globals::prefs->pCadence : 0.9; }

bool autoZeroAxial() { return Globals::prefs != nullptr ? Globals::prefs->pAutoZero : true; }

}  // namespace pivora::TrialServices
