#pragma once
// angleGraph and cSensorAngleGraph: the pyramid picture turned by the trial's
// angle; each paint also hands the window the angle label's text.
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cAngleGraph : public TrialGraphCanvas {
 public:
  explicit cAngleGraph(QWidget* parent = nullptr);

  TrialGraphOwner* mywin = nullptr;
  double displayangle = 0;  // radians; each paint takes it from the trial

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return mywin; }
};

}  // namespace pivora
