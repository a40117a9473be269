// Every window the program builds itself, shown as the program shows it, in
// metric and US units, at its designed size and at the smallest size it
// allows, with everyday and extreme values: no text cut, no control covered,
// no title bar out of reach (the layout check).  The trial window has its own
// run of the check with its tests; Qt's file, print and page-setup dialogs are
// not the program's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/trialstorage.h"
#include "support/globals_scope.h"
#include "support/layoutcheck.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"
#include "ui/app/alertwin.h"
#include "ui/app/app.h"
#include "ui/app/menudispatch.h"
#include "ui/app/eulawin.h"
#include "ui/app/splashwin.h"
#include "ui/common/resources.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/diagnostics/sensorwin.h"
#include "ui/diagnostics/supportwin.h"
#include "ui/live/livewin.h"
#include "ui/live/measuredialogs.h"
#include "ui/report/batchwin.h"
#include "report/opieexport.h"
#include "ui/report/opiesetup.h"
#include "ui/report/printreport.h"
#include "ui/setup/enterfilenamewin.h"
#include "ui/setup/prefwin.h"
#include "ui/setup/setupwin.h"
#include "ui/trial/alignwin.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using testsupport::checkLayout;
using testsupport::joinFindings;
using testsupport::LayoutAllowance;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Selects which branch of setValues fills the live data and biases: ordinary readings, or the
// largest and most negative ones a window must still show in full.
enum class Values { everyday, extreme };
enum class Size { designed, smallest };

// One of the eight combinations each case runs through; label() names it in the scoped trace, in
// the failure message and in the screenshot file name, for example "metric, extreme values,
// smallest size".
struct Variant {
  std::int64_t units;
  Values values;
  Size size;
  std::string label() const {
    return std::string(units == Globals::metric ? "metric" : "US") +
           (values == Values::everyday ? ", everyday values" : ", extreme values") +
           (size == Size::designed ? ", designed size" : ", smallest size");
  }
};

// A long name as a person types one; a path can be any length.
const std::string kLongName = "Check after socket change, 2nd visit";
// Used as the OPIE folder in the extreme OPIE setup case and as the folder part of both longest
// messages below.
const std::string kLongPath = "/srv/OPIE/Prosthesis check after socket change/second visit of the week";

// The program's longest messages: a set of seven trial files that could not
// be written, and a print to a file deep in a folder tree that cannot take it.
std::string sevenFilesNotWritten() {
  // The failed list holds the data file first, then one picture file per entry of
  // exportPictures(), all in the same long folder, each with the writeFailed problem.
  const std::string data = OPIE::dataFileName(kLongName);
  const fs::path folder = kLongPath + "/" + kLongName;
  std::vector<OPIE::FailedFile> failed = {{folder / data, platform::SaveProblem::writeFailed}};
  for (const auto& picture : OPIE::exportPictures())
    failed.push_back(
        {folder / (OPIE::pictureBaseName(data) + picture.ending), platform::SaveProblem::writeFailed});
  return OPIE::setNotWrittenMessage(data, failed);
}
// Builds a PDF path three levels under kLongPath and asks the print module for its message about a
// folder that is not permitted.
std::string longPathNotPrinted() {
  const fs::path file = kLongPath + "/" + kLongName + "/" + kLongName + ".pdf";
  return PrintModule::fileNotPrintedMessage(
      file, saveProblemText(platform::SaveProblem::folderNotPermitted, file), true);
}

