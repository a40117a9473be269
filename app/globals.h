#pragma once
// Process-wide state: the long-lived objects start-up creates, the handles of
// the windows that exist at most once, the acquisition mode and the shared
// enumerations.  One thread, no locks: every part of the program reads and
// writes these by name.
//
// The object pointers do not own: the application object creates and keeps
// the objects for the whole run; tests build their own set (see
// tests/support) and point these at it.
#include <cstdint>
#include <string>
#include <vector>

namespace pivora {

class cMaster;
class cPrefs;
class cSensor;
class cData;
class cStreamer;
class cFlasher;
class ControlPanel;   // the control panel as the core sees it (app/controlpanel.h)
class LiveWindow;     // the live window as the core sees it (app/windows.h)
class TrialWindow;    // a trial window as the core sees it (app/windows.h)
class PrefsWindow;    // the preferences window as the core sees it (app/windows.h)

namespace Globals {

enum pyramidorientation : std::int64_t { up = 0, down = 1 };
enum amputationside : std::int64_t { left = 0, right = 1 };
enum amputationlevel : std::int64_t { transtibial = 0, transfemoral = 1 };
enum connectmode : std::int64_t { askFirst = 0, noConfirm = 1 };
enum linkstatus : std::int64_t { off = 0, busy = 1, good = 2, textOnly = 3, error = 4 };
enum DAQmode : std::int64_t { idle = 0, live = 1, stepRecording = 2, continuous = 5 };
enum phase : std::int64_t { swing = 0, stance = 1, noStep = 2 };
enum cmd : std::int64_t { powerOff = 0, temperature = 1 };
enum batterytype : std::int64_t { nimh = 0, alkaline = 1 };
enum rate : std::int64_t {
  rate1 = 0, rate2 = 1, rate5 = 2, rate10 = 3, rate20 = 4, rate50 = 5, rate100 = 6, rate150 = 7
};
enum myunits : std::int64_t { us = 0, metric = 1 };

// The seven start-up objects, created once by the application object.
inline cMaster* master = nullptr;
inline cPrefs* prefs = nullptr;
inline cSensor* sensor = nullptr;
inline cData* LiveData = nullptr;
inline cStreamer* streamer = nullptr;
inline cFlasher* flasher = nullptr;
inline ControlPanel* ControlWin = nullptr;

// Windows that exist at most once at a time.
inline LiveWindow* PivoraLiveWin = nullptr;
inline TrialWindow* PivoraWin = nullptr;
inline PrefsWindow* myPrefWin = nullptr;

inline bool connectlockout = false;
inline std::int64_t datamode = idle;
inline std::string lastDir;  // folder of the last trial file; empty until one is chosen
inline std::int64_t trialID = 0;
inline std::string SLASHCHR;
inline std::string TAB;
inline std::string CR;
inline std::vector<std::int64_t> windowposlist = std::vector<std::int64_t>(2);

}  // namespace Globals
}  // namespace pivora
