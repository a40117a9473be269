// The trial window: its frame and pages, resizing, step list, refresh and
// labels, Setup page display and saving, its commands and the openers.
#include "ui/trial/window/cwin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "app/controlpanel.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/menuenabling.h"
#include "app/windowlist.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/clock.h"
#include "core/trialfiles_fixtures.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "devicesim/devicesim.h"
#include "core/trialfiles_testutil.h"
#include "support/fakemenus.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "ui/trial/alignwin.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "trial/prosthesisrecord.h"
#include "trial/trialident.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
namespace fs = std::filesystem;
using testing_trialfiles::fromHex;

// The control panel as the trial window sees it, recording what it is told.
class RecordingPanel : public ControlPanel {
 public:
  // Each override stores the last value the window sent, so a test can read back what the panel
  // was told without a real panel.
  void EnableAnalysis(bool on) override { analysis = on; }
  bool analysisEnabled() const override { return analysis; }
  void EnableSave(bool on) override { save = on; }
  void EnablePrint(bool on) override { print = on; }
  void setFileText(const std::string& text) override { file = text; }
  void setNotesText(const std::string& text) override { notes = text; }
  void setControlTab(int page) override { tab = page; }
  void EnableShowGreen(bool on) override { green = on; }
  // Resets are counted, not flagged: processing a live recording is expected to ask for exactly
  // one reset, and a failed one for none.
  void ResetSteps() override { ++resets; }
  // The trial section as the real panel fills it, for the trial window in
  // front: the one a test names, the frame's, or else the shown top-level one.
  void showFrontTrial() override { show(trialSectionFor(front())); }
  // A null window leaves the panel as it is; otherwise the section is filled as for no window,
  // which the close tests expect to switch off save and analysis.
  void trialWindowClosing(const TrialWindow* window) override {
    // The section for a null window stands for the panel with no trial in front.
    if (window) show(trialSectionFor(nullptr));
  }
  // Prefers the window a test names, then the window stack's front trial window when a stack is
  // installed, then the first visible top-level cWin; with none of these it returns null.
  TrialWindow* front() const {
    if (inFront) return inFront;
    if (Globals::windowStack) return Globals::frontTrialWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = dynamic_cast<cWin*>(top); w && w->isVisible()) return w;
    return nullptr;
  }
  // Only the five fields a trial section carries are copied; tab, green, resets and the link
  // numbers keep whatever the window set separately.
  void show(const TrialSection& section) {
    file = section.file;
    notes = section.notes;
    save = section.save;
    print = section.print;
    analysis = section.analyze;
  }
  // Left null, front() falls through to the window stack or the top-level search.
  TrialWindow* inFront = nullptr;
  cCom* Bluetooth() override { return link; }
  std::int64_t getMasterLink() const override { return master; }
  std::int64_t getSensorLink() const override { return sensor; }
  // The defaults differ from what a trial window sets (print on, file "before"), so a test can
  // tell that the window changed them, or prove that a failed open did not.
  bool analysis = false, save = false, print = true, green = true;
  std::string file = "before", notes;
  int tab = 0, resets = 0;
  // The link numbers the window reads when enabling device menu items; the menu test sets them per
  // case.
  std::int64_t master = 0, sensor = 0;
  // Null unless a test attaches a port, as the simulated walk does so that Bluetooth() returns it.
  cCom* link = nullptr;
};

class TrialWinTest : public ::testing::Test {
 protected:
  // File types are initialised and the fixture's metric preferences and recording panel are put
  // into the globals before the window is made, so it is built against them.
  void SetUp() override {
    PivoraFiles::Initialize();
    prefs.pUnits = Globals::metric;
    Globals::prefs = &prefs;
    Globals::ControlWin = &panel;
    // A cleared last folder gives the dialog and opener tests a known starting value.
    Globals::lastDir = "";
    win = std::make_unique<cWin>();
  }
  // A trial file of the known trial with four steps and a detail record,
  // written by the current writer.
  std::string knownFile(const std::string& name) {
    // Starts from the shared known trial and adds the detail record and a fourth step.
    cData d;
    testing_trialfiles::fillKnownTrial(d);
    // An include flag of "i" enables the prosthesis details group when the file is shown.
    d.FLAGstring = "i";
    // The foot field is produced by the record encoder, so it has the layout the current code
    // writes.
    d.FOOTstring = prosthesisrecord::encode({true, 2, 5, "heel wedge", 1, 3, "k", 3, "", 2}).FOOTstring;
    d.KNEEstring = "4";
    // Fields of the suspension record are joined by the 0x1f separator; the middle one is empty
    // here.
    d.SUSPENSIONstring = "3\x1f\x1f" "2";
    // A fourth step of three stance and one swing sample is added to all three index tables alike,
    // so the step count reaches four, the count the analysis offer needs.
    d.StanceComplete = 4;
    d.STANCEindex[4] = 3;
    d.SWINGindex[4] = 1;
    d.dataIndex[4] = {3, 1};
    // Five marks for four steps: entry 0 is the average row, then one per step.
    d.updateincludelist({false, true, false, true, true});
    const std::string path = dir.file(name);
    // Written by the current binary writer, so reopening and saving it can be compared byte for
    // byte.
    EXPECT_TRUE(d.SaveBinary5(path));
    // Reset so a later check of the last folder sees only what an opener set.
    Globals::lastDir = "";
    return path;
  }
  // Writes the bytes unchanged, so each opener reads exactly the given fixture.
  std::string fixture(const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    testsupport::writeFile(path, bytes);
    return path;
  }

  // Members are destroyed in reverse order, so the window goes first, while the globals still
  // point at this fixture's preferences and panel.
  testsupport::GlobalsScope globals;
  testsupport::ScriptedUiScope ui;
  testsupport::RecordingAlertScope alerts;
  testsupport::TempFolder dir;
  cPrefs prefs;
  RecordingPanel panel;
  std::unique_ptr<cWin> win;
};

// The first matching cast wins, so a type that derives from a later one must be tested before it;
// "?" marks anything not in the list.
std::string kindOf(QObject* o) {
  if (dynamic_cast<cAPGraph*>(o)) return "cAPGraph";
  if (dynamic_cast<cLRGraph*>(o)) return "cLRGraph";
  if (dynamic_cast<cAXGraph*>(o)) return "cAXGraph";
  if (dynamic_cast<cCOPGraph*>(o)) return "cCOPGraph";
  if (dynamic_cast<cAngleGraph*>(o)) return "cAngleGraph";
  if (dynamic_cast<cStanceGraph*>(o)) return "cStanceGraph";
  if (dynamic_cast<BackdropCanvas*>(o)) return "Canvas";
  if (dynamic_cast<QTabWidget*>(o)) return "TabPanel";
  if (dynamic_cast<QLabel*>(o)) return "Label";
  if (dynamic_cast<QComboBox*>(o)) return "PopupMenu";
  if (dynamic_cast<QTableWidget*>(o)) return "Listbox";
  if (dynamic_cast<QGroupBox*>(o)) return "GroupBox";
  if (dynamic_cast<QLineEdit*>(o)) return "TextField";
  if (dynamic_cast<QCheckBox*>(o)) return "CheckBox";
  if (dynamic_cast<QRadioButton*>(o)) return "RadioButton";
  if (dynamic_cast<QPushButton*>(o)) return "PushButton";
  if (dynamic_cast<QTimer*>(o)) return "Timer";
  return "?";
}

