#pragma once
// The system folders the program keeps its files in.  Each can be redirected
// by an environment variable, which every test and the demo use so nothing
// touches a real home folder:
//   PIVORA_SHARED_DOCUMENTS   the shared documents folder (preferences file)
//   PIVORA_PREFERENCES        the user's preferences folder (transfer file, OPIE settings)
//   PIVORA_SHARED_PREFERENCES the shared preferences folder (port aliases)
// Paths are UTF-8, without a trailing separator.  The folders are not created.
#include <string>
#include <vector>

namespace pivora::platform {

// Windows: the public documents known folder.  POSIX: the user's documents folder.
std::string sharedDocumentsFolder();
// Windows: the roaming application data folder.  POSIX: the user's configuration folder.
std::string preferencesFolder();
// Windows: the program data folder.  POSIX: the user's configuration folder.
std::string sharedPreferencesFolder();
// Windows: the program files folder.  POSIX: /usr/local/bin.
std::string applicationsFolder();
// Where the single-instance lock file lives: XDG_RUNTIME_DIR, else the temporary folder.
std::string runtimeFolder();

// The launch command line as the practice-management program wrote it: the
// program's file name without its folders, a blank, and the arguments joined
// by blanks.  Built from argv so that a blank or "/" in the install path
// never shifts the fields that follow.  Without arguments: the name alone.
std::string rebuildCommandLine(const std::vector<std::string>& argv);

}  // namespace pivora::platform
