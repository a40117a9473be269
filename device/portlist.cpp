/*
 * Lists the serial ports present and keeps user aliases for them in a tab-separated file. The
 * `portlist` helpers find ports: COM numbers from the Windows device list, or matching /dev
 * entries in natural order plus colon-separated extra paths. They also convert alias text to and
 * from an insertion-ordered map. `ConnectionListMenu::BuildMenu` drives the rest. `GetPortNames`
 * rebuilds `ports` and overlays saved aliases, rows are made from it, the preference's port is
 * selected, and each selection writes its tag back to the preferences. `updatePortName` edits the
 * selected alias, saves it, then rebuilds.
 */
#include "device/portlist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "platform/files.h"
#include "platform/knownfolders.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pivora {

// A linear scan. An existing key keeps its first position and only its value changes, so parsed
// files and the saved list keep their line order.
void OrderedStringMap::set(const std::string& key, const std::string& value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = value;
      return;
    }
  }
  entries_.emplace_back(key, value);
}

bool OrderedStringMap::contains(const std::string& key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
}

// An absent key and a key with an empty value both give an empty string. `contains` tells them
// apart.
std::string OrderedStringMap::value(const std::string& key) const {
  for (const auto& e : entries_)
    if (e.first == key) return e.second;
  return {};
}

namespace portlist {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Orders device names so that the numbers inside compare by value
// (ttyUSB2 before ttyUSB10).
bool naturalLess(const std::string& a, const std::string& b) {
  // Runs of digits compare by value, everything else by character. Tracing "ttyUSB2" against
  // "ttyUSB10": the letters match, then the runs "2" and "10" differ in length, so "ttyUSB2" comes
  // first.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      std::string_view na(a.data() + i, ie - i), nb(b.data() + j, je - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // When one name is a prefix of the other, the one with less left over sorts first. Equal names
  // give false both ways.
  return (a.size() - i) < (b.size() - j);
}

bool isSerialDeviceName(const std::string& name) {
  static const char* const prefixes[] = {"ttyUSB", "ttyACM", "rfcomm", "ttyAMA", "ttyS", "cu."};
  for (const char* p : prefixes) {
    std::string_view pv(p);
    // The name must be longer than its prefix, so a bare "ttyS" is rejected. A suffix such as
    // "ttyS0.lock" fails the digit check.
    if (name.size() > pv.size() && name.compare(0, pv.size(), pv) == 0) {
      // The Linux names end in a number; macOS call-out devices carry any name.
      if (pv == "cu.") return true;
      return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(pv.size()), name.end(), isDigit);
    }
  }
  return false;
}

}  // namespace

// Names need "COM" in any case followed by a digit. At most three digits are read, so "COM1234"
// gives COM123. The set drops duplicates and sorts by number, so "com3", "COM3" and "COM10" give
// COM3, COM10.
std::vector<std::string> comPortsFromDeviceNames(const std::vector<std::string>& deviceNames) {
  std::set<int> numbers;
  for (const auto& name : deviceNames) {
    if (name.size() < 4) continue;
    if (!equalsIgnoreCase(std::string_view(name).substr(0, 3), "COM")) continue;
    if (!isDigit(name[3])) continue;
    int n = 0;
    for (std::size_t i = 3; i < name.size() && i < 6 && isDigit(name[i]); ++i) n = n * 10 + (name[i] - '0');
    numbers.insert(n);
  }
  std::vector<std::string> out;
  for (int n : numbers) out.push_back("COM" + std::to_string(n));
  return out;
}

// Fields after a second tab are dropped: "COM3\tLab\tx" gives ("COM3", "Lab"). A line without a
// tab is all name, with an empty alias.
std::pair<std::string, std::string> splitAliasLine(std::string_view line) {
  auto tab = line.find('\t');
  if (tab == std::string_view::npos) return {std::string(line), {}};
  auto rest = line.substr(tab + 1);
  auto tab2 = rest.find('\t');
  if (tab2 != std::string_view::npos) rest = rest.substr(0, tab2);
  return {std::string(line.substr(0, tab)), std::string(rest)};
}

// CRLF, CR and LF all end a line, and empty lines are skipped. When a name repeats, the later
// alias wins at the first line's position.
OrderedStringMap parseAliasText(std::string_view text) {
  OrderedStringMap out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    auto line = text.substr(pos, end - pos);
    if (!line.empty()) {
      auto [name, alias] = splitAliasLine(line);
      out.set(name, alias);
    }
    pos = end;
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      if (pos < text.size() && text[pos] == '\n') ++pos;
    } else if (pos < text.size() && text[pos] == '\n') {
      ++pos;
    }
  }
  return out;
}

