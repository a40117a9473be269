#pragma once
// The connect sequence: confirm the port, open the link, power the master unit
// and the sensor up, start a new trial.  (The acquisition mode's setter lives
// in device/datamode.h, below this and the master unit.)
#include <cstdint>

namespace pivora::Globals {

// Runs the whole sequence; both callers start it only while connectlockout is
// false.  The lock-out and the wait cursor are released on every way out.
void initconnection(std::int64_t mode);
// Mode 1 goes on without asking; any other mode asks the control panel.
bool readyconfirmation(std::int64_t mode);

}  // namespace pivora::Globals
