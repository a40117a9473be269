// The windows of trials kept on the sensor: the name dialog, the stored-trial
// list, the progress window's picture, and a stored trial fetched into a new
// trial window against the simulated device.
#include <gtest/gtest.h>

#include <QTimer>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <deque>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/scripted_ui.h"
#include "support/screenshots.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/retrievedata.h"
#include "ui/common/resources.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/storageprompt.h"
#include "ui/control/transferprogresswin.h"
#include "ui/setup/enterfilenamewin.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

using Strings = std::vector<std::string>;

// Sends only a key press, with no release, straight to the given widget, whatever has focus.
void key(QWidget& w, int k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
}

// A layout check is made only when the window is shown; a hidden one is just saved as a picture.
void screenshot(QWidget& w, const char* name) {
  EXPECT_TRUE(testsupport::saveScreenshot(&w, name));
  if (w.isVisible()) {
    EXPECT_EQ(testsupport::layoutProblems(&w), "") << name;
  }
}

// Formatted the way the dialogs are expected to format it: the default locale's short date format.
std::string today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString(); }

TEST(NameDialog, LayoutAndResults) {
  EnterFileNameWin dialog;
  EXPECT_EQ(dialog.windowTitle(), "Store Trial in Tolvek...");
  EXPECT_EQ(dialog.size(), QSize(347, 131));
  EXPECT_EQ(dialog.PushButton1()->geometry(), QRect(207, 99, 123, 20));
  EXPECT_EQ(dialog.PushButton2()->geometry(), QRect(78, 99, 117, 20));
  EXPECT_EQ(dialog.filenamefld()->geometry(), QRect(20, 50, 310, 22));
  EXPECT_EQ(dialog.StaticText1()->geometry(), QRect(20, 18, 310, 20));
  EXPECT_EQ(dialog.PushButton1()->text(), "OK");
  EXPECT_EQ(dialog.PushButton2()->text(), "Cancel");
  EXPECT_EQ(dialog.filenamefld()->placeholderText(), "Name");
  EXPECT_TRUE(dialog.PushButton1()->isDefault());
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  // Resizing leaves every control where it was.
  dialog.resize(600, 300);
  EXPECT_EQ(dialog.PushButton1()->geometry(), QRect(207, 99, 123, 20));
  dialog.resize(347, 131);

  struct Case {
    const char* what;
    QString typed;
    std::function<void(EnterFileNameWin&)> act;
    std::string result;
  };
  // A kept name is the typed text unchanged, outer spaces included, then five spaces and today's
  // date. For example, "  Walk A " becomes "  Walk A " + "     " + date. Cancel, Escape and the
  // close box leave the name empty.
  const Case cases[] = {
      {"OK", "  Walk A ", [](EnterFileNameWin& d) { d.PushButton1()->click(); }, "  Walk A      " + today()},
      {"OK with an empty field", "", [](EnterFileNameWin& d) { d.PushButton1()->click(); }, "     " + today()},
      {"Return", "B", [](EnterFileNameWin& d) { key(*d.filenamefld(), Qt::Key_Return); }, "B     " + today()},
      {"Cancel", "C", [](EnterFileNameWin& d) { d.PushButton2()->click(); }, ""},
      {"Escape", "D", [](EnterFileNameWin& d) { key(d, Qt::Key_Escape); }, ""},
      {"close box", "E", [](EnterFileNameWin& d) { d.close(); }, ""},
  };
  // Each case gets a new dialog, shown first, so that isVisible being false afterwards proves the
  // action closed it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnterFileNameWin d;
    d.filenamefld()->setText(c.typed);
    d.show();
    d.filenamefld()->setFocus();
    c.act(d);
    EXPECT_EQ(d.myName, c.result);
    EXPECT_FALSE(d.isVisible());
  }
  EnterFileNameWin shown;
  shown.filenamefld()->setText("Walk A");
  shown.show();
  screenshot(shown, "name_dialog.png");
}

TEST(NameDialog, TheDateIsThatOfTheOkPress) {
  // The static today hook is shared by every EnterFileNameWin, so it is set before use and cleared
  // at the end.
  EnterFileNameWin::today = [] { return QDate(2024, 3, 5); };
  EnterFileNameWin d;
  d.filenamefld()->setText("Walk");
  d.PushButton1()->click();
  EXPECT_EQ(d.myName, "Walk     " + QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat).toStdString());
  EnterFileNameWin::today = nullptr;
}

