#pragma once
// COPGraph: the standing load point on a target over the prosthetic foot.
#include <cstdint>

#include "app/graphics.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cCOPGraph : public TrialGraphCanvas {
 public:
  explicit cCOPGraph(QWidget* parent = nullptr);

  TrialGraphOwner* mywin = nullptr;
  double displayangle = 0;  // not drawn
  std::int64_t state = 0;   // not drawn

  // Draws into any context (the export's 1000 x 1000 picture); the headings
  // are not touched.
  void stanceme(Graphics& g);

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return mywin; }
};

}  // namespace pivora
