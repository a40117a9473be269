/*
 * Checks the menu bar against the menu table, the Window menu list, tiling, command routing and
 * the about splash, all inside a real main window. The Frame fixture builds a main window holding
 * the bar, an MDI area wrapped by a window stack and a control-panel sub-window. It points the
 * menubar, windowStack and ControlWin globals at these and restores them in its destructor.
 * FakeDocument windows record each handled command name in the shared calls vector, so dispatch
 * tests can compare the order in which commands reached the front window or the application
 * handlers. The last test writes screenshots to the screenshot folder.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "support/screenshots.h"
#include "app/arrange.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menuenabling.h"
#include "app/menutable.h"
#include "app/windows.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/app/splashwin.h"
#include "ui/app/windowmenu.h"

namespace pivora {
namespace {

// A document window that serves commands, like a trial window or the live
// window, with the names they register.
template <class Kind>
class FakeDocument : public QWidget, public Kind {
 public:
  // Each name gets a handler that appends that name to calls and returns true. The tag is copied
  // into each lambda, so every handler records its own name.
  FakeDocument(std::vector<std::string>* calls, std::vector<const char*> names) {
    for (const char* n : names) {
      std::string tag = std::string(n);
      table.add(n, [calls, tag] {
        calls->push_back(tag);
        return true;
      });
    }
    setMinimumSize(50, 50);
  }
  // Gives the dispatcher this table. Names here are in mixed case ("fileclose" for FileClose), and
  // the dispatch test shows they still match the bar's actions.
  const MenuHandlerTable* menuHandlers() const override { return &table; }
  MenuHandlerTable table;
};
using FakeTrial = FakeDocument<TrialWindow>;
using FakeLive = FakeDocument<LiveWindow>;

// The frame as the application builds it: a main window with the bar, an MDI
// area, the control panel's sub-window and the globals pointed at them.
struct Frame : ::testing::Test {
  // The bar and area are parented to main, which deletes them. The saved* members capture the
  // globals before the constructor body replaces them.
  QMainWindow main;
  PivoraMenu* bar = new PivoraMenu(&main);
  QMdiArea* area = new QMdiArea(&main);
  MdiWindowStack stack{area};
  ControlPanel panel;
  std::vector<std::string> calls;
  MenuBar* savedBar = Globals::menubar;
  WindowStack* savedStack = Globals::windowStack;
  ControlPanel* savedPanel = Globals::ControlWin;

  Frame() {
    main.setMenuBar(bar);
    main.setCentralWidget(area);
    main.resize(1200, 800);
    bar->setWindowEntryTarget(&stack);
    Globals::menubar = bar;
    Globals::windowStack = &stack;
    Globals::ControlWin = &panel;
    // The control panel's sub-window is not marked as a document, so the Window menu still reads
    // "No Windows Open" with only it present.
    auto* panelWin = area->addSubWindow(new QWidget);
    panelWin->setWindowTitle("Control Panel");
    panelWin->setGeometry(0, 0, 200, 600);
    panelWin->show();
    main.show();
  }
  ~Frame() override {
    Globals::menubar = savedBar;
    Globals::windowStack = savedStack;
    Globals::ControlWin = savedPanel;
  }

  // Only windows passed through markDocumentWindow count as documents. A shown one is also made
  // active, which puts it in front. A hidden one is added but left inactive.
  QMdiSubWindow* addDocument(QWidget* content, const QString& title, bool show = true) {
    QMdiSubWindow* w = area->addSubWindow(content);
    w->setWindowTitle(title);
    markDocumentWindow(w);
    w->resize(300, 200);
    if (show) {
      w->show();
      area->setActiveSubWindow(w);
    }
    return w;
  }
  // Entry captions in menu order, which is back to front.
  QStringList windowCaptions() {
    QStringList out;
    for (QAction* a : bar->windowEntryActions()) out << a->text();
    return out;
  }
};

using MenuBarUi = Frame;
using WindowMenuUi = Frame;
using DispatchUi = Frame;

// Menu count, object names, titles, and each entry's name, separator kind and caption must all
// match menuTable position by position.
TEST_F(MenuBarUi, ActionsNamedAndOrderedAsTheTable) {
  const auto& table = menuTable();
  ASSERT_EQ(bar->menus().size(), table.size());
  for (std::size_t m = 0; m < table.size(); ++m) {
    QMenu* menu = bar->menus()[m];
    EXPECT_EQ(menu->objectName().toStdString(), table[m].menu.name);
    EXPECT_EQ(menu->title().toStdString(), table[m].menu.caption());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(static_cast<std::size_t>(actions.size()), table[m].entries.size());
    for (std::size_t i = 0; i < table[m].entries.size(); ++i) {
      const MenuEntryDef& e = table[m].entries[i];
      EXPECT_EQ(actions[i]->objectName().toStdString(), e.name);
      EXPECT_EQ(actions[i]->isSeparator(), e.kind == MenuKind::separator) << e.name;
      if (e.kind != MenuKind::separator) {
        EXPECT_EQ(actions[i]->text().toStdString(), e.caption()) << e.name;
      }
    }
  }
  const std::pair<const char*, QKeySequence> keys[] = {
      {"FileQuit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"FileOpenRecord", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"ControlZeroValues", QKeySequence(Qt::CTRL | Qt::Key_0)},
      {"PrefMenu", QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft)},
      {"WindowTileWindows", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"FilePageSetup", QKeySequence()},
  };
  // FilePageSetup must have an empty shortcut.
  for (const auto& [name, key] : keys) EXPECT_EQ(bar->action(name)->shortcut(), key) << name;
  // Lookup by "filequit" in lower case finds the FileQuit action and its quit role.
  EXPECT_EQ(bar->action("filequit")->menuRole(), QAction::QuitRole);
  EXPECT_EQ(bar->action("HelpAboutPivora")->menuRole(), QAction::AboutRole);
  EXPECT_EQ(bar->action("PrefMenu")->menuRole(), QAction::PreferencesRole);
  // The accessors reach the same items every time, with their kinds.
  EXPECT_EQ(&Menu::FileQuit(), &Menu::FileQuit());
  EXPECT_EQ(Menu::FileQuit().kind(), MenuKind::quit);
  EXPECT_EQ(Menu::PrefMenu().kind(), MenuKind::preferences);
  EXPECT_EQ(Menu::HelpAboutPivora().kind(), MenuKind::about);
  EXPECT_EQ(Menu::WindowsMenu().kind(), MenuKind::menu);
  // Disabling through the Menu accessor shows at once on the bar's action.
  Menu::PivoraReset().setEnabled(false);
  EXPECT_FALSE(bar->action("PivoraReset")->isEnabled());
  Menu::PivoraReset().setEnabled(true);
  EXPECT_TRUE(bar->action("PivoraReset")->isEnabled());
}

// An empty list shows a disabled, unchecked placeholder. One window is listed and checked, but
// Tile stays disabled until there are two.
TEST_F(WindowMenuUi, EntriesBackToFrontCheckOnFrontAndNoWindows) {
  Globals::buildwindowmenu();
  EXPECT_EQ(windowCaptions(), QStringList{"No Windows Open"});
  EXPECT_FALSE(bar->windowEntryActions()[0]->isEnabled());
  EXPECT_FALSE(bar->windowEntryActions()[0]->isChecked());
  EXPECT_FALSE(bar->action("WindowTileWindows")->isEnabled());
  EXPECT_EQ(bar->action("UntitledItem"), nullptr) << "the placeholder is gone after the first rebuild";

  addDocument(new QWidget, "A");
  Globals::buildwindowmenu();
  EXPECT_EQ(windowCaptions(), QStringList{"A"});
  EXPECT_TRUE(bar->windowEntryActions()[0]->isChecked());
  EXPECT_FALSE(bar->action("WindowTileWindows")->isEnabled());

  addDocument(new QWidget, "B");
  addDocument(new QWidget, "", false);  // hidden: never listed
  // "&" in an action's text marks a mnemonic, so the caption must double it to show a literal
  // ampersand.
  addDocument(new QWidget, "C & D");
  addDocument(new QWidget, "");
  Globals::buildwindowmenu();
  // Front to back: Untitled, "C & D", B, A; listed back to front.
  EXPECT_EQ(windowCaptions(), (QStringList{"A", "B", "C && D", "Untitled"}));
  const auto entries = bar->windowEntryActions();
  // Only the last entry, the front window, is checked.
  for (int i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i]->isChecked(), i == entries.size() - 1);
  EXPECT_TRUE(bar->action("WindowTileWindows")->isEnabled());
  // The Windows menu holds six actions for these four entries. The second is a visible separator.
  EXPECT_EQ(bar->menu("WindowsMenu")->actions().size(), 6);
  EXPECT_TRUE(bar->menu("WindowsMenu")->actions()[1]->isSeparator());
  EXPECT_TRUE(bar->menu("WindowsMenu")->actions()[1]->isVisible());
}

// Entries stay bound to their windows rather than to list positions. A hidden window stays hidden,
// and a deleted one is skipped.
TEST_F(WindowMenuUi, EntryBringsItsOwnWindowAndNeverAGoneOrHiddenOne) {
  QMdiSubWindow* a = addDocument(new QWidget, "A");
  QPointer<QMdiSubWindow> b = addDocument(new QWidget, "B");
  QMdiSubWindow* c = addDocument(new QWidget, "C");
  Globals::buildwindowmenu();
  auto entries = bar->windowEntryActions();  // A, B, C
  ASSERT_EQ(entries.size(), 3);

  // The order changed since the rebuild: "A" still brings A.
  area->setActiveSubWindow(c);
  entries[0]->trigger();
  EXPECT_EQ(area->activeSubWindow(), a);

  // A hidden window is not shown again.
  c->hide();
  entries[2]->trigger();
  EXPECT_TRUE(c->isHidden());
  EXPECT_EQ(area->activeSubWindow() == c, false);

  // A closed and deleted window: nothing happens.
  b->setAttribute(Qt::WA_DeleteOnClose);
  b->close();
  // Runs the deferred delete that WA_DeleteOnClose posted, so the QPointer turns null now.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(b.isNull());
  QMdiSubWindow* before = area->activeSubWindow();
  entries[1]->trigger();
  EXPECT_EQ(area->activeSubWindow(), before);
}

// Tiling un-maximises windows and places each one's content, not its frame, at tilePlacements for
// the viewport. Index 0 goes to the front window.
TEST_F(WindowMenuUi, TileWindowsPlacesContentAreasInTheViewport) {
  QMdiSubWindow* a = addDocument(new QWidget, "A");
  QMdiSubWindow* b = addDocument(new QWidget, "B");
  a->showMaximized();
  Globals::organizewindows();
  const QSize vp = area->viewport()->size();
  const auto expected = tilePlacements(2, {0, 0, vp.width(), vp.height()});
  EXPECT_FALSE(a->isMaximized());
  // Maximising brought a to the front (#1); b stands behind it (#2).
  auto content = [&](QMdiSubWindow* w) {
    // Content rect: the sub-window's origin in viewport coordinates plus the inner widget's offset
    // inside the frame, sized as the widget.
    return QRect(w->mapTo(area->viewport(), QPoint(0, 0)) + w->widget()->pos(), w->widget()->size());
  };
  auto rect = [](const WindowRect& r) { return QRect(r.left, r.top, r.width, r.height); };
  EXPECT_EQ(content(a), rect(*expected[0]));
  EXPECT_EQ(content(b), rect(*expected[1]));
}

// Application handlers are registered under each application handler name and record "app:" plus
// that name. A command goes to the front document if that window's table names it, otherwise to
// the application, and to nobody when it is disabled or is not a command.
TEST_F(DispatchUi, CommandsGoToTheFrontWindowThenTheApplication) {
  MenuDispatcher dispatcher(bar, &stack);
  dispatcher.followFrontWindow(area);
  for (std::string_view n : applicationHandlerNames()) {
    std::string tag = "app:" + std::string(n);
    dispatcher.applicationHandlers().add(std::string(n), [this, tag] {
      calls.push_back(tag);
      return true;
    });
  }
  // Nothing in front: Close Window is disabled and goes nowhere.
  EXPECT_EQ(dispatcher.dispatch("FileClose"), DispatchedTo::nobody);
  EXPECT_FALSE(bar->action("FileClose")->isEnabled());
  EXPECT_EQ(dispatcher.dispatch("FileOpenRecord"), DispatchedTo::application);

  auto* trial = new FakeTrial(&calls, {"controlanalyzegait", "fileclose", "fileExport", "FilePrint",
                                       "filesaverecord", "FileSavetoOPIE", "FileStoreData"});
  QMdiSubWindow* trialWin = addDocument(trial, "Trial");
  auto* live = new FakeLive(&calls, {"fileclose", "filecontinuousdata"});
  QMdiSubWindow* liveWin = addDocument(live, "Live");

  // Live window in front; the menu opens before the choice.
  emit bar->menu("FileMenu")->aboutToShow();
  bar->action("FileClose")->trigger();
  area->setActiveSubWindow(trialWin);
  // The change of front window triggers a pass, and processEvents runs it before the save is
  // chosen.
  QApplication::processEvents();  // the front window changed: a pass follows
  bar->action("FileSaveRecord")->trigger();
  // The trial table has no tile handler, so this falls through to the application.
  bar->action("WindowTileWindows")->trigger();
  // A separator and a menu title reach nobody.
  bar->action("UntitledSeparator2")->trigger();
  EXPECT_EQ(dispatcher.dispatch("FileMenu"), DispatchedTo::nobody);
  EXPECT_EQ(calls, (std::vector<std::string>{"app:FileOpenRecord", "fileclose", "filesaverecord",
                                             "app:WindowTileWindows"}));
  // The trial window's handlers were the ones that ran for the second.
  calls.clear();
  area->setActiveSubWindow(liveWin);
  // After the pass with the live window in front, FileSaveRecord is disabled because the live
  // window has no handler for it.
  dispatcher.runPass();
  EXPECT_FALSE(bar->action("FileSaveRecord")->isEnabled()) << "the live window serves no save";
  EXPECT_EQ(dispatcher.dispatch("FileSaveRecord"), DispatchedTo::nobody);
  EXPECT_TRUE(calls.empty());
}

// Each aboutToShow runs one pass at once. menuInputsChanged only queues a pass, which runs on the
// next event processing.
TEST_F(DispatchUi, PassesRunBeforeMenusOpenAndOnReportedChanges) {
  MenuDispatcher dispatcher(bar, &stack);
  int before = dispatcher.passCount();
  emit bar->menu("FileMenu")->aboutToShow();
  EXPECT_EQ(dispatcher.passCount(), before + 1);
  // Before the pass ran the placeholder stood in the Window menu; now the list.
  EXPECT_EQ(windowCaptions(), QStringList{"No Windows Open"});
  Globals::menuInputsChanged();
  Globals::menuInputsChanged();
  QApplication::processEvents();
  EXPECT_EQ(dispatcher.passCount(), before + 2) << "changes coalesce into one pass";
  // A command disabled by the pass is dropped even when triggered directly.
  bar->action("NewTrial")->setEnabled(true);
  bool ran = false;
  // The handler would set ran. Dispatch refuses anyway, because the pass left NewTrial disabled
  // even though the action was enabled by hand.
  dispatcher.applicationHandlers().add("NewTrial", [&] { return ran = true; });
  EXPECT_EQ(dispatcher.dispatch("NewTrial"), DispatchedTo::nobody);
  EXPECT_FALSE(ran);
}

// Checks the splash's fixed geometry and texts. pixelSize -1 means each font size is given in
// points.
TEST(SplashUi, TitleSizeTextsAndVersionLine) {
  Splash splash;
  EXPECT_EQ(splash.windowTitle(), "About Pivora...");
  EXPECT_EQ(splash.size(), QSize(563, 508));
  EXPECT_EQ(splash.StaticText4()->text(), "Click or hit any Key to Continue");
  EXPECT_EQ(splash.Label1()->text(), "PivORA: Computerized Prosthesis Alignment Software");
  EXPECT_EQ(splash.abouttext()->text().split('\n').first(), "Version 1.6.0 build 4  English");
  EXPECT_EQ(splash.header()->geometry(), QRect(0, -7, 556, 153));
  EXPECT_EQ(splash.pyramid()->geometry(), QRect(20, 180, 176, 308));
  EXPECT_FALSE(splash.windowFlags() & Qt::WindowCloseButtonHint);
  // Text sizes in points, as designed (never pixels).
  EXPECT_EQ(splash.StaticText4()->font().pointSize(), 16);
  EXPECT_EQ(splash.abouttext()->font().pointSize(), 10);
  EXPECT_EQ(splash.StaticText4()->font().pixelSize(), -1);
  // Every wrapped line shows: the box grows to hold them.
  for (const QLabel* wrapped : {splash.StaticText4(), splash.abouttext()}) {
    // The word-wrapped text is measured in the label's width with a tall bound of 10000. Its
    // height must fit the label's height.
    const QRect lines = QFontMetrics(wrapped->font())
                            .boundingRect(QRect(0, 0, wrapped->width(), 10000), Qt::TextWordWrap, wrapped->text());
    EXPECT_LE(lines.height(), wrapped->height()) << wrapped->text().toStdString();
  }
  const QFont line = splash.Label1()->font();
  EXPECT_EQ(line.pixelSize(), -1);
  EXPECT_LE(line.pointSize(), 18);
  // Label1 is 18 points, or has shrunk only enough to fit 523 pixels, or stopped at the 8-point
  // floor.
  EXPECT_TRUE(line.pointSize() == 18 || QFontMetrics(line).horizontalAdvance(splash.Label1()->text()) <= 523 ||
              line.pointSize() == 8)
      << "18 points, or smaller only as far as the line needs";
}

// Each showAbout returns a new, non-modal splash. A mouse press does not close it. A release, or
// an accepted key press, closes and deletes it once deferred deletes run.
TEST(SplashUi, ReleaseOrAnyKeyClosesAndAboutOpensANewWindowEachTime) {
  QPointer<Splash> first = Splash::showAbout();
  QPointer<Splash> second = Splash::showAbout();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.data(), second.data());
  EXPECT_FALSE(first->isModal());

  const QPointF at(100, 100);
  QMouseEvent press(QEvent::MouseButtonPress, at, first->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(first, &press);
  EXPECT_TRUE(first->isVisible()) << "pressing does not close";
  QMouseEvent release(QEvent::MouseButtonRelease, at, first->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(first, &release);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "released: closed and gone";

  QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(second, &key);
  EXPECT_TRUE(key.isAccepted());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the standard arrow afterwards";
}

TEST(SplashUi, ModalSplashWaitsForAKey) {
  Splash splash;
  // Tied to the splash as context. It fires inside exec's own loop, so the key arrives while the
  // splash is modal.
  QTimer::singleShot(0, &splash, [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&splash, &key);
  });
  splash.exec();  // returns only once the key has closed it
  EXPECT_FALSE(splash.isVisible());
}

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

// Writes the frame with its menu bar and each opened menu to PNG files in the
// build folder, for a person to look at.
TEST_F(MenuBarUi, ScreenshotOfTheFrameAndItsMenus) {
  // Gives the application a FileOpenRecord handler before the pass that sets the menus' enabling.
  MenuDispatcher dispatcher(bar, &stack);
  dispatcher.applicationHandlers().add("FileOpenRecord", [] { return true; });
  addDocument(new QWidget, "Untitled Pivora Data");
  addDocument(new QWidget, "Live Data");
  Globals::organizewindows();
  dispatcher.runPass();
  const QString dir = testsupport::screenshotFolder();
  QImage frame = main.grab().toImage();
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(frame.save(dir + "/frame.png"));
  for (QMenu* menu : bar->menus()) {
    // Each menu pops up just under the bar. processEvents paints it before the grab, and it is
    // hidden before the next one.
    menu->popup(main.mapToGlobal(QPoint(0, bar->height())));
    QApplication::processEvents();
    QImage shot = menu->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + "/" + menu->objectName() + ".png"));
    menu->hide();
  }
  Splash splash;
  EXPECT_TRUE(splash.grab().toImage().save(dir + "/splash.png"));
}

}  // namespace
}  // namespace pivora
