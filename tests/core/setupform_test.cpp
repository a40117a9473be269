// The prosthesis setup form without a window, as the prosthesis Setup window
// and a trial window's Setup page both use it: numbers in the user's units,
// one number reader, untouched fields keeping their stored values and bytes,
// and typed text the trial cannot take refused.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "app/globals.h"
#include "trial/cdata.h"
#include "trial/setupform.h"

namespace pivora {
namespace {

using Field = SetupFormModel::Field;
constexpr char kSep = '\x1f';

TEST(SetupFormReader, TakesAPointOrACommaAndRefusesWhatIsNoNumber) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"82.5", 82.5},    {"82,5", 82.5},   {" -1,25 ", -1.25}, {"+2.5\u00B0", 2.5}, {"-3", -3},
      {".5", 0.5},       {",5", 0.5},      {"42.", 42},        {"-0", 0},          {"0", 0},
      {"", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt}, {"1,234.5", std::nullopt},
      {"12abc", std::nullopt}, {"1e3", std::nullopt}, {"4 2", std::nullopt}, {",", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> got = setupform::readNumber(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.value);
      EXPECT_FALSE(std::signbit(*got) && *got == 0);  // never a negative zero
    }
  }
}

TEST(SetupFormFill, ShowsTheNumbersInTheUsersUnitsWithOneSetOfLabels) {
  cData d;
  d.bodywt = 150 / 2.2;
  d.sensorHt = 5.08;
  d.pyrAPOffset = 5.08;
  d.pyrLROffset = -2.54;
  d.gAngleCorrection = 0;
  struct Case {
    const SetupFormModel::Style* style;
    std::int64_t units;
    const char *weight, *height, *ap, *lr;
  };
  const Case cases[] = {
      {&SetupFormModel::setupWindow, Globals::us, "150", "2.0", "2.0", "-1.0"},
      {&SetupFormModel::setupWindow, Globals::metric, "68", "5.1", "5.1", "-2.5"},
      {&SetupFormModel::trialPage, Globals::us, "150", "2.0", "2.0", "-1.0"},
      {&SetupFormModel::trialPage, Globals::metric, "68", "5", "5", "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    SetupFormModel m(*c.style);
    const SetupFormValues v = m.fill(d, c.units, {});
    EXPECT_EQ(v.weight, c.weight);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.apOffset, c.ap);
    EXPECT_EQ(v.lrOffset, c.lr);
    EXPECT_EQ(v.angle, "+0.0\u00B0");
    EXPECT_EQ(v.units, c.units);
  }
  EXPECT_EQ(weightUnitLabel(Globals::us), "lb");
  EXPECT_EQ(weightUnitLabel(Globals::metric), "kg");
  // One model, each window's own pound.
  EXPECT_EQ(SetupFormModel(SetupFormModel::setupWindow).weightLabel(Globals::us), "lb");
  EXPECT_EQ(SetupFormModel(SetupFormModel::trialPage).weightLabel(Globals::us), "lb.");
  EXPECT_EQ(SetupFormModel(SetupFormModel::trialPage).weightLabel(Globals::metric), "kg");
  EXPECT_EQ(lengthUnitLabel(Globals::us), "in");
  EXPECT_EQ(lengthUnitLabel(Globals::metric), "cm");
  // Units of neither kind leave the number fields as the form showed them.
  SetupFormValues shown;
  shown.height = "10";
  SetupFormModel m(SetupFormModel::setupWindow);
  EXPECT_EQ(m.fill(d, 7, shown).height, "10");
  cData zero;
  zero.bodywt = 0;
  zero.sensorHt = 0;
  EXPECT_EQ(m.fill(zero, Globals::metric, {}).weight, "0");
  EXPECT_EQ(m.fill(zero, Globals::metric, {}).height, "0.0");
}

