// Play and Record after an alert, with and without an open link: the alert
// ends any continuous recording, which goes back to step recording, and that
// may enable the two only when there is a link to start.
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "support/control_panel_fixture.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;

class PlayRecordWithoutLink : public testsupport::ControlPanelTest {
 protected:
  void SetUp() override {
    makePanel();
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  }
};

TEST_F(PlayRecordWithoutLink, AnAlertLeavesThemGreyWhileNothingIsConnected) {
  ASSERT_FALSE(panel->playbtn()->isEnabled());
  ASSERT_FALSE(panel->recbtn()->isEnabled());
  const QString before = panel->statusdata()->text();
  Globals::alert(4, "Batch processing is complete.");
  EXPECT_FALSE(panel->playbtn()->isEnabled());
  EXPECT_FALSE(panel->recbtn()->isEnabled());
  // A click where Play is starts nothing.
  QTest::mouseClick(panel->playbtn(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_NE(panel->statusdata()->text().toStdString(), LS::DataStartStr());
  EXPECT_EQ(panel->statusdata()->text(), before);
  EXPECT_FALSE(master.isStreaming());
}

TEST_F(PlayRecordWithoutLink, WithAnOpenLinkTheAlertEnablesThem) {
  ASSERT_TRUE(port->open("/dev/pivora-test", panel->Bluetooth()->settings));
  panel->Bluetooth()->connected = true;
  Globals::alert(4, "Batch processing is complete.");
  EXPECT_TRUE(panel->playbtn()->isEnabled());
  EXPECT_TRUE(panel->recbtn()->isEnabled());
}

}  // namespace
}  // namespace pivora
