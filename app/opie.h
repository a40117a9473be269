#pragma once
// The outside practice-management program (OPIE): its settings, read at
// start-up from "Pivora OPIE Prefs" in the user's preferences folder (key "#"
// value per line, keys in any letter case): "OPIEEnabled" switches the
// integration on when its whole-number value is not 0, "OPIEPath" is the
// program's database folder.
#include <string>

namespace pivora::OPIE {

// True when the integration is switched on; false at start.
inline bool OPIEEnabled = false;
// The outside program's database folder.
inline std::string OpieDir;
// The launch command line while it is being parsed; empty otherwise.
inline std::string OPIESetupStr;

// Reads the settings file when it exists and can be read; a missing file
// switches the integration off.  Returns OPIEEnabled.
bool OpieCheck();

// Where the settings file lives.
std::string settingsPath();

}  // namespace pivora::OPIE
