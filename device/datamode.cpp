#include "device/datamode.h"

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menuenabling.h"
#include "device/com.h"
#include "trial/cdata.h"

namespace pivora::Globals {

namespace {
ControlPanel& panel() {
  if (!ControlWin) throw MissingObject();
  return *ControlWin;
}

// Whether the panel's serial link is open: only then can Play or Record
// start anything.
bool linkOpen() {
  cCom* com = bluetooth();
  return com && com->port().isOpen();
}

}  // namespace

void setdatamode(std::int64_t mode) {
  if (mode == continuous) {
    panel().EnablePlayandRec(false);
    panel().EnableProcess(false);
  } else if (mode == live || mode == stepRecording) {
    // An alert ends continuous recording even while nothing is connected;
    // Play would then report a start that never comes.
    panel().EnablePlayandRec(linkOpen());
  }
  // No continuous-recording file stays open outside continuous recording.
  if (mode != continuous && LiveData) LiveData->closeSpool();
  datamode = mode;
  menuInputsChanged();
}

}  // namespace pivora::Globals