// The prosthesis Setup window's fields: every number is typed in the units
// shown; untouched fields keep their stored values exactly, and text the
// trial cannot take is refused and leaves the stored value.
TEST(SetupFormTakeIn, ReadsEditedNumbersInTheirUnitsAndRefusesWhatItCannotTake) {
  cData d;
  d.bodywt = 80;
  d.sensorHt = 30;  // 11.8 in: shown rounded, must stay 30
  d.pyrAPOffset = 1.25;
  d.gAngleCorrection = 3.46;
  struct Case {
    Field field;
    std::string text;
    std::optional<double> expected;  // none: refused, the stored value stays
  };
  const Case cases[] = {
      {Field::weight, "150", 150 / 2.2},   {Field::height, "2", 5.08},     {Field::apOffset, "2.0", 5.08},
      {Field::angle, "+2.5\u00B0", 2.5},   {Field::angle, "-3", -3},       {Field::apOffset, "1,5", 1.5 * 2.54},
      {Field::weight, "182,5", 182.5 / 2.2}, {Field::weight, "abc", {}},   {Field::height, "", {}},
      {Field::height, "0", {}},            {Field::height, "-4", {}},      {Field::angle, "", {}},
      {Field::lrOffset, "-", {}},
      // What a recording would replace (under 10 kg, under 0.1 cm) is refused.
      {Field::weight, "21", {}},           {Field::weight, "5", {}},       {Field::weight, "22", 22 / 2.2},
      {Field::height, "0.03", {}},         {Field::height, "0.04", 0.04 * 2.54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cData out;
    out.bodywt = d.bodywt;
    out.sensorHt = d.sensorHt;
    out.pyrAPOffset = d.pyrAPOffset;
    out.gAngleCorrection = d.gAngleCorrection;
    SetupFormModel m(SetupFormModel::setupWindow);
    SetupFormValues shown = m.fill(out, Globals::us, {});
    const SetupFormValues filled = shown;
    std::string SetupFormValues::* const texts[] = {&SetupFormValues::weight, &SetupFormValues::angle,
                                                    &SetupFormValues::height, &SetupFormValues::apOffset,
                                                    &SetupFormValues::lrOffset};
    double cData::* const values[] = {&cData::bodywt, &cData::gAngleCorrection, &cData::sensorHt,
                                      &cData::pyrAPOffset, &cData::pyrLROffset};
    const auto i = static_cast<std::size_t>(c.field);
    shown.*texts[i] = c.text;
    m.edited(shown);
    EXPECT_EQ(m.unreadable().empty(), c.expected.has_value());
    if (!c.expected) {
      // Refused: the field gets back what it was filled with.
      EXPECT_EQ(m.refuseUnreadable(), std::vector<Field>{c.field});
      EXPECT_EQ(m.values().*texts[i], filled.*texts[i]);
    }
    m.takeIn(out);
    EXPECT_NEAR(out.*values[i], c.expected.value_or(d.*values[i]), 1e-12);
    for (std::size_t other = 0; other < std::size(values); ++other) {
      if (other == i) continue;
      EXPECT_EQ(out.*values[other], d.*values[other]) << other;
    }
  }
}

TEST(SetupFormTakeIn, FreeTextIsCleanedAndDetailsReachTheRecord) {
  cData d;
  SetupFormModel m(SetupFormModel::setupWindow);
  SetupFormValues f = m.fill(d, Globals::metric, {});
  f.id = "J\t12\r\n";
  f.details.include = true;
  f.details.foot = 3;
  f.details.footBits = 5;
  f.details.suspension = 3;
  f.details.function = 2;
  f.details.kneeNote = std::string("a") + kSep + "b";
  m.edited(f);
  EXPECT_EQ(m.trialIdentifier(), "J 12  ");
  EXPECT_TRUE(m.takeIn(d));
  EXPECT_EQ(d.id, "J 12  ");
  EXPECT_EQ(d.FLAGstring, "i");
  EXPECT_EQ(d.FOOTstring, std::string("3") + kSep + "5" + kSep);
  EXPECT_EQ(d.KNEEstring, std::string("0") + kSep + "0" + kSep + "a b");
  EXPECT_EQ(d.SUSPENSIONstring, std::string("3") + kSep + kSep + "2");
  // Taken in: nothing pending, and the same form again changes nothing.
  EXPECT_FALSE(m.pending());
  EXPECT_FALSE(m.takeIn(d));
}

// A control shows a text that is not UTF-8 otherwise than its bytes: the form
// as the control shows it counts as unedited, and the trial keeps its bytes
// whatever else the user changes.
TEST(SetupFormTakeIn, FieldsTheUserDidNotEditKeepTheirBytes) {
  const std::string latin1Id = "Ren\xE9";
  const std::string latin1Note = "tal\xF3n";
  const std::string replaced = "Ren\xEF\xBF\xBD";  // as the field shows it
  for (const SetupFormModel::Style* style : {&SetupFormModel::setupWindow, &SetupFormModel::trialPage}) {
    cData d;
    d.id = latin1Id;
    d.FLAGstring = "i";
    d.FOOTstring = std::string("1") + kSep + "0" + kSep + latin1Note;
    d.KNEEstring = std::string("9") + kSep + "0" + kSep;  // a code no popup row stands for
    d.SUSPENSIONstring = std::string("0") + kSep + kSep + "0";
    SetupFormModel m(*style);
    SetupFormValues shown = m.fill(d, Globals::metric, {});
    EXPECT_EQ(shown.details.knee, -1);
    shown.id = replaced;
    shown.details.footNote = "tal\xEF\xBF\xBDn";
    m.filledAs(shown);
    EXPECT_FALSE(m.pending());
    // The pyramid turned, a knee box ticked: the identifier, the foot note
    // and the knee code stay as stored.
    shown.pointsDown = false;
    shown.details.kneeBits = 2;
    m.edited(shown);
    EXPECT_EQ(m.trialIdentifier(), latin1Id);
    EXPECT_TRUE(m.takeIn(d));
    EXPECT_EQ(d.id, latin1Id);
    EXPECT_EQ(d.Porientation, Globals::up);
    EXPECT_EQ(d.FOOTstring, std::string("1") + kSep + "0" + kSep + latin1Note);
    EXPECT_EQ(d.KNEEstring, std::string("9") + kSep + "2" + kSep);
    // A typed identifier replaces the bytes.
    shown.id = "K-7";
    m.edited(shown);
    m.takeIn(d);
    EXPECT_EQ(d.id, "K-7");
  }
}

// On the trial window's page the weight and the angle are shown, never read back.
TEST(SetupFormTakeIn, OnTheTrialPageWeightAndAngleAreNeverRead) {
  cData d;
  d.bodywt = 80.4;
  d.gAngleCorrection = 3.27;
  SetupFormModel m(SetupFormModel::trialPage);
  SetupFormValues shown = m.fill(d, Globals::metric, {});
  shown.weight = "1";
  shown.angle = "abc";
  m.edited(shown);
  EXPECT_FALSE(m.pending());
  EXPECT_TRUE(m.unreadable().empty());
  EXPECT_FALSE(m.takeIn(d));
  EXPECT_EQ(d.bodywt, 80.4);
  EXPECT_EQ(d.gAngleCorrection, 3.27);
}

// A typed number keeps its value across unit switches, even while refused
// text stays as typed until it is read.
TEST(SetupFormUnits, TypedNumbersKeepTheirValueAcrossASwitch) {
  cData d;
  d.bodywt = 80;
  d.sensorHt = 30;
  SetupFormModel m(SetupFormModel::setupWindow);
  SetupFormValues shown = m.fill(d, Globals::metric, {});
  shown.weight = "82,5";
  shown.height = "42,5";
  shown.apOffset = "x";
  m.edited(shown);
  SetupFormValues us = m.showInUnits(Globals::us);
  EXPECT_EQ(us.weight, "182");
  EXPECT_EQ(us.height, "16.7");
  EXPECT_EQ(us.apOffset, "x");
  SetupFormValues back = m.showInUnits(Globals::metric);
  EXPECT_EQ(back.weight, "83");
  EXPECT_EQ(back.height, "42.5");
  m.showInUnits(Globals::us);
  EXPECT_EQ(m.refuseUnreadable(), std::vector<Field>{Field::apOffset});
  m.takeIn(d);
  EXPECT_DOUBLE_EQ(d.bodywt, 82.5);
  EXPECT_DOUBLE_EQ(d.sensorHt, 42.5);
  EXPECT_EQ(d.pyrAPOffset, 0);
}

}  // namespace
}  // namespace pivora
