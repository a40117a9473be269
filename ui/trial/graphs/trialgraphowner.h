#pragma once
// What a trial graph canvas needs of the window that holds it: the trial to
// draw, the display switches and preferences, and three notices the graphs
// give while they paint on screen.  Off-screen drawings (export, report)
// give no notice.
#include <string>

#include "graphs/trialgraphs.h"

namespace pivora {

class cData;

enum class MomentGraphKind { sagittal, coronal };

// The control panel's switches and the preferences of the running program;
// the defaults of graphs::TrialGraphSettings where either is missing.
graphs::TrialGraphSettings currentTrialGraphSettings();

class TrialGraphOwner {
 public:
  virtual ~TrialGraphOwner() = default;

  // The trial the graphs draw, read afresh on every drawing; nullptr draws a
  // white background only.
  virtual const cData* graphTrial() const = 0;
  // Switches and preferences; the frame colour is the canvas's own.
  virtual graphs::TrialGraphSettings graphSettings() const { return currentTrialGraphSettings(); }

  // The pyramid angle graph painted: the text for the angle label (anglefld).
  virtual void angleTextChanged(const std::string& /*text*/) {}
  // The load line graph is about to paint at this Left and Width: its two
  // headings (StaticText12, momentfld) follow it.
  virtual void loadLineGraphPlaced(int /*left*/, int /*width*/) {}
  // A moment graph painted with these extremes (plotAPMax/Min, plotLRMax/Min).
  virtual void momentGraphPainted(MomentGraphKind /*which*/, double /*plotMax*/, double /*plotMin*/) {}
};

}  // namespace pivora