TEST(PortAliasDialog, GivesTheTypedTextAlone) {
  struct Case {
    const char* what;
    QString typed;
    std::function<void(UserEntry&)> act;
    std::string result;
  };
  // Unlike the name dialog, no date is added: " Left leg " comes back with its spaces, and an
  // empty field gives an empty string.
  const Case cases[] = {
      {"OK", " Left leg ", [](UserEntry& d) { d.PushButton1()->click(); }, " Left leg "},
      {"OK with an empty field", "", [](UserEntry& d) { d.PushButton1()->click(); }, ""},
      {"Cancel", "C", [](UserEntry& d) { d.PushButton2()->click(); }, ""},
      {"Escape", "D", [](UserEntry& d) { key(d, Qt::Key_Escape); }, ""},
      {"close box", "E", [](UserEntry& d) { d.close(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserEntry d;
    EXPECT_EQ(d.windowTitle(), "Store Trial in Tolvek...");
    EXPECT_EQ(d.prompt()->objectName(), "prompt");
    d.filenamefld()->setText(c.typed);
    d.show();
    c.act(d);
    EXPECT_EQ(d.myName, c.result);
  }
  // Run modally as the preferences window does: preset, all selected, tabs made blanks.
  QTimer::singleShot(0, [] {
    auto* d = dynamic_cast<UserEntry*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    // Typing replaces the preset at once; a blank typed never presses a button.
    EXPECT_EQ(d->focusWidget(), d->filenamefld());
    EXPECT_EQ(d->prompt()->text(), "Enter a name for this connection.");
    EXPECT_EQ(d->filenamefld()->selectedText(), "/dev/rfcomm0");
    // The tab typed here comes back from askPortAlias as a space, "Left leg".
    d->filenamefld()->setText("Left\tleg");
    d->PushButton1()->click();
  });
  EXPECT_EQ(askPortAlias("Enter a name for this connection.", "/dev/rfcomm0"), "Left leg");
}

TEST(StoredTrialListWindow, LayoutKeysAndChoices) {
  cSPDirectoryWin w;
  EXPECT_EQ(w.windowTitle(), "Select a Pivora File...");
  EXPECT_EQ(w.size(), QSize(429, 200));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w.trialList()->geometry(), QRect(13, 14, 403, 143));
  EXPECT_EQ(w.PushButton1()->geometry(), QRect(305, 169, 111, 20));
  EXPECT_EQ(w.PushButton2()->geometry(), QRect(186, 169, 100, 20));
  EXPECT_EQ(w.PushButton3()->geometry(), QRect(13, 169, 101, 20));
  EXPECT_EQ(w.PushButton1()->text(), "Read");
  EXPECT_EQ(w.PushButton2()->text(), "Cancel");
  EXPECT_EQ(w.PushButton3()->text(), "Erase All");
  EXPECT_EQ(w.trialList()->selectionMode(), QAbstractItemView::SingleSelection);

  // Each row pairs the listed text with a second string that is stored under Qt::UserRole, as
  // checked after the cases.
  const std::vector<StoredTrialRow> rows = {
      {"Walk A     12/12/26", "1000,4321"}, {"Walk B     12/12/26", "5576,3900"}, {"Stairs     13/12/26", "9731,2210"}};
  struct Case {
    const char* what;
    int select;
    std::function<void(cSPDirectoryWin&)> act;
    StoredTrialChoice::Button button;
    int row;
  };
  // row is the chosen list index for a read and -1 for every other outcome.
  const Case cases[] = {
      {"Read", 1, [](cSPDirectoryWin& d) { d.PushButton1()->click(); }, StoredTrialChoice::read, 1},
      {"Return", 2, [](cSPDirectoryWin& d) { key(*d.trialList(), Qt::Key_Return); }, StoredTrialChoice::read, 2},
      // Read is off while no row is outlined: the click chooses nothing and the list stays.
      {"Read with no row", -1,
       [](cSPDirectoryWin& d) {
         d.trialList()->setCurrentRow(-1);
         EXPECT_FALSE(d.PushButton1()->isEnabled());
         d.PushButton1()->click();
       },
       StoredTrialChoice::cancel, -1},
      {"Cancel", 0, [](cSPDirectoryWin& d) { d.PushButton2()->click(); }, StoredTrialChoice::cancel, -1},
      {"Escape", 0, [](cSPDirectoryWin& d) { key(d, Qt::Key_Escape); }, StoredTrialChoice::cancel, -1},
      {"Erase All", 0,
       [](cSPDirectoryWin& d) {
         testsupport::ScriptedUiScope ui;
         ui.buttonAnswers = {0};  // asked first: Erase All
         d.PushButton3()->click();
       },
       StoredTrialChoice::eraseAll, -1},
  };
  // Only the case that starts with no row selected (select -1) leaves the window shown; every
  // other action closes it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cSPDirectoryWin d;
    for (const auto& r : rows) d.addRow(r);
    d.show();
    if (c.select >= 0) d.trialList()->setCurrentRow(c.select);
    d.trialList()->setFocus();
    c.act(d);
    EXPECT_EQ(d.choice().button, c.button);
    EXPECT_EQ(d.choice().row, c.row);
    EXPECT_EQ(d.isVisible(), c.select < 0);
  }
  for (const auto& r : rows) w.addRow(r);
  EXPECT_EQ(w.trialList()->item(1)->data(Qt::UserRole).toString(), "5576,3900");
  w.show();
  w.trialList()->setCurrentRow(1);
  screenshot(w, "stored_trial_list.png");
}

TEST(TransferProgressPicture, ThePyramidAtItsPlace) {
  ResourceFiles::setFolder(QStringLiteral(PIVORA_SOURCE_DIR) + "/resources");
  ResourceFiles::resetCache();
  TransferProgressWindow progress;
  auto& win = progress.window();
  // The pyramid picture sits at 20,72 at 66×60 and needs the resource folder set above to load.
  EXPECT_EQ(win.Canvas1()->geometry(), QRect(20, 72, 66, 60));
  ASSERT_FALSE(win.Canvas1()->pixmap().isNull());
  progress.setCaption("20400 / 40800 bytes stored.");
  progress.setValue(50);
  screenshot(win, "progress_mid_transfer.png");
  // The folder is cleared and the cache reset again, so this folder's pictures do not reach later
  // tests.
  ResourceFiles::setFolder({});
  ResourceFiles::resetCache();
}

TEST(StoragePrompt, NonInteractiveRunsAnswerWithoutAWindow) {
  // With PIVORA_NONINTERACTIVE set, no window opens. A name gets five spaces and today's date
  // added, a list is answered with Read on row 0, and an empty list gives row -1.
  testsupport::ScopedEnv quiet("PIVORA_NONINTERACTIVE", "1");
  TrialStorageWindowPrompt prompt;
  EXPECT_EQ(prompt.askTrialName("Walk A"), "Walk A     " + today());
  const auto choice = prompt.pickStoredTrial({{"A", "1000,10"}, {"B", "1265,10"}});
  EXPECT_EQ(choice.button, StoredTrialChoice::read);
  EXPECT_EQ(choice.row, 0);
  EXPECT_EQ(prompt.pickStoredTrial({}).row, -1);
}

// ---------------------------------------------------------------- fetching into a window

class ScriptedPrompt : public TrialStoragePrompt {
 public:
  // Answers are taken front first, one per question. An empty queue gives an empty name or a
  // default-built choice, which the failure test relies on to choose nothing.
  std::deque<std::string> names;
  std::deque<StoredTrialChoice> choices;
  std::string askTrialName(const std::string&) override {
    if (names.empty()) return {};
    auto n = names.front();
    names.pop_front();
    return n;
  }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>&) override {
    if (choices.empty()) return {};
    auto c = choices.front();
    choices.pop_front();
    return c;
  }
};