// Checks the registration order, the kind of each control and that its Qt object name matches the
// registered name.
TEST_F(TrialWinTest, FrameHoldsTheEightyThreeControlsInCreationOrder) {
  const char* expected[][2] = {
      {"modePanel", "TabPanel"}, {"lrfld", "Label"}, {"StaticText3", "Label"}, {"StaticText4", "Label"},
      {"APfld1", "Label"}, {"APfld2", "Label"}, {"displayphasePop", "PopupMenu"}, {"axfld", "Label"},
      {"axgraph", "cAXGraph"}, {"COPGraph", "cCOPGraph"}, {"StaticText10", "Label"}, {"StaticText11", "Label"},
      {"StaticText12", "Label"}, {"StaticText13", "Label"}, {"lrgraph", "cLRGraph"}, {"stanceGraph", "cStanceGraph"},
      {"lrfld12", "Label"}, {"wtpop", "PopupMenu"}, {"antbiasdisplay", "Label"}, {"latbiasdisplay", "Label"},
      {"apgraph", "cAPGraph"}, {"angleGraph", "cAngleGraph"}, {"lrfld121", "Label"}, {"anglefld", "Label"},
      {"steplist", "Listbox"}, {"momentfld", "Label"}, {"GroupBox2", "GroupBox"}, {"StaticText18", "Label"},
      {"functionpop", "PopupMenu"}, {"StaticText22", "Label"}, {"suspensionNote", "TextField"},
      {"suspensionpop", "PopupMenu"}, {"StaticText21", "Label"}, {"kneenote", "TextField"},
      {"boxStanceFlexion", "CheckBox"}, {"boxElectronicControlKnee", "CheckBox"}, {"boxManualLock", "CheckBox"},
      {"boxSwingAndStance", "CheckBox"}, {"kneepop", "PopupMenu"}, {"StaticText17", "Label"},
      {"StaticText20", "Label"}, {"boxVerticalShock", "CheckBox"}, {"boxTorsionAdapter", "CheckBox"},
      {"boxDynamicPylon", "CheckBox"}, {"boxElectronicControlFoot", "CheckBox"}, {"footpop", "PopupMenu"},
      {"footnote", "TextField"}, {"StaticText19", "Label"}, {"StaticText16", "Label"}, {"includebox", "CheckBox"},
      {"GroupBox1", "GroupBox"}, {"StaticText9", "Label"}, {"idfld", "TextField"}, {"ClientWtFld", "TextField"},
      {"cSensorAngleGraph", "cAngleGraph"}, {"canglefld", "TextField"}, {"pyramidupdn", "Canvas"},
      {"cDirBtnUp", "RadioButton"}, {"cDirBtnDn", "RadioButton"}, {"StaticText1", "Label"}, {"cHtFld", "TextField"},
      {"StaticText14", "Label"}, {"levelpop", "PopupMenu"}, {"sidepop", "PopupMenu"}, {"StaticText15", "Label"},
      {"StaticText7", "Label"}, {"DateFld", "Label"}, {"PushButton1", "PushButton"}, {"StaticText5", "Label"},
      {"htdiagram", "Canvas"}, {"capfld", "TextField"}, {"StaticText51", "Label"}, {"StaticText511", "Label"},
      {"cLRFld", "TextField"}, {"apunits", "Label"}, {"lrunits", "Label"}, {"htunits", "Label"},
      {"wtunits", "Label"}, {"prosthCanvas", "Canvas"}, {"APfld", "Label"}, {"APMinFld", "Label"},
      {"lrMinfld", "Label"}, {"maxsizetimer", "Timer"},
  };
  const auto& controls = win->controls();
  // The list must have exactly as many entries as the table, so a control added or dropped fails
  // here before the per-index checks.
  ASSERT_EQ(controls.size(), std::size(expected));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // The index is printed on failure so a shifted order is easy to find.
    EXPECT_EQ(controls[i].first, expected[i][0]) << i;
    EXPECT_EQ(kindOf(controls[i].second), expected[i][1]) << expected[i][0];
    // The Qt object name must equal the registered name, so lookups by either agree.
    EXPECT_EQ(controls[i].second->objectName().toStdString(), expected[i][0]);
  }
  // Accessors hand out the registered objects.
  EXPECT_EQ(win->steplist(), controls[24].second);
  EXPECT_EQ(win->maxsizetimer(), controls[82].second);

  // The title a window has before any file is opened or saved.
  EXPECT_EQ(win->windowTitle().toStdString(), "Untitled Pivora Data");
  EXPECT_EQ(win->size(), QSize(800, 525));
  // The smallest size keeps the sagittal graph tall enough for its labels and legend.
  EXPECT_EQ(win->minimumSize(), QSize(500, 460));
  // A new window opens on the Walking page, index 2.
  EXPECT_EQ(win->modePanel()->currentIndex(), 2);
  EXPECT_EQ(win->modePanel()->tabText(0).toStdString(), "Setup");
  EXPECT_EQ(win->modePanel()->tabText(1).toStdString(), "Standing");
  EXPECT_EQ(win->modePanel()->tabText(2).toStdString(), "Walking");
  // A one-shot timer of one millisecond.
  EXPECT_TRUE(win->maxsizetimer()->isSingleShot());
  EXPECT_EQ(win->maxsizetimer()->interval(), 1);

  // The graphs know their window; the scales start at their presets.
  EXPECT_EQ(win->apgraph()->myWin, win.get());
  EXPECT_EQ(win->COPGraph()->mywin, win.get());
  EXPECT_EQ(win->cSensorAngleGraph()->mywin, win.get());
  // The scale presets hold before any trial is loaded.
  EXPECT_EQ(win->trialData().MAXLRmax, 4.0);
  EXPECT_EQ(win->trialData().MAXAPmax, 10.0);
  EXPECT_EQ(win->trialData().MAXAXmax, 10.0);
  EXPECT_EQ(win->apgraph()->displayphase, 1);
  EXPECT_EQ(win->lrgraph()->displayphase, 1);

  // Compared with an ordered list, so entries() must yield these names in this order.
  std::vector<std::string> menu;
  for (const auto& [name, h] : win->menuHandlers()->entries()) menu.push_back(name);
  EXPECT_EQ(menu, (std::vector<std::string>{"controlanalyzegait", "fileclose", "fileExport", "FilePrint",
                                            "filesaverecord", "FileSavetoOPIE", "FileStoreData"}));
}

TEST_F(TrialWinTest, BuiltStateBeforeAnyTrial) {
  const struct {
    QWidget* w;
    const char* text;
  } texts[] = {
      {win->APfld(), "APMax"}, {win->APMinFld(), "APMin"}, {win->lrfld(), "LRM"}, {win->lrMinfld(), "LRM"},
      {win->anglefld(), "Angle"}, {win->axfld(), "Weight"}, {win->antbiasdisplay(), "0.0"},
      {win->latbiasdisplay(), "0.0"}, {win->idfld(), "Client ID"}, {win->ClientWtFld(), "80"},
      {win->wtunits(), "kg"}, {win->canglefld(), "+0°"}, {win->cHtFld(), "30"}, {win->htunits(), "cm"},
      {win->capfld(), "0"}, {win->cLRFld(), "0"}, {win->DateFld(), "Date"},
  };
  // Each checked widget is either a label or a line edit; anything else leaves the text empty and
  // the comparison fails.
  for (const auto& t : texts) {
    QString shown;
    if (auto* l = qobject_cast<QLabel*>(t.w)) shown = l->text();
    if (auto* f = qobject_cast<QLineEdit*>(t.w)) shown = f->text();
    EXPECT_EQ(shown.toStdString(), t.text) << t.w->objectName().toStdString();
  }
  EXPECT_EQ(win->steplist()->rowCount(), 0);
  EXPECT_EQ(win->displayphasePop()->currentText().toStdString(), "Stance Graph");
  EXPECT_EQ(win->wtpop()->currentText().toStdString(), "Weight");
  EXPECT_TRUE(win->cDirBtnDn()->isChecked());
  // Backdrop names the setup pictures start with: pyramid down, transtibial height.
  EXPECT_EQ(win->pyramidupdn()->backdrop(), "frontDnsmall2");
  EXPECT_EQ(win->htdiagram()->backdrop(), "ttlimbhtsmall");
  EXPECT_FALSE(win->includebox()->isChecked());
  EXPECT_FALSE(win->GroupBox2()->isEnabled());
  // The weight and angle fields are read-only, which the save test relies on when it types into
  // the weight.
  EXPECT_TRUE(win->ClientWtFld()->isReadOnly());
  EXPECT_TRUE(win->canglefld()->isReadOnly());
  // Item data, not item text, carries "Other" for the fourth foot entry.
  EXPECT_EQ(win->footpop()->itemData(3).toString().toStdString(), "Other");
  EXPECT_EQ(win->kneepop()->count(), 6);
  EXPECT_EQ(win->suspensionpop()->itemText(5).toStdString(), "Elevated Vacuum");
  EXPECT_EQ(win->functionpop()->itemText(2).toStdString(), "3- Can ambulate at varied cadence");
}

