// Keys as a user presses them, in the real frame: every menu shortcut with
// each kind of document window in front (also after a click on its title
// bar), Ctrl+W closing the live window and a trial window, and Return and
// Escape in the setup and preferences windows acting on what has the focus.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/portlist.h"
#include "core/trialfiles_testutil.h"
#include "support/fakeunit.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/common/resources.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/diagnostics/supportwin.h"
#include "ui/live/livewin.h"
#include "ui/report/batchwin.h"
#include "ui/setup/prefwin.h"
#include "ui/setup/setupwin.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Every shortcut Qt delivers while it is installed, with whether Qt found the
// key ambiguous.  Each delivery is swallowed, so a sweep over every shortcut
// runs no command.
class ShortcutRecorder : public QObject {
 public:
  struct Delivery {
    QObject* to;
    bool ambiguous;
  };
  ShortcutRecorder() { qApp->installEventFilter(this); }
  ~ShortcutRecorder() override { qApp->removeEventFilter(this); }
  std::vector<Delivery> deliveries;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    deliveries.push_back({watched, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
    return true;
  }
};

// Qt's own warnings while it is installed ("Ambiguous shortcut overload: ...").
class WarningRecorder {
 public:
  WarningRecorder() {
    current = this;
    previous_ = qInstallMessageHandler(&WarningRecorder::handle);
  }
  ~WarningRecorder() {
    qInstallMessageHandler(previous_);
    current = nullptr;
  }
  std::vector<std::string> warnings;

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (current && type == QtWarningMsg) current->warnings.push_back(text.toStdString());
  }
  static inline WarningRecorder* current = nullptr;
  QtMessageHandler previous_;
};

// The program's frame as start-up builds it (menus, MDI area, control panel
// and the global objects), its panel linked to a scripted unit in memory.
class FrameKeys : public ::testing::Test {
 public:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefsFolder_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  testsupport::GlobalsScope globals_;
  VirtualClock clock_;
  ScopedClock clockScope_{clock_};
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;  // after the application's own view
  cControlWin* panel = nullptr;
  MemoryPort* port = nullptr;
  std::unique_ptr<testsupport::FakeUnit> unit;

