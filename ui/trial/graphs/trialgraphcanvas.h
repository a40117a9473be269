#pragma once
// The common frame of the trial graph canvases: a widget that paints through
// QPainterGraphics with the input its owning window gives.
#include <QWidget>

#include "graphs/trialgraphs.h"
#include "ui/trial/graphs/trialgraphowner.h"

namespace pivora {

class TrialGraphCanvas : public QWidget {
 public:
  explicit TrialGraphCanvas(QWidget* parent = nullptr);

 protected:
  virtual TrialGraphOwner* owner() const = 0;
  // The owner's trial and settings with this canvas's dark bevel colour; no
  // trial without an owner.
  graphs::TrialGraphInput input() const;
};

}  // namespace pivora
