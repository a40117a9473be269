#pragma once
// The program's version as start-up sets it, and the version line of the
// about text ("Version 1.6.0 build 4  English").
#include <string>

namespace pivora {

struct AppVersion {
  int major = 1;
  int minor = 6;
  int bug = 0;
  int build = 4;  // the non-release number
};

inline constexpr AppVersion kAppVersion{};

// "Version" + blank + major.minor.bug + " build " + build + two blanks +
// the interface language's name.
std::string aboutVersionLine(const AppVersion& version = kAppVersion);

}  // namespace pivora