// A port with no alias is written as its name alone, so `parseAliasText` reads it back with an
// empty alias.
std::string formatAliasText(const OrderedStringMap& aliases) {
  std::string out;
  for (const auto& [name, alias] : aliases.entries()) {
    out += name;
    if (!alias.empty()) {
      out += '\t';
      out += alias;
    }
    out += "\r\n";
  }
  return out;
}

// Tab, CR, LF and byte 31 become spaces, so a typed alias cannot split its line or add a field in
// the alias file.
std::string cleanUserText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n' || c == 31) c = ' ';
  return out;
}

std::vector<std::string> posixPorts(const std::string& devFolder, std::string_view extraPorts) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read ends the scan quietly with whatever names were collected.
  for (std::filesystem::directory_iterator it(devFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (isSerialDeviceName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), naturalLess);
  std::vector<std::string> out;
  std::string folder = devFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  for (const auto& n : names) out.push_back(folder + n);
  std::size_t pos = 0;
  // The `<=` lets the last segment after the final colon be read. "/dev/a::/dev/b" adds two paths.
  // Empty segments and paths already listed are skipped, and an empty variable adds nothing.
  while (pos <= extraPorts.size()) {
    std::size_t end = extraPorts.find(':', pos);
    if (end == std::string_view::npos) end = extraPorts.size();
    std::string path(extraPorts.substr(pos, end - pos));
    if (!path.empty() && std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    pos = end + 1;
  }
  return out;
}

std::vector<std::string> systemPorts() {
#ifdef _WIN32
  // The MS-DOS device names come from the kernel, looked up at run time.
  std::vector<std::string> names;
  using QueryFn = DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
  HMODULE kernel = GetModuleHandleW(L"Kernel32");
  auto query = kernel ? reinterpret_cast<QueryFn>(GetProcAddress(kernel, "QueryDosDeviceW")) : nullptr;
  if (!query) return {};
  // The call fills the buffer with NUL-separated names. The loop splits them at each NUL, and the
  // zero-filled rest gives only empty runs, which are skipped. Characters above 127 become '?'.
  std::vector<wchar_t> buffer(65535, 0);
  query(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  std::size_t i = 0;
  while (i < buffer.size()) {
    std::size_t len = 0;
    while (i + len < buffer.size() && buffer[i + len] != 0) ++len;
    if (len > 0) {
      std::string name;
      for (std::size_t k = 0; k < len; ++k) {
        wchar_t c = buffer[i + k];
        name += c < 128 ? static_cast<char>(c) : '?';
      }
      names.push_back(name);
    }
    i += len + 1;
  }
  return comPortsFromDeviceNames(names);
#else
  const char* extra = std::getenv("PIVORA_EXTRA_PORTS");
  return posixPorts("/dev", extra ? std::string_view(extra) : std::string_view());
#endif
}

std::string aliasFolder() { return platform::sharedPreferencesFolder() + "/" + kAliasFolderName; }

}  // namespace portlist

namespace {
// A function-local static, so the source exists on first use. While it is empty, `systemPorts` is
// asked instead.
ConnectionListMenu::PortSource& portSource() {
  static ConnectionListMenu::PortSource source;
  return source;
}

// The three known kinds of failure become an error alert with the routine's
// words; anything else ends the routine silently.
template <typename F>
bool caught(std::string_view words, bool failed, F&& body) {
  try {
    return body();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (Globals::classifyFailure(error, kind)) Globals::reportFailure(kind, words);
    return failed;
  }
}

bool equalsIgnoreCaseAscii(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

void ConnectionListMenu::setPortSource(PortSource source) { portSource() = std::move(source); }

void ConnectionListMenu::GetPortNames() {
  // Each port starts with its own name as its alias. Saved aliases are laid over only ports that
  // are present now, so entries for absent ports stay in `savedPorts` without showing.
  caught("getPortNames", false, [&] {
    ports.clear();
    std::vector<std::string> found = portSource() ? portSource()() : portlist::systemPorts();
    for (const auto& name : found) ports.set(name, name);
    if (LoadSavedPortNames()) {
      for (std::size_t i = 0; i < ports.size(); ++i) {
        auto& entry = ports.at(i);
        // A saved line without an alias leaves the port under its own name.
        if (savedPorts.contains(entry.first) && !savedPorts.value(entry.first).empty())
          entry.second = savedPorts.value(entry.first);
      }
    }
    return true;
  });
}

bool ConnectionListMenu::LoadSavedPortNames() {
  // Cleared first, so a failed load leaves no aliases from an earlier read. It returns false for a
  // missing folder, a missing file or a file that is not regular.
  savedPorts.clear();
  QString folder = QString::fromStdString(portlist::aliasFolder());
  if (!QFileInfo(folder).isDir()) return false;
  QString path = QDir(folder).filePath(portlist::kAliasFileName);
  QFile file(path);
  if (!file.exists()) {
    // The folder is there but the file is not: start an empty one.
    if (file.open(QIODevice::WriteOnly)) file.close();
    return false;
  }
  // A pipe or device in the file's place is no list of names and is never
  // waited on.
  std::string bytes;
  if (!platform::readRegularFile(std::filesystem::path(QFile::encodeName(path).toStdString()), bytes)) return false;
  savedPorts = portlist::parseAliasText(bytes);
  return true;
}

bool ConnectionListMenu::SavePortNames() {
  return caught("write prefs", false, [&] {
    QString folder = QString::fromStdString(portlist::aliasFolder());
    platform::makeFolder(portlist::aliasFolder());
    QFileInfo folderInfo(folder);
    if (!folderInfo.isDir() || !folderInfo.isWritable()) {
      Globals::alert(1, LocalizationStrings::filenotopenstr());
      return false;
    }
    QString path = QDir(folder).filePath(portlist::kAliasFileName);
    QFileInfo fileInfo(path);
    if (fileInfo.exists() && !fileInfo.isWritable()) {
      Globals::alert(1, "Port Aliases not writeable");
      return false;
    }
    // Only aliases that differ from the row's shown text, ignoring case, are put into
    // `savedPorts`, keyed by the row's port name. Renaming the row "COM3" to "Lab" stores
    // COM3→Lab, while changing only the case is not stored. Entries loaded earlier are written
    // back as well.
    for (std::size_t i = 0; i < ports.size() && i < rows_.size(); ++i) {
      const auto& entry = ports.at(i);
      if (!equalsIgnoreCaseAscii(rows_[i].text, entry.second)) savedPorts.set(rows_[i].tag, entry.second);
    }
    // Written beside the old file and renamed over it, so a failed save keeps it.
    return platform::writeFileAtomically(path.toStdString(), portlist::formatAliasText(savedPorts));
  });
}

bool ConnectionListMenu::updatePortName(const std::string& alias) {
  if (selected_ < 0 || static_cast<std::size_t>(selected_) >= ports.size()) return false;
  // After a failed save the new alias stays in `ports`, though the rows and the file keep the old
  // one.
  ports.at(static_cast<std::size_t>(selected_)).second = portlist::cleanUserText(alias);
  if (SavePortNames()) {
    BuildMenu();
    return true;
  }
  ui().messageBox("Sorry, I was unable to save that alias.");
  return false;
}

void ConnectionListMenu::BuildMenu() {
  caught("", false, [&] {
    // The saved port is read before the rows go, so removing them cannot lose it.
    std::string wanted = Globals::prefs ? Globals::prefs->pPortname : std::string();
    rows_.clear();
    selected_ = -1;
    GetPortNames();
    // Stays 0 when the saved port is not found, so the first port is selected.
    int index = 0;
    if (ports.empty()) {
      // The placeholder has an empty tag. Selecting it at index 0 writes an empty port name to the
      // preferences.
      rows_.push_back({"None Found.", {}});
      enabled_ = false;
    } else {
      for (std::size_t i = 0; i < ports.size(); ++i) {
        rows_.push_back({ports.at(i).second, ports.at(i).first});
        if (equalsIgnoreCaseAscii(ports.at(i).first, wanted)) index = static_cast<int>(i);
      }
      enabled_ = true;
    }
    setSelectedIndex(index);
    rowsChanged();
    return true;
  });
}

void ConnectionListMenu::setSelectedIndex(int index) {
  // An out-of-range index means no selection. `Event_Change` fires even when the index is
  // unchanged, writing the tag, or an empty name, to the preferences.
  if (index < -1 || index >= static_cast<int>(rows_.size())) index = -1;
  selected_ = index;
  Event_Change();
}

std::string ConnectionListMenu::selectedTag() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(rows_.size())) return {};
  return rows_[static_cast<std::size_t>(selected_)].tag;
}

void ConnectionListMenu::Event_Change() {
  if (Globals::prefs) Globals::prefs->pPortname = selectedTag();
}

}  // namespace pivora
