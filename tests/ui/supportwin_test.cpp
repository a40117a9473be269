// The technical support information window: its 67 controls, the snapshot of
// the master unit, the sensor and the last readings, and the one window the
// Help menu command brings forward.
#include "ui/diagnostics/supportwin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menudispatch.h"
#include "ui/app/windowmenu.h"
#include "ui/diagnostics/sensorwin.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Records, on each PauseData call, whether a SupportWin existed at that moment. The menu test
// expects {false, true}: both menu choices pause the data, the first before any window exists and
// the second while the first window is still open.
struct PausePanel : ControlPanel {
  std::vector<bool> windowExistedAtPause;
  void PauseData() override { windowExistedAtPause.push_back(SupportWin::existing() != nullptr); }
};

// Points the globals at objects the fixture owns, so each window reads a fresh master, sensor,
// prefs, live data and panel. globals_ is declared first, so it is built before those objects and
// destroyed after them.
class SupportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Globals::master = &master_;
    Globals::prefs = &prefs_;
    Globals::sensor = &sensor_;
    Globals::LiveData = &live_;
    Globals::ControlWin = &panel_;
    prefs_.pUnits = Globals::metric;
  }
  // Closes any support window a test left open, through its MDI subwindow when it has one. It then
  // runs the pending deferred deletions so a window that closing scheduled for deletion is
  // destroyed before the fixture's objects go away.
  void TearDown() override {
    if (SupportWin* w = SupportWin::existing()) {
      if (w->subWindow()) {
        w->subWindow()->close();
      } else {
        w->close();
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::string text(SupportWin* w, const char* name) { return w->text(name).toStdString(); }

  testsupport::GlobalsScope globals_;
  cMaster master_;
  cPrefs prefs_;
  cSensor sensor_;
  cData live_;
  PausePanel panel_;
};

// Checks the window's 67 controls against a table: name, kind and starting text. The table is in
// creation order, which is also the tab order.
TEST_F(SupportWindow, TheSixtySevenControlsWithTheirStartTexts) {
  SupportWin w;
  struct Control {
    const char* name;
    char kind;  // L label, F value field, S separator
    const char* text;
  };
  const Control controls[] = {
      {"StaticText1", 'L', "Software"},
      {"StaticText2", 'L', "Master"},
      {"StaticText3", 'L', "Tolvek"},
      {"versionfld", 'L', "Unknown"},
      {"mstrVersionFld", 'L', "Unknown"},
      {"masterbattfld", 'L', "Unknown"},
      {"MasterIDFld", 'L', "Unknown"},
      {"tcfield", 'F', ""},
      {"tempfld", 'F', ""},
      {"StaticText4", 'L', "Temp"},
      {"axfld", 'F', ""},
      {"StaticText5", 'L', "Ax"},
      {"apfld", 'F', ""},
      {"StaticText6", 'L', "APM"},
      {"lrfld", 'F', ""},
      {"StaticText7", 'L', "LRM"},
      {"StaticText8", 'L', "Zero Pt."},
      {"axfldA", 'F', ""},
      {"apfldA", 'F', ""},
      {"lrfldA", 'F', ""},
      {"StaticText9", 'L', "Coeff. A"},
      {"axfldB", 'F', ""},
      {"apfldB", 'F', ""},
      {"lrfldB", 'F', ""},
      {"StaticText10", 'L', "Correction"},
      {"StaticText11", 'L', "Raw"},
      {"StaticText12", 'L', "Temp"},
      {"StaticText13", 'L', "Ax"},
      {"StaticText14", 'L', "APM"},
      {"StaticText15", 'L', "LRM"},
      {"StaticText16", 'L', "Skew"},
      {"tempval", 'F', ""},
      {"TempRaw", 'F', ""},
      {"AXRaw", 'F', ""},
      {"APRaw", 'F', ""},
      {"LRRaw", 'F', ""},
      {"axVal", 'F', ""},
      {"apVal", 'F', ""},
      {"lrVal", 'F', ""},
      {"StaticText17", 'L', "Real"},
      {"lrunits", 'L', "*"},
      {"apunits", 'L', "*"},
      {"axunits", 'L', "*"},
      {"tempunits", 'L', "*"},
      {"StaticText18", 'L', "Serial Number"},
      {"StaticText20", 'L', "Rev"},
      {"StaticText21", 'L', "Cal"},
      {"revnum", 'F', ""},
      {"calnum", 'F', ""},
      {"skewfld", 'F', ""},
      {"Separator1", 'S', ""},
      {"modelnum", 'F', ""},
      {"serialnum", 'F', ""},
      {"locationfld", 'L', "Unknown"},
      {"StaticText22", 'L', "App Location"},
      {"StaticText23", 'L', "Version"},
      {"StaticText24", 'L', "Created"},
      {"creationfld", 'L', "Unknown"},
      {"StaticText25", 'L', "ID"},
      {"StaticText26", 'L', "Version"},
      {"StaticText27", 'L', "Battery"},
      {"StaticText28", 'L', "Firmware"},
      {"StaticText29", 'L', "Serial Port Count"},
      {"serialportfld", 'L', "Unknown"},
      {"Firmwarefld", 'L', "Unknown"},
      {"portnamefld", 'L', "Unknown"},
      {"StaticText30", 'L', "Serial Port Name"},
  };
  // Guards the table itself, so the index-by-index comparison below lines up with the window's
  // children.
  ASSERT_EQ(std::size(controls), 67u);
  // Created in this order, which is also the tab order.
  QList<QWidget*> created;
  // children() lists only direct children, in creation order, so nested or non-widget objects are
  // neither counted nor compared.
  for (QObject* child : w.children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) created.push_back(widget);
  }
  ASSERT_EQ(created.size(), 67);
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    const auto& c = controls[i];
    SCOPED_TRACE(c.name);
    QWidget* widget = created[static_cast<int>(i)];
    EXPECT_EQ(widget->objectName().toStdString(), c.name);
    // 'L' must be a QLabel. 'F' must be a read-only, frameless QLineEdit. Anything else must at
    // least be a QFrame, the separator.
    switch (c.kind) {
      case 'L': {
        auto* l = qobject_cast<QLabel*>(widget);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text().toStdString(), c.text);
        break;
      }
      case 'F': {
        auto* f = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isReadOnly());
        EXPECT_FALSE(f->hasFrame());
        EXPECT_EQ(f->text().toStdString(), c.text);
        break;
      }
      default:
        EXPECT_NE(qobject_cast<QFrame*>(widget), nullptr);
    }
  }
  // Only a few font properties are pinned: the bold, underlined "Software" heading and the
  // 10-point location label.
  EXPECT_TRUE(w.label("StaticText1")->font().bold());
  EXPECT_TRUE(w.label("StaticText1")->font().underline());
  EXPECT_EQ(w.label("locationfld")->font().pointSize(), 10);
  EXPECT_EQ(w.windowTitle(), "Technical Support Information...");
}

