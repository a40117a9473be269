#pragma once
// The round status light of the control panel and the program-wide blink
// clock that makes flashing lights blink in step.
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "app/graphics.h"

namespace pivora {

class panelindicator : public QWidget {
  Q_OBJECT
 public:
  enum indicatorcolor : std::int64_t { white = 0, green = 1, red = 2, yellow = 3, black = 4 };
  enum flashmode : std::int64_t { steady = 0, blinking = 1 };

  explicit panelindicator(QWidget* parent = nullptr);

  // Stores colour and mode and repaints at once.  Unknown colours paint black,
  // unknown modes act as steady.
  void set(std::int64_t color, std::int64_t mode);
  // Recomputes the colour shown now from the on-colour, the mode and the blink
  // phase, and repaints at once.
  void updateindicator();
  // One filled disc touching all four edges of the context.
  void paint(Graphics& g) const;

  static Color fillColor(std::int64_t color);

  std::int64_t flashing = steady;
  std::int64_t instantaneouscolor = black;  // a light never set paints black
  std::int64_t oncolor = black;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The blink clock: flips its phase every 500 ms and refreshes the panel's
// master, sensor and data lights.  The setup light is never refreshed here.
class cFlasher : public QObject {
  Q_OBJECT
 public:
  explicit cFlasher(QObject* parent = nullptr);

  // The blink tick; the timer calls it, tests call it directly.
  void Event_Action();

  bool illuminated = true;

 private:
  QTimer timer_;
};

}  // namespace pivora
