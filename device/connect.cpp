#include "device/connect.h"

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/master.h"

namespace pivora::Globals {

namespace {
ControlPanel& panel() {
  if (!ControlWin) throw MissingObject();
  return *ControlWin;
}

// Whatever way the sequence ends (a refusal, a failed step or a failure
// raised inside), the arrow comes back and the lock is lifted.
class ConnectingScope {
 public:
  ~ConnectingScope() {
    if (cursor_) ui().setBusyCursor(false);
    if (locked_) connectlockout = false;
  }
  void lock() {
    connectlockout = true;
    locked_ = true;
  }
  void busyCursor() {
    ui().setBusyCursor(true);
    cursor_ = true;
  }

 private:
  bool locked_ = false;
  bool cursor_ = false;
};
}  // namespace

void initconnection(std::int64_t mode) {
  ControlPanel& p = panel();
  p.showFirstTab();
  ConnectingScope scope;
  if (!readyconfirmation(mode)) {
    p.setMasterLink(off, LocalizationStrings::DisconnectStr());
    return;
  }
  scope.lock();
  p.setMasterLink(busy, LocalizationStrings::ConnectingStr());
  scope.busyCursor();
  cCom& com = link();
  if (!prefs) throw MissingObject();
  // The link tells the master unit of a line it finds lost; the master unit
  // shows it lost as the stream poller does.
  com.setLineLostHandler([] {
    if (master) master->linkLostIfGone();
  });
  if (!com.initPort(prefs->pPortname)) {
    p.setMasterLink(error, LocalizationStrings::BTErr6());
    return;
  }
  if (!com.connect()) return;
  if (!master) throw MissingObject();
  master->firmware = com.firmware;
  p.setMasterLink(good, LocalizationStrings::BTConnectedStr());
  if (master->powerON()) p.StartNewTrial();
}

bool readyconfirmation(std::int64_t mode) {
  if (mode == noConfirm) return true;
  return panel().readydialog();
}

}  // namespace pivora::Globals
