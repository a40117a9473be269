#pragma once
// The control panel as the core sees it.  The window (ui/control) implements
// it; every call the device objects, the trial data and the alerts make on the
// panel goes through here.  Each member does nothing by default, so a caller
// never depends on the window being there.
#include <string>

namespace pivora {

class ControlPanel {
 public:
  virtual ~ControlPanel() = default;
};

}  // namespace pivora