TEST_F(TrialWinTest, PlacedBesideThePanel) {
  // The second case moves the area's origin but expects the same rectangle.
  EXPECT_EQ(cWin::placement(200, {0, 0, 1920, 1040}), (WindowRect{32, 210, 956, 1700}));
  EXPECT_EQ(cWin::placement(200, {40, 22, 1920, 1040}), (WindowRect{32, 210, 956, 1700}));
}

TEST_F(TrialWinTest, PagesFollowTheWindowSize) {
  win->show();
  // At design size the peak labels stand between the captions and the picture.
  EXPECT_EQ(win->APfld()->y(), 54);
  EXPECT_EQ(win->prosthCanvas()->y(), 75);
  EXPECT_EQ(win->APMinFld()->y(), 235);
  EXPECT_EQ(win->lrfld()->x(), 335);
  EXPECT_EQ(win->lrMinfld()->x(), 453);

  // Grown by 200 in each direction from the design size.
  win->resize(1000, 725);
  const struct {
    QWidget* w;
    QRect rect;
  } grown[] = {
      {win->apgraph(), {156, 31, 819, 434}},    {win->lrgraph(), {156, 500, 676, 202}},
      {win->stanceGraph(), {844, 500, 131, 168}}, {win->displayphasePop(), {844, 680, 131, 22}},
      {win->StaticText4(), {788, 474, 44, 20}}, {win->lrfld12(), {874, 475, 61, 20}},
      {win->StaticText3(), {156, 474, 39, 20}}, {win->steplist(), {20, 587, 124, 115}},
      {win->COPGraph(), {302, 121, 629, 533}},  {win->axgraph(), {87, 121, 143, 533}},
      {win->StaticText12(), {302, 37, 629, 40}}, {win->momentfld(), {302, 89, 629, 20}},
      {win->wtpop(), {87, 669, 143, 20}},       {win->antbiasdisplay(), {455, 669, 58, 20}},
      {win->APfld1(), {28, 32, 100, 22}},       {win->StaticText13(), {18, 37, 272, 47}},
      {win->axfld(), {87, 89, 143, 20}},        {win->modePanel(), {8, -4, 980, 716}},
  };
  // The object name is printed on failure so the misplaced control is named.
  for (const auto& g : grown) EXPECT_EQ(g.w->geometry(), g.rect) << g.w->objectName().toStdString();
  // The coronal peaks flank the wider graph's middle (156 + 338 = 494).
  EXPECT_EQ(win->lrfld()->x(), 494 - 59);
  // Both coronal labels sit 59 from the graph's middle, 435 and 553 at this width.
  EXPECT_EQ(win->lrMinfld()->x(), 494 + 59);

  win->resize(500, 300);  // held at the smallest size
  // A resize below the minimum is held at 500 by 460.
  EXPECT_EQ(win->size(), QSize(500, 460));
  // Every page control is checked at the smallest size, where graphs shrink to fit.
  EXPECT_EQ(win->modePanel()->size(), QSize(480, 451));
  EXPECT_EQ(win->apgraph()->size(), QSize(319, 169));
  EXPECT_EQ(win->lrgraph()->geometry(), QRect(156, 235, 176, 202));
  EXPECT_EQ(win->axgraph()->size(), QSize(143, 268));
  EXPECT_EQ(win->COPGraph()->size(), QSize(129, 268));
}

