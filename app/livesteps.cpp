/*
 * Restarts live step recording by disabling controls that need finished steps and resetting the
 * live data; initLiveSteps defers to the live window when one exists.
 */
#include "app/livesteps.h"

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menubar.h"
#include "app/windows.h"
#include "trial/cdata.h"

namespace pivora::Globals {

void restartLiveSteps() {
  if (ControlWin != nullptr) ControlWin->EnableAnalysis(false);
  Menu::FileSaveRecord().setEnabled(false);
  // Analyze and Save Record are already disabled when a missing LiveData throws.
  if (LiveData == nullptr) throw MissingObject();
  LiveData->StanceComplete = 0;
  if (ControlWin != nullptr) ControlWin->EnableProcess(false);
  LiveData->init();
}

void initLiveSteps() {
  if (PivoraLiveWin != nullptr) {
    PivoraLiveWin->initSteps();
  } else {
    restartLiveSteps();
  }
}

}  // namespace pivora::Globals
