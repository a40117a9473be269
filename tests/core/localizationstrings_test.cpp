/*
 * Checks the localized string table: its row count, rows whose exact text is easy to lose (a lone
 * space, empty rows, a menu ampersand, a non-ASCII sign, a trailing carriage return, a leading
 * quote), and lookup by name, which matches exactly, letter case included, and gives an empty
 * string for a name it does not know.
 */
#include <gtest/gtest.h>

#include "app/localizationstrings.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;

TEST(LocalizationStrings, TrickyRowsComeBackExactly) {
  EXPECT_EQ(LS::count(), 309);
  EXPECT_EQ(LS::noSpaceStr(), " ");
  EXPECT_EQ(LS::fullstop(), ".");
  EXPECT_EQ(LS::AnteriorStr1(), "");
  EXPECT_EQ(LS::isTooStr2(), "");
  EXPECT_EQ(LS::kFileQuit(), "E&xit");
  EXPECT_EQ(LS::str4(), "File: ");
  EXPECT_EQ(LS::bytestorestr(), " bytes stored.");
  EXPECT_EQ(LS::LiveDataWinStr(), "Live Pivora\u2122 Data");
  EXPECT_EQ(LS::noPrevBluetoothStr().back(), '\r');
  EXPECT_EQ(LS::noPrevBluetoothStr().find('\r'), LS::noPrevBluetoothStr().size() - 1);
  const std::string knee = LS::kneeflexionearlystancestr();
  EXPECT_EQ(knee, "\"The knee has a flexion moment in early stance. ");
  EXPECT_EQ(LS::errStr1(), "Error");
  EXPECT_EQ(LS::TightenStr1(), " ");
}

TEST(LocalizationStrings, NamesSharingATextStayTheirOwn) {
  EXPECT_EQ(LS::pauseStr(), "Data Paused");
  EXPECT_EQ(LS::byName("pauseStr"), LS::pauseStr());
  EXPECT_EQ(LS::byName("noSuchText"), "");
  EXPECT_EQ(LS::byName("PAUSESTR"), "");  // names are exact, letter case included
}

}  // namespace
}  // namespace pivora
