// Continuous recording onto a disk that fills: the stream comes through the
// poller from the port, the file's size limit makes the writes fail as a
// full disk does, and the panel, the mode and the message must say so once.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>
#include <regex>

#include "app/clock.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/datamode.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "support/control_panel_fixture.h"
#include "support/file_size_limit.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "trial/streampacket.h"
#include "ui/control/controlwin.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;

using testsupport::FileSizeLimit;

std::string frame(std::uint16_t seed) {
  std::array<StreamPacket::Counts, StreamPacket::kSamples> samples{};
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = {static_cast<std::uint16_t>(2048 + seed % 50 + i), 2048, 2100};
  // A full battery: no warning comes between the recording and its message.
  const auto bytes = StreamPacket::build(samples, 0x7F, 100, 0x0123);
  return std::string(bytes.begin(), bytes.end());
}

class SpoolOnFullDisk : public testsupport::ControlPanelTest {
 protected:
  void SetUp() override {
    makePanel();
    openPort();
    setStreamPoller(&poller);
  }
  void TearDown() override {
    live.closeSpool();
    setStreamPoller(nullptr);
    ControlPanelTest::TearDown();
  }

  // Hands the port two frames whenever the poller's timer has taken the
  // last ones (more at once would be dropped as a backlog), until `done`.
  bool streamUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    std::uint16_t seed = 0;
    while (!done()) {
      if (waited.elapsed() > 30000) return false;
      if (port->bytesWaiting() < 52) {
        port->deliver(frame(seed) + frame(static_cast<std::uint16_t>(seed + 1)) + std::string(1, '\x01'));
        port->poll();
        seed = static_cast<std::uint16_t>(seed + 2);
      }
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }

  testsupport::TempFolder folder;
  cStreamer poller;
};

TEST_F(SpoolOnFullDisk, AFailedRowStopsTheRecordingAndIsToldOnce) {
  // Room that ends inside a row (rows here are 25 bytes).
  constexpr std::uintmax_t kRoom = 2010;
  const std::string file = folder.file("walk.xls");
  ui.saveAnswers.push_back(file);
  ASSERT_EQ(live.startSpool(), cData::SpoolStart::started);
  Globals::setdatamode(Globals::continuous);
  master.startData(true);
  const auto header = std::filesystem::file_size(file);
  {
    FileSizeLimit full(header + kRoom);
    ASSERT_TRUE(full.ok());
    ASSERT_TRUE(streamUntil([&] { return !alerts.shown.empty(); }));
    // Streaming again, as Play does, brings no second message and adds
    // nothing to the file.
    master.startData(true);
    int more = 0;
    streamUntil([&] { return ++more > 200; });
  }
  const std::string text = "Unable to write to the continuous data file " + file +
                           ". The disk may be full. Recording to disk has stopped; the file keeps the rows "
                           "written before.";
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{text});
  EXPECT_NE(Globals::datamode, Globals::continuous);
  EXPECT_EQ(panel->statusdata()->text().toStdString(), LS::RecStopStr());
  EXPECT_EQ(live.spoolTOS, nullptr);
  // The file ends with its last whole row, never inside one.
  const std::string written = testsupport::readFile(file);
  ASSERT_GT(written.size(), header);
  EXPECT_LE(written.size(), header + kRoom);
  EXPECT_GT(written.size(), header + kRoom - 40);
  EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
  const std::regex row("[+-]\\d+\\.\\d\\d\t[+-]\\d+\\.\\d\\d\t[+-]\\d+\\.\\d\\d\t[+-]\\d+\\.\\d\\d\r\n");
  std::size_t rows = 0;
  for (std::size_t at = header; at < written.size(); ++rows) {
    const std::size_t lineEnd = written.find("\r\n", at);
    ASSERT_NE(lineEnd, std::string::npos) << written.substr(at);
    const std::size_t end = lineEnd + 2;
    EXPECT_TRUE(std::regex_match(written.substr(at, end - at), row)) << written.substr(at, end - at);
    at = end;
  }
  EXPECT_GT(rows, 0u);
}

}  // namespace
}  // namespace pivora
