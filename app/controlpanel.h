#pragma once
// The control panel as the core sees it.  The window (ui/control) implements
// it; every call the device objects, the trial data and the alerts make on the
// panel goes through here.  Each member does nothing by default, so a caller
// never depends on the window being there.
#include <cstdint>
#include <string>

namespace pivora {

class cCom;
class TrialWindow;
class panelindicator;  // a status light of the window (ui/control)

class ControlPanel {
 public:
  virtual ~ControlPanel() = default;

  // Link lights and their states (0 off, 1 busy, 2 good, 4 error).
  virtual void setMasterLink(std::int64_t /*state*/, const std::string& /*text*/) {}
  virtual void setSensorLink(std::int64_t /*state*/, const std::string& /*text*/) {}
  virtual void setDataLink(std::int64_t /*state*/, const std::string& /*text*/) {}
  virtual std::int64_t getMasterLink() const { return 0; }
  virtual std::int64_t getSensorLink() const { return 0; }
  // The text beside the sensor light.
  virtual std::string getSensorText() const { return {}; }
  virtual std::int64_t getDataLink() const { return 0; }
  // The data light set directly, without changing the data state (a bad frame).
  virtual void setDataIndicator(std::int64_t /*color*/, std::int64_t /*mode*/) {}

  // Button enabling.
  virtual void EnableAnalysis(bool /*enable*/) {}
  virtual void EnablePlayandRec(bool /*enable*/) {}
  virtual void EnableProcess(bool /*enable*/) {}
  virtual void EnableConnect(bool /*enable*/) {}
  virtual bool analysisEnabled() const { return false; }

  // Acquisition flow.
  virtual void StreamData() {}
  virtual void PauseData() {}
  virtual void StartNewTrial() {}
  virtual void ResetSteps() {}
  virtual void RTUpdate() {}
  virtual void UIPlay() {}
  virtual void UIPause() {}
  virtual bool readydialog() { return false; }
  virtual void showsetup() {}

  // One-line device sends through the panel's serial link.
  virtual void StartStreaming() {}
  virtual void SendCommand(std::int64_t /*c*/) {}
  virtual void PowerDownBlink() {}
  virtual void EraseDirectory() {}

  // The panel's one serial link; nullptr while there is no panel.
  virtual cCom* Bluetooth() { return nullptr; }
  // The connect dialog's answer, read by readydialog.
  virtual void setDialogResult(bool /*result*/) {}

  // Controls other parts of the program write.
  virtual void showFirstTab() {}
  virtual void setControlTab(int /*page*/) {}
  virtual void setLaserPressed(bool /*on*/) {}
  virtual void setButtonStatus(const std::string& /*text*/) {}
  virtual void redrawBattery() {}
  virtual void setDebugText(const std::string& /*text*/) {}
  virtual void setFileText(const std::string& /*text*/) {}
  virtual void setNotesText(const std::string& /*text*/) {}
  virtual void EnableSave(bool /*enable*/) {}
  virtual void EnablePrint(bool /*enable*/) {}
  virtual void setAnalyzeVisible(bool /*visible*/) {}
  // The trial section (file label, notes, Save, Print, Analyze) filled from
  // the trial window in front, or cleared and disabled when there is none.
  // Runs whenever the window in front may have changed.
  virtual void showFrontTrial() {}
  // A trial window is closing: when the section shows it, it is cleared at
  // once, so nothing typed can reach a window that is going.
  virtual void trialWindowClosing(const TrialWindow* /*window*/) {}
  // Show Green Band is offered only while the front trial shows stance curves.
  virtual void EnableShowGreen(bool /*enable*/) {}

  // Display options the trial graphs read.
  virtual bool correctOffsetsOn() const { return true; }
  virtual bool showGreenOn() const { return true; }
  virtual bool greenZoneEnabled() const { return true; }
  virtual bool magnifyOn() const { return true; }

  // The status lights the blink clock refreshes; nullptr without a window.
  virtual panelindicator* masterindicator() { return nullptr; }
  virtual panelindicator* sensorindicator() { return nullptr; }
  virtual panelindicator* dataindicator() { return nullptr; }

  // The panel's part of a menu-enable pass (app/menuenabling.h).
  virtual void Event_EnableMenuItems() {}

  // Brings the control panel window to the front (the connect dialog).
  virtual void showPanel() {}
  // Redraws the whole window (after power-off).
  virtual void redrawPanel() {}
  // The sensor light set directly, without changing the sensor state (the
  // temperature check: yellow blinking out of range, green steady within).
  virtual void setSensorIndicator(std::int64_t /*color*/, std::int64_t /*mode*/) {}
};

}  // namespace pivora
