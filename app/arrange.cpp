#include "app/arrange.h"

#include <algorithm>

#include "app/globals.h"

namespace pivora {

std::vector<std::optional<WindowRect>> tilePlacements(int n, const ScreenArea& area, LeastSize least) {
  std::vector<std::optional<WindowRect>> placed(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n <= 0) return placed;
  const int L = area.left, T = area.top, W = area.width, H = area.height;
  const int X = L + 200;
  const int Y = T + 32;
  const auto wide = [&](int width) { return std::max(width, least.width); };
  const auto high = [&](int height) { return std::max(height, least.height); };
  // Integer division truncates toward zero, as the arrangement always has.
  if (n == 1) {
    placed[0] = WindowRect{Y, X, high(H - 84), wide(W - 206)};
  } else if (n == 2) {
    const int w = wide((W - 206) / 2 - 2);
    placed[0] = WindowRect{Y, X, high(H - 84), w};
    placed[1] = WindowRect{Y, X + w + 4, high(H - 84), w};
  } else if (n == 3) {
    const int w = wide((W - 206) / 2 - 4);
    const int h = high((H - 84) / 2);
    placed[0] = WindowRect{Y, X, std::max(H - 84, h), w};
    placed[1] = WindowRect{Y, X + w + 10, h, w};
    placed[2] = WindowRect{Y + h + 34, X + w + 10, h, w};
  } else {
    const int w = wide((W - 206) / 2 - 4);
    const int h = high((H - 84) / 2 - 2);
    const WindowRect cells[4] = {
        {Y, X, h, w},
        {Y, X + w + 10, h, w},
        {Y + h + 34, X, h, w},
        {Y + h + 34, X + w + 10, h, w},
    };
    // Complete groups of four only; later groups lie over earlier ones.
    for (int p = 1; p <= n - 3; p += 4)
      for (int k = 0; k < 4; ++k) placed[static_cast<std::size_t>(p - 1 + k)] = cells[k];
  }
  return placed;
}

namespace Globals {

void organizewindows(WindowStack& stack) {
  const int count = stack.windowCount();
  // Positions 1..n are written and n can reach the window count when every
  // open window is a document window, so the list has one slot more.
  windowposlist.assign(static_cast<std::size_t>(count) + 1, 0);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (!stack.isDocumentWindow(i)) continue;
    stack.restore(i);
    ++n;
    windowposlist[static_cast<std::size_t>(n)] = i;
  }
  // One tile size for all: the largest least size among them.
  LeastSize least;
  for (int k = 1; k <= n; ++k) {
    const LeastSize own = stack.leastSize(static_cast<int>(windowposlist[static_cast<std::size_t>(k)]));
    least.width = std::max(least.width, own.width);
    least.height = std::max(least.height, own.height);
  }
  stack.showAreaOrigin();
  // Tiles reaching past an area that scrolls take room for its scroll bars:
  // once more over the area they leave.
  for (int pass = 0; pass < 2; ++pass) {
    const ScreenArea area = stack.availableArea();
    const auto placements = tilePlacements(n, area, least);
    for (int k = 1; k <= n; ++k) {
      const auto& rect = placements[static_cast<std::size_t>(k - 1)];
      if (rect) stack.place(static_cast<int>(windowposlist[static_cast<std::size_t>(k)]), *rect);
    }
    const ScreenArea after = stack.availableArea();
    if (after.width == area.width && after.height == area.height) break;
  }
}

void organizewindows() {
  if (windowStack) organizewindows(*windowStack);
}

}  // namespace Globals
}  // namespace pivora
