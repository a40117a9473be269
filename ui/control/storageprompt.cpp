/*
 * Answers the trial-storage prompts with Qt dialogs parented to frame_: each dialog is run modally
 * and its result returned. In a non-interactive run each prompt answers at once and logs its
 * answer on standard error.
 */
#include "ui/control/storageprompt.h"

#include <QLineEdit>
#include <cstdio>

#include "ui/common/qtuiservices.h"
#include "ui/control/spdirectorywin.h"
#include "ui/setup/enterfilenamewin.h"

namespace pivora {

std::string TrialStorageWindowPrompt::askTrialName(const std::string& preset) {
  if (nonInteractiveRun()) {
    const std::string name = EnterFileNameWin::nameWithDate(preset);
    std::fprintf(stderr, "name dialog: OK with \"%s\"\n", name.c_str());
    return name;
  }
  EnterFileNameWin dialog(frame_);
  dialog.filenamefld()->setText(QString::fromStdString(preset));
  dialog.exec();
  // Returns whatever the dialog left in myName; the exec result is not checked.
  return dialog.myName;
}

StoredTrialChoice TrialStorageWindowPrompt::pickStoredTrial(const std::vector<StoredTrialRow>& rows) {
  if (nonInteractiveRun()) {
    std::fprintf(stderr, "stored-trial list: Read on row 0 of %zu\n", rows.size());
    // An empty list gives row -1. For example, three rows give read on row 0.
    return {StoredTrialChoice::read, rows.empty() ? -1 : 0};
  }
  cSPDirectoryWin window(frame_);
  for (const auto& row : rows) window.addRow(row);
  window.exec();
  return window.choice();
}

}  // namespace pivora
