/*
 * Builds the about text's version line from the given numbers and the localized "Version" word and
 * interface language name.
 */
#include "app/appversion.h"

#include "app/localizationstrings.h"

namespace pivora {

std::string aboutVersionLine(const AppVersion& v) {
  return LocalizationStrings::Versionstr() + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.bug) + " build " + std::to_string(v.build) + "  " + LocalizationStrings::AALangNameStr();
}

}  // namespace pivora
