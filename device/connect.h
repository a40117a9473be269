#pragma once
// The connect sequence (confirm the port, open the link, power the master unit
// and the sensor up, start a new trial) and the acquisition mode's setter,
// which keeps the control panel's recording buttons in step with the mode.
#include <cstdint>

namespace pivora::Globals {

// Runs the whole sequence; both callers start it only while connectlockout is
// false.  The lock-out and the wait cursor are released on every way out.
void initconnection(std::int64_t mode);
// Mode 1 goes on without asking; any other mode asks the control panel.
bool readyconfirmation(std::int64_t mode);
// The only writer of Globals::datamode.
void setdatamode(std::int64_t mode);

}  // namespace pivora::Globals