  void SetUp() override {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    pivora.Event_Open();
    panel = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel, nullptr);
    auto memory = std::make_unique<MemoryPort>("/dev/pivora-keys");
    memory->addPortName("/dev/pivora-keys");
    port = memory.get();
    unit = std::make_unique<testsupport::FakeUnit>(*port);
    panel->Bluetooth()->setPort(std::move(memory));
    port->open("/dev/pivora-keys", panel->Bluetooth()->settings);
    panel->Bluetooth()->connected = true;
    panel->show();
    activateFrame();
  }
  void TearDown() override {
    if (Globals::master && Globals::master->isStreaming()) Globals::master->stopData(false, false);
    if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setupWin::measureAngleHook = nullptr;
    setupWin::measureWeightHook = nullptr;
    setupWin::liveAngleUpdateHook = nullptr;
    prefWin::openSensorWindowHook = nullptr;
    prefWin::openOpieSetupHook = nullptr;
    prefWin::askPortAliasHook = nullptr;
    ConnectionListMenu::setPortSource(nullptr);
    ResourceFiles::setFolder({});
  }

  void activateFrame() {
    QMainWindow* frame = pivora.frame();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame; }));
  }
  void choose(const char* item) { pivora.menuDispatcher()->dispatch(item); }

  QMdiSubWindow* openLive() {
    openLiveWindow(pivora.mdiArea());
    auto* live = dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin);
    return live ? qobject_cast<QMdiSubWindow*>(live->parentWidget()) : nullptr;
  }
  QMdiSubWindow* openTrial() {
    cData saved;
    saved.StanceComplete = 0;
    const std::string file = folder_.file("walk.PVB");
    if (!saved.SaveBinary5(file)) return nullptr;
    ui_.openAnswers = {file};
    choose("FileOpenRecord");
    auto* trial = dynamic_cast<cWin*>(Globals::frontTrialWindow());
    return trial ? trial->subWindow() : nullptr;
  }
  QMdiSubWindow* openSupport() {
    choose("PivoraSupportWinMenu");
    SupportWin* support = SupportWin::existing();
    return support ? support->subWindow() : nullptr;
  }
  QMdiSubWindow* openSetup() {
    panel->setupbtn_Action();
    return qobject_cast<QMdiSubWindow*>(panel->mySetup.data());
  }

  // Brings the window to the front as the program does, or from the back by
  // a click on its title bar: the press gives the sub-window itself the
  // focus, and Qt then decides where inside it the focus goes on.
  void bringToFront(QMdiSubWindow* sub, bool titleBar) {
    pivora.mdiArea()->setActiveSubWindow(titleBar ? nullptr : sub);
    QApplication::processEvents();
    if (titleBar) {
      ASSERT_FALSE(focusIn(sub));
      const int titleHeight = sub->widget() ? sub->widget()->y() : 20;
      QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, QPoint(sub->width() / 2, titleHeight / 2));
      QApplication::processEvents();
      ASSERT_EQ(pivora.mdiArea()->activeSubWindow(), sub);
    }
  }
  static bool focusIn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == window || window->isAncestorOf(focus));
  }
  static void press(QKeyCombination key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    QApplication::processEvents();
  }
  // Tab (or Shift+Tab) to the focused widget; a move into another window
  // ends when that window is active and the focus has arrived there.
  static void tab(bool forward = true) {
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    QTest::keyClick(before, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::processEvents();
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() != before; }, 1000);
  }
  // The controls Tab visits from the focus until it comes round again.
  static std::vector<QWidget*> tabRound() {
    QWidget* start = QApplication::focusWidget();
    std::vector<QWidget*> seen{start};
    for (int n = 0; n < 60; ++n) {
      tab();
      QWidget* now = QApplication::focusWidget();
      if (now == nullptr || now == start || std::find(seen.begin(), seen.end(), now) != seen.end()) break;
      seen.push_back(now);
    }
    return seen;
  }
  // Tabs until the control has the focus; false when Tab never reaches it.
  static bool tabTo(QWidget* control) {
    for (int n = 0; n < 60 && QApplication::focusWidget() != control; ++n) tab();
    return QApplication::focusWidget() == control;
  }
  static std::string focusName() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) return "no focus";
    const QString name = focus->objectName();
    return name.isEmpty() ? focus->metaObject()->className() : name.toStdString();
  }
};

TEST_F(FrameKeys, EveryMenuShortcutReachesTheMenuBarAloneWithEachKindOfWindowInFront) {
  struct Front {
    const char* what;
    std::function<QMdiSubWindow*(FrameKeys&)> open;
    bool titleBar;
    bool closeWindow;  // the window serves Close Window
  };
  const Front fronts[] = {
      {"live window", [](FrameKeys& t) { return t.openLive(); }, false, true},
      {"live window, title bar clicked", [](FrameKeys& t) { return t.openLive(); }, true, true},
      {"trial window", [](FrameKeys& t) { return t.openTrial(); }, false, true},
      {"trial window, title bar clicked", [](FrameKeys& t) { return t.openTrial(); }, true, true},
      {"trial window maximised",
       [](FrameKeys& t) {
         QMdiSubWindow* sub = t.openTrial();
         if (sub) sub->showMaximized();
         return sub;
       },
       false, true},
      {"setup window, title bar clicked", [](FrameKeys& t) { return t.openSetup(); }, true, false},
      {"support window, title bar clicked", [](FrameKeys& t) { return t.openSupport(); }, true, false},
  };
  PivoraMenu* bar = pivora.pivoraMenu();
  for (const Front& front : fronts) {
    SCOPED_TRACE(front.what);
    QMdiSubWindow* sub = front.open(*this);
    ASSERT_NE(sub, nullptr);
    bringToFront(sub, front.titleBar);
    ASSERT_TRUE(focusIn(sub)) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                              : "no focus");
    int delivered = 0;
    for (QAction* command : bar->commandActions()) {
      const QKeySequence keys = command->shortcut();
      if (keys.isEmpty()) continue;
      SCOPED_TRACE(command->objectName().toStdString());
      ShortcutRecorder shortcuts;
      WarningRecorder warnings;
      press(keys[0]);
      // The enabling pass runs as the key is matched: a disabled command
      // takes no key, and nothing else may take it instead.
      if (command->isEnabled()) {
        ASSERT_EQ(shortcuts.deliveries.size(), 1u);
        EXPECT_EQ(shortcuts.deliveries[0].to, command);
        EXPECT_FALSE(shortcuts.deliveries[0].ambiguous);
        ++delivered;
      } else {
        EXPECT_TRUE(shortcuts.deliveries.empty());
      }
      for (const std::string& w : warnings.warnings) EXPECT_EQ(w.find("Ambiguous"), std::string::npos) << w;
      ASSERT_TRUE(focusIn(sub));  // no command ran
    }
    // Close Window is served where the front window has it.
    EXPECT_EQ(bar->action("FileClose")->isEnabled(), front.closeWindow);
    EXPECT_GE(delivered, 3);
    sub->close();
    if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->Close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FrameKeys, CtrlWClosesTheLiveWindowAndStopsItsStream) {
  for (bool titleBar : {false, true}) {
    SCOPED_TRACE(titleBar ? "title bar clicked" : "inside the window");
    QMdiSubWindow* sub = openLive();
    ASSERT_NE(sub, nullptr);
    Globals::master->startData(true);
    ASSERT_TRUE(Globals::master->isStreaming());
    bringToFront(sub, titleBar);
    ASSERT_TRUE(focusIn(sub));
    WarningRecorder warnings;
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Globals::PivoraLiveWin, nullptr);
    EXPECT_FALSE(Globals::master->isStreaming());
    EXPECT_EQ(panel->statusdata()->text().toStdString(), LS::DataPausedStr());
    EXPECT_TRUE(warnings.warnings.empty()) << warnings.warnings.front();
  }
}

