// The control panel's handlers and its acquisition flow: starting, pausing
// and resuming the stream, recording a walking trial step by step, and the
// buttons that act on the trial window in front.
#include <QTimer>
#include <cmath>

#include "device/datamode.h"
#include "app/alerts.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/windowlist.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "app/windows.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/master.h"
#include "trial/cdata.h"
#include "ui/common/catchboundary.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/common/keyboard.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

cMaster& master() {
  if (Globals::master == nullptr) throw MissingObject();
  return *Globals::master;
}

cData& live() {
  if (Globals::LiveData == nullptr) throw MissingObject();
  return *Globals::LiveData;
}

}  // namespace

void cControlWin::setStartingScale() {
  live().MAXLRmax = 4.0;
  live().MAXAPmax = 10.0;
  live().MAXAXmax = 10.0;
}

void cControlWin::makeBluetooth() { bluetooth_ = std::make_shared<cCom>(); }

void cControlWin::clearBattery() { master().clearBattery(); }

void cControlWin::startAutomaticZero() { live().doFirstCorrection = true; }

bool cControlWin::analyzePreference() const {
  // Before the preferences exist their default holds: offered.
  return Globals::prefs == nullptr || Globals::prefs->pEnableAnalyze;
}

double BatteryGauge::currentLevel() { return Globals::master ? Globals::master->getBatteryLevel() : 0.0; }

TrialWindow* cControlWin::frontTrialWindow() const {
  return frontTrialWindowHook ? frontTrialWindowHook() : Globals::frontTrialWindow();
}

// ---------------------------------------------------------------------------
// Handlers

void cControlWin::controltabs_Change() {
  switch (controltabs_->currentIndex()) {
    case 0:
      if (Globals::PivoraLiveWin != nullptr) Globals::PivoraLiveWin->Show();
      break;
    case 1:
      if (TrialWindow* w = documentWindowHook ? documentWindowHook() : Globals::getdocumentWindow()) w->Show();
      break;
    default:
      break;
  }
}

void cControlWin::connectbtn_Action() {
  playClick();
  if (!Globals::connectlockout) Globals::initconnection(Globals::askFirst);
  update();
}

void cControlWin::zerobtn_Action() {
  cData& data = live();
  // A large negative moment is as far out of range as a large positive one:
  // zeroing under either load would offset every later trial.
  if (std::abs(data.LRval[0]) + std::abs(data.APval[0]) > 15.0) {
    master().stopData(master().laserpowered, false);
    master().stopspooling();
    UIPause();
    Globals::alert(1, "Cannot rezero with Tolvek loading so far out of range. Data stopped.");
    return;
  }
  data.zeroCorrections();
  ui().playSound("Arrow");
  ResetSteps();
}

void cControlWin::recbtn_Action() {
  playClick();
  StartNewTrial();
}

void cControlWin::playbtn_Action() {
  playClick();
  StreamData();
}

void cControlWin::pausebtn_Action() {
  playClick();
  PauseData();
}

void cControlWin::setupbtn_Action() {
  playClick();
  showsetup();
}

void cControlWin::processbtn_Action() { processdata(); }

void cControlWin::laserbtn_Action() {
  master().toggleLaser();
  // The pressed look follows the laser, not the click.
  laserbtn_->setChecked(master().laserpowered);
}

TrialWindow* cControlWin::trialToActOn() {
  if (shownTrial() != frontTrialWindow()) showFrontTrial();
  return shownTrial();
}

void cControlWin::analyzebtn_Action() {
  if (TrialWindow* w = trialToActOn()) w->analyzedata();
}

void cControlWin::Saveasbtn_Action() {
  if (TrialWindow* w = trialToActOn()) w->SaveAs();
}

void cControlWin::Printbtn_Action() {
  if (TrialWindow* w = trialToActOn()) w->Print();
}

void cControlWin::notefld_TextChange() {
  TrialWindow* w = shownTrial();
  if (!w) return;
  // The field showed another trial's notes than the one now in front: what
  // was typed belongs to neither.  The section catches up (after this
  // change has settled) and the keystroke is dropped.
  if (w != frontTrialWindow()) {
    QTimer::singleShot(0, this, guardedSlot([this] { showFrontTrial(); }));
    return;
  }
  w->setNotes(notefld_->toPlainText().toStdString());
}

