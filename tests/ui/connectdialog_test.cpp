/*
 * Tests the port connection dialog (ConnectWin) against local preferences, a recording control
 * panel and a recording UI service. The fixture swaps these in for Globals::prefs and
 * Globals::ControlWin, feeds the port list through ConnectionListMenu::setPortSource, and sends
 * the shared preference and document folders to a per-process temporary folder through environment
 * variables. TearDown puts the globals back and deletes the folder. The tests cover the dialog's
 * texts and layout, Return accepting, Escape rejecting, and an empty port list.
 */
#include "ui/control/connectdialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/globals.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "support/devicedoubles.h"
#include "ui/common/connectionlistpopup.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;

// The preferences file's Portname line, empty when the file is not there.
std::string savedPortLine(const fs::path& folder) {
  // The file is opened relative to the documents folder; if it is missing, the loop never runs and
  // an empty string is returned.
  std::ifstream in(folder / "Pivora Prefs", std::ios::binary);
  std::string line;
  // rfind with position 0 matches only at the start, so this is a prefix test.
  while (std::getline(in, line))
    if (line.rfind("Portname", 0) == 0) return line;
  return {};
}

class ConnectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved so TearDown can restore the globals that other tests rely on.
    savedPrefs_ = Globals::prefs;
    savedPanel_ = Globals::ControlWin;
    Globals::prefs = &prefs;
    Globals::ControlWin = &panel;
    // The lambda reads ports at call time, so a test can change the list before it builds the
    // dialog.
    ConnectionListMenu::setPortSource([this] { return ports; });
    // The process id in the name keeps concurrent test runs apart. The folder is removed first, so
    // no earlier preferences file exists.
    docs = fs::path(::testing::TempDir()) / ("pivora-connect-docs-" + std::to_string(::getpid()));
    fs::remove_all(docs);
    ::setenv("PIVORA_SHARED_PREFERENCES", (docs / "shared").c_str(), 1);
    ::setenv("PIVORA_SHARED_DOCUMENTS", docs.c_str(), 1);
  }
  void TearDown() override {
    // Cleared before the fixture is destroyed, because the installed lambda refers to this
    // fixture's ports.
    ConnectionListMenu::setPortSource(nullptr);
    Globals::prefs = savedPrefs_;
    Globals::ControlWin = savedPanel_;
    fs::remove_all(docs);
  }
  void press(ConnectWin& dlg, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &event);
  }

  std::vector<std::string> ports{"COM2", "COM5"};
  cPrefs prefs;
  testsupport::RecordingControlPanel panel;
  testsupport::RecordingUi ui_;
  // Declared after ui_, so it is built after the recorder and destroyed before it.
  ScopedUiServices scopedUi_{ui_};
  fs::path docs;

 private:
  cPrefs* savedPrefs_ = nullptr;
  ControlPanel* savedPanel_ = nullptr;
};

TEST_F(ConnectDialogTest, BuiltWithItsTextsAndThePortPreselected) {
  prefs.pPortname = "COM5";
  ConnectWin dlg;
  EXPECT_EQ(dlg.size(), QSize(620, 294));
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Make Bluetooth Connection...");
  EXPECT_EQ(dlg.PushButton1()->text().toStdString(), "Check Light Is On");
  EXPECT_EQ(dlg.PushButton2()->text().toStdString(), "Cancel");
  EXPECT_EQ(dlg.portfld()->text().toStdString(), "Connect to: ");
  EXPECT_TRUE(dlg.alertfld()->text().startsWith("Press the Start button on Pivora"));
  EXPECT_TRUE(dlg.alertfld()->text().contains(".\n\nThe prosthesis should be upright"));
  EXPECT_EQ(dlg.LiveConnectionPop()->count(), 2);
  // Index 1 is COM5, matching the saved port name.
  EXPECT_EQ(dlg.LiveConnectionPop()->currentIndex(), 1);
  EXPECT_EQ(dlg.PushButton1()->geometry(), QRect(325, 266, 287, 20));
  EXPECT_EQ(dlg.LiveConnectionPop()->geometry(), QRect(325, 227, 287, 27));
}

TEST_F(ConnectDialogTest, ReturnConfirmsAndWritesThePickedPort) {
  ConnectWin dlg;
  dlg.show();
  // Building the dialog already writes the first port into the prefs, and each later pick writes
  // straight away, before any confirmation.
  EXPECT_EQ(prefs.pPortname, "COM2");  // the first port, before any pick
  dlg.LiveConnectionPop()->setCurrentIndex(1);
  EXPECT_EQ(prefs.pPortname, "COM5");
  press(dlg, Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(panel.dialogresult);
  // Confirming saves the preferences file, so the picked port appears on its Portname line.
  EXPECT_NE(savedPortLine(docs).find("COM5"), std::string::npos);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Preferences updated."});
  // Confirming sets the panel's result to 1 and shows the panel twice.
  EXPECT_EQ(panel.log, (std::vector<std::string>{"dialogresult 1", "showPanel", "showPanel"}));
}

TEST_F(ConnectDialogTest, EscapeCancelsWithoutWritingButKeepsThePick) {
  panel.dialogresult = true;
  ConnectWin dlg;
  dlg.show();
  dlg.LiveConnectionPop()->setCurrentIndex(1);
  press(dlg, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(panel.dialogresult);
  // Rejecting writes no preferences file, yet the pick made earlier stays in prefs.
  EXPECT_FALSE(fs::exists(docs / "Pivora Prefs"));
  EXPECT_EQ(prefs.pPortname, "COM5");
  EXPECT_EQ(panel.log, (std::vector<std::string>{"dialogresult 0", "showPanel"}));
}

// With no ports, the popup is disabled and shows "None Found.". Confirming still writes a Portname
// line, but without the old COM9 or any other COM name.
TEST_F(ConnectDialogTest, NoPortFoundStillConfirmsWithAnEmptyName) {
  ports.clear();
  prefs.pPortname = "COM9";
  ConnectWin dlg;
  EXPECT_FALSE(dlg.LiveConnectionPop()->isEnabled());
  EXPECT_EQ(dlg.LiveConnectionPop()->currentText().toStdString(), "None Found.");
  dlg.PushButton1()->click();
  EXPECT_TRUE(panel.dialogresult);
  EXPECT_FALSE(savedPortLine(docs).empty());
  EXPECT_EQ(savedPortLine(docs).find("COM"), std::string::npos);
}

}  // namespace
}  // namespace pivora