TEST_F(TrialWinTest, ResizeRulesPlacePictureAndPeakLabels) {
  // With room the picture is centred on the sagittal graph, the maximum on
  // it and the minimum a line below it; with less the picture shrinks
  // between the peaks, and below that the column's parts are hidden, never
  // laid over the captions or the tab bar.
  win->show();
  const struct {
    int height;
    bool peaks, picture;
  } cases[] = {{725, true, true}, {525, true, true}, {460, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    win->resize(800, c.height);
    // The label height serves as the line spacing between picture and labels.
    const int line = win->APfld()->height();
    // Centre of the sagittal graph, with integer division as in the layout.
    const int centre = win->apgraph()->y() + win->apgraph()->height() / 2;
    EXPECT_EQ(win->APfld()->isVisible(), c.peaks);
    EXPECT_EQ(win->APMinFld()->isVisible(), c.peaks);
    EXPECT_EQ(win->prosthCanvas()->isVisible(), c.picture);
    if (c.height == 725) {
      // The picture is 212 tall and centred on the graph, so its top is 106 above the centre.
      EXPECT_EQ(win->prosthCanvas()->geometry(), QRect(20, centre - 106, 124, 212));
      // The maximum label ends where the picture starts; the minimum label starts one line below
      // the picture's bottom.
      EXPECT_EQ(win->APfld()->y(), centre - 106 - line);
      EXPECT_EQ(win->APMinFld()->y(), centre + 106 + line);
    }
    if (c.peaks) {
      // QRect::bottom() is top + height − 1, hence the + 1: caption, maximum, picture, minimum and
      // the lower caption must follow without overlap.
      EXPECT_GE(win->APfld()->y(), win->APfld1()->geometry().bottom() + 1);
      EXPECT_GE(win->prosthCanvas()->y(), win->APfld()->geometry().bottom() + 1);
      EXPECT_GE(win->APMinFld()->y(), win->prosthCanvas()->geometry().bottom() + 1);
      EXPECT_LE(win->APMinFld()->geometry().bottom(), win->APfld2()->y() - 1);
    }
  }
  // The coronal peaks flank the graph's middle.
  win->resize(800, 525);
  // Centre of the coronal graph at the design size.
  const int centre = win->lrgraph()->x() + win->lrgraph()->width() / 2;
  // Both labels' centres carry the same shift of 21, so they stay symmetric about the graph's
  // middle.
  EXPECT_EQ(win->lrfld()->x() + win->lrfld()->width() / 2, centre - 59 + 21);
  EXPECT_EQ(win->lrMinfld()->x() + win->lrMinfld()->width() / 2, centre + 59 + 21);
  // The moment caption and label span the centre-of-pressure graph.
  EXPECT_EQ(win->StaticText12()->x(), win->COPGraph()->x());
  EXPECT_EQ(win->momentfld()->width(), win->COPGraph()->width());
}

// A trial of five steps, steps 2 to 4 included.
void fiveSteps(cData& d) {
  // Five steps whose include list is built by the default initialiser.
  d.StanceComplete = 5;
  d.initincludelist();
  // Stance sample counts 41 to 45 and a swing of 20 for every step, so each step is told apart by
  // its stance length.
  for (int s = 1; s <= 5; ++s) d.dataIndex[s] = {40 + s, 20};
}

TEST_F(TrialWinTest, StepListRowsColoursAndClicks) {
  fiveSteps(win->trialData());
  // Update rebuilds the step list from the trial.
  win->Update();
  QTableWidget* list = win->steplist();
  // Six rows: the average row followed by the five steps.
  ASSERT_EQ(list->rowCount(), 6);
  EXPECT_EQ(list->item(0, 1)->text().toStdString(), "Average");
  EXPECT_EQ(list->item(3, 1)->text().toStdString(), "Step 3");
  // The average and the first and last steps start unmarked.
  EXPECT_EQ(win->stepMarks(), (std::vector<bool>{false, false, true, true, true, false}));
  // Rows 0, 3 and 4 are sampled; both columns take the step's colour as background and white text.
  for (int row : {0, 3, 4}) {
    for (int col : {0, 1}) {
      const Color c = Globals::stepcolor(row);
      EXPECT_EQ(list->item(row, col)->background().color(), QColor(c.r, c.g, c.b));
      EXPECT_EQ(list->item(row, col)->foreground().color(), QColor(Qt::white));
    }
  }
  // The average row is black and row 3 red.
  EXPECT_EQ(Globals::stepcolor(0), (Color{0, 0, 0}));
  EXPECT_EQ(Globals::stepcolor(3), (Color{0xFF, 0, 0}));

  // One click on a label toggles its row and the trial.
  win->steplist_CellClick(2, 1);
  EXPECT_FALSE(win->trialData().StepActive(2));
  win->steplist_CellClick(0, 1);
  EXPECT_TRUE(win->trialData().StepActive(0));
  // A click on the box itself leaves the toggle to the list's cell action.
  list->item(5, 0)->setCheckState(Qt::Checked);
  EXPECT_TRUE(win->trialData().StepActive(5));
  // Rebuilding (a tab change) keeps every mark.
  win->modePanel()->setCurrentIndex(1);
  EXPECT_EQ(win->stepMarks(), (std::vector<bool>{true, false, false, true, true, true}));
  // The average was computed before the graphs draw it.
  win->modePanel()->setCurrentIndex(2);
  // With steps 3, 4 and 5 marked (stances 43, 44, 45) the average's stance index is expected to be
  // 45, the longest of them.
  EXPECT_EQ(win->trialData().dataIndex[0][0], 45);
}

// One-decimal signed values with the leading zero dropped: 0.5 shows "+.5", and −0.04 rounds to
// "+.0".
TEST_F(TrialWinTest, PeakLabelsFollowTheDrawingOnScreen) {
  const struct {
    std::int64_t units;
    double max, min;
    const char* high;
    const char* low;
  } cases[] = {
      {Globals::metric, 12.34, -3.21, "+12.3 Nm", "-3.2 Nm"},
      {Globals::us, 12.34, 0, "+9.1 ft-lb", "+.0 ft-lb"},
      {Globals::metric, 0.5, -0.04, "+.5 Nm", "+.0 Nm"},
  };
  for (const auto& c : cases) {
    prefs.pUnits = c.units;
    // The test reports chosen extremes as a painted graph would; the labels must show them in the
    // current units.
    win->momentGraphPainted(MomentGraphKind::sagittal, c.max, c.min);
    EXPECT_EQ(win->APfld()->text().toStdString(), c.high);
    EXPECT_EQ(win->APMinFld()->text().toStdString(), c.low);
    win->momentGraphPainted(MomentGraphKind::coronal, c.max, c.min);
    EXPECT_EQ(win->lrfld()->text().toStdString(), c.high);
    EXPECT_EQ(win->lrMinfld()->text().toStdString(), c.low);
  }
  // The graphs' own paint reports what it drew; a refresh in other units
  // shows the same drawing's values.
  prefs.pUnits = Globals::metric;
  fiveSteps(win->trialData());
  // A single raised sample per step, 8 to 12, gives the sagittal graph a positive maximum.
  for (int s = 1; s <= 5; ++s) win->trialData().APstepdata[s][5] = 7.0 + s;
  win->Update();
  win->show();
  win->grab();  // paints every page control as the screen would
  // The maximum the graph last drew on screen.
  const double onScreen = win->apgraph()->plotAPMax;
  EXPECT_GT(onScreen, 0.0);
  EXPECT_EQ(win->APfld()->text().toStdString(), Globals::formatNumber(onScreen, "+#.0") + " Nm");
  // An export picture drawn with the same graph leaves the labels alone.
  QImage picture(1000, 400, QImage::Format_RGB32);
  QPainter painter(&picture);
  QPainterGraphics g(painter, 1000, 400);
  // Step 4's sample is raised to 40 so the export drawing's maximum differs from the screen's.
  win->trialData().APstepdata[4][5] = 40.0;
  win->apgraph()->stanceMe(g);
  // Makes sure the check below would notice labels that followed the export drawing.
  ASSERT_NE(win->apgraph()->plotAPMax, onScreen);
  prefs.pUnits = Globals::us;
  win->updateGraphs();
  // The refresh converts the on-screen value at 0.7376 foot-pounds per newton-metre, not the
  // export's value.
  EXPECT_EQ(win->APfld()->text().toStdString(), Globals::formatNumber(0.7376 * onScreen, "+#.0") + " ft-lb");
}

// Five axial cases: 81.26 kg shows "81.3 kg" or "179 lb"; as percent of body weight 84 of 80 shows
// "105%"; a zero or infinite body weight leaves the label empty.
TEST_F(TrialWinTest, StandingAndWalkingLabels) {
  cData& t = win->trialData();
  const struct {
    std::int64_t units;
    int row;
    double maxAx, bodywt;
    const char* text;
  } axial[] = {
      {Globals::metric, 0, 81.26, 80, "81.3 kg"},
      {Globals::us, 0, 81.26, 80, "179 lb"},
      {Globals::us, 1, 84, 80, "105%"},
      {Globals::metric, 1, 84, 0, ""},
      {Globals::metric, 1, 84, std::numeric_limits<double>::infinity(), ""},
  };
  // Biases show signed with one decimal, so −0.25 appears as "-0.3".
  prefs.pAntBias = 1.2;
  prefs.pLatBias = -0.25;
  // The Standing page, where the axial and bias labels live.
  win->modePanel()->setCurrentIndex(1);
  for (const auto& a : axial) {
    prefs.pUnits = a.units;
    t.MAXAXmax = a.maxAx;
    t.bodywt = a.bodywt;
    win->wtpop()->setCurrentIndex(a.row);
    win->updateGraphs();
    EXPECT_EQ(win->axfld()->text().toStdString(), a.text);
    // The axial graph's mode follows the weight popup row; percent of body weight only on row 1.
    EXPECT_EQ(win->axgraph()->displaymode, a.row);
    EXPECT_EQ(win->axgraph()->percentBW, a.row == 1);
  }
  EXPECT_EQ(win->antbiasdisplay()->text().toStdString(), "+1.2");
  EXPECT_EQ(win->latbiasdisplay()->text().toStdString(), "-0.3");

  // On Walking the peak captions follow the level: 1 gives Extension and Flexion, 0 Toe and Heel.
  win->modePanel()->setCurrentIndex(2);
  const struct {
    std::int64_t level;
    const char* top;
    const char* bottom;
  } names[] = {{1, "Extension", "Flexion"}, {0, "Toe", "Heel"}};
  for (const auto& n : names) {
    t.amplevel = n.level;
    win->updateGraphs();
    EXPECT_EQ(win->APfld1()->text().toStdString(), n.top);
    EXPECT_EQ(win->APfld2()->text().toStdString(), n.bottom);
  }
  // Choosing index 1 turns the panel's show-green off and index 0 turns it back on; the graphs'
  // phase follows the popup.
  win->displayphasePop()->setCurrentIndex(1);
  EXPECT_FALSE(panel.green);
  EXPECT_EQ(win->apgraph()->displayphase, 1);
  win->displayphasePop()->setCurrentIndex(0);
  EXPECT_TRUE(panel.green);
  EXPECT_EQ(win->lrgraph()->displayphase, 0);
}

// Metric shows whole numbers: 30.4 shows "30", −1.6 "-2", 1.5 "2", 80.4 "80".
TEST_F(TrialWinTest, SetupPageShowsTheTrialInTheUsersUnits) {
  cData& t = win->trialData();
  t.sensorHt = 30.4;
  t.pyrAPOffset = -1.6;
  t.pyrLROffset = 1.5;
  t.bodywt = 80.4;
  t.gAngleCorrection = -1.04;
  win->updatesetup();
  EXPECT_EQ(win->cHtFld()->text().toStdString(), "30");
  EXPECT_EQ(win->capfld()->text().toStdString(), "-2");
  EXPECT_EQ(win->cLRFld()->text().toStdString(), "2");
  EXPECT_EQ(win->ClientWtFld()->text().toStdString(), "80");
  EXPECT_EQ(win->wtunits()->text().toStdString(), "kg");
  EXPECT_EQ(win->canglefld()->text().toStdString(), "-1.0°");

  // US units: 30 cm shows "11.8" in, a 1.5 cm offset "0.6", 80 kg "176", each with one decimal or
  // whole as shown.
  prefs.pUnits = Globals::us;
  t.sensorHt = 30;
  t.bodywt = 80;
  t.gAngleCorrection = 3.27;
  win->updatesetup();
  EXPECT_EQ(win->cHtFld()->text().toStdString(), "11.8");
  EXPECT_EQ(win->cLRFld()->text().toStdString(), "0.6");
  EXPECT_EQ(win->ClientWtFld()->text().toStdString(), "176");
  EXPECT_EQ(win->wtunits()->text().toStdString(), "lb.");  // the page writes the pound with its stop
  EXPECT_EQ(win->htunits()->text().toStdString(), "in");
  EXPECT_EQ(win->canglefld()->text().toStdString(), "+3.3°");
}

// Any include flag of "i" or "I" checks the box and enables the details; "x" or empty do neither,
// and the knee controls need both inclusion and level 1.
TEST_F(TrialWinTest, DetailsEnablingFollowsIncludeAndLevel) {
  cData& t = win->trialData();
  const struct {
    const char* flag;
    std::int64_t level;
    bool group, knee;
  } cases[] = {
      {"i", 0, true, false}, {"I", 1, true, true}, {"x", 1, false, false}, {"", 0, false, false},
  };
  for (const auto& c : cases) {
    t.FLAGstring = c.flag;
    t.amplevel = c.level;
    win->updatesetup();
    EXPECT_EQ(win->includebox()->isChecked(), c.group) << c.flag;
    EXPECT_EQ(win->GroupBox2()->isEnabled(), c.group) << c.flag;
    EXPECT_EQ(win->kneepop()->isEnabled(), c.knee) << c.flag << c.level;
    EXPECT_EQ(win->kneenote()->isEnabled(), c.knee);
    // The height diagram follows the level whatever the include flag.
    EXPECT_EQ(win->htdiagram()->backdrop(), c.level == 1 ? "tflimbhtsmall" : "ttlimbhtsmall");
  }
  // The record read field by field; codes outside a popup select nothing.
  t.FLAGstring = "i";
  // The foot record's third field becomes the note; its first picks the popup entry.
  t.FOOTstring = "2\x1f" "5\x1fheel wedge";
  // Knee code 9 lies outside the popup, so nothing is selected.
  t.KNEEstring = "9";
  // The suspension record's last field, 2, selects the function popup's third entry.
  t.SUSPENSIONstring = "3\x1f\x1f" "2";
  win->updatesetup();
  EXPECT_EQ(win->footpop()->currentIndex(), 2);
  EXPECT_TRUE(win->boxVerticalShock()->isChecked());
  EXPECT_FALSE(win->boxTorsionAdapter()->isChecked());
  EXPECT_TRUE(win->boxDynamicPylon()->isChecked());
  EXPECT_EQ(win->footnote()->text().toStdString(), "heel wedge");
  EXPECT_EQ(win->kneepop()->currentIndex(), -1);
  EXPECT_EQ(win->functionpop()->currentIndex(), 2);
  // Level, side and identifier reach the trial as they change, made line
  // safe; the pyramid waits for Save.
  t.amplevel = 1;
  win->updatesetup();
  // Level and side are written to the trial as soon as the popup changes.
  win->levelpop()->setCurrentIndex(0);
  win->sidepop()->setCurrentIndex(1);
  // Tab and the 0x1f separator become spaces, so "J\t12\x1f" is stored as "J 12 ".
  win->idfld()->setText("J\t12\x1f");
  // The up button changes the picture at once while the trial's orientation stays down until Save.
  win->cDirBtnUp()->setChecked(true);
  EXPECT_EQ(t.amplevel, 0);
  EXPECT_EQ(t.ampside, 1);
  EXPECT_EQ(t.id, "J 12 ");
  EXPECT_EQ(t.Porientation, Globals::down);
  EXPECT_EQ(win->pyramidupdn()->backdrop(), "frontUpsmall2");
  // The diagram already follows the new level 0.
  EXPECT_EQ(win->htdiagram()->backdrop(), "ttlimbhtsmall");
  // The scripted save dialog answers with this path.
  ui.saveAnswers = {dir.file("saved.PVB")};
  win->PushButton1_Action();
  EXPECT_EQ(t.amplevel, 0);
  EXPECT_EQ(t.ampside, 1);
  EXPECT_EQ(t.id, "J 12 ");
  // Only the Save press copies the orientation into the trial.
  EXPECT_EQ(t.Porientation, Globals::up);
}

TEST_F(TrialWinTest, SaveReadsBackOnlyEditedFields) {
  cData& t = win->trialData();
  t.sensorHt = 30.4;
  t.pyrAPOffset = 0.3;
  t.pyrLROffset = -1.6;
  t.bodywt = 80.4;
  t.gAngleCorrection = 3.27;
  t.FLAGstring = "i";
  // Knee code 7 is outside the six knee entries, which the unedited save must keep.
  t.FOOTstring = "1\x1f" "0\x1f";
  t.KNEEstring = "7\x1f" "0\x1f";
  t.SUSPENSIONstring = "0\x1f\x1f" "0";
  win->updatesetup();
  const std::string path = dir.file("out.PVB");
  ui.saveAnswers = {path};
  // Nothing edited: nothing rounded, the foreign knee code kept.
  win->PushButton1_Action();
  EXPECT_EQ(t.sensorHt, 30.4);
  EXPECT_EQ(t.pyrLROffset, -1.6);
  EXPECT_EQ(t.bodywt, 80.4);
  EXPECT_EQ(t.gAngleCorrection, 3.27);
  EXPECT_EQ(t.KNEEstring, "7\x1f" "0\x1f");

  const struct {
    std::int64_t units;
    const char *height, *ap, *lr;
    double sensorHt, apOffset, lrOffset;
  } edits[] = {
      {Globals::metric, "31", "2", "-1", 31, 2, -1},
      {Globals::us, "12", "-0.5", "1", 30.48, -1.27, 2.54},
      {Globals::metric, "abc", "0", "0", 30.48, 0, 0},  // no height: the old one stays
      {Globals::metric, "-4", "0", "0", 30.48, 0, 0},
  };
  for (const auto& e : edits) {
    prefs.pUnits = e.units;
    // The fields are refilled from the trial in this case's units before the edits.
    win->updatesetup();
    win->cHtFld()->setText(e.height);
    win->capfld()->setText(e.ap);
    win->cLRFld()->setText(e.lr);
    win->ClientWtFld()->setText("1");  // read-only: never read back
    win->footpop()->setCurrentIndex(2);
    win->boxVerticalShock()->setChecked(true);
    // The tab in the note becomes a space, and the checked box shows as 1 in the record's second
    // field.
    win->footnote()->setText("a\tb");
    ui.saveAnswers = {path};
    win->saveSetup();
    EXPECT_NEAR(t.sensorHt, e.sensorHt, 1e-9) << e.height;
    EXPECT_NEAR(t.pyrAPOffset, e.apOffset, 1e-9);
    EXPECT_NEAR(t.pyrLROffset, e.lrOffset, 1e-9);
    // The weight field is read-only, so the typed "1" never reaches the trial.
    EXPECT_EQ(t.bodywt, 80.4);
    EXPECT_EQ(t.FOOTstring, "2\x1f" "1\x1f" "a b");
  }
  // Unchecking the include box saves an "x" flag with empty foot, knee and suspension records.
  win->includebox()->setChecked(false);
  ui.saveAnswers = {path};
  win->saveSetup();
  EXPECT_EQ(prosthesisrecord::of(t), (ProsthesisRecord{"x", "", "", ""}));
}

TEST_F(TrialWinTest, OpenedAndSavedUnchangedKeepsItsBytes) {
  // Both unit systems must leave the file's bytes untouched, so unedited values are not rounded
  // through display units.
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    prefs.pUnits = units;
    // The same file name is rewritten in each pass.
    const std::string original = knownFile("known.PVB");
    const std::string before = testsupport::readFile(original);
    cWin* w = openBinaryTrial(original);
    ASSERT_NE(w, nullptr);
    const std::string copy = dir.file("copy.PVB");
    ui.saveAnswers = {copy};
    w->PushButton1_Action();
    EXPECT_EQ(testsupport::readFile(copy), before);
    // Frees the window the opener created.
    discardTrialWindow(w);
  }
}

