#include "device/sensor.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "support/fakeunit.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using Strings = std::vector<std::string>;

class SensorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.com.initPort(DeviceRig::kPortName));
    ASSERT_TRUE(rig.com.connect());
    rig.unit.commands.clear();
    rig.panel.log.clear();
  }
  DeviceRig rig;
};

TEST(SensorMap, SlopeAddressesByVersion) {
  auto v2 = sensormap::slopeAddresses(2);
  EXPECT_EQ((std::vector<std::int64_t>{v2.lr, v2.ap, v2.ax, v2.skew}), (std::vector<std::int64_t>{20, 30, 40, 50}));
  for (std::int64_t version : {0, 1, 3, 255}) {
    auto other = sensormap::slopeAddresses(version);
    EXPECT_EQ((std::vector<std::int64_t>{other.lr, other.ap, other.ax, other.skew}),
              (std::vector<std::int64_t>{20, 50, 80, 28}));
  }
}

TEST(SensorText, SlopeTexts) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {{"+1.2345", 1.2345}, {"-0.0042", -0.0042}, {"       ", 0}, {"\xff\xff\xff\xff\xff\xff\xff", 0},
                        {"12.5abc", 12.5},   {"1.2.3  ", 1.2},     {"-      ", 0}, {std::string(7, '\0'), 0},
                        {" 3.5   ", 3.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(cSensor::slopeValue(c.text), c.value) << c.text;
}

TEST(SensorText, TemperatureCompensationBytes) {
  struct Case {
    double degrees;
    bool ok;
    int whole, fraction;
  };
  const Case cases[] = {{23.7, true, 0x17, 0xB3}, {0, true, 0, 0},       {255.999, true, 255, 255},
                        {256, false, 0, 0},       {-0.5, false, 0, 0},   {1e300, false, 0, 0}};
  for (const auto& c : cases) {
    int whole = -1, fraction = -1;
    EXPECT_EQ(cSensor::tempCompensationBytes(c.degrees, whole, fraction), c.ok) << c.degrees;
    if (c.ok) {
      EXPECT_EQ(whole, c.whole);
      EXPECT_EQ(fraction, c.fraction);
    }
  }
}

TEST_F(SensorTest, OffsetsWithTheRetryOfAZero) {
  // LR reads 0 once, then 500; AP stays 0 (and is no error).
  rig.unit.queued["E0"] = {"(00)>"};
  rig.unit.queued["E1"] = {"(00)>"};
  rig.unit.putByte(2, 0);
  rig.unit.putByte(3, 0);
  auto t0 = rig.clock.microseconds();
  EXPECT_TRUE(rig.sensor.readCalOffsets());
  EXPECT_EQ(rig.unit.commands, (Strings{"E0", "E1", "E0", "E1", "E2", "E3", "E2", "E3", "E6", "E7", "E8", "E9", "EA"}));
  EXPECT_EQ(rig.sensor.LRMOffset, 500);
  EXPECT_EQ(rig.sensor.APMOffset, 0);
  EXPECT_EQ(rig.sensor.AXOffset, 2047);
  EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.5);
  EXPECT_EQ(rig.sensor.tCoeff, 0x7B);
  // Each single-byte read waits 250 ms first, each zero 250 ms more.
  EXPECT_GE(rig.clock.microseconds() - t0, (12 * 250 + 2 * 250) * 1000);
}

TEST_F(SensorTest, OffsetReadStopsAtTheFirstSilenceAndEaFailureKeepsTheRest) {
  rig.unit.silent.insert("E3");
  EXPECT_FALSE(rig.sensor.readCalOffsets());
  EXPECT_EQ(rig.sensor.LRMOffset, 500);
  EXPECT_EQ(rig.sensor.APMOffset, -9999);
  EXPECT_EQ(rig.unit.commands.back(), "E3");

  // The silence lost the line; connected again, a silent "EA" ends the read
  // with the rest kept.
  ASSERT_TRUE(rig.com.connect());
  rig.unit.silent = {"EA"};
  rig.sensor.tCoeff = 5;
  EXPECT_FALSE(rig.sensor.readCalOffsets());
  EXPECT_EQ(rig.sensor.APMOffset, 2048);
  EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.5);
  EXPECT_EQ(rig.sensor.tCoeff, 0);
}

TEST_F(SensorTest, ZeroingGoesOnThroughFailuresWithMessages) {
  rig.sensor.skew = 0.3;
  rig.sensor.lrcorrection = 1;
  // Replies that never complete: the unit is there and each step fails.
  rig.unit.replies["S"] = "?";
  rig.unit.replies["T"] = "?";
  rig.unit.replies["E0"] = "?";
  rig.sensor.zeroCalOffsets();
  EXPECT_EQ(rig.sensor.skew, 0);
  EXPECT_EQ(rig.sensor.lrcorrection, 0);
  EXPECT_EQ(rig.ui.messages, (Strings{"failure to power up analog system", "failure setting Temp compensation",
                                      "failure reading offsets"}));
  EXPECT_EQ(rig.panel.log, Strings{"sensor 1 Calibrating..."});

  // A unit that says nothing is a lost line: the link's one message.
  rig.ui.messages.clear();
  rig.unit.replies.clear();
  rig.unit.silent = {"S", "T", "E0"};
  rig.sensor.zeroCalOffsets();
  EXPECT_EQ(rig.ui.messages, Strings{"Communication time out."});
  EXPECT_TRUE(rig.com.lineLost());
}

