#pragma once
// Tile Windows: every document window goes into the available area right of
// the 200-pixel strip where the control panel stands.  One window fills the
// area, two stand side by side, three are one full-height window and two
// stacked, four fill a 2 x 2 grid, and more go by complete groups of four into
// the same grid (the remainder after the last complete group is only
// restored).  No tile is smaller than the windows' least size: where the
// area is too small for that, the tiles keep the pattern at that size and
// reach past the area, which then scrolls, so every window shows whole.
#include <optional>
#include <vector>

#include "app/windowlist.h"

namespace pivora {

// Placement of the n document windows, position 1 (the frontmost) first;
// a position left empty is neither moved nor resized.  Every tile is at least
// `least`.
std::vector<std::optional<WindowRect>> tilePlacements(int n, const ScreenArea& area, LeastSize least = {});

namespace Globals {
// Arranges the document windows of `stack`: restores each, records its index
// in `windowposlist` (positions 1..n) and places it.
void organizewindows(WindowStack& stack);
// The same over the installed window list; nothing when there is none.
void organizewindows();
}  // namespace Globals

}  // namespace pivora
