/*
 * Each UiServices call appends an Event of its kind to events, and questions and dialogs take the
 * next scripted answer from their own queue, or a cancel value when that queue is empty. File and
 * folder dialogs also overwrite the last* fields with their arguments, so tests see only the
 * latest dialog's inputs. texts and count filter the event log by kind.
 */
#include "support/scripted_ui.h"

namespace pivora::testsupport {

namespace {
// Moves the front value out and pops it; an empty queue is left as it is and the fallback becomes
// the answer.
template <class T>
T takeFront(std::deque<T>& queue, T fallback) {
  if (queue.empty()) return fallback;
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}
}  // namespace

void ScriptedUiServices::messageBox(const std::string& text) { events.push_back({"message", text}); }

// The button labels are ignored, and a queued index is returned unchecked against their count;
// with nothing queued the answer is -1.
int ScriptedUiServices::askButtons(const std::string& text, const std::vector<std::string>&) {
  events.push_back({"ask", text});
  return takeFront(buttonAnswers, -1);
}

std::string ScriptedUiServices::openFile(const std::string& title, const std::vector<FileFilter>& filters,
                                         const std::string& startFolder) {
  events.push_back({"open", title});
  lastStartFolder = startFolder;
  lastFilters = filters;
  return takeFront(openAnswers, std::string());
}

// Sets four of the last* fields but not lastActionCaption, which keeps the caption of an earlier
// folder dialog.
std::string ScriptedUiServices::saveFile(const std::string& title, const std::string& suggestedName,
                                         const std::vector<FileFilter>& filters, const std::string& startFolder,
                                         const std::string& prompt) {
  events.push_back({"save", title});
  lastStartFolder = startFolder;
  lastPrompt = prompt;
  lastFilters = filters;
  lastSuggestedName = suggestedName;
  return takeFront(saveAnswers, std::string());
}

// Leaves lastFilters and lastSuggestedName as an earlier file dialog set them.
std::string ScriptedUiServices::selectFolder(const std::string& title, const std::string& startFolder,
                                             const std::string& prompt, const std::string& actionCaption) {
  events.push_back({"folder", title});
  lastStartFolder = startFolder;
  lastPrompt = prompt;
  lastActionCaption = actionCaption;
  return takeFront(folderAnswers, std::string());
}

void ScriptedUiServices::beep() { events.push_back({"beep", {}}); }

void ScriptedUiServices::playSound(const std::string& name) { events.push_back({"sound", name}); }

bool ScriptedUiServices::openUrl(const std::string& url) {
  events.push_back({"url", url});
  return urlResult;
}

// busyDepth counts nesting: busy, busy, normal leaves 1, and extra normal calls take it below
// zero, as nothing clamps it.
void ScriptedUiServices::setBusyCursor(bool busy) {
  busyDepth += busy ? 1 : -1;
  events.push_back({"cursor", busy ? "busy" : "normal"});
}

std::vector<std::string> ScriptedUiServices::texts(const std::string& kind) const {
  std::vector<std::string> result;
  for (const auto& event : events) {
    if (event.kind == kind) result.push_back(event.text);
  }
  return result;
}

// Builds the list of texts only to take its size.
int ScriptedUiServices::count(const std::string& kind) const { return static_cast<int>(texts(kind).size()); }

}  // namespace pivora::testsupport
