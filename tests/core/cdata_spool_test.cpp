/*
 * Tests the continuous-data spool file cData writes. startSpoolFile names the file through a save
 * dialog, advances the trial counter and writes the header. parseStream adds one row per sample,
 * but only in continuous mode and only while the stream is open. framesLost adds rows marked NAN,
 * and closeSpool flushes the buffered rows. The fixture's scripted UI answers each save dialog
 * from saveAnswers, and an empty queue acts as a cancelled dialog.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <regex>

#include "app/helpers.h"
#include "support/file_size_limit.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "support/trialfakes.h"
#include "trial/streampacket.h"

namespace pivora {
namespace {

using testsupport::readFile;

struct SpoolFile : ::testing::Test {
  TrialScope scope;
  testsupport::ScriptedUiScope ui;
  testsupport::TempFolder folder;
  cData& d = scope.live();

  std::string header(const std::string& path) {
    const std::string text = readFile(path);
    return text;
  }
  // The first count rises by one per sample from lr, and the other two stay at 2048. With 2048 the
  // rows read LR 0 to 9, AP 0 and axial -1.02, as the expected rows below rely on.
  void streamPacket(std::uint16_t lr) {
    std::array<StreamPacket::Counts, 10> s;
    for (std::uint16_t i = 0; i < 10; ++i) s[i] = {static_cast<std::uint16_t>(lr + i), 2048, 2048};
    d.parseStream(StreamPacket::build(s, 5, 100, 32768), true);
  }
};

TEST_F(SpoolFile, HeaderByteForByte) {
  // The tab in the id stays in the suggested name but shows as a space in the header. The
  // suggested name uses trialID 4 plus one.
  d.id = "pt\t7";
  d.ampside = Globals::right;
  d.Porientation = Globals::up;
  d.sensorHt = 30;
  d.bodywt = 72.25;
  d.gAngleCorrection = 0;
  d.sampleTime = 0.01;
  scope.sensor.lr = -12.5;
  scope.sensor.ap = 0;
  scope.sensor.ax = 3.14159;
  Globals::trialID = 4;
  ui.saveAnswers.push_back(folder.file("spool.xls"));
  ASSERT_TRUE(d.startSpoolFile());
  EXPECT_EQ(ui.lastSuggestedName, "pt\t7-5.xls");
  d.closeSpool();
  const std::string text = readFile(folder.file("spool.xls"));
  // One CRLF line per field: 72.25 is written with one decimal as 72.3, the sensor offsets are
  // signed with four decimals and the sample time has three, then come a date and time and the
  // column titles.
  const std::regex pattern(
      "1\r\npt 7\r\n1\r\n0\r\n30\\.0\r\n72\\.3\r\n-12\\.5000\r\n\\+0\\.0000\r\n\\+3\\.1416\r\n\\+0\\.0000\r\n"
      "0\\.010\r\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\r\nLRM\tAPM\tAxial\tRadians\r\n");
  EXPECT_TRUE(std::regex_match(text, pattern)) << text;
}

// Each cancelled dialog still advances trialID (6, then 7 suggested, then 8) and clears the
// earlier spoolfile.
TEST_F(SpoolFile, CancelledDialogsAdvanceTheCounterAndForgetTheFile) {
  Globals::trialID = 6;
  d.spoolfile = folder.file("earlier.xls");
  EXPECT_FALSE(d.startSpoolFile());
  EXPECT_EQ(ui.lastSuggestedName, "-7.xls");
  EXPECT_FALSE(d.startSpoolFile());
  EXPECT_EQ(Globals::trialID, 8);
  EXPECT_TRUE(d.spoolfile.empty());
}

TEST_F(SpoolFile, UnwritableTargetIsRefused) {
  ui.saveAnswers.push_back(folder.file("a.xls"));
  ASSERT_TRUE(d.startSpoolFile());
  // This target is in a folder that does not exist, so startSpoolFile fails. The open stream to
  // a.xls is closed, and with spoolfile empty nothing can reopen it.
  ui.saveAnswers.push_back(folder.file("no such folder/b.xls"));
  EXPECT_FALSE(d.startSpoolFile());
  EXPECT_EQ(d.spoolTOS, nullptr);  // the earlier stream is closed, nothing will reach it
  EXPECT_TRUE(d.spoolfile.empty());
  EXPECT_FALSE(d.openSpoolForAppend());
}

TEST_F(SpoolFile, RowsInOrderOncePerSampleAndAppendedAfterARestart) {
  ui.saveAnswers.push_back(folder.file("a.xls"));
  ASSERT_TRUE(d.startSpoolFile());
  Globals::datamode = Globals::continuous;
  streamPacket(2048);
  d.closeSpool();  // the recording stops: rows stop too
  streamPacket(3000);
  // Reopening appends to the same file with no second header, so rows 10 to 19 follow rows 0 to 9.
  ASSERT_TRUE(d.openSpoolForAppend());  // the next stream start
  streamPacket(2058);
  Globals::datamode = Globals::stepRecording;
  streamPacket(3000);  // not continuous: no row
  d.closeSpool();
  const std::string text = readFile(folder.file("a.xls"));
  // The 9 skips the length of "Radians\r\n", the end of the header.
  const std::size_t body = text.find("Radians\r\n") + 9;
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "+" + std::to_string(i) + ".00\t+0.00\t-1.02\t+0.00\r\n";
  for (int i = 10; i < 20; ++i) expected += "+" + std::to_string(i) + ".00\t+0.00\t-1.02\t+0.00\r\n";
  EXPECT_EQ(text.substr(body), expected);
  EXPECT_EQ(text.find("LRM"), text.rfind("LRM"));  // one header

  // A second spool file: the first one gets nothing more.
  ui.saveAnswers.push_back(folder.file("b.xls"));
  ASSERT_TRUE(d.openSpoolForAppend());
  // Once startSpoolFile opens b.xls, a.xls stays byte for byte as it was.
  ASSERT_TRUE(d.startSpoolFile());
  Globals::datamode = Globals::continuous;
  streamPacket(2048);
  d.closeSpool();
  EXPECT_EQ(readFile(folder.file("a.xls")), text);
}

// Frames the stream threw away leave a row marked lost for each of their
// samples, in their place: the rows after them keep their time.
TEST_F(SpoolFile, LostFramesLeaveMarkedRowsInTheirPlace) {
  ui.saveAnswers.push_back(folder.file("gap.xls"));
  ASSERT_TRUE(d.startSpoolFile());
  Globals::datamode = Globals::continuous;
  streamPacket(2048);
  // Each lost frame leaves 10 NAN rows, one per sample of a packet.
  d.framesLost(2);
  streamPacket(2048);
  Globals::datamode = Globals::stepRecording;
  d.framesLost(1);  // not continuous: no row
  d.closeSpool();
  const std::string text = readFile(folder.file("gap.xls"));
  const std::size_t body = text.find("Radians\r\n") + 9;
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "+" + std::to_string(i) + ".00\t+0.00\t-1.02\t+0.00\r\n";
  for (int i = 0; i < 20; ++i) expected += "NAN\tNAN\tNAN\tNAN\r\n";
  for (int i = 0; i < 10; ++i) expected += "+" + std::to_string(i) + ".00\t+0.00\t-1.02\t+0.00\r\n";
  EXPECT_EQ(text.substr(body), expected);
}

// Rows still in the stream's buffer when the recording stops reach the disk
// only as the file closes: a full disk then is told once, and the file ends
// with its last whole row.
TEST_F(SpoolFile, AFailureWhileClosingIsToldAndLeavesNoCutRow) {
  const std::string file = folder.file("a.xls");
  ui.saveAnswers.push_back(file);
  ASSERT_TRUE(d.startSpoolFile());
  const auto header = std::filesystem::file_size(file);
  Globals::datamode = Globals::continuous;
  for (int i = 0; i < 5; ++i) {
    d.LRval[0] = 1.25 * i;
    // writeSpoolRow buffers its row, so the file size stays at the header until closeSpool
    // flushes.
    cDataTestAccess::writeSpoolRow(d, 0);
  }
  ASSERT_EQ(std::filesystem::file_size(file), header);  // the rows wait in the buffer
  {
    testsupport::FileSizeLimit full(header + 50);  // two rows and a half
    ASSERT_TRUE(full.ok());
    // The flush runs into the size limit: one alert is given, spoolTOS is null and the file keeps
    // only whole rows.
    d.closeSpool();
  }
  EXPECT_EQ(d.spoolTOS, nullptr);
  EXPECT_EQ(scope.alerts(), std::vector<std::string>{"Unable to write to the continuous data file " + file +
                                                     ". The disk may be full. Recording to disk has stopped; "
                                                     "the file keeps the rows written before."});
  const std::string text = readFile(file);
  EXPECT_EQ(text.substr(header), "+0.00\t+0.00\t+0.00\t+0.00\r\n+1.25\t+0.00\t+0.00\t+0.00\r\n");
}

TEST_F(SpoolFile, RowFormatIsLocaleFree) {
  ui.saveAnswers.push_back(folder.file("a.xls"));
  std::locale previous;
  try {
    // The German locale is used if the system has it; if not, the test runs under the current
    // locale.
    std::locale::global(std::locale("de_DE.UTF-8"));
  } catch (const std::runtime_error&) {
  }
  const bool started = d.startSpoolFile();
  std::locale::global(previous);
  ASSERT_TRUE(started);
  const struct {
    double lr, ap, ax, gyro;
    const char* row;
  } cases[] = {
      {-3.456, 12.3, 0, 0.0123, "-3.46\t+12.30\t+0.00\t+0.01\r\n"},
      {0.125, -0.125, -0.004, 1234567.895, "+0.13\t-0.13\t+0.00\t+1234567.90\r\n"},
      {9.995, -9.996, 0.005, -0.005, "+9.99\t-10.00\t+0.01\t-0.01\r\n"},  // 9.995 is 9.99499... as a double
  };
  std::string expected;
  for (const auto& c : cases) {
    d.LRval[0] = c.lr;
    d.APval[0] = c.ap;
    d.AXval[0] = c.ax;
    d.GYROval[0] = c.gyro;
    cDataTestAccess::writeSpoolRow(d, 0);
    expected += c.row;
  }
  // The rows round exactly as the program's shared formatter does.
  for (double x : {1.005, -2.675, 0.045, 1e9 + 0.125, -0.0049, 299.995, 5e-324, -1e300}) {
    d.LRval[0] = d.APval[0] = d.AXval[0] = d.GYROval[0] = x;
    cDataTestAccess::writeSpoolRow(d, 0);
    const std::string f = Globals::USformat(x, "+0.00");
    expected += f + "\t" + f + "\t" + f + "\t" + f + "\r\n";
  }
  d.closeSpool();
  const std::string text = readFile(folder.file("a.xls"));
  EXPECT_EQ(text.substr(text.find("Radians\r\n") + 9), expected);
  // The header's sensor height is written with a dot under the German locale too.
  EXPECT_NE(text.find("\r\n30.0\r\n"), std::string::npos);
}

}  // namespace
}  // namespace pivora
