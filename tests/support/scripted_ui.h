#pragma once
// User-interface services for tests: answers are scripted in advance, and
// every message, question, dialog, beep, sound, link and cursor change is
// recorded in order, so no test blocks on a modal window.
#include <deque>
#include <string>
#include <vector>

#include "app/uiservices.h"

namespace pivora::testsupport {

class ScriptedUiServices : public UiServices {
 public:
  struct Event {
    std::string kind;  // "message", "ask", "open", "save", "folder", "beep", "sound", "url", "cursor"
    std::string text;  // the message, question, dialog title, sound name or link
    friend bool operator==(const Event&, const Event&) = default;
  };

  // Answers handed out in order; when a queue is empty the dialog counts as
  // cancelled (empty path, button -1).
  std::deque<int> buttonAnswers;
  std::deque<std::string> openAnswers;
  std::deque<std::string> saveAnswers;
  std::deque<std::string> folderAnswers;
  KeyModifiers keys;
  bool urlResult = true;

  std::vector<Event> events;

  void messageBox(const std::string& text) override;
  int askButtons(const std::string& text, const std::vector<std::string>& buttons) override;
  std::string openFile(const std::string& title, const std::vector<FileFilter>& filters,
                       const std::string& startFolder = {}) override;
  std::string saveFile(const std::string& title, const std::string& suggestedName,
                       const std::vector<FileFilter>& filters, const std::string& startFolder = {},
                       const std::string& prompt = {}) override;
  std::string selectFolder(const std::string& title, const std::string& startFolder = {},
                           const std::string& prompt = {}, const std::string& actionCaption = {}) override;
  void beep() override;
  void playSound(const std::string& name) override;
  KeyModifiers modifiers() override { return keys; }
  bool openUrl(const std::string& url) override;
  void setBusyCursor(bool busy) override;

  // The texts of the recorded events of one kind, in order.
  std::vector<std::string> texts(const std::string& kind) const;
  std::vector<std::string> messages() const { return texts("message"); }
  int count(const std::string& kind) const;
  // Last suggested name offered by a save dialog.
  std::string lastSuggestedName;
  // What the last file or folder dialog was opened with.
  std::string lastStartFolder;
  std::string lastPrompt;
  std::string lastActionCaption;
  std::vector<FileFilter> lastFilters;
  int busyDepth = 0;
};

// Installs a fresh ScriptedUiServices for the lifetime of the object.
class ScriptedUiScope : public ScriptedUiServices {
 public:
  ScriptedUiScope() : scope_(*this) {}

 private:
  ScopedUiServices scope_;
};

}  // namespace pivora::testsupport
