#pragma once
// lrgraph: the coronal (medial-lateral) moment curves, time running up the graph.
#include <cstdint>

#include "app/graphics.h"
#include "graphs/momentgraphs.h"
#include "ui/trial/graphs/trialgraphcanvas.h"

namespace pivora {

class cLRGraph : public TrialGraphCanvas {
 public:
  explicit cLRGraph(QWidget* parent = nullptr);

  TrialGraphOwner* myWin = nullptr;
  std::int64_t displayphase = 1;  // 0 stance, any other value swing
  double fullrange = 0;           // of the last drawing
  double plotLRMax = 0;
  double plotLRMin = 0;

  void stanceMe(Graphics& g);
  void SwingMe(Graphics& g, std::int64_t phase = 1);
  const graphs::LRGraph& drawing() const { return graph_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  TrialGraphOwner* owner() const override { return myWin; }

 private:
  void keepResults();
  graphs::LRGraph graph_;
};

}  // namespace pivora