// Members are built in declaration order, so the environment variables already point at the
// temporary folder when globals_, ui_ and the App are constructed; they are destroyed in reverse,
// so the App goes before the scripted UI and globals scopes, and the variables are restored last.
class AllWindows : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefsEnv_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  ScopedEnv quiet_{"PIVORA_NONINTERACTIVE", "1"};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;

  // The resource folder is set before Event_Open so the program finds its resources when it opens;
  // a new document is then made so document windows have somewhere to go.
  void SetUp() override {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    pivora.Event_Open();
    pivora.Event_NewDocument();
    QApplication::processEvents();
  }
  // All cases run inside one test, so this runs once at the end; it clears the OPIE settings the
  // OPIE setup case turned on, and that case's settings stay in force for every case after it.
  void TearDown() override {
    closeAll();
    OPIE::OPIEEnabled = false;
    OPIE::OpieDir.clear();
    ResourceFiles::setFolder({});
  }

  // processEvents alone does not delete objects queued with deleteLater here, so the
  // DeferredDelete pass is what destroys windows closed with WA_DeleteOnClose before the next case
  // opens.
  static void flush() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Everything is closed except the control panel's sub-window and the frame itself, so each case
  // starts from the same frame with its panel.
  void closeAll() {
    for (QMdiSubWindow* sub : pivora.mdiArea()->subWindowList()) {
      if (sub->widget() != dynamic_cast<QWidget*>(Globals::ControlWin)) sub->close();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w != pivora.frame() && w->isVisible()) w->close();
    }
    flush();
  }

  // Puts values into the program's objects before a window is opened.
  void setValues(const Variant& v) {
    // Unit and sample time are set before the window opens, so it reads them as it builds itself.
    Globals::prefs->pUnits = v.units;
    Globals::master->sampleTime = 1.0 / 150;
    cData& live = *Globals::LiveData;
    const bool extreme = v.values == Values::extreme;
    live.bodywt = extreme ? 250 : 72.5;
    // At the extreme the body weight is 250, so every axial value becomes 275 (110 %); index 0 is
    // then overwritten with 1234.5 below to give a four-digit load.
    for (std::size_t i = 0; i < live.AXval.size(); ++i) {
      // Load share 110 % and a four-digit load at the extreme.
      live.AXval[i] = extreme ? live.bodywt * 1.1 : 41.3;
      live.APval[i] = extreme ? -1234.5 : 23.4;
      live.LRval[i] = extreme ? 1234.5 : -8.2;
    }
    live.AXval[0] = extreme ? 1234.5 : 41.3;
    live.gAngleCorrection = extreme ? 179 : 7.5;
    Globals::prefs->pAntBias = extreme ? -99.9 : 2.5;
    Globals::prefs->pLatBias = extreme ? 99.9 : -1.5;
  }

  // Brings a window to its smallest allowed size (the content's minimum, the
  // sub-window's frame around it).
  static void shrink(QWidget* root) {
    // The frame is what the sub-window adds around its content. For example, a sub-window of
    // 420×330 around content of 400×300 has a 20×30 frame; a content minimum of 200×150 gives
    // 220×180. expandedTo(1,1) keeps a zero minimum from producing an empty size.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(root)) {
      QWidget* content = sub->widget();
      const QSize frame = sub->size() - content->size();
      sub->resize(content->minimumSize().expandedTo(QSize(1, 1)) + frame);
    } else {
      // A top-level window goes to the larger of its set minimum and its layout's minimum hint in
      // each direction.
      root->resize(root->minimumSize().expandedTo(root->minimumSizeHint()).expandedTo(QSize(1, 1)));
    }
    flush();
  }

  // Opens the live window and shows the given mode page. The readouts are updated, then the
  // graphs, then the readouts again, so both have data before the check. The sub-window around it
  // is returned; when its parent is not a sub-window the result is nullptr and runCase stops at
  // its assertion.
  QWidget* live(int page, const Variant& v) {
    openLiveWindow(pivora.mdiArea());
    auto* w = dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin);
    if (w == nullptr) return nullptr;
    w->modePanel()->setCurrentIndex(page);
    (void)v;
    flush();
    w->RTUpdate();
    w->updateGraphs();
    w->RTUpdate();
    flush();
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
  }

  // designed stays an invalid QSize by default, and runCase then leaves the window at the size it
  // opened with. allowedAtSmallest is added to allowed only for the smallest-size variant.
  struct Case {
    const char* name;
    std::function<QWidget*(AllWindows&, const Variant&)> open;
    std::vector<LayoutAllowance> allowed = {};
    QSize designed = {};  // for a document window the program sizes to its area
    std::vector<LayoutAllowance> allowedAtSmallest = {};
  };
  static std::vector<Case> cases();

  // The frame is reset and maximized first, so every case opens into the same frame. Values are
  // set before the window opens, so it is built with them. The window is then shrunk, or given its
  // designed size, and only then grabbed and checked.
  void runCase(const Case& c, const Variant& v) {
    SCOPED_TRACE(std::string(c.name) + ", " + v.label());
    pivora.frame()->setWindowState(Qt::WindowNoState);
    pivora.frame()->showMaximized();
    flush();
    setValues(v);
    QWidget* root = c.open(*this, v);
    ASSERT_NE(root, nullptr);
    flush();
    if (v.size == Size::smallest) {
      shrink(root);
    } else if (c.designed.isValid()) {
      // The designed size is for the content, so the sub-window's frame is added, as in shrink; a
      // top-level window is left as it opened.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(root)) sub->resize(c.designed + sub->size() - sub->widget()->size());
    }
    flush();
    // The live window's readouts only change when a packet is processed, so they are written once
    // more at the new size.
    if (auto* liveWindow = dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin)) {
      // Readouts are written per packet: one more at the new size.
      liveWindow->RTUpdate();
      liveWindow->updateGraphs();
      flush();
    }
    const QPixmap shot = root->grab();  // paints once, as a screen would
    if (qEnvironmentVariableIsSet("PIVORA_LAYOUT_SHOTS")) {
      // Spaces become underscores and commas are dropped, for example "frame metric, everyday
      // values, designed size" becomes "frame_metric_everyday_values_designed_size".
      QString name = QString::fromStdString(std::string(c.name) + " " + v.label()).replace(' ', '_').replace(',', "");
      shot.save(qEnvironmentVariable("PIVORA_LAYOUT_SHOTS") + "/" + name + ".png");
    }
    std::vector<LayoutAllowance> allowed = c.allowed;
    if (v.size == Size::smallest) allowed.insert(allowed.end(), c.allowedAtSmallest.begin(), c.allowedAtSmallest.end());
    auto findings = checkLayout(root, allowed);
    // Every window shows the program's mark, not the toolkit's.
    const QImage mark = QApplication::windowIcon().pixmap(16, 16).toImage();
    if (mark.isNull() || root->windowIcon().pixmap(16, 16).toImage() != mark) {
      findings.push_back("window icon: " + testsupport::describeWidget(root) + " does not show the program's mark");
    }
    // The panel's own buttons draw icon and caption themselves: the two keep apart.
    for (QToolButton* tool : root->findChildren<QToolButton*>()) {
      auto* b = dynamic_cast<BevelButton*>(tool);
      if (b == nullptr || !b->isVisible() || b->icon().isNull() || b->text().isEmpty()) continue;
      const int textWidth = b->fontMetrics().horizontalAdvance(b->text());
      const QRect caption = b->captionRect();
      const QRect text(caption.center().x() - textWidth / 2, caption.top(), textWidth, caption.height());
      if (text.intersects(b->iconRect().adjusted(-1, 0, 1, 0))) {
        findings.push_back("icon touches caption: " + testsupport::describeWidget(b));
      }
    }
    // EXPECT rather than ASSERT, so a finding in one variant still lets the remaining variants and
    // cases run.
    EXPECT_TRUE(findings.empty()) << c.name << " (" << v.label() << "):\n" << joinFindings(findings);
    closeAll();
  }
};

