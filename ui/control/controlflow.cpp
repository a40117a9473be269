// The control panel's handlers and its acquisition flow: starting, pausing
// and resuming the stream, recording a walking trial step by step, and the
// buttons that act on the trial window in front.
#include <QApplication>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "app/windows.h"
#include "ui/control/controlwin.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

// The device layer as the panel uses it.
bool isStreaming() { return false; }
bool laserPowered() { return false; }
void startData(bool /*update*/) {}
void stopData(bool /*laserOn*/, bool /*waitReply*/) {}
void stopSpooling() {
  if (Globals::ControlWin) Globals::ControlWin->ResetSteps();
  Globals::datamode = Globals::stepRecording;
}
void toggleLaser() {}
void setdatamode(std::int64_t mode) {
  if (Globals::ControlWin) {
    if (mode == Globals::continuous) {
      Globals::ControlWin->EnablePlayandRec(false);
      Globals::ControlWin->EnableProcess(false);
    } else if (mode == Globals::live || mode == Globals::stepRecording) {
      Globals::ControlWin->EnablePlayandRec(true);
    }
  }
  Globals::datamode = mode;
}
void initconnection(std::int64_t /*mode*/) {}
void initPivoraLiveWin() {}
int stanceComplete() { return 0; }
std::string stepsStr() { return LS::waitingstepstr(); }
void initLiveData() {}
double liveLR0() { return 0; }
double liveAP0() { return 0; }
void zeroCorrections() {}
void alert(std::int64_t /*type*/, const std::string& /*text*/) {}
void sendMessage(const std::string& /*text*/) {}
TrialWindow* frontTrialWindow() { return nullptr; }
TrialWindow* frontMostTrialWindow() { return nullptr; }
std::vector<TrialWindow*> trialWindowsFrontToBack() { return {}; }
void disableSaveRecord() {}

}  // namespace

void cControlWin::setStartingScale() {}
void cControlWin::makeBluetooth() {}
void cControlWin::clearBattery() {}
void cControlWin::startAutomaticZero() {}
bool cControlWin::analyzePreference() const { return true; }
double BatteryGauge::currentLevel() { return 0; }

// ---------------------------------------------------------------------------
// Handlers

void cControlWin::controltabs_Change() {
  switch (controltabs_->currentIndex()) {
    case 0:
      if (Globals::PivoraLiveWin != nullptr) Globals::PivoraLiveWin->Show();
      break;
    case 1:
      if (TrialWindow* w = frontMostTrialWindow()) w->Show();
      break;
    default:
      break;
  }
}

void cControlWin::connectbtn_Action() {
  playClick();
  if (!Globals::connectlockout) initconnection(Globals::askFirst);
  update();
}

void cControlWin::zerobtn_Action() {
  // A large negative moment is as far out of range as a large positive one:
  // zeroing under either load would offset every later trial.
  if (std::abs(liveLR0()) + std::abs(liveAP0()) > 15.0) {
    stopData(laserPowered(), false);
    stopSpooling();
    UIPause();
    alert(1, "Cannot rezero with Tolvek loading so far out of range. Data stopped.");
    return;
  }
  zeroCorrections();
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

void cControlWin::laserbtn_Action() { toggleLaser(); }

void cControlWin::analyzebtn_Action() {
  if (TrialWindow* w = frontTrialWindow()) w->analyzedata();
}

void cControlWin::Saveasbtn_Action() {
  if (TrialWindow* w = frontTrialWindow()) w->SaveAs();
}

void cControlWin::Printbtn_Action() {
  if (TrialWindow* w = frontTrialWindow()) w->Print();
}

void cControlWin::notefld_TextChange() {
  if (TrialWindow* w = frontTrialWindow()) w->setNotes(notefld_->toPlainText().toStdString());
}

void cControlWin::correctoffsetsbox_Action() {
  correctOffsets = correctoffsetsbox_->isChecked();
  for (TrialWindow* w : trialWindowsFrontToBack()) w->Update();
}

void cControlWin::showgreenbox_Action() {
  showgreen = showgreenbox_->isChecked();
  for (TrialWindow* w : trialWindowsFrontToBack()) w->Update();
}

void cControlWin::magnifybox_Action() {
  for (TrialWindow* w : trialWindowsFrontToBack()) w->updateGraphs();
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
  if (isStreaming()) return;
  setDataLink(Globals::busy, LS::DataStartStr());
  initPivoraLiveWin();
  startData(true);
}

void cControlWin::PauseData() {
  UIPause();
  stopData(laserPowered(), false);
  if (Globals::datamode == Globals::continuous) {
    stopSpooling();
    setDataLink(Globals::busy, LS::RecStopStr());
  } else {
    setDataLink(Globals::busy, LS::DataPausedStr());
  }
}

void cControlWin::StartNewTrial() {
  StreamData();
  ResetSteps();
  setdatamode(Globals::stepRecording);
}

void cControlWin::ResetSteps() {
  initSteps();
  RTUpdate();
}

void cControlWin::initSteps() {
  disableSaveRecord();
  if (Globals::datamode != Globals::idle) setdatamode(Globals::stepRecording);
  initLiveData();
}

void cControlWin::RTUpdate() {
  switch (Globals::datamode) {
    case Globals::stepRecording: {
      const int steps = stanceComplete();
      processbtn_->setEnabled(steps > 3);
      if (steps == 6) {
        statusdata_->setText(QString::fromStdString(stepsStr()));
        ui().playSound("chimes");
        setdatamode(Globals::live);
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

bool cControlWin::readydialog() { return dialogresult; }

void cControlWin::showsetup() {}

void cControlWin::StartStreaming() { sendMessage("G"); }

void cControlWin::SendCommand(std::int64_t c) {
  if (c == Globals::powerOff) {
    sendMessage("O");
  } else if (c == Globals::temperature) {
    sendMessage("T");
  }
}

void cControlWin::PowerDownBlink() { sendMessage("S2"); }

void cControlWin::EraseDirectory() { sendMessage("W4F 0"); }

void cControlWin::processdata() {}

}  // namespace pivora