// Records every descendant's size at the window's own size. It then grows the window, shrinks it
// and restores it, and expects each size unchanged. The sizes are compared by index, which relies
// on findChildren returning the same order each time.
TEST_F(SupportWindow, ResizingChangesNoControlsSize) {
  SupportWin w;
  w.resize(690, 446);
  w.show();
  std::vector<QSize> sizes;
  for (QWidget* c : w.findChildren<QWidget*>()) sizes.push_back(c->size());
  for (QSize s : {QSize(1200, 900), QSize(200, 150), QSize(690, 446)}) {
    w.resize(s);
    QApplication::processEvents();
    std::size_t i = 0;
    for (QWidget* c : w.findChildren<QWidget*>())
      EXPECT_EQ(c->size(), sizes[i++]) << c->objectName().toStdString();
  }
  // The software and master columns keep their place.
  EXPECT_EQ(w.label("MasterIDFld")->pos(), QPoint(201, 58));
}

// With default-constructed master, sensor and data, the numeric fields show zeros in their
// formats, such as "00000" and "+.0000". The ID, firmware and raw fields stay empty. Under US
// units, the 0 °C offset becomes 0*9/5+32 = 32, shown as "+32.000". The raw temperature stays in
// °C and shows ".000".
TEST_F(SupportWindow, SnapshotBeforeAnyConnection) {
  SupportWin w;
  w.Event_Open();
  EXPECT_EQ(text(&w, "MasterIDFld"), "");
  EXPECT_EQ(text(&w, "Firmwarefld"), "");
  EXPECT_EQ(text(&w, "mstrVersionFld"), "0");
  EXPECT_EQ(text(&w, "masterbattfld"), "0");
  EXPECT_EQ(text(&w, "serialnum"), "00000");
  for (const char* n : {"modelnum", "revnum", "calnum", "tcfield"}) EXPECT_EQ(text(&w, n), "0") << n;
  EXPECT_EQ(text(&w, "lrfldA"), "+.0000");
  EXPECT_EQ(text(&w, "lrfld"), "+0000");
  EXPECT_EQ(text(&w, "tempfld"), "+.000");
  EXPECT_EQ(text(&w, "LRRaw"), "");
  for (const char* n : {"versionfld", "creationfld", "locationfld", "serialportfld", "portnamefld"})
    EXPECT_EQ(text(&w, n), "Unknown") << n;
  prefs_.pUnits = Globals::us;
  SupportWin us;
  us.Event_Open();
  EXPECT_EQ(text(&us, "tempfld"), "+32.000");
  EXPECT_EQ(text(&us, "tempval"), "32.000");
  EXPECT_EQ(text(&us, "TempRaw"), ".000");  // 0 degrees C under "#.000"
}

