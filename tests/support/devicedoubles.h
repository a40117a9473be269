#pragma once
// Test doubles for the device objects' neighbours: a control panel that
// records every light, text and call the core makes on it, and user-interface
// services that record message boxes, sounds, beeps and the busy cursor.
#include <cstdint>
#include <string>
#include <vector>

#include "app/controlpanel.h"
#include "app/uiservices.h"

namespace pivora::testsupport {

class RecordingUi : public UiServices {
 public:
  void messageBox(const std::string& text) override { messages.push_back(text); }
  int askButtons(const std::string& text, const std::vector<std::string>&) override {
    messages.push_back(text);
    return 0;
  }
  std::string openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override { return {}; }
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&, const std::string&,
                       const std::string&) override {
    return {};
  }
  std::string selectFolder(const std::string&, const std::string&, const std::string&, const std::string&) override { return {}; }
  void beep() override { ++beeps; }
  void playSound(const std::string& name) override { sounds.push_back(name); }
  KeyModifiers modifiers() override { return {}; }
  bool openUrl(const std::string&) override { return false; }
  void setBusyCursor(bool busy) override {
    busyDepth += busy ? 1 : -1;
    cursorChanges.push_back(busy);
  }

  std::vector<std::string> messages;
  std::vector<std::string> sounds;
  std::vector<bool> cursorChanges;
  int beeps = 0;
  int busyDepth = 0;
};

// Records every call in `log` ("master 1 Connecting...", "StartNewTrial", …)
// and keeps the link states for the getters, as the real panel does.
class RecordingControlPanel : public ControlPanel {
 public:
  void setMasterLink(std::int64_t status, const std::string& text) override;
  void setSensorLink(std::int64_t status, const std::string& text) override;
  void setDataLink(std::int64_t status, const std::string& text) override;
  std::int64_t getMasterLink() const override { return master; }
  std::int64_t getSensorLink() const override { return sensor; }
  std::int64_t getDataLink() const override { return data; }
  void setDialogResult(bool result) override {
    dialogresult = result;
    log.push_back(std::string("dialogresult ") + (result ? "1" : "0"));
  }
  cCom* Bluetooth() override { return link; }
  bool readydialog() override {
    log.push_back("readydialog");
    return readyAnswer;
  }
  void showFirstTab() override { log.push_back("showFirstTab"); }
  void showPanel() override { log.push_back("showPanel"); }
  void redrawBattery() override { log.push_back("redrawBattery"); }
  void redrawPanel() override { log.push_back("redrawPanel"); }
  void setSensorIndicator(std::int64_t color, std::int64_t mode) override {
    log.push_back("sensorindicator " + std::to_string(color) + " " + std::to_string(mode));
  }
  void setLaserPressed(bool pressed) override { log.push_back(pressed ? "laser pressed" : "laser released"); }
  void StartNewTrial() override { log.push_back("StartNewTrial"); }
  void ResetSteps() override { log.push_back("ResetSteps"); }
  void UIPause() override { log.push_back("UIPause"); }
  void PauseData() override { log.push_back("PauseData"); }
  void EnablePlayandRec(bool enable) override { log.push_back(std::string("EnablePlayandRec ") + (enable ? "1" : "0")); }
  void EnableProcess(bool enable) override { log.push_back(std::string("EnableProcess ") + (enable ? "1" : "0")); }
  void StartStreaming() override;
  void SendCommand(std::int64_t command) override;
  // Sends "W4F 0" without waiting for a reply, as the panel does.
  void EraseDirectory() override;

  // Only the entries that start with `prefix` ("master", "sensor", "data").
  std::vector<std::string> only(const std::string& prefix) const;

  std::vector<std::string> log;
  std::int64_t master = 0, sensor = 0, data = 0;
  bool readyAnswer = true;
  bool dialogresult = false;
  cCom* link = nullptr;  // the serial link the panel hands out
};

}  // namespace pivora::testsupport
