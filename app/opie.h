#pragma once
// The outside practice-management program (OPIE): its settings, kept in
// "Pivora OPIE Prefs" in the user's preferences folder, one "key#value" line
// each (keys in any letter case, UTF-8, lines ended CR LF):
//   "OPIEEnabled"  the integration is on when the value's whole number is not 0
//   "OPIEPath"     the program's database folder, the rest of the line
#include <string>

namespace pivora::OPIE {

// True when the integration is switched on; false at start.
inline bool OPIEEnabled = false;
// The outside program's database folder, an absolute path as the user gave
// it; empty when none is set.
inline std::string OpieDir;
// The launch command line while it is being parsed; empty otherwise.
inline std::string OPIESetupStr;

// Reads the settings file when it exists and can be read; a missing file
// switches the integration off.  Returns OPIEEnabled.
bool OpieCheck();

// Writes both settings.  Without a preferences folder, or when the file cannot
// be written, a warning alert says so ("The file could not be opened.", then
// the file and the cause the save rule found) and the file stays as it was.
void OpieSavePrefs();

// What OpieSavePrefs writes for the current settings.
std::string settingsText();

// Where the settings file lives; empty without a preferences folder.
std::string settingsPath();

// True for a path the settings accept as the database folder: an absolute
// one on this platform.
bool isUsableFolderPath(const std::string& path);

}  // namespace pivora::OPIE
