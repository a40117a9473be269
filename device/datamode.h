#pragma once
// The acquisition mode's setter: the only writer of Globals::datamode.  It
// keeps the control panel's recording buttons in step with the mode, closes
// the continuous-recording file when the mode leaves continuous recording, and
// has the menus re-evaluated.  It sits below the connect sequence and the
// master unit, which both change the mode, and includes neither.
#include <cstdint>

namespace pivora::Globals {

void setdatamode(std::int64_t mode);

}  // namespace pivora::Globals