TEST_F(SensorTest, TemperatureCompensationAt23Point7) {
  rig.unit.replies["T"] = "(23.7)>";
  rig.sensor.zeroTempCompensation();
  // The two bytes are read before and after the write, to verify it.
  EXPECT_EQ(rig.unit.commands, (Strings{"T", "K8 1", "W08 17", "W09 B3", "K8 1", "S", "T"}));
  EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.7);
  EXPECT_TRUE(rig.alerts.messages().empty());
  EXPECT_DOUBLE_EQ(rig.sensor.readParam(8), 23.69921875);
}

TEST_F(SensorTest, TemperatureCompensationRefusesWhatTheBytesCannotHold) {
  for (const char* reply : {"(-3.5)>", "(300)>"}) {
    rig.unit.commands.clear();
    rig.unit.replies["T"] = reply;
    rig.sensor.zeroTempCompensation();
    EXPECT_EQ(rig.unit.commands, (Strings{"T", "SD0", "T"})) << reply;  // no byte written; the alert stops the stream
  }
  EXPECT_EQ(rig.alerts.messages(),
            (Strings{"Unable to set temperature compensation.", "Unable to set temperature compensation."}));
  rig.unit.replies["T"] = "(21)>";
  rig.unit.silent = {"W09 00"};
  rig.sensor.zeroTempCompensation();
  EXPECT_EQ(rig.alerts.messages().size(), 3u);
}

TEST_F(SensorTest, TemperatureAndSingleReading) {
  rig.sensor.checkTemp();
  EXPECT_DOUBLE_EQ(rig.sensor.temp, 23.75);
  rig.unit.silent = {"T"};
  rig.sensor.checkTemp();
  EXPECT_DOUBLE_EQ(rig.sensor.temp, 25);

  // The silence lost the line; the readings below are on a new connection.
  ASSERT_TRUE(rig.com.connect());
  rig.unit.silent.clear();
  rig.unit.replies["M"] = "(2100 1990 2300)>";
  EXPECT_TRUE(rig.sensor.readADC());
  EXPECT_EQ(rig.sensor.LRMNow, 2100);
  EXPECT_EQ(rig.sensor.APMNow, 1990);
  EXPECT_EQ(rig.sensor.AXNow, 2300);

  // A reading the unit answers with something else fails with its alert.
  rig.unit.replies["M"] = "?";
  EXPECT_FALSE(rig.sensor.readADC());
  EXPECT_EQ(rig.alerts.messages(), Strings{"Unable to read Tolvek."});
  EXPECT_EQ(rig.sensor.LRMNow, 2100);

  // The three reads are one group: the first that goes unanswered ends it
  // with the link's one message, and nothing more is sent.
  rig.ui.messages.clear();
  rig.unit.commands.clear();
  rig.unit.silent = {"S", "M"};
  EXPECT_FALSE(rig.sensor.readADC());
  EXPECT_EQ(rig.unit.commands, Strings{"S"});
  EXPECT_EQ(rig.ui.messages, Strings{"Communication time out."});
  EXPECT_EQ(rig.alerts.messages(), Strings{"Unable to read Tolvek."});
  EXPECT_EQ(rig.sensor.LRMNow, 2100);
}

TEST_F(SensorTest, IdentityReadStopsAtTheFailingBlock) {
  rig.unit.silent = {"K11 0"};
  EXPECT_FALSE(rig.sensor.readID());
  EXPECT_EQ(rig.sensor.sversion, 2);
  EXPECT_EQ(rig.sensor.rev, 3);
  EXPECT_EQ(rig.sensor.calibration, 0);
  EXPECT_EQ(rig.unit.commands, (Strings{"KF 0", "K10 0", "K11 0"}));
}

TEST_F(SensorTest, ValidateAndErrorString) {
  rig.sensor.temp = 19.9;
  EXPECT_FALSE(rig.sensor.validate());
  EXPECT_EQ(rig.sensor.errorstring(), "Temperature out of range.");
  EXPECT_EQ(rig.sensor.errorstring(), "No Error");
  rig.sensor.temp = 30;
  EXPECT_TRUE(rig.sensor.validate());
  EXPECT_EQ(rig.panel.log, (Strings{"sensorindicator 3 1", "sensorindicator 1 0"}));
}

}  // namespace
}  // namespace pivora
