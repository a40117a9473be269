/*
 * Checks the panel light's colour table, its disc shape and blinking driven by cFlasher. Each
 * Event_Action of the flasher flips its illuminated phase and updates the blinking lights it
 * reaches through Globals::ControlWin's master, sensor and data indicators. BlinkTest installs its
 * own flasher and a LightsPanel into the globals for each test and restores the previous ones
 * afterwards. A light outside the panel is never updated by the ticks.
 */
#include "ui/control/panelindicator.h"

#include <QImage>
#include <gtest/gtest.h>

#include "app/controlpanel.h"
#include "app/globals.h"

namespace pivora {
namespace {

// What the light shows at its centre, drawn as the screen would draw it.
QColor centre(panelindicator& light) {
  // The light renders into a transparent ARGB image. Pixel (7,7) is its centre, since the disc
  // test shows the last pixel column and row are 14.
  QImage image(light.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  light.render(&image);
  return image.pixelColor(7, 7);
}

struct LightsPanel : ControlPanel {
  panelindicator master, sensor, data;
  // With withLights false, masterindicator returns null. The test below shows that a tick then
  // updates none of the lights, not even sensor or data.
  bool withLights = true;
  panelindicator* masterindicator() override { return withLights ? &master : nullptr; }
  panelindicator* sensorindicator() override { return &sensor; }
  panelindicator* dataindicator() override { return &data; }
};

class BlinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFlasher_ = Globals::flasher;
    savedPanel_ = Globals::ControlWin;
    Globals::flasher = &flasher;
    Globals::ControlWin = &panel;
  }
  void TearDown() override {
    Globals::flasher = savedFlasher_;
    Globals::ControlWin = savedPanel_;
  }
  cFlasher flasher;
  LightsPanel panel;
  panelindicator setup;  // the setup light: not one the blink clock knows

 private:
  cFlasher* savedFlasher_ = nullptr;
  ControlPanel* savedPanel_ = nullptr;
};

// Colours 0 to 4 map to white, green, red, yellow and black. Any other value, such as 7 or -1,
// paints black. oncolor keeps the raw value, and a steady set repaints without waiting for a tick.
TEST(PanelIndicator, ColourTableWithFallbacksPaintsAtOnce) {
  const struct {
    std::int64_t color;
    QColor expected;
  } cases[] = {
      {0, QColor(255, 255, 255)}, {1, QColor(0, 255, 0)}, {2, QColor(255, 0, 0)},
      {3, QColor(255, 255, 0)},   {4, QColor(0, 0, 0)},   {7, QColor(0, 0, 0)},
      {-1, QColor(0, 0, 0)},
  };
  panelindicator light;
  EXPECT_EQ(light.instantaneouscolor, panelindicator::black) << "a light never set paints black";
  EXPECT_EQ(centre(light), QColor(0, 0, 0));
  for (const auto& c : cases) {
    light.set(c.color, panelindicator::steady);
    EXPECT_EQ(light.oncolor, c.color);
    EXPECT_EQ(centre(light), c.expected) << "colour " << c.color;
  }
  // A mode other than 1 behaves as steady.
  light.set(panelindicator::yellow, 2);
  EXPECT_EQ(light.instantaneouscolor, panelindicator::yellow);
}

// The green disc reaches the middle of all four edges, while the corner pixels keep alpha 0.
TEST(PanelIndicator, DiscTouchesEveryEdgeAndLeavesCornersClear) {
  panelindicator light;
  light.set(panelindicator::green, panelindicator::steady);
  QImage image(light.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  light.render(&image);
  EXPECT_EQ(image.pixelColor(7, 0).green(), 255);
  EXPECT_EQ(image.pixelColor(0, 7).green(), 255);
  EXPECT_EQ(image.pixelColor(14, 7).green(), 255);
  EXPECT_EQ(image.pixelColor(7, 14).green(), 255);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(image.pixelColor(14, 14).alpha(), 0);
}

// The first tick switches to the off phase. A light set to blink during that phase shows white at
// once, and from then on every tick gives both lights the same phase: their colour when on, white
// when off.
TEST_F(BlinkTest, FlashingLightsBlinkInStepWhateverMomentTheyWereSet) {
  panel.master.set(panelindicator::red, panelindicator::blinking);
  flasher.Event_Action();  // phase off
  EXPECT_EQ(panel.master.instantaneouscolor, panelindicator::white);
  // Set during the off phase: white at once, its colour at the next tick.
  panel.data.set(panelindicator::yellow, panelindicator::blinking);
  EXPECT_EQ(panel.data.instantaneouscolor, panelindicator::white);
  EXPECT_EQ(centre(panel.data), QColor(255, 255, 255));
  for (int tick = 0; tick < 4; ++tick) {
    flasher.Event_Action();
    const bool on = flasher.illuminated;
    EXPECT_EQ(panel.master.instantaneouscolor, on ? panelindicator::red : panelindicator::white);
    EXPECT_EQ(panel.data.instantaneouscolor, on ? panelindicator::yellow : panelindicator::white);
  }
}

// A steady set shows its colour at once, and later ticks leave it unchanged.
TEST_F(BlinkTest, SteadyStopsBlinkingAtOnce) {
  panel.sensor.set(panelindicator::red, panelindicator::blinking);
  flasher.Event_Action();
  ASSERT_EQ(panel.sensor.instantaneouscolor, panelindicator::white);
  panel.sensor.set(panelindicator::green, panelindicator::steady);
  EXPECT_EQ(panel.sensor.instantaneouscolor, panelindicator::green);
  for (int tick = 0; tick < 3; ++tick) {
    flasher.Event_Action();
    EXPECT_EQ(panel.sensor.instantaneouscolor, panelindicator::green);
  }
}

// The setup light is not reached through the panel. Set to blink in the off phase, it shows white
// and stays white through every tick.
TEST_F(BlinkTest, SetupLightNeverBlinks) {
  flasher.Event_Action();  // off phase: the setup light freezes on white
  setup.set(panelindicator::green, panelindicator::blinking);
  EXPECT_EQ(setup.instantaneouscolor, panelindicator::white);
  for (int tick = 0; tick < 3; ++tick) {
    flasher.Event_Action();
    EXPECT_EQ(setup.instantaneouscolor, panelindicator::white);
  }
}

// With no master light, or with no panel, a tick flips illuminated (off, then on) but changes no
// light. With both restored, the next tick turns off again and the data light goes white.
TEST_F(BlinkTest, TickWithoutPanelOrLightsOnlyFlipsThePhase) {
  panel.data.set(panelindicator::red, panelindicator::blinking);
  panel.withLights = false;
  flasher.Event_Action();
  EXPECT_FALSE(flasher.illuminated);
  EXPECT_EQ(panel.data.instantaneouscolor, panelindicator::red);
  Globals::ControlWin = nullptr;
  flasher.Event_Action();
  EXPECT_TRUE(flasher.illuminated);
  panel.withLights = true;
  Globals::ControlWin = &panel;
  flasher.Event_Action();
  EXPECT_EQ(panel.data.instantaneouscolor, panelindicator::white);
}

}  // namespace
}  // namespace pivora
