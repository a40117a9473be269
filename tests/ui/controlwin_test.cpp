/*
 * Checks the floating control panel that sits beside the trial windows, plus the helper that
 * closes windows from back to front. Each fixture test points the master, live-data and data-mode
 * globals at local objects inside a GlobalsScope. Only then does it build the panel and register
 * it in Globals::ControlWin. The tests cover where the panel is placed and how its height is
 * shared out, its window flags and refusal to close, and the state of its controls on start and
 * after each link setter. They also cover how icons sit on its bevel buttons and that notes are
 * forwarded only when typed. The close helper is driven through a fake window list, so no real
 * windows are needed.
 */
#include "ui/control/controlwin.h"

#include <QWindow>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/windows.h"
#include "device/master.h"
#include "support/globals_scope.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;

class ControlWinTest : public ::testing::Test {
 protected:
  // The globals are pointed at the fixture's master and live data before the panel is built, so
  // anything its constructor reads from them is already in place.
  void SetUp() override {
    Globals::master = &master;
    Globals::LiveData = &live;
    Globals::datamode = Globals::idle;
    panel = std::make_unique<cControlWin>();
    Globals::ControlWin = panel.get();
  }
  // Declared first so it is destroyed last, after panel, live and master, which go in reverse
  // order of declaration.
  testsupport::GlobalsScope globals;
  cMaster master;
  cData live;
  std::unique_ptr<cControlWin> panel;
};

TEST_F(ControlWinTest, HeightFollowsTheAvailableAreaWithBottomAnchoredControls) {
  // A 1024x728 area gives the design corner (3, 65), the fixed width 201, and a height that leaves
  // 5 px at the bottom: 728 - 65 - 5 = 658.
  const QRect placed = cControlWin::placement(QRect(0, 0, 1024, 728));
  EXPECT_EQ(placed, QRect(3, 65, 201, 658));
  // The corner is relative to the area, so an area starting at x 40 puts the panel's left edge at
  // 40 + 3 = 43.
  EXPECT_EQ(cControlWin::placement(QRect(40, 22, 1024, 728)).left(), 43);

  // Growing the panel to 658 px adds 95 px to the tab widget (511 to 606) and the note field (111
  // to 206). The same 95 px moves header and debug down (511 to 606, 545 to 640), keeping them
  // anchored to the bottom.
  panel->applyHeight(placed.height());
  EXPECT_EQ(panel->size(), QSize(201, 658));
  EXPECT_EQ(panel->controltabs()->geometry(), QRect(6, -6, 189, 606));
  EXPECT_EQ(panel->notefld()->geometry(), QRect(11, 388, 179, 206));
  EXPECT_EQ(panel->header()->geometry(), QRect(30, 606, 142, 40));
  EXPECT_EQ(panel->debug()->geometry(), QRect(6, 640, 185, 15));
  // Everything else keeps its design place.
  EXPECT_EQ(panel->processbtn()->geometry(), QRect(9, 371, 182, 48));
  // The indicator sits above the growing part, so its place stays fixed whatever height is
  // applied.
  EXPECT_EQ(panel->masterindicator()->geometry(), QRect(10, 34, 15, 15));

  // At the designed height the form is as drawn.
  panel->applyHeight(cControlWin::kDesignHeight);
  // These are the design values that the 95 px growth in the first half was measured against.
  EXPECT_EQ(panel->controltabs()->height(), 511);
  EXPECT_EQ(panel->notefld()->height(), 111);
  EXPECT_EQ(panel->header()->y(), 511);
  EXPECT_EQ(panel->debug()->y(), 545);
}

// The margins are the window-system frame around the content: 1 px left, right and bottom, and a
// 22 px title bar on top.
TEST_F(ControlWinTest, TheFrameFitsTheAvailableArea) {
  // An 800-pixel screen less a 40-pixel task bar, a frame with a 22-pixel
  // title bar and 1-pixel borders.
  const QRect available(0, 0, 1280, 760);
  const QMargins frame(1, 22, 1, 1);
  // With the frame, the content starts at (4, 87), so the frame's outer corner lands on the design
  // point (3, 65). Its outer bottom is 759 - 5 = 754, so the content is 753 - 87 + 1 = 667 px
  // high, against 690 with no frame.
  const QRect content = cControlWin::placement(available, frame);
  const QRect outer = content.marginsAdded(frame);
  EXPECT_EQ(outer.topLeft(), QPoint(3, 65)) << "the frame starts where the design puts the panel";
  EXPECT_EQ(outer.bottom(), available.bottom() - 5);
  EXPECT_TRUE(available.contains(outer));
  EXPECT_EQ(content.width(), cControlWin::kWidth);
  // Without a frame the content takes the designed place.
  EXPECT_EQ(cControlWin::placement(available), QRect(3, 65, 201, 690));
}

