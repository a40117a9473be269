#pragma once
// A trial window's graphs as the export pictures and the printed report draw
// them: one drawer per graph operation, each drawing into whatever context it
// is handed and sizing everything from it.  The window that ran the command
// builds them, so nothing here looks for "the window in front".
#include <functional>

#include "app/graphics.h"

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

}  // namespace pivora::report
