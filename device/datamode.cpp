#include "device/datamode.h"

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menuenabling.h"
#include "trial/cdata.h"

namespace pivora::Globals {

namespace {
ControlPanel& panel() {
  if (!ControlWin) throw MissingObject();
  return *ControlWin;
}
}  // namespace

void setdatamode(std::int64_t mode) {
  if (mode == continuous) {
    panel().EnablePlayandRec(false);
    panel().EnableProcess(false);
  } else if (mode == live || mode == stepRecording) {
    panel().EnablePlayandRec(true);
  }
  // No continuous-recording file stays open outside continuous recording.
  if (mode != continuous && LiveData) LiveData->closeSpool();
  datamode = mode;
  menuInputsChanged();
}

}  // namespace pivora::Globals