// The panel must stay up for the whole session, so the frame offers no button that could close,
// shrink or enlarge it.
TEST_F(ControlWinTest, AToolWindowWithoutCloseMinimiseOrMaximiseBoxes) {
  const Qt::WindowFlags flags = panel->windowFlags();
  // The window type is compared under the type mask because Qt::Tool shares bits with other types
  // and cannot be tested as a single flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the frame carries only what is asked for";
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  // A close, from the window system or anywhere else, is refused.
  panel->show();
  ASSERT_NE(panel->windowHandle(), nullptr);
  // close() returning false means the panel's close handling ignored the request.
  EXPECT_FALSE(panel->close());
  // This is a close sent through the native window, as the window system would send it.
  // processEvents delivers it before visibility is checked.
  panel->windowHandle()->close();
  QCoreApplication::processEvents();
  EXPECT_TRUE(panel->isVisible());
}

// Each row pairs a control with whether it is enabled on start. Only the connect and setup buttons
// and the three option boxes start enabled.
TEST_F(ControlWinTest, InitialEnabledPressedAndShownStates) {
  const struct {
    QWidget* control;
    bool enabled;
  } enabled[] = {
      {panel->connectbtn(), true},  {panel->setupbtn(), true},    {panel->zerobtn(), false},
      {panel->recbtn(), false},     {panel->playbtn(), false},    {panel->pausebtn(), false},
      {panel->processbtn(), false}, {panel->laserbtn(), false},   {panel->analyzebtn(), false},
      {panel->Saveasbtn(), false},  {panel->Printbtn(), false},   {panel->BTINDICATOR(), false},
      {panel->notefld(), false},    {panel->correctoffsetsbox(), true},
      {panel->magnifybox(), true},  {panel->showgreenbox(), true},
  };
  // The control's object name goes into the failure message, so a failing row names its control.
  for (const auto& e : enabled) EXPECT_EQ(e.control->isEnabled(), e.enabled) << e.control->objectName().toStdString();

  // The pause button shows pressed before any connection; play and laser do not.
  EXPECT_TRUE(panel->pausebtn()->isChecked());
  EXPECT_FALSE(panel->playbtn()->isChecked());
  EXPECT_FALSE(panel->laserbtn()->isChecked());
  EXPECT_TRUE(panel->correctoffsetsbox()->isChecked());
  EXPECT_TRUE(panel->magnifybox()->isChecked());
  EXPECT_TRUE(panel->showgreenbox()->isChecked());

  EXPECT_EQ(panel->controltabs()->currentIndex(), 0);
  EXPECT_EQ(panel->controltabs()->tabText(0).toStdString(), LS::livestr());
  EXPECT_EQ(panel->controltabs()->tabText(1).toStdString(), LS::TrialStr());
  EXPECT_EQ(panel->windowTitle().toStdString(), LS::ControlPanelStr());
  EXPECT_EQ(panel->StatusMaster()->text().toStdString(), LS::ConnectionStr());
  EXPECT_EQ(panel->statuspyramid()->text().toStdString(), LS::PyramidStatusStr());
  EXPECT_EQ(panel->statusdata()->text().toStdString(), LS::GaitStatusStr());
  EXPECT_EQ(panel->StatusSetup()->text().toStdString(), LS::DefinitionStr());
  EXPECT_EQ(panel->filefld()->text().toStdString(), LS::FileStr());
  EXPECT_EQ(panel->laserbtn()->text().toStdString(), LS::laserstr());
  EXPECT_EQ(panel->debug()->text(), "-");
  EXPECT_TRUE(panel->notefld()->toPlainText().isEmpty());
  // This is the resource name of the greyed link icon. The link setters switch it to "BLUETOOTH20"
  // when the link is up.
  EXPECT_EQ(panel->BTINDICATOR()->picture(), "BLUETOOTH20disabled");

  // All four lights start steady red, which is the same look that link state 0 gives in the setter
  // table below.
  for (panelindicator* light : {panel->masterindicator(), panel->sensorindicator(), panel->dataindicator(),
                                panel->setupindicator()}) {
    EXPECT_EQ(light->oncolor, panelindicator::red);
    EXPECT_EQ(light->flashing, panelindicator::steady);
  }
  // The three link values start at 0, matching the red lights above.
  EXPECT_EQ(panel->getMasterLink(), 0);
  EXPECT_EQ(panel->getSensorLink(), 0);
  EXPECT_EQ(panel->getDataLink(), 0);
  EXPECT_FALSE(panel->analysisenabled);
}

