#pragma once
// The live window, trial windows and the preferences window as the core sees
// them.  The windows under ui/ implement these; members do nothing by default.

namespace pivora {

class LiveWindow {
 public:
  virtual ~LiveWindow() = default;
  // Redraw the gauges and strip charts for the current packet of the live data.
  virtual void RTUpdate() {}
};

class TrialWindow {
 public:
  virtual ~TrialWindow() = default;
};

class PrefsWindow {
 public:
  virtual ~PrefsWindow() = default;
};

}  // namespace pivora