TEST_F(FrameKeys, CtrlWClosesATrialWindow) {
  for (bool titleBar : {false, true}) {
    SCOPED_TRACE(titleBar ? "title bar clicked" : "inside the window");
    QPointer<QMdiSubWindow> sub = openTrial();
    ASSERT_FALSE(sub.isNull());
    ASSERT_EQ(openTrialWindows().size(), 1u);
    bringToFront(sub, titleBar);
    ASSERT_TRUE(focusIn(sub));
    WarningRecorder warnings;
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openTrialWindows().empty());
    EXPECT_TRUE(sub.isNull() || !sub->isVisible());
    EXPECT_TRUE(warnings.warnings.empty()) << warnings.warnings.front();
  }
}

// Focuses a control as a Tab would.
void focusOn(QWidget* control) {
  control->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), control);
}

// Types a text over a field's content, as a user would.
void typeOver(QLineEdit* field, const char* text) {
  focusOn(field);
  field->selectAll();
  QTest::keyClicks(field, text);
}

TEST_F(FrameKeys, SetupWindowReturnPressesTheFocusedButtonOrSaveAndEscapeCancels) {
  Globals::prefs->pUnits = Globals::metric;
  struct Case {
    const char* what;
    std::function<QWidget*(setupWin&)> focus;
    Qt::Key key;
    bool saved;
  };
  const Case cases[] = {
      {"Return on Cancel", [](setupWin& w) { return w.cancelbtn; }, Qt::Key_Return, false},
      {"Enter on Cancel", [](setupWin& w) { return w.cancelbtn; }, Qt::Key_Enter, false},
      {"Return on Save", [](setupWin& w) { return w.acceptbtn; }, Qt::Key_Return, true},
      {"Return in the weight field", [](setupWin& w) { return w.ClientWtFld; }, Qt::Key_Return, true},
      {"Return in the height field", [](setupWin& w) { return w.cHtFld; }, Qt::Key_Return, true},
      {"Return on the level pop-up", [](setupWin& w) { return w.levelpop; }, Qt::Key_Return, true},
      {"Return on the Include box", [](setupWin& w) { return w.includebox; }, Qt::Key_Return, true},
      {"Escape in the weight field", [](setupWin& w) { return w.ClientWtFld; }, Qt::Key_Escape, false},
      {"Escape on Save", [](setupWin& w) { return w.acceptbtn; }, Qt::Key_Escape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::LiveData->bodywt = 70;
    QMdiSubWindow* sub = openSetup();
    auto* w = dynamic_cast<setupWin*>(sub);
    ASSERT_NE(w, nullptr);
    bringToFront(sub, false);
    ASSERT_TRUE(w->isVisible());
    ASSERT_EQ(w->ClientWtFld->text(), "70");
    typeOver(w->ClientWtFld, "95");
    focusOn(c.focus(*w));
    press(QKeyCombination(c.key));
    EXPECT_EQ(Globals::LiveData->bodywt, c.saved ? 95 : 70);
    EXPECT_FALSE(w->isVisible());  // Save and Cancel both hide it
    // The close box discards it: the next case fills a new one.
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(panel->mySetup.isNull());
  }
}

TEST_F(FrameKeys, PreferencesReturnPressesTheFocusedButtonOrSaveAndEscapeCancels) {
  ConnectionListMenu::setPortSource([] { return std::vector<std::string>{"/dev/ttyUSB0", "/dev/rfcomm0"}; });
  std::vector<std::string> opened;
  prefWin::openSensorWindowHook = [&](QWidget*) { opened.push_back("sensor window"); };
  prefWin::openOpieSetupHook = [&] { opened.push_back("OPIE setup"); };
  prefWin::askPortAliasHook = [&](const std::string&, const std::string&) {
    opened.push_back("port name");
    return std::string();  // cancelled
  };
  const double storedBias = Globals::prefs->pAntBias;
  ASSERT_NE(storedBias, 5);
  struct Case {
    const char* what;
    std::function<QWidget*(prefWin&)> focus;
    Qt::Key key;
    bool saved;
    const char* opens;  // what the pressed button opened, with the window still open
  };
  const Case cases[] = {
      {"Return on Cancel", [](prefWin& w) { return w.cancelbtn; }, Qt::Key_Return, false, nullptr},
      {"Return on Edit Port Name", [](prefWin& w) { return w.PushButton4; }, Qt::Key_Return, false, "port name"},
      {"Return on Setup", [](prefWin& w) { return w.PushButton3; }, Qt::Key_Return, false, "sensor window"},
      {"Return on OPIE", [](prefWin& w) { return w.PushButton1; }, Qt::Key_Return, false, "OPIE setup"},
      {"Return on Save", [](prefWin& w) { return w.savebtn; }, Qt::Key_Return, true, nullptr},
      {"Return in the bias field", [](prefWin& w) { return w.antbiasfld; }, Qt::Key_Return, true, nullptr},
      {"Return on the units pop-up", [](prefWin& w) { return w.unitpop; }, Qt::Key_Return, true, nullptr},
      {"Return on a check box", [](prefWin& w) { return w.analysischeck; }, Qt::Key_Return, true, nullptr},
      {"Escape in the bias field", [](prefWin& w) { return w.antbiasfld; }, Qt::Key_Escape, false, nullptr},
      {"Escape on Edit Port Name", [](prefWin& w) { return w.PushButton4; }, Qt::Key_Escape, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::prefs->pAntBias = storedBias;
    opened.clear();
    ui_.events.clear();
    choose("PrefMenu");
    QPointer<prefWin> w = dynamic_cast<prefWin*>(Globals::myPrefWin);
    ASSERT_FALSE(w.isNull());
    w->activateWindow();
    // (Qt counts a window active while its frame is: wait for the window itself.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    typeOver(w->antbiasfld, "+5");
    focusOn(c.focus(*w));
    press(QKeyCombination(c.key));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Globals::prefs->pAntBias, c.saved ? 5 : storedBias);
    EXPECT_EQ(ui_.messages(), c.saved ? std::vector<std::string>{"Preferences updated."} : std::vector<std::string>{});
    EXPECT_EQ(opened, c.opens ? std::vector<std::string>{c.opens} : std::vector<std::string>{});
    EXPECT_EQ(!w.isNull() && w->isVisible(), c.opens != nullptr);
    if (!w.isNull()) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    activateFrame();
  }
}

// Process Steps, the one way to turn a walk into a trial, by keys alone: Tab
// from the live window goes on into the control panel and reaches it, and
// Return, Enter or Space presses it.  Past the panel's last control Tab comes
// back to the live window, and Shift+Tab goes the other way.
TEST_F(FrameKeys, ProcessStepsIsReachedWithTabFromTheLiveWindowAndPressedWithItsKeys) {
  const QKeyCombination keys[] = {QKeyCombination(Qt::Key_Return),
                                  QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter),
                                  QKeyCombination(Qt::Key_Space)};
  for (const QKeyCombination key : keys) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QMdiSubWindow* sub = openLive();
    ASSERT_NE(sub, nullptr);
    bringToFront(sub, false);
    ASSERT_TRUE(focusIn(sub)) << focusName();
    // Four steps recorded: the panel offers Process Steps.
    testing_trialfiles::fillKnownTrial(*Globals::LiveData);
    Globals::LiveData->StanceComplete = 4;
    Globals::LiveData->STANCEindex[4] = 3;
    Globals::LiveData->SWINGindex[4] = 1;
    panel->EnableProcess(true);
    QWidget* process = panel->processbtn();

    QWidget* first = nullptr;
    for (int n = 0; n < 60 && QApplication::focusWidget() != process; ++n) {
      tab();
      if (first == nullptr) first = QApplication::focusWidget();
    }
    ASSERT_EQ(QApplication::focusWidget(), process) << focusName();
    EXPECT_TRUE(first && sub->isAncestorOf(first)) << "Tab starts with the live window's own controls";
    EXPECT_EQ(QApplication::activeWindow(), panel);
    tab();  // past the panel's last control
    EXPECT_TRUE(focusIn(sub)) << focusName();
    tab(false);
    EXPECT_EQ(QApplication::focusWidget(), process) << focusName();

    ASSERT_TRUE(openTrialWindows().empty());
    press(key);
    const std::vector<cWin*> trials = openTrialWindows();
    ASSERT_EQ(trials.size(), 1u) << "the walk became a trial";
    EXPECT_EQ(trials[0]->trialData().StanceComplete, 4);
    discardTrialWindow(trials[0]);
    if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    activateFrame();
  }
}

