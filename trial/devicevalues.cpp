/*
 * Holds the installed master and sensor values in two file-local pointers, and the accessors
 * answer with function-local static defaults while a pointer is null. ScopedDeviceValues saves
 * both pointers and puts them back when it ends, so nested scopes must end in reverse order.
 */
#include "trial/devicevalues.h"

#include "app/globals.h"
#include "trial/cdata.h"

namespace pivora {
namespace {
MasterValues* currentMaster = nullptr;
SensorValues* currentSensor = nullptr;
}  // namespace

void DefaultMasterValues::nullGyro() {
  // Without live data there is no angle to clear, so the call then does nothing.
  if (Globals::LiveData != nullptr) {
    Globals::LiveData->gAngle = 0;
    Globals::LiveData->gHeading = 0;
  }
}

MasterValues& masterValues() {
  static DefaultMasterValues defaults;
  return currentMaster != nullptr ? *currentMaster : defaults;
}

SensorValues& sensorValues() {
  static DefaultSensorValues defaults;
  return currentSensor != nullptr ? *currentSensor : defaults;
}

void setMasterValues(MasterValues* values) { currentMaster = values; }
void setSensorValues(SensorValues* values) { currentSensor = values; }

ScopedDeviceValues::ScopedDeviceValues(MasterValues* master, SensorValues* sensor)
    : previousMaster_(currentMaster), previousSensor_(currentSensor) {
  currentMaster = master;
  currentSensor = sensor;
}

ScopedDeviceValues::~ScopedDeviceValues() {
  currentMaster = previousMaster_;
  currentSensor = previousSensor_;
}

}  // namespace pivora