// With no scripted answer queued, each save dialog is cancelled.
TEST_F(TrialWinTest, SaveAndExportCommands) {
  cData& t = win->trialData();
  panel.inFront = win.get();
  // Cancel changes nothing.
  win->SaveAs();
  win->Export();
  // Save As and Export each asked for a file.
  EXPECT_EQ(ui.count("save"), 2);
  // Export suggests the window title with ".XLS".
  EXPECT_EQ(ui.lastSuggestedName, "Untitled Pivora Data.XLS");
  EXPECT_EQ(win->windowTitle().toStdString(), "Untitled Pivora Data");
  EXPECT_TRUE(alerts.shown.empty());

  // Save names the window after the file, without its last extension.
  Globals::lastDir = dir.path();
  ui.saveAnswers = {dir.file("Smith.Jan.PVB")};
  win->SaveAs();
  // The dialog starts in the last folder.
  EXPECT_EQ(ui.lastStartFolder, dir.path());
  // Only the last extension is dropped from "Smith.Jan.PVB".
  EXPECT_EQ(win->windowTitle().toStdString(), "Smith.Jan");
  EXPECT_EQ(panel.file, "File: Smith.Jan");
  EXPECT_EQ(t.myFile, fs::path(dir.file("Smith.Jan.PVB")));
  win->SaveAs();
  // With a file already known, the full file name is suggested.
  EXPECT_EQ(ui.lastSuggestedName, "Smith.Jan.PVB");

  // Export changes neither title, panel nor file.
  ui.saveAnswers = {dir.file("export.XLS")};
  win->Export();
  EXPECT_TRUE(fs::exists(dir.file("export.XLS")));
  EXPECT_EQ(win->windowTitle().toStdString(), "Smith.Jan");
  EXPECT_EQ(t.myFile, fs::path(dir.file("Smith.Jan.PVB")));

  // Failed writes: a warning, nothing else changes.
  const std::string blocked = dir.file("no/such/folder/x.PVB");
  // Answers are consumed in order, one per dialog.
  ui.saveAnswers = {blocked, dir.file("no/such/folder/x.XLS")};
  win->SaveAs();
  win->Export();
  // Each warning names the path after a line break.
  EXPECT_EQ(alerts.messages(), (std::vector<std::string>{"Error saving data to file.\n" + blocked,
                                                         "Error saving data to file.\n" + dir.file("no/such/folder/x.XLS")}));
  EXPECT_EQ(alerts.shown[0].picture, Globals::alertPicture(1, true));
  EXPECT_EQ(win->windowTitle().toStdString(), "Smith.Jan");
  EXPECT_EQ(panel.file, "File: Smith.Jan");
  EXPECT_EQ(t.myFile, fs::path(dir.file("Smith.Jan.PVB")));
}

