// The start sequence of the application object against scripted services:
// which messages each path shows, when the program ends, the guard, and the
// launch line reaching the live trial data.
#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMainWindow>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/control/controlwin.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Members are built in declaration order: folder_ comes first because each ScopedEnv initializer
// reads its path. Every preference, document and runtime path therefore lands in the temporary
// folder.
class AppTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefs_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  ScopedEnv accept_{"PIVORA_NONINTERACTIVE", "1"};  // the agreement window answers "I Accept"
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;

  // The OPIE settings are static and outlive the App object, so they are reset here for the next
  // test.
  void TearDown() override {
    OPIE::OPIEEnabled = false;
    OPIE::OPIESetupStr.clear();
  }
};

// master, sensor and the halt hook are cleared before Event_Open, so finding them set afterwards
// shows that Event_Open made them.
TEST_F(AppTest, FrameAndGlobalObjects) {
  App pivora;
  EXPECT_EQ(app(), &pivora);
  EXPECT_EQ(pivora.frame()->windowTitle(), "Pivora");
  EXPECT_EQ(pivora.frame()->centralWidget(), pivora.mdiArea());
  Globals::master = nullptr;
  Globals::sensor = nullptr;
  Globals::masterHaltHook = nullptr;
  pivora.Event_Open();
  EXPECT_TRUE(pivora.frame()->isVisible());
  EXPECT_NE(Globals::master, nullptr);
  // An alert stops the stream through the master unit made here.
  EXPECT_TRUE(static_cast<bool>(Globals::masterHaltHook));
  EXPECT_NE(Globals::prefs, nullptr);
  EXPECT_NE(Globals::sensor, nullptr);
  EXPECT_NE(Globals::LiveData, nullptr);
  EXPECT_NE(Globals::flasher, nullptr);
  EXPECT_NE(Globals::streamer, nullptr);
  ASSERT_NE(Globals::ControlWin, nullptr);
  // The control window exists after Event_Open but stays hidden until the start sequence shows it.
  EXPECT_FALSE(dynamic_cast<QWidget*>(Globals::ControlWin)->isVisible());  // shown by the start sequence
  EXPECT_EQ(Globals::SLASHCHR, "/");
  EXPECT_EQ(Globals::TAB, "\t");
  EXPECT_EQ(Globals::CR, "\r");
  // Nothing is read before the start sequence.
  EXPECT_TRUE(ui_.events.empty());
}

// An accepted first run reports "Preferences updated." twice, writes the prefs file into the
// folder and shows the control window, without asking to quit.
TEST_F(AppTest, FirstRunAcceptedShowsOnlyThePreferencesMessages) {
  App pivora;
  bool splashShown = false;
  pivora.splashHook = [&] { splashShown = true; };
  pivora.Event_Open();
  pivora.Event_NewDocument();
  EXPECT_FALSE(pivora.quitRequested());
  EXPECT_EQ(ui_.messages(), (std::vector<std::string>{"Preferences updated.", "Preferences updated."}));
  EXPECT_TRUE(dynamic_cast<QWidget*>(Globals::ControlWin)->isVisible());
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder_.file("Pivora Prefs"))));
  EXPECT_FALSE(splashShown);  // a non-interactive run skips the splash
}

// This overrides the fixture's accepting value, so the agreement is declined. The start then
// reports the prefs as not found and creates them, and the program keeps running.
TEST_F(AppTest, FirstRunDeclinedCreatesTheDefaults) {
  ScopedEnv decline("PIVORA_NONINTERACTIVE", "decline");
  App pivora;
  pivora.Event_Open();
  pivora.Event_NewDocument();
  EXPECT_FALSE(pivora.quitRequested());
  EXPECT_EQ(ui_.messages(), (std::vector<std::string>{
                                "Unable to find program preferences. I will try to create  a new file.",
                                "Preferences updated."}));
}