// Every button a user presses on the way from connecting to a reviewed batch
// is reached with Tab, as Qt moves the focus, and Return on the focused
// button presses that button, not the window's default.
TEST_F(FrameKeys, EveryButtonOnTheMainRoadIsReachedWithTabAndPressedWithReturn) {
  int weighed = 0;
  setupWin::measureWeightHook = [&] { ++weighed; };
  ConnectionListMenu::setPortSource([] { return std::vector<std::string>{"/dev/pivora-keys"}; });
  auto showWindow = [](QWidget* w) {
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    if (!focusIn(w)) w->setFocus(Qt::TabFocusReason);
  };
  struct Road {
    const char* what;
    std::function<QWidget*(FrameKeys&)> open;  // shown, with the focus inside
    std::function<std::vector<QAbstractButton*>(FrameKeys&, QWidget*)> buttons;
    std::function<QAbstractButton*(QWidget*)> pressed;  // the one Return is tried on
    std::function<bool(FrameKeys&)> pressedIt;          // what that press did
  };
  const Road roads[] = {
      {"connect dialog",
       [&](FrameKeys& t) {
         t.panel->dialogresult = true;
         auto* d = new ConnectWin(t.pivora.frame());
         d->setAttribute(Qt::WA_DeleteOnClose);
         showWindow(d);
         return d;
       },
       [](FrameKeys&, QWidget* w) {
         auto* d = static_cast<ConnectWin*>(w);
         return std::vector<QAbstractButton*>{d->PushButton1(), d->PushButton2()};
       },
       // Cancel, not the default "Check Light Is On".
       [](QWidget* w) { return static_cast<ConnectWin*>(w)->PushButton2(); },
       [](FrameKeys& t) { return !t.panel->dialogresult; }},
      {"live window",
       [](FrameKeys& t) -> QWidget* {
         QMdiSubWindow* sub = t.openLive();
         if (sub == nullptr) return nullptr;
         t.bringToFront(sub, false);
         auto* live = dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin);
         live->modePanel()->setCurrentIndex(0);  // Standing, with Snapshot
         t.panel->EnableProcess(true);
         return live;
       },
       [](FrameKeys& t, QWidget* w) {
         return std::vector<QAbstractButton*>{static_cast<cLiveWin*>(w)->snapshotbtn(), t.panel->connectbtn(),
                                              t.panel->setupbtn(), t.panel->processbtn()};
       },
       [](QWidget* w) { return static_cast<cLiveWin*>(w)->snapshotbtn(); },
       [](FrameKeys& t) { return t.ui_.texts("sound") == std::vector<std::string>{"CameraShutter"}; }},
      {"trial window",
       [](FrameKeys& t) -> QWidget* {
         QMdiSubWindow* sub = t.openTrial();
         if (sub == nullptr) return nullptr;
         t.bringToFront(sub, false);
         auto* trial = dynamic_cast<cWin*>(Globals::frontTrialWindow());
         trial->modePanel()->setCurrentIndex(0);  // Setup, with Save
         return trial;
       },
       [](FrameKeys&, QWidget* w) { return std::vector<QAbstractButton*>{static_cast<cWin*>(w)->PushButton1()}; },
       nullptr, nullptr},
      {"Setup",
       [](FrameKeys& t) -> QWidget* {
         QMdiSubWindow* sub = t.openSetup();
         if (sub == nullptr) return nullptr;
         t.bringToFront(sub, false);
         auto* setup = static_cast<setupWin*>(sub);
         // As a ready sensor leaves them.
         setup->weighbtn->setEnabled(true);
         setup->anglebtn->setEnabled(true);
         return setup;
       },
       [](FrameKeys&, QWidget* w) {
         auto* setup = static_cast<setupWin*>(w);
         return std::vector<QAbstractButton*>{setup->acceptbtn, setup->cancelbtn, setup->weighbtn, setup->anglebtn};
       },
       [](QWidget* w) { return static_cast<setupWin*>(w)->weighbtn; },
       [&](FrameKeys&) { return weighed == 1; }},
      {"batch window",
       [&](FrameKeys& t) {
         auto* batch = new Batch(t.pivora.frame());
         // As a scanned folder under review leaves them.
         for (QWidget* b : std::initializer_list<QWidget*>{batch->runbtn(), batch->reviewbtn(), batch->prevbtn(),
                                                           batch->nextbtn()})
           b->setEnabled(true);
         showWindow(batch);
         return batch;
       },
       [](FrameKeys&, QWidget* w) {
         auto* batch = static_cast<Batch*>(w);
         return std::vector<QAbstractButton*>{batch->runbtn(), batch->cancelbtn(), batch->reviewbtn(),
                                              batch->prevbtn(), batch->nextbtn()};
       },
       [](QWidget* w) { return static_cast<Batch*>(w)->runbtn(); },
       [](FrameKeys& t) { return t.ui_.count("save") == 1; }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    ui_.events.clear();
    QPointer<QWidget> window = road.open(*this);
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(focusIn(window->window())) << focusName();
    const std::vector<QWidget*> visited = tabRound();
    for (QAbstractButton* button : road.buttons(*this, window)) {
      EXPECT_NE(std::find(visited.begin(), visited.end(), button), visited.end())
          << button->text().toStdString() << " is never reached with Tab";
    }
    if (road.pressed) {
      QAbstractButton* button = road.pressed(window);
      const std::string caption = button->text().toStdString();
      if (tabTo(button)) {
        press(QKeyCombination(Qt::Key_Return));
        EXPECT_TRUE(road.pressedIt(*this)) << "Return did not press " << caption;
      } else {
        ADD_FAILURE() << caption << " is never reached with Tab to press it";
      }
    }
    if (!window.isNull()) {
      if (auto* trial = dynamic_cast<cWin*>(window.data())) {
        discardTrialWindow(trial);
      } else if (window.data() == dynamic_cast<QWidget*>(Globals::PivoraLiveWin)) {
        Globals::PivoraLiveWin->Close();
      } else {
        window->close();
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    activateFrame();
  }
}

TEST_F(FrameKeys, OpeningTheSetupWindowLeavesTheGreenBandAsTheFrontTrialWindowSetIt) {
  cData transfemoral;
  transfemoral.amplevel = Globals::transfemoral;
  transfemoral.StanceComplete = 0;
  const std::string file = folder_.file("above-knee.PVB");
  ASSERT_TRUE(transfemoral.SaveBinary5(file));
  struct Case {
    const char* what;
    std::function<void(FrameKeys&)> openSetup;
  };
  const Case cases[] = {
      {"New Setup (Ctrl+N)", [](FrameKeys&) { press(QKeyCombination(Qt::ControlModifier, Qt::Key_N)); }},
      {"the panel's Setup button",
       [](FrameKeys& t) {
         t.panel->setControlTab(0);  // the Live tab, where the button is
         auto* button = t.panel->findChild<QWidget*>("setupbtn");
         ASSERT_NE(button, nullptr);
         ASSERT_TRUE(button->isVisible());
         QTest::mouseClick(button, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.openAnswers = {file};
    choose("FileOpenRecord");
    auto* trial = dynamic_cast<cWin*>(Globals::frontTrialWindow());
    ASSERT_NE(trial, nullptr);
    ASSERT_EQ(trial->trialData().amplevel, Globals::transfemoral);
    bringToFront(trial->subWindow(), false);
    // The swing plot has no green band: the window turns the panel's box off.
    auto* phase = trial->findChild<QComboBox*>("displayphasePop");
    ASSERT_NE(phase, nullptr);
    trial->modePanel()->setCurrentIndex(2);  // Walking
    phase->setCurrentIndex(1);
    ASSERT_FALSE(panel->showgreenbox()->isEnabled());

    c.openSetup(*this);
    QApplication::processEvents();
    ASSERT_FALSE(panel->mySetup.isNull());
    EXPECT_TRUE(panel->mySetup->isVisible());
    EXPECT_FALSE(panel->showgreenbox()->isEnabled());

    // A level the user picks allows the band again.
    auto* setup = dynamic_cast<setupWin*>(panel->mySetup.data());
    ASSERT_NE(setup, nullptr);
    setup->levelpop->setCurrentIndex(1 - setup->levelpop->currentIndex());
    EXPECT_TRUE(panel->showgreenbox()->isEnabled());

    setup->close();
    trial->subWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Globals::LiveData->amplevel = Globals::transtibial;
    activateFrame();
  }
}

// A trial file of its own under `name` (File > Open of an open file only
// brings its window forward).
std::string trialFileNamed(TempFolder& folder, const std::string& name) {
  cData saved;
  saved.StanceComplete = 0;
  const std::string file = folder.file(name);
  return saved.SaveBinary5(file) ? file : std::string();
}

// The batch window as File > Batch Analysis... opens it on a folder of one
// trial file.
Batch* openBatch(FrameKeys& t) {
  const std::string folder = t.folder_.file("batch");
  std::filesystem::create_directory(folder);
  if (trialFileNamed(t.folder_, "batch/one.PVB").empty()) return nullptr;
  t.ui_.folderAnswers = {folder};
  t.choose("FileStrBatchAnalysis");
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* batch = qobject_cast<Batch*>(w); batch && batch->isVisible()) return batch;
  return nullptr;
}

// A window that opens takes the keyboard: typing goes to its first field, or
// Return to its first button, without a click.
TEST_F(FrameKeys, AWindowThatOpensTakesTheFocus) {
  struct Case {
    const char* what;
    std::function<QWidget*(FrameKeys&)> open;
    std::function<QWidget*(QWidget*)> first;
  };
  const Case cases[] = {
      {"prosthesis Setup from the panel's button",
       [](FrameKeys& t) -> QWidget* {
         t.panel->setControlTab(0);  // the Live tab, where the button is
         QTest::mouseClick(t.panel->setupbtn(), Qt::LeftButton);
         QApplication::processEvents();
         return t.panel->mySetup.data();
       },
       [](QWidget* w) -> QWidget* { return static_cast<setupWin*>(w)->idfld; }},
      {"batch window", [](FrameKeys& t) -> QWidget* { return openBatch(t); },
       [](QWidget* w) -> QWidget* { return static_cast<Batch*>(w)->runbtn(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The user was working in the panel.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel->window(); }));
    QPointer<QWidget> window = c.open(*this);
    ASSERT_FALSE(window.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIn(window); }, 2000)) << focusName();
    EXPECT_EQ(QApplication::focusWidget(), c.first(window)) << focusName();
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    activateFrame();
  }
}

// With no trial window open, the Setup window cancelled and opened again
// from the panel's button or the menu takes the keyboard each time: typing
// reaches its first field and Escape cancels it.
TEST_F(FrameKeys, TheSetupWindowOpenedAgainAfterCancelTakesTheKeyboard) {
  ASSERT_TRUE(openTrialWindows().empty());
  const std::string stored = Globals::LiveData->id;
  for (int time = 1; time <= 3; ++time) {
    SCOPED_TRACE(time);
    // The user was working in the panel.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel->window(); }));
    if (time != 2) {
      panel->setControlTab(0);  // the Live tab, where the button is
      QTest::mouseClick(panel->setupbtn(), Qt::LeftButton);
    } else {
      choose("prosthesisMenu");
    }
    QApplication::processEvents();
    QPointer<setupWin> w = dynamic_cast<setupWin*>(panel->mySetup.data());
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(w->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusIn(w); }, 5000)) << focusName();
    EXPECT_EQ(QApplication::focusWidget(), w->idfld) << focusName();
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_A));
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    EXPECT_EQ(w->idfld->text().toStdString(), "typed");
    if (time < 3) {
      QTest::mouseClick(w->cancelbtn, Qt::LeftButton);
    } else {
      press(QKeyCombination(Qt::Key_Escape));
    }
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Globals::LiveData->id, stored);
  }
}

