/*
 * Exercises the port-list code in two layers. The first is the pure helpers, which normalise COM
 * names, list POSIX device nodes, and split, parse and format the tab-separated alias text. The
 * second is ConnectionListMenu, driven by a scripted port source. The fixture points the
 * shared-preferences variable at a scratch folder, installs its own cPrefs as Globals::prefs and a
 * recording UI, and restores all of them in TearDown. BuildMenu reads the ports and the alias
 * file, fills the rows, preselects the saved port and writes the choice back to pPortname.
 * updatePortName rewrites the alias file for the selected row.
 */
#include "device/portlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/globals.h"
#include "app/prefs.h"
#include "support/devicedoubles.h"
#include "support/recording_alerts.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;

TEST(PortNames, ComNamesFromDeviceNames) {
  struct Case {
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  // Names are upper-cased and must start with COM and a digit. Leading zeros are dropped, at most
  // three digits are kept, trailing letters are cut, duplicates merge and the list is sorted by
  // number. For example, COM1234 gives COM123, COM5X gives COM5, COM000 gives COM0, and COM10
  // sorts after COM9.
  const Case cases[] = {
      {{"COM1", "COM2", "COM10", "COM9"}, {"COM1", "COM2", "COM9", "COM10"}},
      {{"COM03", "COM3"}, {"COM3"}},
      {{"com7", "Com8"}, {"COM7", "COM8"}},
      {{"COM1234"}, {"COM123"}},
      {{"COMA", "COM", "CO", "LPT1", "C:", "AUX", "", "XCOM1"}, {}},
      {{"COM5X", "COM0"}, {"COM0", "COM5"}},
      {{"COM000"}, {"COM0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(portlist::comPortsFromDeviceNames(c.in), c.out);
}

TEST(PortNames, PosixListFromDevFolderAndExtraPorts) {
  // The process id in the folder name keeps runs that happen at the same time from sharing one
  // fake device folder.
  fs::path dev = fs::path(::testing::TempDir()) / ("pivora-dev-" + std::to_string(::getpid()));
  fs::remove_all(dev);
  fs::create_directories(dev);
  // Only names with a known serial prefix and a numeric suffix are listed, so tty0, null, sda1 and
  // ttyUSBx are left out.
  for (const char* n : {"ttyUSB10", "ttyUSB2", "rfcomm0", "tty0", "null", "ttyACM1", "ttyUSBx", "sda1"})
    std::ofstream(dev / n).put('x');
  // Extra ports are separated by colons. The empty entry between the two colons is skipped, and
  // rfcomm0, already found in the folder, is not added twice; the extras follow the sorted folder
  // entries in the order given.
  auto ports = portlist::posixPorts(dev.string(), "/tmp/pty1::/tmp/pty2:" + (dev / "rfcomm0").string());
  std::vector<std::string> want = {(dev / "rfcomm0").string(), (dev / "ttyACM1").string(),
                                   (dev / "ttyUSB2").string(), (dev / "ttyUSB10").string(), "/tmp/pty1",
                                   "/tmp/pty2"};
  EXPECT_EQ(ports, want);
  // A missing folder with no extras gives an empty list rather than an error.
  EXPECT_EQ(portlist::posixPorts((dev / "missing").string(), ""), std::vector<std::string>{});
  fs::remove_all(dev);
}

TEST(AliasFile, LineSplitAndTextRoundTrip) {
  // Only the text between the first and second tab is the alias, and a line with no tab gives an
  // empty alias.
  EXPECT_EQ(portlist::splitAliasLine("COM3\tMy unit"), (std::pair<std::string, std::string>{"COM3", "My unit"}));
  EXPECT_EQ(portlist::splitAliasLine("COM3\tA\tB"), (std::pair<std::string, std::string>{"COM3", "A"}));
  EXPECT_EQ(portlist::splitAliasLine("COM3"), (std::pair<std::string, std::string>{"COM3", ""}));

  // CRLF, LF and a lone CR all end a line, and blank lines are dropped. A repeated port replaces
  // the earlier alias but keeps the position of its first line, so COM3 stays at index 0 with
  // Three.
  auto map = portlist::parseAliasText("COM3\tOne\r\nCOM4\tTwo\nCOM5\rCOM3\tThree\r\n\r\n");
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at(0), (std::pair<std::string, std::string>{"COM3", "Three"}));  // keeps its place
  EXPECT_EQ(map.at(1), (std::pair<std::string, std::string>{"COM4", "Two"}));
  EXPECT_EQ(map.at(2), (std::pair<std::string, std::string>{"COM5", ""}));
  // A line without an alias comes back as it was.
  EXPECT_EQ(portlist::formatAliasText(map), "COM3\tThree\r\nCOM4\tTwo\r\nCOM5\r\n");
  // Tabs, line breaks and other control characters such as 0x1f each become a space, so text the
  // user types cannot break the line format.
  EXPECT_EQ(portlist::cleanUserText("a\tb\rc\nd\x1f" "e"), "a b c d e");
}

// A port list on a scripted set of ports with its alias folder in a scratch place.
class PortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / ("pivora-prefs-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The old value is saved, with a flag to tell unset from empty, so TearDown can restore the
    // variable exactly.
    const char* old = std::getenv("PIVORA_SHARED_PREFERENCES");
    if (old) oldEnv_ = old;
    hadEnv_ = old != nullptr;
    ::setenv("PIVORA_SHARED_PREFERENCES", root_.c_str(), 1);
    savedPrefs_ = Globals::prefs;
    Globals::prefs = &prefs_;
    // The lambda captures this, so a test sets portsPresent before BuildMenu to choose which ports
    // exist. TearDown clears the source before the fixture is destroyed.
    ConnectionListMenu::setPortSource([this] { return portsPresent; });
  }
  void TearDown() override {
    ConnectionListMenu::setPortSource(nullptr);
    Globals::prefs = savedPrefs_;
    if (hadEnv_)
      ::setenv("PIVORA_SHARED_PREFERENCES", oldEnv_.c_str(), 1);
    else
      ::unsetenv("PIVORA_SHARED_PREFERENCES");
    fs::remove_all(root_);
  }
  fs::path aliasFile() const { return root_ / "Quarnell" / "Port Aliases"; }
  void writeAliases(const std::string& text) {
    fs::create_directories(root_ / "Quarnell");
    // Binary mode keeps the CRLF line ends exactly as given, for the byte-for-byte comparisons.
    std::ofstream(aliasFile(), std::ios::binary) << text;
  }
  std::string readAliases() const {
    std::ifstream in(aliasFile(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<std::string> texts(const ConnectionListMenu& m) {
    std::vector<std::string> out;
    for (const auto& r : m.rows()) out.push_back(r.text);
    return out;
  }

  std::vector<std::string> portsPresent;
  cPrefs prefs_;
  testsupport::RecordingUi ui_;
  // scopedUi_ takes ui_ by reference and members are built in declaration order, so ui_ must stay
  // declared above it.
  ScopedUiServices scopedUi_{ui_};

 private:
  fs::path root_;
  std::string oldEnv_;
  bool hadEnv_ = false;
  cPrefs* savedPrefs_ = nullptr;
};

TEST_F(PortListTest, NoPortGivesDisabledNoneFoundAndClearsThePortName) {
  prefs_.pPortname = "COM4";
  ConnectionListMenu menu;
  menu.BuildMenu();
  // With no ports there is a single disabled placeholder row with an empty tag, and the saved port
  // name is cleared.
  EXPECT_EQ(texts(menu), std::vector<std::string>{"None Found."});
  EXPECT_FALSE(menu.enabled());
  EXPECT_EQ(menu.selectedIndex(), 0);
  EXPECT_EQ(menu.selectedTag(), "");
  EXPECT_EQ(prefs_.pPortname, "");
  // No alias folder: nothing is created by listing.
  EXPECT_FALSE(fs::exists(aliasFile().parent_path()));
}

TEST_F(PortListTest, SavedPortIsPreselectedAndAnAbsentOneFallsBackToTheFirst) {
  portsPresent = {"COM3", "COM5", "COM7"};
  // The saved name matches in any letter case, and pPortname is rewritten in the listed form.
  prefs_.pPortname = "com5";
  ConnectionListMenu menu;
  menu.BuildMenu();
  EXPECT_TRUE(menu.enabled());
  EXPECT_EQ(menu.selectedIndex(), 1);
  EXPECT_EQ(prefs_.pPortname, "COM5");

  // A saved port that is absent falls back to row 0.
  prefs_.pPortname = "COM9";
  menu.BuildMenu();
  EXPECT_EQ(menu.selectedIndex(), 0);
  EXPECT_EQ(prefs_.pPortname, "COM3");  // before the user touches the list

  menu.setSelectedIndex(2);
  EXPECT_EQ(prefs_.pPortname, "COM7");
  // Index -1 clears the port name.
  menu.setSelectedIndex(-1);
  EXPECT_EQ(prefs_.pPortname, "");
}

TEST_F(PortListTest, AliasesShownAndFileRulesKept) {
  portsPresent = {"COM3", "COM4", "COM5"};
  // COM9 is not present, COM4's line has no alias, and COM3's third field is extra text.
  writeAliases("COM9\tAway\r\nCOM4\r\nCOM3\tFirst\tignored\nCOM5\tFive\r\n");
  ConnectionListMenu menu;
  menu.BuildMenu();
  // COM4's line has no tab: the row shows the port name, not an empty text.
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"First", "COM4", "Five"}));
  EXPECT_EQ(menu.rows()[1].tag, "COM4");

  // Renaming COM4: absent ports' aliases and file order survive.
  menu.setSelectedIndex(1);
  // The tab typed into the new alias is saved as a space, and COM3's extra third field is not
  // written back.
  ASSERT_TRUE(menu.updatePortName("Master\tunit"));
  EXPECT_EQ(readAliases(), "COM9\tAway\r\nCOM4\tMaster unit\r\nCOM3\tFirst\r\nCOM5\tFive\r\n");
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"First", "Master unit", "Five"}));
}