TEST_F(TrialWinTest, MenuEnablingWhileInFront) {
  // A fake menu bar for the duration of the test.
  testing::ScopedFakeMenuBar menus;
  auto& bar = menus.bar;
  const struct {
    std::int64_t master, sensor, prescription, steps;
    bool opie;
    bool device, analyze, toOpie;
  } cases[] = {
      {2, 0, 0, 3, true, false, false, false},
      {2, 2, 1, 4, true, true, true, false},  // Save to OPIE has no command yet
  };
  // The first case has no sensor link and three steps; the second has both links, a prescription
  // and four steps.
  for (const auto& c : cases) {
    panel.master = c.master;
    panel.sensor = c.sensor;
    win->trialData().StanceComplete = c.steps;
    win->trialData().prescriptionID = c.prescription;
    // OPIE is enabled in both cases, yet the Save to OPIE item stays off.
    OPIE::OPIEEnabled = c.opie;
    win->Event_EnableMenuItems();
    EXPECT_TRUE(bar.at("FileSaveRecord").enabled());
    EXPECT_TRUE(bar.at("FileClose").enabled());
    EXPECT_FALSE(bar.at("FilePrint").enabled());  // no print command yet
    EXPECT_EQ(bar.at("ControlAnalyzeGait").enabled(), c.analyze);
    for (const char* item : {"ControlZeroValues", "ControlToggleLaser", "PivoraReset", "PivoraShutDown"})
      EXPECT_EQ(bar.at(item).enabled(), c.device) << item;
    EXPECT_FALSE(bar.at("FileContinuousData").enabled());
    EXPECT_FALSE(bar.at("fileStoreData").enabled());
    EXPECT_EQ(bar.at("FileSavetoOPIE").enabled(), c.toOpie);
  }
  // Reset so later tests start with OPIE off.
  OPIE::OPIEEnabled = false;
}

TEST_F(TrialWinTest, ActivationAndClosingDriveThePanel) {
  win->setWindowTitle("walk.PVB");
  win->trialData().notes = "note";
  panel.inFront = win.get();
  // Activation fills the panel from the front window: save on, print off, file and notes.
  win->Event_Activate();
  EXPECT_TRUE(panel.save);
  EXPECT_FALSE(panel.print);
  EXPECT_EQ(panel.file, "File: walk.PVB");
  EXPECT_EQ(panel.notes, "note");
  panel.analysis = true;
  // Set so the close can be seen to clear it.
  Globals::PivoraWin = win.get();
  win->close();
  EXPECT_FALSE(panel.analysis);
  EXPECT_FALSE(panel.save);
  EXPECT_EQ(Globals::PivoraWin, nullptr);
  // Lets any events queued by the close be handled while the fixture's globals are in place.
  QCoreApplication::processEvents();
}

// One trial window in front of the frame.
class OneWindowStack final : public WindowStack {
 public:
  cWin* front = nullptr;
  // One window while front is set, none otherwise; the other queries give fixed answers.
  int windowCount() override { return front ? 1 : 0; }
  bool isDocumentWindow(int) override { return true; }
  std::string title(int) override { return front->windowTitle().toStdString(); }
  void restore(int) override {}
  void place(int, const WindowRect&) override {}
  ScreenArea availableArea() override { return {0, 0, 1000, 700}; }
  TrialWindow* trialWindowAt(int) override { return front; }
};

TEST_F(TrialWinTest, AfterACloseTheWindowInFrontDecidesAnalyzeAgain) {
  OneWindowStack stack;
  // The previous stack is restored at the end.
  WindowStack* before = Globals::windowStack;
  Globals::windowStack = &stack;
  const struct {
    std::int64_t frontSteps;
    bool preference, analysis;
  } cases[] = {{4, true, true}, {4, false, false}, {3, true, false}};
  // The menu layer's pass after a close fills the panel from the window then in front.
  Globals::menuInputsListener = [&] { QTimer::singleShot(0, [&] { panel.showFrontTrial(); }); };
  // Each case makes a fresh front window and a window to close.
  for (const auto& c : cases) {
    prefs.pEnableAnalyze = c.preference;
    // Declared before closing, so it outlives it within the pass.
    cWin other;
    other.trialData().StanceComplete = c.frontSteps;
    stack.front = &other;
    cWin closing;
    panel.analysis = true;
    // The close switches analysis off at once.
    closing.close();
    EXPECT_FALSE(panel.analysis);
    // The zero-time timer now runs and the panel is refilled from the window in front.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.analysis, c.analysis) << c.frontSteps << c.preference;
    // Cleared before the front window is destroyed at the end of the pass.
    stack.front = nullptr;
  }
  Globals::menuInputsListener = nullptr;
  Globals::windowStack = before;
}

// --- Openers ---

struct Opened {
  // Name used as both the file and the expected title; steps is the expected step count.
  const char* name;
  std::string bytes;
  bool binary;
  std::int64_t steps;
};