// Page 0 shows the connection controls and page 1 the file and analysis controls. The
// button-status label stays hidden on both pages, even after text is set.
TEST_F(ControlWinTest, PagesShowOnlyTheirOwnControlsAndButtonStatusNeverShows) {
  panel->show();
  EXPECT_TRUE(panel->connectbtn()->isVisible());
  EXPECT_FALSE(panel->Saveasbtn()->isVisible());
  EXPECT_FALSE(panel->analyzebtn()->isVisible());
  panel->setControlTab(1);
  EXPECT_FALSE(panel->connectbtn()->isVisible());
  EXPECT_TRUE(panel->Saveasbtn()->isVisible());
  EXPECT_TRUE(panel->analyzebtn()->isVisible()) << "shown per the default preference";
  EXPECT_TRUE(panel->header()->isVisible());
  panel->setButtonStatus("*");
  EXPECT_FALSE(panel->btnstatus()->isVisible());
  panel->setControlTab(0);
  EXPECT_FALSE(panel->btnstatus()->isVisible());
}

// Each setter over each state: light colour and mode, and what it touches.
TEST_F(ControlWinTest, LinkSettersSetLightsTextsAndButtons) {
  // This is the light look one state should produce, as a colour and flashing mode.
  struct Light {
    std::int64_t color, mode;
  };
  // States 0, 1, 2 and 4 each set a light of their own. States 3 and 9 leave every light, button
  // and icon as the previous call left it.
  const struct {
    std::int64_t state;
    bool changesLight;
    Light light;
  } states[] = {
      {0, true, {panelindicator::red, panelindicator::steady}},
      {1, true, {panelindicator::yellow, panelindicator::steady}},
      {2, true, {panelindicator::green, panelindicator::steady}},
      {4, true, {panelindicator::red, panelindicator::blinking}},
      {3, false, {}},
      {9, false, {}},
  };
  // Each setter is first called with Globals::good, so the unchanged states are checked against
  // what good leaves: a steady green light, Connect disabled, and the icon up.
  for (const auto& s : states) {
    SCOPED_TRACE(s.state);
    // Master: light, link icon, Connect enabled only when off or in error.
    panel->setMasterLink(Globals::good, "before");
    panel->setMasterLink(s.state, "master text");
    EXPECT_EQ(panel->getMasterLink(), s.state);
    EXPECT_EQ(panel->StatusMaster()->text(), "master text");
    if (s.changesLight) {
      EXPECT_EQ(panel->masterindicator()->oncolor, s.light.color);
      EXPECT_EQ(panel->masterindicator()->flashing, s.light.mode);
      // Connect can be pressed only when the master is at state 0 or state 4. While a link is
      // being made (1) or is up (2), it stays disabled.
      EXPECT_EQ(panel->connectbtn()->isEnabled(), s.state == 0 || s.state == 4);
      const bool up = s.state == 2 || s.state == 1;  // busy leaves the icon as it was (up here)
      EXPECT_EQ(panel->BTINDICATOR()->picture(), up ? "BLUETOOTH20" : "BLUETOOTH20disabled");
    } else {
      // These are the values left by the earlier call with Globals::good, since states 3 and 9
      // change nothing.
      EXPECT_EQ(panel->masterindicator()->oncolor, panelindicator::green);
      EXPECT_FALSE(panel->connectbtn()->isEnabled());
      EXPECT_EQ(panel->BTINDICATOR()->picture(), "BLUETOOTH20");
    }

    // Sensor: the five acquisition buttons only on 2; other values leave them.
    panel->setSensorLink(Globals::good, "before");
    panel->setSensorLink(s.state, "sensor text");
    EXPECT_EQ(panel->getSensorLink(), s.state);
    EXPECT_EQ(panel->statuspyramid()->text(), "sensor text");
    // States that change the light enable the five acquisition buttons only on 2. States 3 and 9
    // keep the enabled state left by the call with good.
    const bool buttons = s.changesLight ? s.state == 2 : true;
    for (QWidget* b : {static_cast<QWidget*>(panel->laserbtn()), static_cast<QWidget*>(panel->pausebtn()),
                       static_cast<QWidget*>(panel->playbtn()), static_cast<QWidget*>(panel->recbtn()),
                       static_cast<QWidget*>(panel->zerobtn())}) {
      EXPECT_EQ(b->isEnabled(), buttons) << b->objectName().toStdString();
    }
    // The process button is driven by EnableProcess only, never by a sensor state.
    EXPECT_FALSE(panel->processbtn()->isEnabled());
    if (s.changesLight) {
      EXPECT_EQ(panel->sensorindicator()->oncolor, s.light.color);
      EXPECT_EQ(panel->sensorindicator()->flashing, s.light.mode);
    }

    // Data: light and text only.
    panel->setDataLink(Globals::good, "before");
    panel->setDataLink(s.state, "data text");
    EXPECT_EQ(panel->getDataLink(), s.state);
    EXPECT_EQ(panel->statusdata()->text(), "data text");
    // For states 3 and 9 the data light keeps the steady green left by the call with good.
    const Light data = s.changesLight ? s.light : Light{panelindicator::green, panelindicator::steady};
    EXPECT_EQ(panel->dataindicator()->oncolor, data.color);
    EXPECT_EQ(panel->dataindicator()->flashing, data.mode);
  }
  // The setup light is never touched by the link setters.
  EXPECT_EQ(panel->setupindicator()->oncolor, panelindicator::red);
}

