/*
 * Checks the alert routines with fakes that all append to one shared journal: the panel's pause,
 * the master's halt hook, the beep and the shown alert, so one list shows the order of every step.
 * The fixture installs the view and services through scopes, and SetUp points the panel, master
 * and hook globals at the fakes. The journal is valid only between SetUp and TearDown, so the
 * fakes must run only inside a test. The tests cover pictures by alert type, the halting order,
 * the routines that do not halt, missing panel or master, re-entry while halting or showing, and
 * the texts used to report failures.
 */
#include <gtest/gtest.h>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"

namespace pivora {
namespace {

// Records the order of the halting steps alongside what is shown.
std::vector<std::string>* journal = nullptr;

class JournalPanel : public ControlPanel {
 public:
  // Records each pause so the tests can see whether, and when, an alert paused the panel.
  void UIPause() override { journal->push_back("UIPause"); }
};

class JournalView : public AlertView {
 public:
  // The message follows the picture after a space, so an empty message leaves a trailing space, as
  // in "show cone ".
  void showAlert(const std::string& picture, const std::string& message, bool modal) override {
    journal->push_back(std::string(modal ? "modal " : "show ") + picture + " " + message);
  }
};

class JournalUi : public testsupport::ScriptedUiServices {
 public:
  void beep() override { journal->push_back("beep"); }
};

// Members are destroyed in reverse order, so the view and services scopes end before GlobalsScope
// does its own cleanup.
class AlertsTest : public ::testing::Test {
 protected:
  testsupport::GlobalsScope globals;
  std::vector<std::string> log;
  JournalPanel panel;
  JournalView view;
  JournalUi services;
  ScopedAlertView viewScope{view};
  ScopedUiServices uiScope{services};
  // Any object will do: the alert only asks whether the master exists.
  int masterStandIn = 0;

  void SetUp() override {
    journal = &log;
    Globals::ControlWin = &panel;
    Globals::master = reinterpret_cast<cMaster*>(&masterStandIn);
    // One journal entry stands for both stop steps, so each run of the hook shows up exactly once.
    Globals::masterHaltHook = [] { journal->push_back("stopData+stopspooling"); };
  }
  void TearDown() override { journal = nullptr; }
};

// Types 1 to 3 map to one picture for all three routines. Type 4 differs: alert shows "waytogo",
// but modal and popup show "smallclock1". Any other type, here 0, 5 and -1, falls back to
// "smallclock1".
TEST_F(AlertsTest, PictureByTypeForEachRoutine) {
  struct Case {
    int type;
    const char* alertPicture;
    const char* otherPicture;
  };
  for (const Case& c : {Case{1, "cone", "cone"}, Case{2, "baby", "baby"}, Case{3, "smallclock1", "smallclock1"},
                        Case{4, "waytogo", "smallclock1"}, Case{0, "smallclock1", "smallclock1"},
                        Case{5, "smallclock1", "smallclock1"}, Case{-1, "smallclock1", "smallclock1"}}) {
    SCOPED_TRACE(c.type);
    // A fresh recording scope per case replaces the journal view, so it holds just that case's
    // three alerts.
    testsupport::RecordingAlertScope shown;
    Globals::alert(c.type, "a");
    Globals::modalalert(c.type, "m");
    Globals::popupmessage(c.type, "p");
    ASSERT_EQ(shown.shown.size(), 3u);
    EXPECT_EQ(shown.shown[0], (testsupport::RecordingAlertView::Shown{c.alertPicture, "a", false}));
    EXPECT_EQ(shown.shown[1], (testsupport::RecordingAlertView::Shown{c.otherPicture, "m", true}));
    EXPECT_EQ(shown.shown[2], (testsupport::RecordingAlertView::Shown{c.otherPicture, "p", false}));
  }
}

// An alert pauses the panel, halts the master, beeps and only then shows.
TEST_F(AlertsTest, AlertHaltsInOrderBeforeShowing) {
  Globals::alert(1, "");
  EXPECT_EQ(log, (std::vector<std::string>{"UIPause", "stopData+stopspooling", "beep", "show cone "}));
}

// Each routine beeps once before showing, with no pause and no halt.
TEST_F(AlertsTest, ModalAndPopupHaltNothing) {
  Globals::modalalert(1, "File has zero length");
  Globals::popupmessage(1, "battery");
  EXPECT_EQ(log, (std::vector<std::string>{"beep", "modal cone File has zero length", "beep", "show cone battery"}));
}

// Each halting step is skipped when its object is null, and the alert is still shown.
TEST_F(AlertsTest, WithoutPanelOrMasterTheWindowStillShows) {
  Globals::ControlWin = nullptr;
  Globals::master = nullptr;
  Globals::alert(2, "x");
  EXPECT_EQ(log, (std::vector<std::string>{"beep", "show baby x"}));
  // A panel but no master yet: only the panel pauses.
  Globals::ControlWin = &panel;
  log.clear();
  Globals::alert(2, "y");
  EXPECT_EQ(log, (std::vector<std::string>{"UIPause", "beep", "show baby y"}));
}

// The inner alert beeps and shows before the outer one, but it does not pause or run the hook
// again. So the log has a single UIPause and hookRuns stays 1.
TEST_F(AlertsTest, AlertRaisedWhileHaltingShowsButNeverRecurses) {
  int hookRuns = 0;
  Globals::masterHaltHook = [&] {
    ++hookRuns;
    Globals::alert(2, "inner");
  };
  Globals::alert(1, "outer");
  EXPECT_EQ(hookRuns, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"UIPause", "beep", "show baby inner", "beep", "show cone outer"}));
}

