#pragma once
// Everything the program asks of the person at the screen outside its own
// windows: modal message boxes, file and folder dialogs, the beep, sounds,
// keyboard modifiers and opening a link.  The windows install the Qt
// implementation at start-up; tests install a scripted one, so no test ever
// blocks on a modal window.
#include <filesystem>
#include <string>
#include <vector>

namespace pivora {

struct FileFilter {
  std::string description;               // "Pivora Binary Data"
  std::vector<std::string> extensions;   // {"PVB"}, without dots
};

struct KeyModifiers {
  bool shift = false;
  bool control = false;  // the command key on macOS
  bool alt = false;
};

class UiServices {
 public:
  virtual ~UiServices() = default;

  // The framework's modal message box with one "OK" button.
  virtual void messageBox(const std::string& text) = 0;
  // A modal question; returns the index of the chosen button, -1 when closed.
  virtual int askButtons(const std::string& text, const std::vector<std::string>& buttons) = 0;
  // The same question with Return pressing `defaultButton` instead of the
  // first: a question whose first answer destroys data defaults to Cancel.
  virtual int askWithDefault(const std::string& text, const std::vector<std::string>& buttons, int defaultButton) {
    (void)defaultButton;
    return askButtons(text, buttons);
  }

  // Paths in UTF-8; empty when the user cancelled.  An empty start folder
  // leaves the dialog where the system puts it; `prompt` is a line of
  // guidance shown in the dialog, `actionCaption` the accept button's text.
  virtual std::string openFile(const std::string& title, const std::vector<FileFilter>& filters,
                               const std::string& startFolder = {}) = 0;
  virtual std::string saveFile(const std::string& title, const std::string& suggestedName,
                               const std::vector<FileFilter>& filters, const std::string& startFolder = {},
                               const std::string& prompt = {}) = 0;
  virtual std::string selectFolder(const std::string& title, const std::string& startFolder = {},
                                   const std::string& prompt = {}, const std::string& actionCaption = {}) = 0;
  // The save dialog of a document that has a file of its own: it opens on
  // that file, in its folder with its name, and accepting that very file
  // asks nothing more (the caller guards its own file); another file that
  // exists is asked about as in saveFile.
  virtual std::string saveOwnFile(const std::string& title, const std::string& ownFile,
                                  const std::vector<FileFilter>& filters) {
    const std::filesystem::path own(ownFile);
    return saveFile(title, own.filename().string(), filters, own.parent_path().string());
  }

  virtual void beep() = 0;
  // Plays a named sound resource ("chime"); nothing when it cannot be loaded.
  virtual void playSound(const std::string& name) = 0;
  virtual KeyModifiers modifiers() = 0;
  // Opens a web or mail link through the system; false when nothing took it.
  virtual bool openUrl(const std::string& url) = 0;
  // The application-wide busy cursor, nested.
  virtual void setBusyCursor(bool busy) = 0;
};

// Services that do nothing: what runs before the windows install theirs, and
// in command-line tools.
class NullUiServices final : public UiServices {
 public:
  void messageBox(const std::string&) override {}
  int askButtons(const std::string&, const std::vector<std::string>&) override { return -1; }
  std::string openFile(const std::string&, const std::vector<FileFilter>&, const std::string& = {}) override {
    return {};
  }
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&,
                       const std::string& = {}, const std::string& = {}) override {
    return {};
  }
  std::string selectFolder(const std::string&, const std::string& = {}, const std::string& = {},
                           const std::string& = {}) override {
    return {};
  }
  void beep() override {}
  void playSound(const std::string&) override {}
  KeyModifiers modifiers() override { return {}; }
  bool openUrl(const std::string&) override { return false; }
  void setBusyCursor(bool) override {}
};

UiServices& ui();
// Installs the services (not owned); nullptr goes back to the null services.
void setUiServices(UiServices* services);

class ScopedUiServices {
 public:
  explicit ScopedUiServices(UiServices& services);
  ~ScopedUiServices();
  ScopedUiServices(const ScopedUiServices&) = delete;
  ScopedUiServices& operator=(const ScopedUiServices&) = delete;

 private:
  UiServices* previous_;
};

}  // namespace pivora
