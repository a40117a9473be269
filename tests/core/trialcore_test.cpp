// The trial window's core pieces: the trial date both ways, the prosthesis
// detail record, the average step.
#include <gtest/gtest.h>

#include <cmath>

#include "trial/averagestep.h"
#include "trial/cdata.h"
#include "trial/prosthesisrecord.h"
#include "trial/trialident.h"

namespace pivora {
namespace {

// Seconds count from local midnight at the start of 1904. One day plus one second is 86401, 1
// March is 31 + 29 = 60 days in, and the second before the epoch is −1.
TEST(TrialIdent, CountsLocalSecondsSince1904BothWays) {
  const struct {
    trialident::LocalTime t;
    double seconds;
  } cases[] = {
      {{1904, 1, 1, 0, 0, 0}, 0},
      {{1904, 1, 2, 0, 0, 1}, 86401},
      {{1904, 3, 1, 0, 0, 0}, 60 * 86400.0},  // 1904 is a leap year
      {{2024, 3, 5, 14, 30, 0}, 3792493800.0},
      {{1903, 12, 31, 23, 59, 59}, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trialident::fromLocal(c.t), c.seconds) << c.seconds;
    EXPECT_EQ(trialident::toLocal(c.seconds), c.t) << c.seconds;
  }
  // Fractions are cut; nonsense falls back to the epoch.
  EXPECT_EQ(trialident::toLocal(3792493800.75).second, 0);
  // NaN and a value too large for any date both give a default LocalTime instead of failing.
  EXPECT_EQ(trialident::toLocal(std::nan("")), trialident::LocalTime{});
  EXPECT_EQ(trialident::toLocal(1e300), trialident::LocalTime{});
}

TEST(TrialIdent, DateLabelHasExactlyThreeBlanksBetweenDateAndTime) {
  const double t = 3792493800.0;
  const std::string label = trialident::dateLabel(t);
  // shortTime for 14:30 carries its minutes, so "30" must appear in it.
  EXPECT_EQ(label, trialident::abbreviatedDate(t) + "   " + trialident::shortTime(t));
  EXPECT_FALSE(trialident::abbreviatedDate(t).empty());
  EXPECT_NE(trialident::shortTime(t).find("30"), std::string::npos);
  // Now is recent and whole.
  EXPECT_GT(trialident::now(), 3792493800.0);
}

// The foot and knee strings are row, separator, bits, separator, note. The last string is
// suspension, separator, its note, separator, function, so the first rows give "0", S, S, "0".
TEST(ProsthesisRecord, EncodesTheFormAsFourStrings) {
  const std::string S(1, prosthesisrecord::kSeparator);
  ProsthesisForm first;
  first.include = true;
  ProsthesisForm dyn = first;
  dyn.foot = 3;
  dyn.footBits = 5;
  dyn.suspension = 3;
  dyn.function = 2;
  ProsthesisForm noted = dyn;
  noted.footNote = "heel\twedge";
  noted.kneeBits = 15;
  noted.kneeNote = "a\x1f" "b\r\n";
  ProsthesisForm off = noted;
  off.include = false;
  // In notes the tab, the 0x1F byte, CR and LF each become one blank, so "a\x1f" "b\r\n" is stored
  // as "a b  ". A form that is not included encodes as "x" and three empty strings.
  const struct {
    const char* what;
    ProsthesisForm form;
    ProsthesisRecord record;
  } cases[] = {
      {"first rows", first, {"i", "0" + S + "0" + S, "0" + S + "0" + S, "0" + S + S + "0"}},
      {"dynamic response", dyn, {"i", "3" + S + "5" + S, "0" + S + "0" + S, "3" + S + S + "2"}},
      {"notes made safe", noted, {"i", "3" + S + "5" + S + "heel wedge", "0" + S + "15" + S + "a b  ", "3" + S + S + "2"}},
      {"not included", off, {"x", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(prosthesisrecord::encode(c.form), c.record) << c.what;
}

TEST(ProsthesisRecord, DecodesFieldByFieldAndNeverFails) {
  const std::string S(1, prosthesisrecord::kSeparator);
  ProsthesisForm shown;
  shown.footNote = "kept";
  shown.knee = 2;
  // Not included: only the include flag changes.
  for (const char* flag : {"x", "", "yes"}) {
    ProsthesisForm f = shown;
    EXPECT_FALSE(prosthesisrecord::decode({flag, "1" + S + "1" + S + "n", "", ""}, f));
    EXPECT_FALSE(f.include);
    EXPECT_EQ(f.footNote, "kept");
    EXPECT_EQ(f.knee, 2);
  }
  ProsthesisForm f = shown;
  ASSERT_TRUE(prosthesisrecord::decode({"I", "2" + S + "5" + S + "heel wedge", "4", "3" + S + "cut" + S + "tail" + S + "2"}, f));
  EXPECT_EQ(f.foot, 2);
  EXPECT_EQ(f.footBits, 5);
  EXPECT_EQ(f.footNote, "heel wedge");
  // A knee string without separators: row 4, no bits, no note.
  EXPECT_EQ(f.knee, 4);
  EXPECT_EQ(f.kneeBits, 0);
  EXPECT_EQ(f.kneeNote, "");
  // The suspension string has four pieces: suspension 3, note "cut", and function read from "tail"
  // as 0, so the trailing "2" is never used.
  EXPECT_EQ(f.suspension, 3);
  EXPECT_EQ(f.suspensionNote, "cut");
  EXPECT_EQ(f.function, 0);  // "tail" holds no number
  // Bit 4 alone ticks nothing; 15 ticks all four.
  ASSERT_TRUE(prosthesisrecord::decode({"i", "0" + S + "16", "0" + S + "15", ""}, f));
  EXPECT_EQ(f.footBits, 0);
  EXPECT_EQ(f.kneeBits, 15);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(prosthesisrecord::bit(f.kneeBits, n));
  // An empty "i" record gives first rows, no boxes, empty notes.
  ASSERT_TRUE(prosthesisrecord::decode({"i", "", "", ""}, f));
  ProsthesisForm empty;
  empty.include = true;
  EXPECT_EQ(f, empty);
}

TEST(ProsthesisRecord, RoundTripsThroughATrial) {
  ProsthesisForm form{true, 1, 9, "n1", 5, 6, "n2", 4, "n3", 3};
  cData d;
  // The record is written into the cData and read back through of, so the notes and bit values
  // must survive the trial's storage unchanged.
  prosthesisrecord::store(prosthesisrecord::encode(form), d);
  ProsthesisForm back;
  ASSERT_TRUE(prosthesisrecord::decode(prosthesisrecord::of(d), back));
  EXPECT_EQ(back, form);
}

class AverageStep : public ::testing::Test {
 protected:
  // Steps 1 to 5 each get 300 samples with AP = s + i, LR = −s/2 and AX = 10·s, plus their own
  // stance and swing counts. calcAvgStep writes the result into row 0 and dataIndex[0]. Mark n
  // selects step n.
  void SetUp() override {
    d.StanceComplete = 5;
    for (int s = 1; s <= 5; ++s) {
      for (int i = 1; i <= 300; ++i) {
        d.APstepdata[s][i] = s * 1.0 + i;
        d.LRstepdata[s][i] = -s * 0.5;
        d.AXstepdata[s][i] = 10.0 * s;
      }
    }
    const int stance[] = {0, 50, 40, 45, 44, 60};
    const int swing[] = {0, 20, 30, 31, 25, 40};
    for (int s = 1; s <= 5; ++s) d.dataIndex[s] = {stance[s], swing[s]};
    d.APstepdata[0][0] = 123;  // sample 0 is never touched
  }
  void include(std::vector<bool> marks) { d.updateincludelist(marks); }
  cData d;
};

TEST_F(AverageStep, OneStepAloneIsItsOwnAverage) {
  // Mark 3 alone: the average equals step 3 sample for sample, and its phase counts match too.
  include({true, false, false, true, false, false});
  calcAvgStep(d);
  for (int i = 1; i <= 300; ++i) EXPECT_EQ(d.APstepdata[0][i], d.APstepdata[3][i]);
  EXPECT_EQ(d.dataIndex[0], d.dataIndex[3]);
  EXPECT_EQ(d.APstepdata[0][0], 123);
}

TEST_F(AverageStep, MeansSampleBySampleAndTakesTheLongestPhases) {
  // With steps 2 and 4, AP[10] is (4 + 6)/2 = 5, LR is (−1 − 2)/2 = −1.5 and AX is (20 + 40)/2 =
  // 30. Stance and swing each take the larger value on their own: 44 over 40, and 30 over 25.
  include({true, false, true, false, true, false});
  d.APstepdata[2][10] = 4.0;
  d.APstepdata[4][10] = 6.0;
  calcAvgStep(d);
  EXPECT_EQ(d.APstepdata[0][10], 5.0);
  EXPECT_EQ(d.LRstepdata[0][1], -1.5);
  EXPECT_EQ(d.AXstepdata[0][300], 30.0);
  EXPECT_EQ(d.dataIndex[0][0], 44);  // step 4's stance
  EXPECT_EQ(d.dataIndex[0][1], 30);  // step 2's swing
  // The longest stance (step 5) is left out; running twice changes nothing.
  const auto row = d.APstepdata[0];
  calcAvgStep(d);
  EXPECT_EQ(d.APstepdata[0], row);
}

TEST_F(AverageStep, NoStepIncludedGivesAnEmptyStep) {
  include({true, false, false, false, false, false});
  // The 99 in row 0 is cleared as well: with no step included, every sample and both counts become
  // 0 instead of keeping their old values.
  d.APstepdata[0][7] = 99;
  calcAvgStep(d);
  for (int i = 1; i <= 300; ++i) {
    EXPECT_EQ(d.APstepdata[0][i], 0.0);
    EXPECT_EQ(d.LRstepdata[0][i], 0.0);
    EXPECT_EQ(d.AXstepdata[0][i], 0.0);
  }
  EXPECT_EQ(d.dataIndex[0][0], 0);
  EXPECT_EQ(d.dataIndex[0][1], 0);
}

}  // namespace
}  // namespace pivora
