#pragma once
// Saves every Globals value on construction and puts it back on destruction,
// so a test can point the globals at its own objects freely.
#include <functional>

#include "app/alerts.h"
#include "app/globals.h"

namespace pivora::testsupport {

class GlobalsScope {
 public:
  GlobalsScope();
  ~GlobalsScope();
  GlobalsScope(const GlobalsScope&) = delete;
  GlobalsScope& operator=(const GlobalsScope&) = delete;

 private:
  cMaster* master_;
  cPrefs* prefs_;
  cSensor* sensor_;
  cData* liveData_;
  cStreamer* streamer_;
  cFlasher* flasher_;
  ControlPanel* controlWin_;
  LiveWindow* liveWin_;
  TrialWindow* trialWin_;
  PrefsWindow* prefWin_;
  bool connectlockout_;
  std::int64_t datamode_;
  std::string lastDir_;
  std::int64_t trialID_;
  std::string slash_, tab_, cr_;
  std::vector<std::int64_t> windowposlist_;
  std::function<void()> masterHaltHook_;
};

}  // namespace pivora::testsupport
