#pragma once
// A trial window's graphs as the export pictures and the printed report draw
// them: one drawer per graph operation, each drawing into whatever context it
// is handed and sizing everything from it.  The window that ran the command
// builds them, so nothing here looks for "the window in front".
#include <cstdint>
#include <functional>

#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::report {

using GraphDrawer = std::function<void(Graphics&)>;

struct TrialGraphDrawers {
  GraphDrawer sagittalStance;  // apgraph.stanceMe
  GraphDrawer sagittalSwing;   // apgraph.swingMe
  GraphDrawer coronalStance;   // lrgraph.stanceMe
  GraphDrawer coronalSwing;    // lrgraph.SwingMe
  GraphDrawer loadLine;        // COPGraph.stanceme
  GraphDrawer axialLoad;       // axgraph.stanceme
  GraphDrawer stanceShare;     // stanceGraph.stanceme
};

// The drawers of the program's graphs over one trial and its display
// settings.  Every call draws with a graph object of its own, so a picture
// never takes the scale or the phase the window shows on screen.
// axDisplayMode: the axial graph's labels, 0 weight, else per cent of body weight.
TrialGraphDrawers trialGraphDrawers(const graphs::TrialGraphInput& in, std::int64_t axDisplayMode);

}  // namespace pivora::report
