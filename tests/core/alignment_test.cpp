/*
 * Checks result-string fields, their symbols and whole alignment runs, using trials built by hand
 * with alignment_testutil. Each table row is traced so that a failure names its input.
 */
#include "analysis/alignment.h"

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "core/alignment_testutil.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

// Fields count from 1 and are split on '~'. A field past the end is empty, and line ends inside a
// field are kept. From the table: codes 1 and 1.9 give ok48, 2 and -1 give none, and 0, text or
// empty give tools48.
TEST(AlignmentResultString, FieldsByPositionAndTheirPictures) {
  struct Case {
    std::string result;
    int field;
    std::string text;
    AlignmentSymbol symbol;  // of the field read as a code
  };
  const Case cases[] = {
      {"1~A~0~B~1~C", 1, "1", AlignmentSymbol::ok48},
      {"1~A~0~B~1~C", 4, "B", AlignmentSymbol::tools48},
      {"1~A~0~B~1~C", 6, "C", AlignmentSymbol::tools48},
      {"1.9~A", 1, "1.9", AlignmentSymbol::ok48},
      {"2~A~-1~B", 1, "2", AlignmentSymbol::none},
      {"2~A~-1~B", 3, "-1", AlignmentSymbol::none},
      {"x~A", 1, "x", AlignmentSymbol::tools48},
      {"1~A~0~B", 5, "", AlignmentSymbol::tools48},
      {"1~A~0~B", 6, "", AlignmentSymbol::tools48},
      {"", 2, "", AlignmentSymbol::tools48},
      {"0~line one\r\nline two~1", 2, "line one\r\nline two", AlignmentSymbol::tools48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result + " field " + std::to_string(c.field));
    const std::string field = resultField(c.result, c.field);
    EXPECT_EQ(field, c.text);
    EXPECT_EQ(analysissymbol(resultCode(field)), c.symbol);
  }
}

// A level that is neither model's fills nothing and reports no failure, with every text empty.
TEST(AlignmentRun, AnUnknownLevelRunsNoModel) {
  for (const std::int64_t level : {2, -1, 99}) {
    SCOPED_TRACE(level);
    auto d = testsupport::fixtureA();
    d->amplevel = level;
    const AlignmentOutcome out = analyzeAlignment(*d);
    EXPECT_FALSE(out.fillsResults);
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.status, "");
    EXPECT_EQ(out.debug, "");
    EXPECT_FALSE(out.failure);
  }
}

TEST(AlignmentRun, DebugShowsTheMedianCrossingWithOneDecimal) {
  // 299 samples, back to zero at sample 112: 112 / 2.99 = 37.458...
  auto d = testsupport::handTrial(Globals::transtibial, Globals::right, 40);
  // Steps 2 to 4 are identical, so their median crossing equals each step's crossing: 37.458 is
  // shown as "37.5".
  for (std::int64_t k = 2; k <= 4; ++k)
    testsupport::setStep(*d, k, 299, 70, [](std::int64_t i) { return i < 112 ? -1.0 : 1.0; },
                         [](std::int64_t) { return 0.0; });
  const AlignmentOutcome out = analyzeAlignment(*d);
  EXPECT_EQ(out.debug, "37.5");
  EXPECT_EQ(out.status, "Gait analysis complete.");
}

}  // namespace
}  // namespace pivora