// A cross-cast: the result is nullptr when the panel object is not a QWidget.
QWidget* asWidget(ControlPanel* panel) { return dynamic_cast<QWidget*>(panel); }

// Switches the panel to the tab, then returns its MDI sub-window when it has one, or the panel
// itself when it stands alone.
QWidget* panelAt(int tab) {
  QWidget* panel = asWidget(Globals::ControlWin);
  if (panel == nullptr) return nullptr;
  Globals::ControlWin->setControlTab(tab);
  auto* sub = qobject_cast<QMdiSubWindow*>(panel->parentWidget());
  return sub != nullptr ? static_cast<QWidget*>(sub) : panel;
}

// Each entry opens one window and returns the widget the layout check and the icon check look at.
std::vector<AllWindows::Case> AllWindows::cases() {
  return {
      {"frame", [](AllWindows& f, const Variant&) -> QWidget* { return f.pivora.frame(); }},
      {"control panel, Live", [](AllWindows&, const Variant&) { return panelAt(0); }},
      {"control panel, Trials", [](AllWindows&, const Variant&) { return panelAt(1); }},
      {"connect dialog",
       [](AllWindows& f, const Variant&) -> QWidget* {
         // Dialogs built here close with WA_DeleteOnClose, so closeAll and flush destroy them
         // between variants.
         auto* w = new ConnectWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         return w;
       }},
      {"live window, Standing", [](AllWindows& f, const Variant& v) { return f.live(0, v); }, {},
       QSize(cLiveWin::kDesignWidth, cLiveWin::kDesignHeight)},
      {"live window, Walking", [](AllWindows& f, const Variant& v) { return f.live(1, v); }, {},
       QSize(cLiveWin::kDesignWidth, cLiveWin::kDesignHeight),
       {{"'APfld' ", "at the 300-pixel minimum height the moment chart is 16 pixels tall: its two-line readout "
                     "cannot stand beside it between the Toe caption and the Angle row"}}},
      {"setup window",
       [](AllWindows& f, const Variant&) -> QWidget* {
         // The menu command may put the setup window in the MDI area or show it on its own, so
         // both places are searched; the result is nullptr when neither has a visible one.
         f.pivora.menuDispatcher()->dispatch("prosthesisMenu");
         flush();
         for (QMdiSubWindow* sub : f.pivora.mdiArea()->subWindowList()) {
           if (dynamic_cast<setupWin*>(sub) && sub->isVisible()) return sub;
         }
         for (QWidget* w : QApplication::topLevelWidgets()) {
           if (dynamic_cast<setupWin*>(w) && w->isVisible()) return w;
         }
         return nullptr;
       }},
      {"preferences",
       [](AllWindows& f, const Variant&) -> QWidget* {
         QWidget* w = showPreferences(f.pivora.frame());
         if (w == nullptr) return nullptr;
         auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
         return sub != nullptr ? static_cast<QWidget*>(sub) : w;
       }},
      {"OPIE setup",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         // Turning OPIE on and setting its folder happens before the window opens; the allowance
         // is matched on the field's name and the first 20 characters of the long path.
         OPIE::OPIEEnabled = true;
         OPIE::OpieDir = v.values == Values::extreme ? kLongPath : "/srv/OPIE/Database";
         return showOpieSetup(f.pivora.frame());
       },
       {{"'PathFld' \"" + kLongPath.substr(0, 20), "a folder path longer than its field scrolls, as any text field does"}}},
      {"sensor properties", [](AllWindows&, const Variant&) -> QWidget* { return showSensorPropertiesWindow(); }},
      {"support",
       [](AllWindows& f, const Variant&) -> QWidget* {
         f.pivora.menuDispatcher()->dispatch("PivoraSupportWinMenu");
         SupportWin* w = SupportWin::existing();
         // The support window is checked with its sub-window frame when it has one.
         return w == nullptr ? nullptr : (w->subWindow() != nullptr ? static_cast<QWidget*>(w->subWindow()) : w);
       }},
      {"batch",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         // The batch command asks the scripted UI for a folder, so the folder, with one trial file
         // in it, must exist and its answer must be queued before the menu item is dispatched.
         const fs::path in = fs::path(f.folder_.path()) / (v.values == Values::extreme ? kLongName : "in");
         fs::create_directories(in);
         testsupport::writeFile((in / "Visit1.PVB").string(), "x");
         f.ui_.folderAnswers.push_back(in.string());
         f.pivora.menuDispatcher()->dispatch("FileStrBatchAnalysis");
         flush();
         for (QWidget* w : QApplication::topLevelWidgets()) {
           if (dynamic_cast<Batch*>(w) && w->isVisible()) return w;
         }
         return nullptr;
       }},
      {"alignment result",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         cData trial;
         // The extreme variant passes 1 as the first value to the walking-trial fixture; the trial
         // lives only for this call.
         testsupport::makeWalkingTrial(trial, {v.values == Values::extreme ? 1 : 0, 0});
         return showAlignmentAnalysis(trial, f.pivora.frame());
       }},
      {"angle dialog",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new gyroWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         // A reading while the steps are counted, as its timer writes it.
         cData& live = *Globals::LiveData;
         // The reading is set as degrees and stored in radians; the timer's action is run once by
         // hand, then the timer is stopped so no later tick rewrites the reading during the check.
         live.StanceComplete = 0;
         live.GYROval[0] = Globals::DegToRad(v.values == Values::extreme ? -179.9 : 7.5);
         w->angletimer_Action();
         w->angletimer()->stop();
         return w;
       }},
      {"weight dialog",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new weighWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         cData& live = *Globals::LiveData;
         // Sets three completed stances and a maximum load at index 3 before the timer's action
         // runs once; the timer is then stopped as in the angle dialog.
         live.StanceComplete = 3;
         live.AXmax[3] = v.values == Values::extreme ? 1234.5 : 72.5;
         w->weightimer_Action();
         w->weightimer()->stop();
         return w;
       }},
      {"name dialog",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new EnterFileNameWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         // The name is filled in before show, so the dialog lays out with it in place.
         w->filenamefld()->setText(QString::fromStdString(v.values == Values::extreme ? kLongName : "Visit 2"));
         w->show();
         return w;
       }},
      {"port-name dialog",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new UserEntry(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->prompt()->setText(QString::fromStdString(LocalizationStrings::EnterNameStr()));
         w->filenamefld()->setText(QString::fromStdString(v.values == Values::extreme ? kLongName : "Clinic unit"));
         w->show();
         return w;
       }},
      {"stored-trial list",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new cSPDirectoryWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         // Twelve rows; the extreme variant gives every row the long name, the everyday variant
         // "Visit 1" to "Visit 12".
         for (int i = 0; i < 12; ++i) {
           w->addRow({v.values == Values::extreme ? kLongName : "Visit " + std::to_string(i + 1), "1000,2000"});
         }
         w->show();
         return w;
       }},
      {"transfer progress",
       [](AllWindows& f, const Variant&) -> QWidget* {
         auto* w = new comProgressWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         return w;
       }},
      {"alert",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new alertWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         // A short message in the everyday variant and a longer one in the extreme variant.
         w->setMessage(v.values == Values::extreme ? LocalizationStrings::noPrevBluetoothStr()
                                                   : LocalizationStrings::filenotopenstr());
         w->show();
         return w;
       }},
      {"alert, the longest messages",
       [](AllWindows& f, const Variant& v) -> QWidget* {
         auto* w = new alertWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         // Both variants show one of the longest messages: the unwritten file set at the extreme,
         // the unprinted PDF otherwise.
         w->setMessage(v.values == Values::extreme ? sevenFilesNotWritten() : longPathNotPrinted());
         w->show();
         return w;
       }},
      {"agreement",
       [](AllWindows& f, const Variant&) -> QWidget* {
         auto* w = new EULAWin(f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         return w;
       }},
      {"splash",
       [](AllWindows& f, const Variant&) -> QWidget* {
         auto* w = new Splash(tolveklogo(), PivoraAKSplash(), f.pivora.frame());
         w->setAttribute(Qt::WA_DeleteOnClose);
         w->show();
         return w;
       }},
      {"about",
       [](AllWindows& f, const Variant&) -> QWidget* {
         // showAbout builds and shows the window itself and returns it.
         return Splash::showAbout(f.pivora.frame(), tolveklogo(), PivoraAKSplash());
       }},
  };
}

// Each of the 24 cases runs in both unit systems, with both kinds of values and at both sizes:
// eight variants each, 192 runs in all.
TEST_F(AllWindows, NoTextCutNoControlCoveredNoTitleBarOutOfReach) {
  for (const Case& c : cases()) {
    for (std::int64_t units : {std::int64_t(Globals::metric), std::int64_t(Globals::us)}) {
      for (Values values : {Values::everyday, Values::extreme}) {
        for (Size size : {Size::designed, Size::smallest}) runCase(c, {units, values, size});
      }
    }
  }
}

}  // namespace
}  // namespace pivora
