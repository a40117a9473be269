#pragma once
// stanceGraph: the stance and swing shares of the average step.
#include "app/graphics.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cStanceGraph : public TrialGraphCanvas {
 public:
  explicit cStanceGraph(QWidget* parent = nullptr);

  TrialGraphOwner* myWin = nullptr;

  void stanceme(Graphics& g);

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return myWin; }
};

}  // namespace pivora