// Records what the retrieval tells the control panel. analysis is a list so that the number of
// EnableAnalysis calls can be checked, not just the last value.
class Panel : public testsupport::RecordingControlPanel {
 public:
  void setFileText(const std::string& text) override { file = text; }
  void EnableAnalysis(bool on) override { analysis.push_back(on); }
  void EnableSave(bool on) override { save = on; }
  void setControlTab(int page) override { tab = page; }
  std::string file = "before";
  std::vector<bool> analysis;
  bool save = false;
  int tab = 0;
};

struct FetchRig {
  // sim is built after rig because it is declared later. The constructor body then points the
  // globals at this panel and asks for a connection. Messages that setup produced are cleared so
  // that tests see only their own.
  FetchRig() : sim(rig.clock, *rig.port) {
    panel.link = &rig.com;
    Globals::ControlWin = &panel;
    Globals::initconnection(Globals::askFirst);
    rig.ui.messages.clear();
  }
  // Hands the global control window back to the rig's panel before the members are destroyed.
  ~FetchRig() { Globals::ControlWin = &rig.panel; }
  testsupport::TempFolder folder;
  // Declared after folder, so the preferences variable points at an existing folder before rig is
  // built.
  testsupport::ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
  testsupport::DeviceRig rig;
  devicesim::InProcessDevice sim;
  Panel panel;
  ScriptedPrompt prompt;
  // Declared last, so this prompt is installed only while the whole rig exists and is removed
  // first.
  ScopedTrialStoragePrompt scoped{prompt};
};

