#include "app/opie.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "app/helpers.h"
#include "platform/knownfolders.h"

namespace pivora::OPIE {

std::string settingsPath() { return platform::preferencesFolder() + "/Pivora OPIE Prefs"; }

bool OpieCheck() {
  const std::string text = settingsPath();
  const std::filesystem::path path(std::u8string(text.begin(), text.end()));
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    OPIEEnabled = false;
    return OPIEEnabled;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return OPIEEnabled;
  const std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::size_t start = 0;
  while (start < contents.size()) {
    auto end = contents.find_first_of("\r\n", start);
    if (end == std::string::npos) end = contents.size();
    const std::string_view line(contents.data() + start, end - start);
    start = end + 1;
    if (end < contents.size() && contents[end] == '\r' && start < contents.size() && contents[start] == '\n') {
      ++start;
    }
    const auto hash = line.find('#');
    if (hash == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, hash);
    // A folder name may hold a "#": the path is everything after the first one.
    const std::string_view value = line.substr(hash + 1);
    if (Globals::sameText(key, "OPIEEnabled")) {
      OPIEEnabled = Globals::intval(value.substr(0, value.find('#'))) != 0;
    } else if (Globals::sameText(key, "OPIEPath")) {
      OpieDir = std::string(value);
    }
  }
  return OPIEEnabled;
}

}  // namespace pivora::OPIE