// The hook's exception becomes a type 2 alert with the bare failure text. The outer alert still
// beeps and shows after it.
TEST_F(AlertsTest, FailureInHaltingStepIsReportedWithBareText) {
  Globals::masterHaltHook = [] { throw MissingObject(); };
  Globals::alert(1, "outer");
  EXPECT_EQ(log, (std::vector<std::string>{"UIPause", "beep", "show baby Error: Object not defined.", "beep",
                                           "show cone outer"}));
}

// Each show raises another alert. The count stops at 3, so nested alerts from the view are bounded
// rather than endless.
TEST_F(AlertsTest, ViewThatAlertsAgainDoesNotLoop) {
  class LoopingView : public AlertView {
   public:
    int shows = 0;
    void showAlert(const std::string&, const std::string&, bool) override {
      ++shows;
      Globals::alert(2, "again");
    }
  } looping;
  ScopedAlertView scope(looping);
  Globals::alert(1, "first");
  EXPECT_EQ(looping.shows, 3);
}

// The modal view throws, and the failure is reported as a non-modal type 2 alert that this view
// accepts. The failed modal message is never recorded.
TEST_F(AlertsTest, FailureWhileShowingIsReportedWithBareText) {
  class FailingModalView : public AlertView {
   public:
    std::vector<std::string> shown;
    void showAlert(const std::string& picture, const std::string& message, bool modal) override {
      if (modal) throw std::out_of_range("window");
      shown.push_back(picture + " " + message);
    }
  } failing;
  ScopedAlertView scope(failing);
  Globals::modalalert(1, "File has zero length");
  EXPECT_EQ(failing.shown, std::vector<std::string>{"baby Object out of bounds."});
  // The report is an ordinary alert: it halts.
  EXPECT_EQ(log.front(), "beep");
  EXPECT_EQ(log[1], "UIPause");
}

// With a context, " in <context>" goes before the full stop. reportException maps out_of_range to
// outOfBounds and invalid_argument to typeMismatch. MissingObject and any other exception map to
// missingObject, and all of them use the "baby" picture.
TEST_F(AlertsTest, FailureTexts) {
  using Globals::FailureKind;
  EXPECT_EQ(Globals::failureText(FailureKind::missingObject, "read prefs"), "Error: Object not defined in read prefs.");
  EXPECT_EQ(Globals::failureText(FailureKind::outOfBounds, "read prefs"), "Object out of bounds in read prefs.");
  EXPECT_EQ(Globals::failureText(FailureKind::typeMismatch, "read prefs"), "Data type mismatch in read prefs.");
  EXPECT_EQ(Globals::failureText(FailureKind::missingObject), "Error: Object not defined.");
  EXPECT_EQ(Globals::failureText(FailureKind::outOfBounds), "Object out of bounds.");
  EXPECT_EQ(Globals::failureText(FailureKind::typeMismatch), "Data type mismatch.");

  testsupport::RecordingAlertScope shown;
  Globals::reportException(std::out_of_range("x"), "menu items");
  Globals::reportException(std::invalid_argument("x"), "menu items");
  Globals::reportException(MissingObject(), "menu items");
  Globals::reportException(std::runtime_error("x"), "menu items");
  EXPECT_EQ(shown.messages(),
            (std::vector<std::string>{"Object out of bounds in menu items.", "Data type mismatch in menu items.",
                                      "Error: Object not defined in menu items.",
                                      "Error: Object not defined in menu items."}));
  for (const auto& s : shown.shown) EXPECT_EQ(s.picture, "baby");
}

}  // namespace
}  // namespace pivora
