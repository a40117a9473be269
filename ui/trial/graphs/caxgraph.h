#pragma once
// axgraph: the standing load bars; stanceme draws the walking step peaks into
// any context (the export's 400 x 1000 picture).  The paint leaves the window's
// axial label (axfld) to the window's own refresh.
#include <cstdint>

#include "app/graphics.h"
#include "graphs/axialgraph.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cAXGraph : public TrialGraphCanvas {
 public:
  explicit cAXGraph(QWidget* parent = nullptr);

  TrialGraphOwner* myWin = nullptr;
  std::int64_t displaymode = 0;  // 0 weight, 1 per cent of body weight
  bool percentBW = false;        // kept for the window; the drawing reads displaymode
  std::int64_t state = 0;

  void stanceme(Graphics& g);
  const graphs::AXGraph& drawing() const { return graph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return myWin; }

 private:
  graphs::AXGraph graph_;
};

}  // namespace pivora
