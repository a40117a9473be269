#pragma once
// The live window, trial windows and the preferences window as the core sees
// them.  The windows under ui/ implement these; members do nothing by default.
// The live window and trial windows serve menu commands while in front
// (MenuTarget: their handler table and their menu-enable routine).
#include "app/menuhandlers.h"

#include <string>

namespace pivora {

class LiveWindow : public MenuTarget {
 public:
  virtual ~LiveWindow() = default;
  // Redraw the gauges and strip charts for the current packet of the live data.
  virtual void RTUpdate() {}
  // Brings the window to the front.
  virtual void Show() {}
  // Closes the window, running its close handling.
  virtual void Close() {}
  // Restarts step recording and clears the window's load readout.
  virtual void initSteps() {}
  // Redraws the page shown.
  virtual void Update() {}
  // The pyramid angle gauge again from the live data (the setup's save).
  virtual void updateAngle() {}
};

class TrialWindow : public MenuTarget {
 public:
  virtual ~TrialWindow() = default;
  // Brings the window to the front.
  virtual void Show() {}
  // What the control panel asks of the trial in front.
  virtual void analyzedata() {}
  virtual void SaveAs() {}
  virtual void Print() {}
  virtual void setNotes(const std::string& /*notes*/) {}
  // What the control panel's trial section shows of the trial: the window's
  // title, the trial's notes, and whether Print and Analyze are offered.
  virtual std::string title() const { return {}; }
  virtual std::string notes() const { return {}; }
  virtual bool printable() const { return false; }
  virtual bool analysable() const { return false; }
  // Step list, setup fields and graphs again from the trial data.
  virtual void Update() {}
  // The graphs of the current tab again, with the current display options.
  virtual void updateGraphs() {}
};

class PrefsWindow {
 public:
  virtual ~PrefsWindow() = default;
};

}  // namespace pivora