TEST_F(ControlWinTest, EnablingOperationsAndPlayPauseLook) {
  // Play and record are enabled and disabled together by one call.
  panel->EnablePlayandRec(true);
  EXPECT_TRUE(panel->playbtn()->isEnabled());
  EXPECT_TRUE(panel->recbtn()->isEnabled());
  panel->EnablePlayandRec(false);
  EXPECT_FALSE(panel->playbtn()->isEnabled());
  EXPECT_FALSE(panel->recbtn()->isEnabled());
  panel->EnableProcess(true);
  EXPECT_TRUE(panel->processbtn()->isEnabled());
  panel->EnableAnalysis(true);
  EXPECT_TRUE(panel->analyzebtn()->isEnabled());
  EXPECT_TRUE(panel->analysisenabled);

  // Play and pause behave as a pair: checking one clears the other.
  panel->UIPlay();
  EXPECT_TRUE(panel->playbtn()->isChecked());
  EXPECT_FALSE(panel->pausebtn()->isChecked());
  panel->UIPause();
  EXPECT_FALSE(panel->playbtn()->isChecked());
  EXPECT_TRUE(panel->pausebtn()->isChecked());
}

TEST_F(ControlWinTest, WideButtonsPlaceTheirIconsAsDesigned) {
  // Every wide button with a 40 px icon, whether or not the pictures load here.
  QPixmap picture(40, 40);
  picture.fill(Qt::red);
  for (QToolButton* b : {panel->connectbtn(), panel->analyzebtn(), panel->Printbtn(), panel->zerobtn(),
                         panel->processbtn(), panel->Saveasbtn(), panel->setupbtn()})
    b->setIcon(QIcon(picture));
  // The lambda uses EXPECT and returns the pointer, because gtest's ASSERT macros can only be used
  // in functions returning void. Each caller adds its own ASSERT_NE before using the result.
  auto bevelOf = [](QToolButton* b) {
    auto* bevel = dynamic_cast<BevelButton*>(b);
    EXPECT_NE(bevel, nullptr) << b->objectName().toStdString();
    return bevel;
  };
  // The default: icon and caption centred together.
  for (QToolButton* b : {panel->connectbtn(), panel->analyzebtn(), panel->Printbtn()}) {
    BevelButton* bevel = bevelOf(b);
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(bevel->iconPlace(), BevelButton::IconPlace::beside);
    EXPECT_EQ(bevel->iconOffset(), QPoint());
  }
  // Zero: at the left edge, 10 px below the middle.
  BevelButton* zero = bevelOf(panel->zerobtn());
  ASSERT_NE(zero, nullptr);
  // For a 48 px high button with a 40 px icon, the expected top is (48 - 40) / 2 + 10 = 14.
  const QRect zi = zero->iconRect();
  EXPECT_EQ(zi.left(), 4);
  EXPECT_EQ(zi.top(), (zero->height() - zi.height()) / 2 + 10);
  EXPECT_GE(zero->captionRect().left(), zi.right());
  // Process: at the right edge.
  BevelButton* process = bevelOf(panel->processbtn());
  ASSERT_NE(process, nullptr);
  // right() is inclusive, so a 4 px inset from the edge puts the last icon pixel at width - 5. For
  // a 182 px button that is x 177, with the icon starting at 138.
  EXPECT_EQ(process->iconRect().right(), process->width() - 4 - 1);
  EXPECT_LE(process->captionRect().right(), process->iconRect().left());
  // Beside an icon at the edge the whole caption still shows.
  for (BevelButton* edge : {zero, process})
    EXPECT_GE(edge->captionRect().width(), edge->fontMetrics().horizontalAdvance(edge->text()))
        << edge->text().toStdString();
  // Save and Setup: the default place moved 10 and 20 px to the right; the
  // caption keeps the four-pixel gap to the moved icon (it does not touch it)
  // and still fits the button.
  for (auto [button, dx] : {std::pair{panel->Saveasbtn(), 10}, std::pair{panel->setupbtn(), 20}}) {
    BevelButton* bevel = bevelOf(button);
    ASSERT_NE(bevel, nullptr);
    const QRect moved = bevel->iconRect();
    const QRect caption = bevel->captionRect();
    // The icon's right() is its last pixel, so its first free column is right() + 1. The caption
    // starts a further 4 px on.
    EXPECT_EQ(caption.left(), moved.right() + 1 + 4) << button->objectName().toStdString();
    EXPECT_LE(caption.right(), bevel->width() - 4);
    // Switching the button to the default place gives the reference position. The moved icon must
    // equal it shifted by dx, and the caption keeps the same 4 px gap in that mode too.
    bevel->setIconPlace(BevelButton::IconPlace::beside);
    EXPECT_EQ(moved, bevel->iconRect().translated(dx, 0)) << button->objectName().toStdString();
    EXPECT_EQ(bevel->iconRect().left() + bevel->iconRect().width() + 4, bevel->captionRect().left())
        << "centred together";
  }
  // The pictures render without a failure either way.
  panel->show();
  panel->repaint();
}

