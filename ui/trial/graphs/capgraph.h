#pragma once
// apgraph: the sagittal (anterior-posterior) moment curves over stance or swing.
#include <cstdint>

#include "app/graphics.h"
#include "graphs/momentgraphs.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cAPGraph : public TrialGraphCanvas {
 public:
  explicit cAPGraph(QWidget* parent = nullptr);

  TrialGraphOwner* myWin = nullptr;
  std::int64_t displayphase = 0;  // 0 stance, any other value swing
  // Extremes of the last drawing, on screen or off.
  double plotAPMax = 0;
  double plotAPMin = 0;

  // Draw into any context (export and report pictures); no notice to the owner.
  void stanceMe(Graphics& g);
  void swingMe(Graphics& g, std::int64_t phase = 1);
  const graphs::APGraph& drawing() const { return graph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return myWin; }

 private:
  void keepExtremes();
  graphs::APGraph graph_;
};

}  // namespace pivora
