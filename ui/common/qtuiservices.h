#pragma once
// The user-interface services on real Qt windows: the framework's message
// boxes and file dialogs, the system beep, the program's sounds, the keyboard
// state and the system's link handler.  main() installs one for the run.
#include "app/uiservices.h"

namespace pivora {

class QtUiServices final : public UiServices {
 public:
  QtUiServices();

  void messageBox(const std::string& text) override;
  int askButtons(const std::string& text, const std::vector<std::string>& buttons) override;
  // Escape and the title bar's close box press the button captioned Cancel.
  int askWithDefault(const std::string& text, const std::vector<std::string>& buttons, int defaultButton) override;
  std::string openFile(const std::string& title, const std::vector<FileFilter>& filters,
                       const std::string& startFolder = {}) override;
  std::string saveFile(const std::string& title, const std::string& suggestedName,
                       const std::vector<FileFilter>& filters, const std::string& startFolder = {},
                       const std::string& prompt = {}) override;
  std::string selectFolder(const std::string& title, const std::string& startFolder = {},
                           const std::string& prompt = {}, const std::string& actionCaption = {}) override;
  std::string saveOwnFile(const std::string& title, const std::string& ownFile,
                          const std::vector<FileFilter>& filters) override;
  void beep() override;
  void playSound(const std::string& name) override;
  KeyModifiers modifiers() override;
  bool openUrl(const std::string& url) override;
  void setBusyCursor(bool busy) override;

 private:
  int busyDepth_ = 0;
  // Set by PIVORA_NONINTERACTIVE: modal boxes are written to standard error
  // instead of waiting for someone to press a button (tests and the demo).
  bool nonInteractive_ = false;
};

// True when PIVORA_NONINTERACTIVE is set to anything but "0" or empty.
bool nonInteractiveRun();

}  // namespace pivora