TEST_F(ControlWinTest, SettingNotesFromATrialIsNotTyping) {
  // A trial window in front takes what the user types into the field.
  struct NotesWindow : TrialWindow {
    std::vector<std::string> notes;
    void setNotes(const std::string& text) override { notes.push_back(text); }
  } trial;
  // The hook lets the panel find this trial window as the one in front, without a real trial
  // window list.
  panel->frontTrialWindowHook = [&]() -> TrialWindow* { return &trial; };
  panel->showFrontTrial();  // the trial window has come to the front
  // The panel treats setPlainText on the field as typing and passes the text to the front trial.
  // setNotesText fills the field without that forwarding.
  panel->notefld()->setPlainText("typed");
  ASSERT_EQ(trial.notes, std::vector<std::string>{"typed"}) << "typing reaches the trial in front";
  // Filling the field from the trial is no typing: nothing goes back to it.
  panel->setNotesText("left knee");
  EXPECT_EQ(panel->notefld()->toPlainText(), "left knee");
  EXPECT_EQ(trial.notes, std::vector<std::string>{"typed"});
}

// A fake window list: front to back, the panel a tool window.
struct FakeWindows : WindowList {
  std::vector<std::string> names;  // front to back
  // These windows keep their place in the list when closed, as a window refusing to close would.
  std::vector<std::string> refusing;
  // Every close attempt, in order, whether or not the window went away.
  std::vector<std::string> closed;
  int count() const override { return static_cast<int>(names.size()); }
  // Only the entry named "panel" counts as a tool window, so the close helper should leave it
  // alone.
  bool isToolWindow(int index) const override { return names[index] == "panel"; }
  // The attempt is recorded first. The entry is removed only when it is not in refusing, so the
  // list keeps its length for a refusing window.
  void close(int index) override {
    closed.push_back(names[index]);
    if (std::find(refusing.begin(), refusing.end(), names[index]) == refusing.end()) {
      names.erase(names.begin() + index);
    }
  }
};

// The list runs front to back, so the helper starts from the last entry. With the panel last, it
// is skipped and trial3 closes first. With the panel first, only the two trials behind it close.
TEST(CloseWindows, BackMostFirstSkippingThePanelAndNeverSpinning) {
  FakeWindows windows;
  windows.names = {"trial1", "trial2", "trial3", "panel"};
  closeWindowsBackToFront(windows);
  EXPECT_EQ(windows.closed, (std::vector<std::string>{"trial3", "trial2", "trial1"}));
  EXPECT_EQ(windows.names, (std::vector<std::string>{"panel"}));

  FakeWindows panelInFront;
  panelInFront.names = {"panel", "trial1", "trial2"};
  closeWindowsBackToFront(panelInFront);
  EXPECT_EQ(panelInFront.closed, (std::vector<std::string>{"trial2", "trial1"}));

  FakeWindows stubborn;
  stubborn.names = {"trial1", "trial2", "panel"};
  stubborn.refusing = {"trial2"};
  // trial2 refuses, and the helper returns after that single attempt, so trial1 is never tried.
  closeWindowsBackToFront(stubborn);  // returns instead of spinning
  EXPECT_EQ(stubborn.closed, (std::vector<std::string>{"trial2"}));
}

}  // namespace
}  // namespace pivora
