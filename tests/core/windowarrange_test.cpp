/*
 * Tests the Window menu model and the tiling of document windows against FakeWindowStack, whose
 * windows vector runs from the front window at index 0 to the back. Entries with a false second or
 * third field are the panels and hidden windows, which every test expects to be left out. The
 * tiling tests pin exact rectangles, written as top, left, height and width, for one to four
 * tiles, and show how larger counts reuse that four-tile pattern. The last test runs
 * organizewindows over whole stacks and checks both the windows and Globals::windowposlist.
 */
#include <gtest/gtest.h>

#include "app/arrange.h"
#include "app/globals.h"
#include "app/windowlist.h"
#include "support/fakemenus.h"

namespace pivora {
namespace {

using testing::FakeWindow;
using testing::FakeWindowStack;

// Flattens the model to its captions so that the order and the untitled substitution can be
// checked in one comparison.
std::vector<std::string> captions(const WindowMenuModel& m) {
  std::vector<std::string> out;
  for (const auto& e : m.entries) out.push_back(e.caption);
  return out;
}

TEST(WindowMenuModel, EntriesBackToFrontWithTheFrontChecked) {
  FakeWindowStack s;
  // Stack indices run 0 to 5 here, and they come back as the entry tags below.
  s.windows = {{"A"}, {"panel", false}, {"B"}, {"hidden", true, false}, {""}, {"C"}};
  WindowMenuModel m = buildWindowMenuModel(s);
  // Entries run back to front, so the last vector element comes first, and the empty caption shows
  // as "Untitled".
  EXPECT_EQ(captions(m), (std::vector<std::string>{"C", "Untitled", "B", "A"}));
  ASSERT_EQ(m.entries.size(), 4u);
  EXPECT_EQ(m.entries[0].tag, 5);
  EXPECT_EQ(m.entries[1].tag, 4);
  EXPECT_EQ(m.entries[2].tag, 2);
  EXPECT_EQ(m.entries[3].tag, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(m.entries[i].enabled);
    // Only the last entry, tag 0, which is the front window, is checked.
    EXPECT_EQ(m.entries[i].checked, i == 3);
  }
  EXPECT_TRUE(m.tileEnabled);
  // The front document is the first document window from the front, and here that is stack index
  // 0.
  EXPECT_EQ(Globals::frontDocumentIndex(s), 0);
}

TEST(WindowMenuModel, NoneAndOne) {
  FakeWindowStack s;
  s.windows = {{"panel", false}};
  WindowMenuModel none = buildWindowMenuModel(s);
  ASSERT_EQ(none.entries.size(), 1u);
  // With no document window the model holds one placeholder entry: tag -1, disabled and unchecked.
  EXPECT_EQ(none.entries[0], (WindowMenuEntry{"No Windows Open", -1, false, false}));
  EXPECT_FALSE(none.tileEnabled);
  EXPECT_EQ(Globals::frontDocumentIndex(s), -1);

  s.windows.push_back({"Live"});
  WindowMenuModel one = buildWindowMenuModel(s);
  ASSERT_EQ(one.entries.size(), 1u);
  EXPECT_EQ(one.entries[0], (WindowMenuEntry{"Live", 1, true, true}));
  // A single document window still leaves tiling disabled, while four windows enabled it.
  EXPECT_FALSE(one.tileEnabled);
  // The panel at index 0 is skipped, so the front document is index 1.
  EXPECT_EQ(Globals::frontDocumentIndex(s), 1);
}

TEST(Tiling, WorkedExample) {
  const ScreenArea area{0, 0, 990, 700};
  using R = WindowRect;  // top, left, height, width
  // Traced for two tiles: 390 + 4 + 390 = 784, the width of the single tile, and the second tile's
  // left is 200 + 390 + 4 = 594.
  const std::vector<std::vector<R>> expected = {
      {{32, 200, 616, 784}},
      {{32, 200, 616, 390}, {32, 594, 616, 390}},
      {{32, 200, 616, 388}, {32, 598, 308, 388}, {374, 598, 308, 388}},
      {{32, 200, 306, 388}, {32, 598, 306, 388}, {372, 200, 306, 388}, {372, 598, 306, 388}},
  };
  for (int n = 1; n <= 4; ++n) {
    auto placed = tilePlacements(n, area);
    ASSERT_EQ(placed.size(), static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      ASSERT_TRUE(placed[k].has_value()) << n << "/" << k;
      EXPECT_EQ(*placed[k], expected[n - 1][k]) << "n=" << n << " #" << k + 1;
    }
  }
  // Zero windows give no placements at all.
  EXPECT_TRUE(tilePlacements(0, area).empty());
}

TEST(Tiling, OffsetAreaAndOddRemainder) {
  // The odd pixel drops out of the halves but not of the full sizes.
  auto one = tilePlacements(1, {0, 0, 991, 701});
  // The full tile takes every extra pixel, but the split sizes below stay at 390, 388, 308 and
  // 306.
  EXPECT_EQ(*one[0], (WindowRect{32, 200, 617, 785}));
  auto two = tilePlacements(2, {0, 0, 991, 701});
  EXPECT_EQ(two[0]->width, 390);
  EXPECT_EQ(two[1]->height, 617);
  auto three = tilePlacements(3, {0, 0, 991, 701});
  EXPECT_EQ(three[0]->width, 388);
  EXPECT_EQ(three[1]->height, 308);
  auto four = tilePlacements(4, {0, 0, 991, 701});
  EXPECT_EQ(four[3]->height, 306);
  auto moved = tilePlacements(3, {10, 20, 990, 700});
  // The area's first two fields shift tiles right by 10 and down by 20, so {374, 598} becomes
  // {394, 608}.
  EXPECT_EQ(*moved[2], (WindowRect{394, 608, 308, 388}));
}

TEST(Tiling, TilesKeepTheLeastSizeAndTheirPatternReachingPastTheArea) {
  // A small screen's area and windows that need 500 x 460.
  const ScreenArea area{0, 0, 1024, 650};
  const LeastSize least{500, 460};
  using R = WindowRect;  // top, left, height, width
  // Where a split would fall below the least size it is raised to it: the two-tile width (818 - 4)
  // / 2 = 407 becomes 500. The tiles then run past the 650-high area, for example 526 + 460 = 986.
  const std::vector<std::vector<R>> expected = {
      {{32, 200, 566, 818}},
      {{32, 200, 566, 500}, {32, 704, 566, 500}},
      {{32, 200, 566, 500}, {32, 710, 460, 500}, {526, 710, 460, 500}},
      {{32, 200, 460, 500}, {32, 710, 460, 500}, {526, 200, 460, 500}, {526, 710, 460, 500}},
  };
  for (int n = 1; n <= 4; ++n) {
    auto placed = tilePlacements(n, area, least);
    for (int k = 0; k < n; ++k) EXPECT_EQ(*placed[k], expected[n - 1][k]) << "n=" << n << " #" << k + 1;
  }
  // A large area keeps the tiles it always had.
  for (int n = 1; n <= 4; ++n) {
    auto plain = tilePlacements(n, {0, 0, 2400, 1400});
    // When every split already exceeds the least size, passing it changes nothing.
    auto kept = tilePlacements(n, {0, 0, 2400, 1400}, least);
    for (int k = 0; k < n; ++k) EXPECT_EQ(*plain[k], *kept[k]);
  }
}

TEST(Tiling, GroupsOfFourAndTheRemainder) {
  const ScreenArea area{0, 0, 990, 700};
  for (int n : {5, 8, 9}) {
    auto placed = tilePlacements(n, area);
    // Only whole groups of four are placed: 5 gives 4, 8 gives 8 and 9 gives 8. The rest get no
    // placement.
    int complete = n / 4 * 4;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(placed[k].has_value(), k < complete) << "n=" << n << " #" << k + 1;
      if (k < complete) {
        // Each complete group repeats the positions of the first four tiles.
        EXPECT_EQ(*placed[k], *placed[k % 4]);
      }
    }
  }
}

TEST(Tiling, OrganizeRestoresPlacesAndSizesThePositionListForEveryWrite) {
  // Every open window a document window: positions 1..n need n + 1 slots.
  FakeWindowStack s;
  s.windows = {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}};
  Globals::organizewindows(s);
  ASSERT_GE(Globals::windowposlist.size(), 6u);
  // windowposlist maps the one-based tile position to a stack index, so slot 0 goes unused.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(Globals::windowposlist[k], k - 1);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.windows[i].restored);
  EXPECT_EQ(s.windows[0].rect, (WindowRect{32, 200, 306, 388}));
  EXPECT_EQ(s.windows[3].rect, (WindowRect{372, 598, 306, 388}));
  // A window beyond the last complete group of four is restored but not moved.
  EXPECT_FALSE(s.windows[4].placed) << "the fifth is restored but keeps its place";

  // The panel and hidden windows neither move nor restore.
  FakeWindowStack t;
  t.windows = {{"panel", false}, {"A"}, {"hidden", true, false}, {"B"}};
  Globals::organizewindows(t);
  EXPECT_FALSE(t.windows[0].restored || t.windows[0].placed);
  EXPECT_FALSE(t.windows[2].restored || t.windows[2].placed);
  EXPECT_EQ(t.windows[1].rect, (WindowRect{32, 200, 616, 390}));
  EXPECT_EQ(t.windows[3].rect, (WindowRect{32, 594, 616, 390}));
  // The positions skip the panel and the hidden window, so they map to stack indices 1 and 3.
  EXPECT_EQ(Globals::windowposlist[1], 1);
  EXPECT_EQ(Globals::windowposlist[2], 3);
}

}  // namespace
}  // namespace pivora
