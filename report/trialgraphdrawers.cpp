/*
 * Builds the seven graph drawers for one trial. Each lambda copies the input, and the axial drawer
 * also copies the display mode, so every drawer still works after the caller's input is gone. Each
 * call makes a fresh graph object and draws into the context it is handed.
 */
#include "report/trialgraphdrawers.h"

#include "graphs/axialgraph.h"
#include "graphs/loadlinegraph.h"
#include "graphs/momentgraphs.h"
#include "graphs/stancegraph.h"

namespace pivora::report {

TrialGraphDrawers trialGraphDrawers(const graphs::TrialGraphInput& in, std::int64_t axDisplayMode) {
  TrialGraphDrawers d;
  d.sagittalStance = [in](Graphics& g) { graphs::APGraph().stanceMe(g, in); };
  d.sagittalSwing = [in](Graphics& g) { graphs::APGraph().swingMe(g, in); };
  d.coronalStance = [in](Graphics& g) { graphs::LRGraph().stanceMe(g, in); };
  d.coronalSwing = [in](Graphics& g) { graphs::LRGraph().SwingMe(g, in); };
  d.loadLine = [in](Graphics& g) { graphs::drawLoadLine(g, in); };
  d.axialLoad = [in, axDisplayMode](Graphics& g) { graphs::AXGraph().stanceme(g, in, axDisplayMode); };
  d.stanceShare = [in](Graphics& g) { graphs::drawStanceShare(g, in); };
  return d;
}

}  // namespace pivora::report