TEST_F(TrialWinTest, OpensEveryVersionIntoAShownWindow) {
  const Opened files[] = {
      {"v5.PVB", fromHex(testing_trialfiles::kV5), true, 3},
      {"v4.PVB", fromHex(testing_trialfiles::kV4), true, 3},
      {"v3.PVB", fromHex(testing_trialfiles::kV3), true, 3},
      {"v2.PVB", fromHex(testing_trialfiles::kV2), true, 3},
      {"v4.XLS", testing_trialfiles::kKnownV4, false, 3},
      {"v3.XLS", testing_trialfiles::kV3File, false, 2},
      {"v2.XLS", testing_trialfiles::kV2File, false, 2},
      {"v1.XLS", testing_trialfiles::kV1File, false, 3},
  };
  for (const auto& f : files) {
    const std::string path = fixture(f.name, f.bytes);
    // A fresh panel for each file, so each opener's fills are seen from the defaults.
    panel = RecordingPanel{};
    cWin* w = f.binary ? openBinaryTrial(path) : openTextTrial(path);
    ASSERT_NE(w, nullptr) << f.name;
    const cData& t = w->trialData();
    EXPECT_EQ(w->windowTitle().toStdString(), f.name);
    EXPECT_EQ(t.myFile, fs::path(path));
    // The last folder becomes the opened file's folder.
    EXPECT_EQ(Globals::lastDir, dir.path());
    EXPECT_EQ(t.StanceComplete, f.steps) << f.name;
    // For steps 1 to the count, the combined index mirrors the stance and swing tables.
    for (std::int64_t s = 1; s <= t.StanceComplete; ++s) {
      EXPECT_EQ(t.dataIndex[s][0], t.STANCEindex[s]);
      EXPECT_EQ(t.dataIndex[s][1], t.SWINGindex[s]);
    }
    EXPECT_EQ(w->DateFld()->text().toStdString(), trialident::dateLabel(t.trialident));
    // The date label contains a run of three spaces.
    EXPECT_NE(w->DateFld()->text().toStdString().find("   "), std::string::npos);
    EXPECT_EQ(panel.file, std::string("File: ") + f.name);
    EXPECT_TRUE(panel.save);
    EXPECT_EQ(panel.tab, 1);
    EXPECT_FALSE(panel.analysis);  // fewer than four steps leave it alone
    // The average row starts unmarked.
    EXPECT_FALSE(w->stepMarks().front());
    EXPECT_EQ(w->modePanel()->currentIndex(), 2);
    EXPECT_FALSE(w->isHidden());
    discardTrialWindow(w);
  }
}

TEST_F(TrialWinTest, FourStepsOfferTheAnalysisByThePreference) {
  for (bool offered : {true, false}) {
    prefs.pEnableAnalyze = offered;
    // Starts opposite the preference so any change shows.
    panel.analysis = !offered;
    cWin* w = openBinaryTrial(knownFile("four.PVB"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(panel.analysis, offered);
    discardTrialWindow(w);
  }
}

TEST_F(TrialWinTest, UnreadableFilesLeaveNoWindow) {
  const struct {
    const char* name;
    std::string bytes;
    bool binary;
    const char* message;
  } rejects[] = {
      {"bad.PVB", std::string("\x09rest", 5), true, "File type not recognized."},
      {"empty.PVB", "", true, nullptr},
      {"bad.XLS", "9\r\nx\r\n", false, "The file could not be opened. ,1"},
  };
  // A marker value the rejected opens must leave alone.
  Globals::lastDir = "/before";
  for (const auto& r : rejects) {
    // Cleared so only this file's messages are searched.
    alerts.shown.clear();
    ui.events.clear();
    const std::string path = fixture(r.name, r.bytes);
    const int before = static_cast<int>(QApplication::topLevelWidgets().size());
    cWin* w = r.binary ? openBinaryTrial(path) : openTextTrial(path);
    EXPECT_EQ(w, nullptr) << r.name;
    // Windows removed through the event loop are gone before the count.
    QCoreApplication::processEvents();
    EXPECT_LE(static_cast<int>(QApplication::topLevelWidgets().size()), before) << r.name;
    EXPECT_EQ(Globals::lastDir, "/before");
    EXPECT_EQ(panel.file, "before");
    // The message may come through the alert layer or the scripted ui; the empty file is checked
    // only for no window.
    if (r.message) {
      std::vector<std::string> shown = alerts.messages();
      for (const std::string& m : ui.messages()) shown.push_back(m);
      EXPECT_NE(std::find(shown.begin(), shown.end(), r.message), shown.end()) << r.name;
    }
  }
  // A file that is not there: the reader's word, no window.
  EXPECT_EQ(openTextTrial(dir.file("missing.XLS")), nullptr);
  EXPECT_EQ(Globals::lastDir, "/before");
}

TEST_F(TrialWinTest, OpenDialogsAndCancel) {
  // An empty path opens a dialog; with no answer it is cancelled and no window is made.
  EXPECT_EQ(openBinaryTrial({}), nullptr);
  EXPECT_EQ(ui.texts("open"), (std::vector<std::string>{"Select a PivORA file"}));
  // Empty because SetUp cleared the last folder.
  EXPECT_EQ(ui.lastStartFolder, "");
  // The next dialog starts in the working folder.
  EXPECT_EQ(Globals::lastDir, fs::current_path().string());
  EXPECT_EQ(openTextTrial({}), nullptr);
  EXPECT_EQ(ui.texts("open").back(), "Select a Pivora File...");
  EXPECT_EQ(ui.lastStartFolder, fs::current_path().string());
  // The scripted dialog chooses this file.
  ui.openAnswers = {knownFile("chosen.PVB")};
  cWin* w = openBinaryTrial({});
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "chosen.PVB");
  discardTrialWindow(w);
}

// --- Processing a live recording ---

class ProcessTest : public TrialWinTest {
 protected:
  // The live data global points at this fixture's recording: the known trial plus a fourth step,
  // with trial number 3.
  void SetUp() override {
    TrialWinTest::SetUp();
    Globals::LiveData = &live;
    testing_trialfiles::fillKnownTrial(live);
    live.id = "J12";
    live.StanceComplete = 4;
    live.STANCEindex[4] = 3;
    live.SWINGindex[4] = 1;
    Globals::trialID = 3;
  }
  cData live;
  // Points the preferences folder at the temp folder, which the base class built before this
  // member.
  testsupport::ScopedEnv prefsFolder{"PIVORA_PREFERENCES", dir.path()};
};

TEST_F(ProcessTest, TurnsTheRecordingIntoAnUnsavedWindow) {
  // The new trial's time must not be earlier than this.
  const double before = trialident::now();
  Globals::lastDir = "/srv/patients/J12";
  cWin* w = processLiveRecording();
  ASSERT_NE(w, nullptr);
  // The title joins the recording's identifier and the trial number: "J12" and 3 give "Unsaved
  // J12-3".
  EXPECT_EQ(w->windowTitle().toStdString(), "Unsaved J12-3");
  EXPECT_EQ(panel.file, "File: Unsaved J12-3");
  EXPECT_TRUE(panel.analysis);
  EXPECT_TRUE(panel.save);
  EXPECT_EQ(panel.tab, 1);
  // The panel's step list was reset once.
  EXPECT_EQ(panel.resets, 1);
  EXPECT_TRUE(fs::exists(dir.file("pivoraxfer.tmp")));
  // The transfer file's folder was never the user's choice.
  EXPECT_EQ(Globals::lastDir, "/srv/patients/J12");
  EXPECT_EQ(ui.texts("sound"), (std::vector<std::string>{"button16"}));
  const cData& t = w->trialData();
  EXPECT_GE(t.trialident, before);
  // An unsaved trial has no file.
  EXPECT_TRUE(t.myFile.empty());
  // With four steps the average and the first and last steps are unmarked.
  EXPECT_EQ(w->stepMarks(), (std::vector<bool>{false, false, true, true, false}));
  EXPECT_EQ(w->DateFld()->text().toStdString(), trialident::dateLabel(t.trialident));
  discardTrialWindow(w);

  // An empty identifier and trial number 0 give "Unsaved -0".
  live.id = "";
  Globals::trialID = 0;
  w = processLiveRecording();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Unsaved -0");
  discardTrialWindow(w);
}

TEST_F(ProcessTest, ASimulatedWalkProcessedOnTheVirtualClock) {
  // The scoped virtual clock stands in for the real one during this test.
  VirtualClock clock;
  ScopedClock scopedClock{clock};
  // The port moves into the link; the raw pointer stays for flushing it.
  auto owned = std::make_unique<MemoryPort>("/dev/sim0");
  MemoryPort* port = owned.get();
  cCom com(std::move(owned));
  // The simulated device answers on the memory port, timed by the virtual clock.
  devicesim::InProcessDevice device(clock, *port, {});
  // The panel hands this link to whoever asks for it.
  panel.link = &com;
  cData recording;
  // The streamer records into this trial.
  Globals::LiveData = &recording;
  recording.id = "J12";
  Globals::datamode = Globals::stepRecording;
  // The port must open, connect and accept the command before streaming starts.
  ASSERT_TRUE(com.initPort("/dev/sim0"));
  ASSERT_TRUE(com.connect());
  ASSERT_TRUE(com.cmd("R6"));
  port->flush();
  com.SendMessage("G");
  cStreamer streamer;
  // The test drives the streamer's action itself instead of a real timer.
  streamer.setTimerRunning(true);
  // The patient walks until six steps are in, within a generous minute.
  for (int tick = 0; tick < 600 && recording.StanceComplete < 6; ++tick) {
    clock.advance(100'000);
    // The streamer acts only while its timer flag is on.
    if (streamer.timerRunning()) streamer.Event_Action();
  }
  ASSERT_EQ(recording.StanceComplete, 6);
  // Streaming stops before the recording is processed.
  streamer.setTimerRunning(false);

  cWin* w = processLiveRecording();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), "Unsaved J12-3");
  const cData& t = w->trialData();
  EXPECT_EQ(t.StanceComplete, 6);
  // Six steps give seven marks, with the average and the first and last steps unmarked.
  EXPECT_EQ(w->stepMarks(), (std::vector<bool>{false, false, true, true, true, true, false}));
  // The processed trial keeps each step's stance length.
  for (std::size_t s = 1; s <= 6; ++s) EXPECT_EQ(t.STANCEindex[s], recording.STANCEindex[s]) << s;
  EXPECT_TRUE(fs::exists(dir.file("pivoraxfer.tmp")));
  EXPECT_TRUE(panel.analysis);
  EXPECT_EQ(panel.resets, 1);
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{});

  // Analyze Gait on the processed walk: one beep and three written recommendations.
  const int beeps = ui.count("beep");
  // The analysis reports success.
  ASSERT_TRUE(w->_controlanalyzegait_Action());
  EXPECT_EQ(ui.count("beep"), beeps + 1);
  alignWin* result = nullptr;
  // The last alignment window among the top-level widgets holds the result.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* a = dynamic_cast<alignWin*>(top)) result = a;
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->statusfld()->text().toStdString(), "Gait analysis complete.");
  EXPECT_TRUE(result->resultfld1()->text().startsWith("Anterior Posterior:")) << result->resultfld1()->text().toStdString();
  EXPECT_TRUE(result->resultfld2()->text().startsWith("Medial Lateral:"));
  EXPECT_TRUE(result->resultfld3()->text().startsWith("Plantar-Dorsiflexion:"));
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{});
  // The test deletes the result window it found.
  delete result;
  discardTrialWindow(w);
}

