/*
 * Gathers what every trial graph paint needs. currentTrialGraphSettings copies the control panel's
 * switches and the preferences over the settings' defaults, each only when that global exists.
 * TrialGraphCanvas::input asks the owner for its trial and settings afresh on each call and puts
 * the canvas palette's Dark colour in as the frame colour.
 */
#include "ui/trial/graphs/trialgraphowner.h"

#include <QPalette>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

graphs::TrialGraphSettings currentTrialGraphSettings() {
  graphs::TrialGraphSettings s;
  if (const ControlPanel* panel = Globals::ControlWin) {
    s.magnifyOn = panel->magnifyOn();
    s.correctOffsetsOn = panel->correctOffsetsOn();
    s.showGreenOn = panel->showGreenOn();
    s.greenZoneEnabled = panel->greenZoneEnabled();
  }
  if (const cPrefs* prefs = Globals::prefs) {
    s.pUnits = prefs->pUnits;
    s.pAntBias = prefs->pAntBias;
    s.pLatBias = prefs->pLatBias;
  }
  return s;
}

// Not opaque: the load line graph leaves the sides of a wide canvas to the
// window behind it.
TrialGraphCanvas::TrialGraphCanvas(QWidget* parent) : QWidget(parent) {}

graphs::TrialGraphInput TrialGraphCanvas::input() const {
  graphs::TrialGraphInput in;
  const TrialGraphOwner* link = owner();
  // Without an owner the input keeps all its defaults, the null trial included.
  if (link == nullptr) return in;
  in.trial = link->graphTrial();
  in.settings = link->graphSettings();
  const QColor dark = palette().color(QPalette::Dark);
  in.settings.darkBevel = Color{std::uint8_t(dark.red()), std::uint8_t(dark.green()), std::uint8_t(dark.blue())};
  return in;
}

}  // namespace pivora
