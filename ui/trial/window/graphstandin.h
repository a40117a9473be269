#pragma once
// Stand-ins for the trial graphs at their places on the pages, with the
// properties the window hands them, until the drawn graphs take their place.
#include <QWidget>
#include <cstdint>

namespace pivora {

class GraphStandIn : public QWidget {
 public:
  explicit GraphStandIn(QWidget* parent = nullptr) : QWidget(parent) {}
};

class APGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
  std::int64_t displayphase = 1;
  double plotAPMax = 0;
  double plotAPMin = 0;
};

class LRGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
  std::int64_t displayphase = 1;
  double fullrange = 0;
  double plotLRMax = 0;
  double plotLRMin = 0;
};

class AXGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
  std::int64_t displaymode = 0;
  bool percentBW = false;
  std::int64_t state = 0;
};

class COPGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
  double displayangle = 0;
  std::int64_t state = 0;
};

class AngleGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
  double displayangle = 0;
};

class StanceGraphWidget : public GraphStandIn {
 public:
  using GraphStandIn::GraphStandIn;
};

}  // namespace pivora