TEST_F(PortListTest, CaseOnlyRenameIsNotSavedAndBareNameIsStored) {
  portsPresent = {"COM3"};
  writeAliases("COM3\tLeft\r\n");
  ConnectionListMenu menu;
  menu.BuildMenu();
  // The new alias differs only in letter case, so the file stays as it was, yet the call still
  // returns true.
  ASSERT_TRUE(menu.updatePortName("LEFT"));
  EXPECT_EQ(readAliases(), "COM3\tLeft\r\n");
  EXPECT_EQ(texts(menu), std::vector<std::string>{"Left"});
  // Renaming a port to its own name is stored as an alias line of its own rather than dropped.
  ASSERT_TRUE(menu.updatePortName("COM3"));
  EXPECT_EQ(readAliases(), "COM3\tCOM3\r\n");
}

TEST_F(PortListTest, FirstSaveCreatesTheFolderAndLoadCreatesAnEmptyFile) {
  portsPresent = {"COM1", "COM2"};
  ConnectionListMenu menu;
  menu.BuildMenu();
  menu.setSelectedIndex(1);
  // No alias folder or file existed before this save, and updatePortName creates both.
  ASSERT_TRUE(menu.updatePortName("Bench"));
  EXPECT_EQ(readAliases(), "COM2\tBench\r\n");
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"COM1", "Bench"}));

  fs::remove(aliasFile());
  ConnectionListMenu other;
  // Loading with the folder present but the file gone returns false and leaves an empty file
  // behind.
  EXPECT_FALSE(other.LoadSavedPortNames());
  EXPECT_TRUE(fs::exists(aliasFile()));
  EXPECT_EQ(fs::file_size(aliasFile()), 0u);
}

TEST_F(PortListTest, RenameRefusedWithoutSelection) {
  ConnectionListMenu menu;
  menu.BuildMenu();  // "None Found."
  // With only the placeholder row there is no port to rename.
  EXPECT_FALSE(menu.updatePortName("x"));
}

TEST_F(PortListTest, AFailureWhileListingIsReportedAndLeavesNoneFound) {
  testsupport::RecordingAlertScope alerts;
  // A source that throws out_of_range leads to one alert naming getPortNames, and the menu falls
  // back to the disabled placeholder.
  ConnectionListMenu::setPortSource([]() -> std::vector<std::string> { throw std::out_of_range("port"); });
  ConnectionListMenu menu;
  menu.BuildMenu();
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{"Object out of bounds in getPortNames."});
  EXPECT_EQ(texts(menu), std::vector<std::string>{"None Found."});
  EXPECT_FALSE(menu.enabled());
}

}  // namespace
}  // namespace pivora