// A missing preferences folder is made; one that cannot be made (a file in
// its place) leaves the recording as it was.
TEST_F(ProcessTest, TransferFileNotWritable) {
  // A plain file named blocker stands where the folder would go.
  ASSERT_TRUE(testsupport::writeFile(dir.file("blocker"), "x"));
  // A folder under a file cannot be made, so the transfer file cannot be written.
  testsupport::ScopedEnv nowhere{"PIVORA_PREFERENCES", dir.file("blocker/folder")};
  EXPECT_EQ(processLiveRecording(), nullptr);
  EXPECT_EQ(alerts.messages(), (std::vector<std::string>{"Error trying to create a walking Trial from Live Pivora data."}));
  // Neither a reset nor a panel change happens, and the live recording keeps its four steps.
  EXPECT_EQ(panel.resets, 0);
  EXPECT_EQ(panel.file, "before");
  EXPECT_EQ(live.StanceComplete, 4);
}

TEST_F(ProcessTest, RecordingTheWriterRefusesLeavesNoWindow) {
  // More samples in a step than a row holds: the writer refuses it.
  live.STANCEindex[1] = 400;
  // Top-level count before, which must not change.
  const auto windows = QApplication::topLevelWidgets().size();
  EXPECT_EQ(processLiveRecording(), nullptr);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  EXPECT_EQ(alerts.messages().back(), "Error trying to create a walking Trial from Live Pivora data.");
  EXPECT_EQ(panel.resets, 0);
}

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

// A plausible walking trial of five steps for looking at the window.
void walkingTrial(cData& d, std::int64_t level, std::int64_t side) {
  // The identifier follows the level, transtibial for 0.
  d.id = level == 0 ? "TT-Left" : "TF-Right";
  d.amplevel = level;
  d.ampside = side;
  d.bodywt = 78;
  d.sensorHt = 32;
  d.gAngleCorrection = 7.5;
  d.StanceComplete = 5;
  // The include list from the default initialiser, replaced later by the screenshot test.
  d.initincludelist();
  d.MAXAXmax = 81.26;
  d.MAXAPmax = 26;
  d.MAXLRmax = 10;
  d.LRstanding = 2.0;
  d.APstanding = -3.0;
  d.AXstanding = 70;
  d.FLAGstring = "i";
  // Detail records with 0x1f between fields, so the Setup page has something to show.
  d.FOOTstring = "3\x1f" "5\x1f" "carbon";
  d.KNEEstring = "2\x1f" "4\x1f";
  d.SUSPENSIONstring = "3\x1f" "pin lock\x1f" "2";
  for (int s = 1; s <= 5; ++s) {
    // Stance lengths 59 to 63 and swing lengths 39, 40, 38, 39, 40 vary the steps.
    const int stance = 58 + s, swing = 38 + s % 3;
    d.dataIndex[s] = {stance, swing};
    d.STANCEindex[s] = stance;
    d.SWINGindex[s] = swing;
    // Samples run from 1 to stance plus swing.
    for (int i = 1; i <= stance + swing; ++i) {
      // x runs from 0 to 1 through stance and is 0 in swing, so swing samples are all 0.
      const double x = i <= stance ? static_cast<double>(i) / stance : 0;
      // Steps scale from 0.9 for step 1 to 1.1 for step 5.
      const double k = 1 + 0.05 * (s - 3);
      d.APstepdata[s][i] = k * (-12 * std::sin(3.14159 * x * 2) * (1 - x) + 25 * std::sin(3.14159 * x) * x);
      d.LRstepdata[s][i] = k * 9 * std::sin(3.14159 * x);
      d.AXstepdata[s][i] = k * (70 * std::sin(3.14159 * x) + 10 * std::sin(3 * 3.14159 * x));
      d.GYROstepdata[s][i] = 0;
    }
  }
  // Symmetry is logged once the step data is in place.
  d.logsymmetry();
}

TEST_F(TrialWinTest, Screenshots) {
  const char* out = std::getenv("PIVORA_SCREENSHOTS");
  // Skipped unless the variable names a folder and is not empty.
  if (!out || !*out) GTEST_SKIP() << "set PIVORA_SCREENSHOTS to a folder";
  // The source tree's resources give the canvases their pictures.
  ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  const struct {
    std::int64_t level, side;
    const char* tag;
  } trials[] = {{0, 0, "transtibial-left"}, {1, 1, "transfemoral-right"}};
  for (const auto& tr : trials) {
    cWin w;
    walkingTrial(w.trialData(), tr.level, tr.side);
    // A fixed time keeps the date label the same in every run.
    w.DateFld()->setText(QString::fromStdString(trialident::dateLabel(3792493800.0)));
    w.setWindowTitle(QString("Unsaved ") + w.trialData().id.c_str() + "-1");
    // Six marks: average on, step 1 off, steps 2 to 5 on.
    w.trialData().updateincludelist({true, false, true, true, true, false});
    w.Update();
    w.show();
    // Pictures are taken at the design size and at the smallest size.
    for (QSize size : {QSize(800, 525), QSize(cWin::kMinWidth, cWin::kMinHeight)}) {
      w.resize(size);
      // Walking, Standing, then Setup.
      for (int page : {2, 1, 0}) {
        w.modePanel()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        w.grab();  // the first drawing reports its extremes
        // After the first paint the labels are refreshed from the drawn extremes before the saved
        // grab.
        w.updateGraphs();
        const QString name = QString("%1/trialwin-%2-page%3-%4x%5.png")
                                 .arg(out, tr.tag)
                                 .arg(page)
                                 .arg(size.width())
                                 .arg(size.height());
        // Each picture must be saved.
        EXPECT_TRUE(w.grab().save(name));
      }
    }
  }
}

}  // namespace
}  // namespace pivora