TEST_F(AppTest, PreferencesThatCannotBeWrittenEndTheProgram) {
  {
    // The QFile closes when this block ends, leaving an empty plain file that a later path is
    // placed inside.
    QFile plain(QString::fromStdString(folder_.file("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  // A folder inside a plain file can neither be found nor made.
  ScopedEnv missing("PIVORA_SHARED_DOCUMENTS", folder_.file("plain/docs"));
  App pivora;
  // The alert recorder is made after the App object.
  testsupport::RecordingAlertScope alerts;
  pivora.Event_Open();
  pivora.Event_NewDocument();
  // When the prefs cannot be saved the program asks to quit. The three messages must come in this
  // order, and one alert must name the prefs path inside the plain file.
  EXPECT_TRUE(pivora.quitRequested());
  const std::vector<std::string> messages = ui_.messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Unable to save preferences file,  this program will close.");
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Shared Documents directory not found or not writeable.",
                          "Unable to find program preferences. I will try to create  a new file.",
                          "Unable to save preferences file,  this program will close."}));
  EXPECT_EQ(alerts.messages(), (std::vector<std::string>{"The file could not be opened.\n" +
                                                         folder_.file("plain/docs/Pivora Prefs") +
                                                         "\nIts folder does not exist."}));
}

TEST_F(AppTest, StartsOnceAndLaterDocumentsOnlyOpen) {
  App pivora;
  pivora.Event_Open();
  pivora.Event_OpenDocument(folder_.file("missing.PVB"), "pivora");
  // The event count is taken after the first document has gone through the start sequence; later
  // document events must add nothing to it.
  const std::size_t afterStart = ui_.events.size();
  EXPECT_FALSE(pivora.quitRequested());
  // A second document event in the running program: no guard, no start sequence.
  pivora.Event_OpenDocument(folder_.file("other.XLS"), "pivora");
  pivora.Event_NewDocument();
  EXPECT_FALSE(pivora.quitRequested());
  EXPECT_EQ(ui_.events.size(), afterStart);
}

TEST_F(AppTest, LaunchLineFillsTheLiveTrialWhenOpieIsOn) {
  {
    QFile settings(QString::fromStdString(folder_.file("Pivora OPIE Prefs")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    // The OPIE settings file holds key#value lines ending in "\r\n"; it turns OPIE on.
    settings.write("OPIEEnabled#1\r\nOPIEPath#/tmp\r\n");
  }
  App pivora;
  pivora.Event_Open();
  // Orientation is set to up first, so reading down afterwards shows that the launch line's "D"
  // was applied.
  Globals::LiveData->Porientation = Globals::up;
  // The slash-separated fields fill the live trial. 1234 is the prescription ID and AB12 the id;
  // tf means transfemoral and R the right side. The weight is 180 / 2.2 ≈ 81.8, D sets down, and
  // the sensor height is 15 × 2.54 = 38.1.
  pivora.Event_OpenDocument("1234/AB12/tf/R/180/D/15", "pivora 1234/AB12/tf/R/180/D/15");
  const cData& live = *Globals::LiveData;
  EXPECT_EQ(live.prescriptionID, 1234);
  EXPECT_EQ(live.id, "AB12");
  EXPECT_EQ(live.amplevel, Globals::transfemoral);
  EXPECT_EQ(live.ampside, Globals::right);
  EXPECT_DOUBLE_EQ(live.bodywt, 180 / 2.2);
  EXPECT_EQ(live.Porientation, Globals::down);
  EXPECT_DOUBLE_EQ(live.sensorHt, 15 * 2.54);
  EXPECT_EQ(pivora.s, "1234");
  EXPECT_EQ(pivora.p, 7);
  EXPECT_EQ(OPIE::OPIESetupStr, "");
}

// Without the OPIE settings file the same line leaves the live trial at its defaults, prescription
// 0 and an empty id.
TEST_F(AppTest, LaunchLineIsIgnoredWhenOpieIsOff) {
  App pivora;
  pivora.Event_Open();
  pivora.Event_OpenDocument("1234/AB12/TF/R/180/D/15", "pivora 1234/AB12/TF/R/180/D/15");
  EXPECT_EQ(Globals::LiveData->prescriptionID, 0);
  EXPECT_EQ(Globals::LiveData->id, "");
}

TEST_F(AppTest, AnExistingFolderIsIgnoredNotTakenForTheLaunchLine) {
  {
    QFile settings(QString::fromStdString(folder_.file("Pivora OPIE Prefs")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("OPIEEnabled#1\r\nOPIEPath#/tmp\r\n");
  }
  App pivora;
  pivora.Event_Open();
  // A folder that exists, whose name would parse as a launch line.
  const std::string item = folder_.file("1234");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(item)));
  pivora.Event_OpenDocument(item, "pivora " + item);
  EXPECT_EQ(Globals::LiveData->prescriptionID, 0);
  EXPECT_EQ(Globals::LiveData->id, "");
  EXPECT_EQ(OPIE::OPIESetupStr, "");
}

TEST_F(AppTest, FileTypesAreRegisteredBeforeTheMenuBar) {
  // Notes, for every child the frame gets while the application object is
  // made, how many file types were registered at that moment.
  struct ChildWatch : QObject {
    std::vector<std::pair<QObject*, std::size_t>> added;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::ChildAdded && watched->isWidgetType())
        added.emplace_back(static_cast<QChildEvent*>(event)->child(), PivoraFiles::pAllFileTypes().size());
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  App pivora;
  // The filter is removed right after construction, so only children added while App was built are
  // recorded.
  qApp->removeEventFilter(&watch);
  QObject* bar = pivora.menuBar();
  const auto it = std::find_if(watch.added.begin(), watch.added.end(), [&](const auto& a) { return a.first == bar; });
  ASSERT_NE(it, watch.added.end()) << "the menu bar was added while the application object was made";
  // Three file types must already be registered when the menu bar joins the frame.
  EXPECT_EQ(it->second, 3u) << "the file types were registered before the menu bar";
}

// An agreement prompt that accepts without a window, for runs that show the splash.
struct AcceptingPrompt : AgreementPrompt {
  bool askAgreement() override { return true; }
};

TEST_F(AppTest, SplashOnlyWithoutADocumentAndBeforeThePreferences) {
  // With "0" the splash hook can run. Each pass gets its own globals and runtime folder, so the
  // pass with a document does not start from the first pass's state.
  ScopedEnv interactive("PIVORA_NONINTERACTIVE", "0");
  for (const bool withDocument : {false, true}) {
    testsupport::GlobalsScope globals;
    ScopedEnv run("XDG_RUNTIME_DIR", folder_.file(withDocument ? "run2" : "run1"));
    App pivora;
    AcceptingPrompt prompt;
    ScopedAgreementPrompt promptScope(prompt);
    std::vector<std::size_t> splashAt;
    // The hook records the UI event count at the moment the splash is called.
    pivora.splashHook = [&] { splashAt.push_back(ui_.events.size()); };
    pivora.Event_Open();
    const std::size_t before = ui_.events.size();
    if (withDocument)
      pivora.Event_OpenDocument(folder_.file("walk.PVB"), "pivora walk.PVB");
    else
      pivora.Event_NewDocument();
    if (withDocument) {
      EXPECT_TRUE(splashAt.empty());
    } else {
      // Without a document the splash runs exactly once, before any event of the new-document
      // path; with a document it does not run at all.
      EXPECT_EQ(splashAt, std::vector<std::size_t>{before});  // nothing read or shown before it
    }
  }
}

}  // namespace
}  // namespace pivora