// Ctrl+W with the Preferences window in front closes it, as its close box
// does (nothing saved), and leaves the window behind it.
TEST_F(FrameKeys, CtrlWClosesThePreferencesWindow) {
  const std::string first = trialFileNamed(folder_, "first.PVB");
  ui_.openAnswers = {first};
  choose("FileOpenRecord");
  ASSERT_EQ(openTrialWindows().size(), 1u);
  const double storedBias = Globals::prefs->pAntBias;
  for (const char* where : {"in a field", "on Save"}) {
    SCOPED_TRACE(where);
    choose("PrefMenu");
    QPointer<prefWin> w = dynamic_cast<prefWin*>(Globals::myPrefWin);
    ASSERT_FALSE(w.isNull());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    typeOver(w->antbiasfld, "+5");
    if (std::string(where) == "on Save") focusOn(w->savebtn);
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the Preferences window stays open";
    EXPECT_EQ(Globals::prefs->pAntBias, storedBias);
    EXPECT_EQ(openTrialWindows().size(), 1u) << "the trial window behind it was closed";
    if (!w.isNull()) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    activateFrame();
  }
}

// Ctrl+W closes the window the user sees in front: the trial the panel shows
// while the focus is in the panel, the batch window when it is in front of a
// trial window, never the window behind.
TEST_F(FrameKeys, CtrlWClosesTheWindowTheUserSeesInFront) {
  const std::string first = trialFileNamed(folder_, "first.PVB");
  const std::string second = trialFileNamed(folder_, "second.PVB");
  ui_.openAnswers = {first};
  choose("FileOpenRecord");
  ui_.openAnswers = {second};
  choose("FileOpenRecord");
  ASSERT_EQ(openTrialWindows().size(), 2u);
  QPointer<cWin> front = dynamic_cast<cWin*>(Globals::frontTrialWindow());
  ASSERT_FALSE(front.isNull());
  ASSERT_EQ(panel->shownTrial(), static_cast<TrialWindow*>(front.data()));

  // Typing notes in the panel, then Ctrl+W.
  panel->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == panel->window(); }));
  panel->setControlTab(1);  // the Trial tab, where the notes are
  ASSERT_TRUE(panel->notefld()->isVisible());
  QTest::mouseClick(panel->notefld()->viewport(), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), panel->notefld()) << focusName();
  press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(front.isNull() || !front->isVisible()) << "the trial the panel showed stays open";
  ASSERT_EQ(openTrialWindows().size(), 1u);
  QPointer<cWin> behind = openTrialWindows().front();

  // The batch window in front of the other trial window.
  QPointer<Batch> batch = openBatch(*this);
  ASSERT_FALSE(batch.isNull());
  batch->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == batch.data(); }));
  ASSERT_TRUE(focusIn(batch)) << focusName();
  press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(batch.isNull() || !batch->isVisible()) << "the batch window stays open";
  EXPECT_FALSE(behind.isNull()) << "the trial window behind it was closed";
  EXPECT_EQ(openTrialWindows().size(), 1u);
}

}  // namespace
}  // namespace pivora