void cControlWin::correctoffsetsbox_Action() {
  correctOffsets = correctoffsetsbox_->isChecked();
  if (trialWindowsHook) {
    for (TrialWindow* w : trialWindowsHook()) w->Update();
  }
}

void cControlWin::showgreenbox_Action() {
  showgreen = showgreenbox_->isChecked();
  if (trialWindowsHook) {
    for (TrialWindow* w : trialWindowsHook()) w->Update();
  }
}

void cControlWin::magnifybox_Action() {
  if (trialWindowsHook) {
    for (TrialWindow* w : trialWindowsHook()) w->updateGraphs();
  }
}

void cControlWin::Event_Close() {
  if (Globals::PivoraLiveWin != nullptr) Globals::PivoraLiveWin->Close();
  if (windowList) {
    if (auto windows = windowList()) closeWindowsBackToFront(*windows);
  }
}

// ---------------------------------------------------------------------------
// Acquisition flow

void cControlWin::StreamData() {
  UIPlay();
  if (master().isStreaming()) return;
  setDataLink(Globals::busy, LS::DataStartStr());
  if (openLiveWindowHook) openLiveWindowHook();
  master().startData(true);
}

void cControlWin::PauseData() {
  UIPause();
  master().stopData(master().laserpowered, false);
  if (Globals::datamode == Globals::continuous) {
    master().stopspooling();
    setDataLink(Globals::busy, LS::RecStopStr());
  } else {
    setDataLink(Globals::busy, LS::DataPausedStr());
  }
}

void cControlWin::StartNewTrial() {
  StreamData();
  ResetSteps();
  Globals::setdatamode(Globals::stepRecording);
}

void cControlWin::ResetSteps() {
  initSteps();
  RTUpdate();
}

void cControlWin::initSteps() {
  Menu::FileSaveRecord().setEnabled(false);
  if (Globals::datamode != Globals::idle) Globals::setdatamode(Globals::stepRecording);
  live().init();
}

void cControlWin::RTUpdate() {
  switch (Globals::datamode) {
    case Globals::stepRecording: {
      const std::int64_t steps = live().StanceComplete;
      processbtn_->setEnabled(steps > 3);
      if (steps == 6) {
        statusdata_->setText(QString::fromStdString(live().StepsStr()));
        ui().playSound("chimes");
        Globals::setdatamode(Globals::live);
      }
      break;
    }
    case Globals::live:
    case Globals::continuous:
      processbtn_->setEnabled(false);
      break;
    default:
      break;
  }
}

bool cControlWin::readydialog() {
  if (Globals::prefs == nullptr || Globals::prefs->pPortname.empty()) ui().messageBox(LS::noPrevBluetoothStr());
  if (connectDialogHook) {
    connectDialogHook();
  } else {
    ConnectWin dialog(this);
    dialog.exec();
  }
  return dialogresult;
}

void cControlWin::showsetup() {
  if (mySetup.isNull() && makeSetupHook) mySetup = makeSetupHook();
  const bool wasStreaming = master().isStreaming();
  master().stopData(master().laserpowered, false);
  if (!mySetup.isNull()) {
    // Its Save and Cancel restart the stream when it was running.
    mySetup->setProperty("wasstreaming", wasStreaming);
    mySetup->show();
    mySetup->raise();
    // Typing goes to the window just opened, not to the button that opened it.
    takeFocusOnOpen(mySetup);
  }
}

void cControlWin::send(const std::string& text) {
  cCom& link = *bluetooth_;
  if (!text.empty()) link.SendMessage(text);
  link.port().waitForSent();
}

void cControlWin::StartStreaming() { send("G"); }

void cControlWin::SendCommand(std::int64_t c) {
  if (c == Globals::powerOff) {
    send("O");
  } else if (c == Globals::temperature) {
    send("T");
  } else {
    send("");
  }
}

void cControlWin::PowerDownBlink() { send("S2"); }

// "W", the trial-count address 79 in hexadecimal, a blank and the value 0.
void cControlWin::EraseDirectory() { send("W4F 0"); }

void cControlWin::processdata() {
  if (processHook) processHook();
}

}  // namespace pivora
