#pragma once
// The list of the computer's serial ports under the names the user gave them,
// as the connect dialog and the preferences window show it.  The list itself
// (rows, tags, selection, enabled flag) lives here; the windows mirror it in a
// pop-up control.  Aliases are kept in the text file "Port Aliases" in the
// "Quarnell" folder of the shared preferences folder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pivora {

// A small map that keeps insertion order: a key set again keeps its place.
class OrderedStringMap {
 public:
  void set(const std::string& key, const std::string& value);
  bool contains(const std::string& key) const;
  // The value of a key, empty when absent.
  std::string value(const std::string& key) const;
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::pair<std::string, std::string>& at(std::size_t i) const { return entries_.at(i); }
  std::pair<std::string, std::string>& at(std::size_t i) { return entries_.at(i); }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

namespace portlist {

// The serial ports among MS-DOS device names: a name counts when it starts
// with "COM" (any letter case) followed by a digit; its number is read from
// the up to three characters after "COM" as far as they are digits.  Result in
// ascending number order, each number once, as "COM" + the number.
std::vector<std::string> comPortsFromDeviceNames(const std::vector<std::string>& deviceNames);

// Splits one line of the alias file: the port name before the first tab, the
// alias up to the second tab (or the end); no tab gives an empty alias.
std::pair<std::string, std::string> splitAliasLine(std::string_view line);

// Reads the alias file's text (CR LF, LF or CR line ends) in file order; a
// later line for the same port replaces the earlier alias in its place.
// Empty lines are skipped.
OrderedStringMap parseAliasText(std::string_view text);

// The file's text: one line per entry, port name, tab, alias, CR LF.  An entry
// without an alias (a line that had no tab) is written back as the bare name.
std::string formatAliasText(const OrderedStringMap& aliases);

// Free text typed by the user: TAB, CR, LF and byte 31 become blanks.
std::string cleanUserText(std::string_view text);

// Ports found on POSIX: the serial devices in `devFolder` (USB, ACM, Bluetooth
// RFCOMM and on-board UART names, and the "cu." call-out devices on macOS) in
// name order with numbers compared by value, then the colon-separated paths
// of `extraPorts` (PIVORA_EXTRA_PORTS), each path once.
std::vector<std::string> posixPorts(const std::string& devFolder, std::string_view extraPorts);

// The serial ports of this machine as the link opens them: "COM" names on
// Windows, device paths elsewhere.
std::vector<std::string> systemPorts();

// The folder that holds the alias file: "Quarnell" in the shared preferences
// folder.
std::string aliasFolder();
inline constexpr const char* kAliasFileName = "Port Aliases";
inline constexpr const char* kAliasFolderName = "Quarnell";

}  // namespace portlist

// The serial port pop-up list: one row per port found (text = alias or port
// name, tag = port name), or the single disabled row "None Found.".  Every
// selection change, whether the user's or BuildMenu's, copies the selected
// port into the preferences' port name.
class ConnectionListMenu {
 public:
  struct Row {
    std::string text;
    std::string tag;
  };

  virtual ~ConnectionListMenu() = default;

  // Rebuilds the rows from the ports present now and the saved aliases,
  // preselects the saved port (or the first) and enables the list when it
  // holds a port.
  virtual void BuildMenu();
  // Rebuilds `ports`: port names with their aliases applied.
  virtual void GetPortNames();
  // Reads the alias file into `savedPorts`; true when the file was read.
  virtual bool LoadSavedPortNames();
  // Takes changed row texts into `savedPorts` and rewrites the alias file.
  virtual bool SavePortNames();
  // Gives the selected port a new alias, saves it and rebuilds the list.
  virtual bool updatePortName(const std::string& alias);
  // Runs on every selection change.
  virtual void Event_Change();

  const std::vector<Row>& rows() const { return rows_; }
  int selectedIndex() const { return selected_; }
  // Selects a row (-1 for none) and runs Event_Change, as a user pick does.
  void setSelectedIndex(int index);
  // The tag of the selected row: the port name; empty for "None Found." or no row.
  std::string selectedTag() const;
  bool enabled() const { return enabled_; }

  OrderedStringMap ports;
  OrderedStringMap savedPorts;

  // The ports this list shows; the system's unless a test replaced it.
  // nullptr goes back to the system's list.
  using PortSource = std::function<std::vector<std::string>()>;
  static void setPortSource(PortSource source);

 protected:
  // Called after the rows changed, for the window control that mirrors them.
  virtual void rowsChanged() {}

 private:
  std::vector<Row> rows_;
  int selected_ = -1;
  bool enabled_ = false;
};

}  // namespace pivora