// Sets known values and checks the formatted text per units. In the cases, 0 gives the US labels
// and 1 the metric ones. For example, tempOffset 25 shows "+25.000" in metric and 25*9/5+32 = 77,
// "+77.000", in US. Sensor temp 20 shows "20.000" raw and 68 in US. lrVal 10 Nm shows "+7.4"
// ft-lb. The ID 1234 pads to "01234", and the offset 37 shows as "+0037".
TEST_F(SupportWindow, SnapshotValuesInBothUnits) {
  master_.id = "PM2-0417";
  master_.mversion = 2;
  master_.battReading = 228;
  master_.firmware = "Firmware 2.04";
  sensor_.id = 1234;
  sensor_.sversion = 2;
  sensor_.lrcorrection = 1.5;
  sensor_.LRMOffset = 37;
  sensor_.APMOffset = -12;
  sensor_.tCoeff = 123;
  sensor_.tempOffset = 25;
  sensor_.temp = 20;
  // The first sample of the last frame, in both columns.
  live_.LRraw[0] = 2050;
  // LRraw[1] and LRval[5] are set so that a field that wrongly showed a later sample would fail.
  // Only index 0 is expected on screen.
  live_.LRraw[1] = 1111;
  live_.LRval[0] = 10;
  live_.LRval[5] = 99;
  live_.AXval[0] = 50;
  struct Case {
    std::int64_t units;
    const char* field;
    const char* text;
  };
  const Case cases[] = {
      {0, "MasterIDFld", "PM2-0417"}, {0, "mstrVersionFld", "2"},
      {0, "masterbattfld", "228"},    {0, "Firmwarefld", "Firmware 2.04"},
      {0, "serialnum", "01234"},      {0, "lrfld", "+0037"},
      {0, "apfld", "-0012"},          {0, "lrfldB", "+1.5000"},
      {1, "lrfldB", "+1.5000"},       {0, "tcfield", "123"},
      {0, "tempfld", "+77.000"},      {1, "tempfld", "+25.000"},
      {0, "TempRaw", "20.000"},       {0, "tempval", "68.000"},
      {1, "tempval", "20.000"},       {0, "LRRaw", "2050"},
      {0, "lrVal", "+7.4"},           {1, "lrVal", "+10.0"},
      {0, "axVal", "+110.0"},         {1, "axVal", "+50.0"},
      {0, "lrunits", "ft-lb"},        {0, "apunits", "ft-lb"},
      {0, "axunits", "lb"},           {0, "tempunits", "°F"},
      {1, "lrunits", "Nm"},           {1, "axunits", "KgF"},
      {1, "tempunits", "°C"},
  };
  // Builds a new window per case because Event_Open takes its snapshot from the units in effect at
  // that moment.
  for (const auto& c : cases) {
    prefs_.pUnits = c.units;
    SupportWin w;
    w.Event_Open();
    EXPECT_EQ(text(&w, c.field), c.text) << c.field << " units " << c.units;
  }
}

