#pragma once
// The printed trial report: one page over the whole sheet, drawn on any
// context of W x H units.  From the top: the header (logo, "Patient:" and
// "Prosthetist Signature:" lines to fill in by hand, the recording's date and
// time), the sagittal moment over stance across the width, the coronal moment
// and the narrow stance share graph below it, and the footer with the notes.
// Each graph is drawn into an off-screen picture 1.5 times its frame's size.
#include <cstdint>
#include <string>

#include "app/graphics.h"
#include "report/trialgraphdrawers.h"

namespace pivora::PrintModule {

struct ReportPage {
  // The product logo; a null picture (one that could not be loaded) is left
  // out and the header texts start at x 50.
  PictureRef logo;
  double trialident = 0;  // the recording's date and time
  std::string notes;
  std::int64_t pUnits = 0;  // 1 metric: newton metres; else foot-pounds
  // The system's dark bevel colour: underlines, footer texts and frames.
  Color darkBevel{128, 128, 128};
  report::GraphDrawer sagittal;     // the trial window's apgraph.stanceMe
  report::GraphDrawer coronal;      // lrgraph.stanceMe
  report::GraphDrawer stanceShare;  // stanceGraph.stanceme
};

// The page for a trial window's graphs: always the stance plots.
ReportPage reportPageFor(const report::TrialGraphDrawers& graphs);

// "Date:  " + abbreviated date + "  " + short time of the recording.
std::string reportDateLine(double trialident);

// Line ends of any kind as the line breaks a wrapped text keeps.
std::string withLineBreaks(const std::string& text);

void imagePivoraReport(Graphics& g, const ReportPage& page);

}  // namespace pivora::PrintModule
