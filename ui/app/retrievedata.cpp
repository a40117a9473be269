#include "ui/app/retrievedata.h"

#include <QComboBox>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/menuenabling.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/trialstorage.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace LS = LocalizationStrings;

cWin* retrieveTrialFromSensor() {
  if (!Globals::ControlWin || !Globals::master || !Globals::sensor) throw MissingObject();
  ControlPanel& panel = *Globals::ControlWin;
  cMaster& master = *Globals::master;
  cSensor& sensor = *Globals::sensor;
  panel.UIPause();
  panel.setDataLink(Globals::busy, LS::pauseStr());
  master.stopData(master.laserpowered, true);
  // Cancelled in the stop's window: Retrieve ends there.
  if (Globals::bluetooth() && Globals::bluetooth()->cancelled()) return nullptr;
  panel.ResetSteps();
  if (sensor.sversion != trialstorage::kStorageVersion) {
    Globals::alert(1, "This version of Tolvek does not support file storage.");
    return nullptr;
  }
  if (!sensor.ShowDirectory()) return nullptr;

  cWin* w = newTrialWindow();
  w->Show();
  cData& trial = w->trialData();
  trial.myFile.clear();
  if (!RetrieveFromSp(trial, sensor.selectedTrial[1], sensor.selectedTrial[2])) {
    discardTrialWindow(w);
    // Over a line the read found lost, its message was the one.
    alertCommandFailure(1, LS::retrieveDataFailStr());
    return nullptr;
  }
  // The text reader leaves the stance and swing lengths to the opener.
  const std::int64_t steps = std::min<std::int64_t>(trial.StanceComplete, cData::kMaxSteps);
  for (std::int64_t i = 1; i <= steps; ++i) {
    const auto k = static_cast<std::size_t>(i);
    trial.dataIndex[k][0] = trial.STANCEindex[k];
    trial.dataIndex[k][1] = trial.SWINGindex[k];
  }
  w->setWindowTitle(QString::fromStdString(trial.trialname));
  w->displayphasePop()->setCurrentIndex(0);
  w->Update();
  w->Show();
  panel.setFileText(LS::str4() + trial.trialname);
  // As an opened file: the preference decides whether analysis is offered.
  if (trial.StanceComplete >= 4) panel.EnableAnalysis(Globals::prefs ? Globals::prefs->pEnableAnalyze : true);
  panel.EnableSave(true);
  panel.setControlTab(1);
  Globals::menuInputsChanged();
  return w;
}

void App::RetrieveDataFromSP() { retrieveTrialFromSensor(); }

}  // namespace pivora