// Runs a whole App. The environment variables point preferences, shared documents and the runtime
// directory at a temporary folder. Members are built in declaration order, so the folder exists
// before the variables name it, and the variables are set before App is constructed.
class SupportMenu : public SupportWindow {
 protected:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefsEnv_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;
  // Goes through the menu dispatcher by command name, as the Help menu does, rather than creating
  // the window directly.
  void choose() { pivora.menuDispatcher()->dispatch("PivoraSupportWinMenu"); }
};

// The first choice opens the window as a closable, minimizable, non-maximizable MDI document of
// 690x446. It becomes the active subwindow and holds the battery reading of 100 in effect at that
// moment.
TEST_F(SupportMenu, TheMenuShowsOneWindowWithItsFirstValues) {
  pivora.frame()->resize(1100, 700);
  pivora.frame()->show();
  master_.battReading = 100;
  choose();
  SupportWin* first = SupportWin::existing();
  ASSERT_NE(first, nullptr);
  QMdiSubWindow* sub = first->subWindow();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(hasDocumentFrame(sub));
  EXPECT_TRUE(sub->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(first->size(), QSize(690, 446));
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(pivora.mdiArea()->activeSubWindow(), sub);
  EXPECT_EQ(text(first, "masterbattfld"), "100");

  // A second choice with the battery at 50 brings back the same minimized window. Its field still
  // reads 100, so bringing a window forward takes no new snapshot.
  master_.battReading = 50;
  sub->showMinimized();
  choose();
  EXPECT_EQ(SupportWin::existing(), first);
  EXPECT_FALSE(sub->isMinimized());
  EXPECT_EQ(text(first, "masterbattfld"), "100");
  EXPECT_EQ(panel_.windowExistedAtPause, (std::vector<bool>{false, true}));

  // Screenshot of the support window as the frame shows it.
  sensor_.id = 4660;
  // Only after the window is closed and its deletion processed does existing() return null. The
  // next choice then builds a new window, whose snapshot shows 50 and °F under US units.
  prefs_.pUnits = Globals::metric;
  sub->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(SupportWin::existing(), nullptr);
  prefs_.pUnits = Globals::us;
  choose();
  SupportWin* reopened = SupportWin::existing();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(text(reopened, "masterbattfld"), "50");
  EXPECT_EQ(text(reopened, "tempunits"), "°F");
  EXPECT_TRUE(testsupport::saveScreenshot(reopened->subWindow(), "supportwin.png"));
  EXPECT_EQ(testsupport::layoutProblems(reopened->subWindow()), "");
}

// The sensor window lives beside it: a top-level window of the frame, never a
// document window, one more for every opening.
TEST_F(SupportMenu, TheSensorWindowIsATopLevelWindowOfTheFrame) {
  // Each call makes another sensor window. It is parented to the frame as a top-level window, and
  // the MDI area gains no subwindow.
  QPointer<sensorWin> a = showSensorPropertiesWindow();
  QPointer<sensorWin> b = showSensorPropertiesWindow();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->parentWidget(), pivora.frame());
  EXPECT_TRUE(a->isWindow());
  EXPECT_EQ(pivora.mdiArea()->subWindowList().size(), 0);
  a->close();
  b->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // QPointer turns null once the closed window is deleted, which shows that closing destroys it.
  EXPECT_TRUE(a.isNull());
}

}  // namespace
}  // namespace pivora
