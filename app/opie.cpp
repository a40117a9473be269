#include "app/opie.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/alerts.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "platform/files.h"
#include "platform/knownfolders.h"

namespace pivora::OPIE {

namespace {

std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void applyLine(std::string_view line) {
  // A line without "#" is its key with an empty value.
  const auto hash = line.find('#');
  const std::string_view key = line.substr(0, hash);
  const std::string_view value = hash == std::string_view::npos ? std::string_view() : line.substr(hash + 1);
  if (Globals::sameText(key, "OPIEEnabled")) {
    OPIEEnabled = Globals::intval(value.substr(0, value.find('#'))) != 0;
  } else if (Globals::sameText(key, "OPIEPath")) {
    // A folder name may hold a "#": the path is everything after the first one.
    const std::string path(value);
    if (isUsableFolderPath(path)) OpieDir = path;
  }
}

}  // namespace

std::string settingsPath() {
  const std::string folder = platform::preferencesFolder();
  if (folder.empty()) return {};
  return folder + "/Pivora OPIE Prefs";
}

bool isUsableFolderPath(const std::string& path) { return !path.empty() && fsPath(path).is_absolute(); }

bool OpieCheck() {
  const std::string text = settingsPath();
  if (text.empty()) {
    Globals::alert(1, LocalizationStrings::filenotopenstr());
    return OPIEEnabled;
  }
  const std::filesystem::path path = fsPath(text);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    OPIEEnabled = false;
    return OPIEEnabled;
  }
  // A folder, a pipe or a device there is no settings file, and is never
  // waited on.
  std::string contents;
  if (!platform::readRegularFile(path, contents)) return OPIEEnabled;

  std::size_t start = 0;
  while (start < contents.size()) {
    auto end = contents.find_first_of("\r\n", start);
    if (end == std::string::npos) end = contents.size();
    const std::string_view line(contents.data() + start, end - start);
    start = end + 1;
    if (end < contents.size() && contents[end] == '\r' && start < contents.size() &&
        contents[start] == '\n') {
      ++start;
    }
    if (!line.empty()) applyLine(line);
  }
  return OPIEEnabled;
}

std::string settingsText() {
  return std::string("OPIEEnabled#") + (OPIEEnabled ? "1" : "0") + "\r\nOPIEPATH#" + OpieDir + "\r\n";
}

void OpieSavePrefs() {
  const std::string path = settingsPath();
  if (path.empty()) {
    Globals::alert(1, LocalizationStrings::filenotopenstr());
    return;
  }
  // A folder that cannot be made is the save rule's missing folder.
  platform::makeFolder(platform::preferencesFolder());
  platform::SaveProblem problem = platform::SaveProblem::none;
  if (!platform::writeFileAtomically(path, settingsText(), &problem))
    Globals::alert(1, saveFailureText(LocalizationStrings::filenotopenstr(), fsPath(path), problem));
}

}  // namespace pivora::OPIE
