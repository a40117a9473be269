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
  std::string openFile(const std::string&, const std::vector<FileFilter>&) override { return {}; }
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&) override {
    return {};
  }
  std::string selectFolder(const std::string&) override { return {}; }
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

}  // namespace pivora::testsupport