// Step arrays are indexed from 1. Each of steps steps gets stance index 6, swing index 4, and ten
// axial values 10, 20 … 100.
void fillSteps(cData& d, int steps) {
  d.id = "P-7";
  d.sampleTime = 0.01;
  d.StanceComplete = steps;
  for (int k = 1; k <= steps; ++k) {
    d.STANCEindex[static_cast<std::size_t>(k)] = 6;
    d.SWINGindex[static_cast<std::size_t>(k)] = 4;
    for (int j = 1; j <= 10; ++j) d.AXstepdata[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = 10.0 * j;
  }
}

TEST(RetrieveIntoWindow, StoredFromAWindowAndFetchedIntoANewOne) {
  FetchRig r;
  r.rig.prefs.pEnableAnalyze = false;
  // Stored through the trial window's command.
  cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
  auto source = std::make_unique<cWin>();
  fillSteps(source->trialData(), 4);
  r.prompt.names.push_back("Walk A     12/12/26");
  source->_FileStoreData_Action();
  cWin::storeHook = nullptr;
  // After the store, byte 79 of the simulated memory is 1. This is the same byte the failure test
  // sets by hand.
  ASSERT_EQ(r.sim.device().memory()[79], 1);

  r.prompt.choices.push_back({StoredTrialChoice::read, 0});
  cWin* w = retrieveTrialFromSensor();
  ASSERT_NE(w, nullptr);
  // The title is the stored name exactly, with the spaces before the date kept.
  EXPECT_EQ(w->windowTitle().toStdString(), "Walk A     12/12/26");
  EXPECT_EQ(r.panel.file, "File: Walk A     12/12/26");
  // Four steps offer the analysis as the preference says.
  EXPECT_EQ(r.panel.analysis, std::vector<bool>{false});
  EXPECT_TRUE(r.panel.save);
  EXPECT_EQ(r.panel.tab, 1);
  // A fetched trial has no file of its own yet.
  EXPECT_TRUE(w->trialData().myFile.empty());
  EXPECT_EQ(w->trialData().StanceComplete, 4);
  // Row 2 of dataIndex carries the stance and swing indices written by fillSteps, 6 and 4.
  EXPECT_EQ(w->trialData().dataIndex[2][0], 6);
  EXPECT_EQ(w->trialData().dataIndex[2][1], 4);
  EXPECT_EQ(r.panel.only("data").back(), "data 1 Data Paused");
  EXPECT_TRUE(r.rig.ui.messages.empty());
  // The new window is discarded so that no trial window outlives the test.
  discardTrialWindow(w);
}

TEST(RetrieveIntoWindow, NothingChosenOrAFailedTransferLeavesNoWindow) {
  FetchRig r;
  // Cancelled list: no window, no message.
  const std::string text = "3\r\nBroken\r\n";
  // A text and a five-byte entry are written by hand into the simulated memory. The entry bytes
  // are copied by position, so the embedded \x00 bytes do not cut it short.
  std::copy(text.begin(), text.end(), r.sim.device().memory().begin() + 1000);
  r.sim.device().memory()[79] = 1;
  for (int i = 0; i < 5; ++i) r.sim.device().memory()[80 + i] = static_cast<std::uint8_t>("\x00\x03\xE8\x00\x0B"[i]);
  // No choice is queued, so the prompt gives its default-built choice and nothing is fetched.
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  EXPECT_TRUE(r.rig.alerts.shown.empty());
  // A text the reader refuses: the window goes, then the alert.
  r.prompt.choices.push_back({StoredTrialChoice::read, 0});
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  ASSERT_FALSE(r.rig.alerts.shown.empty());
  EXPECT_EQ(r.rig.alerts.shown.back().message, "Retrieving trial from pyramid failed.");
  EXPECT_TRUE(openTrialWindows().empty());
  // A failed fetch leaves the panel's file text as the Panel set it, "before".
  EXPECT_EQ(r.panel.file, "before");
  // A sensor without storage: only the version alert.
  r.rig.sensor.sversion = 1;
  r.rig.alerts.shown.clear();
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  EXPECT_EQ(r.rig.alerts.messages(), Strings{"This version of Tolvek does not support file storage."});
}

}  // namespace
}  // namespace pivora
