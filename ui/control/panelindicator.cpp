/*
 * Draws a 15-pixel round status light and runs the blink clock that makes flashing lights blink
 * together. set stores an on-colour and a mode, then updateindicator works out the colour to show
 * now and repaints. paintEvent wraps a QPainter in a Graphics adapter so that paint can fill one
 * disc. Each 500 ms tick of cFlasher flips the shared illuminated phase and refreshes the panel's
 * master, sensor and data lights.
 */
#include "ui/control/panelindicator.h"

#include <QPainter>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "ui/common/qpaintergraphics.h"

namespace pivora {

panelindicator::panelindicator(QWidget* parent) : QWidget(parent) {
  // Transparent around the disc: the panel's white shows through.
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setFixedSize(15, 15);
}

// Maps the indicator enum to RGB; black (4) and any value outside the enum both fall to the
// default {0,0,0}.
Color panelindicator::fillColor(std::int64_t color) {
  switch (color) {
    case white: return {255, 255, 255};
    case green: return {0, 255, 0};
    case red: return {255, 0, 0};
    case yellow: return {255, 255, 0};
    default: return {0, 0, 0};
  }
}

void panelindicator::set(std::int64_t color, std::int64_t mode) {
  flashing = mode;
  oncolor = color;
  updateindicator();
}

void panelindicator::updateindicator() {
  if (flashing == blinking) {
    // Without a blink clock there is no dark phase.
    const bool on = Globals::flasher == nullptr || Globals::flasher->illuminated;
    // In the dark phase the light shows white. For example, set(red, blinking) shows red, white
    // after the next tick, then red again.
    instantaneouscolor = on ? oncolor : static_cast<std::int64_t>(white);
  } else {
    instantaneouscolor = oncolor;
  }
  repaint();
}

void panelindicator::paint(Graphics& g) const {
  g.setForeColor(fillColor(instantaneouscolor));
  g.fillOval(0, 0, g.width(), g.height());
}

void panelindicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterGraphics g(painter, width(), height());
  paint(g);
}

cFlasher::cFlasher(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(false);
  timer_.setInterval(500);
  connect(&timer_, &QTimer::timeout, this, [this] { Event_Action(); });
  timer_.start();
}

void cFlasher::Event_Action() {
  // The phase flips before the lights are refreshed, so each updateindicator call reads the new
  // phase.
  illuminated = !illuminated;
  ControlPanel* panel = Globals::ControlWin;
  // Without a panel or its master light nothing is refreshed, but the phase has still flipped.
  if (panel == nullptr || panel->masterindicator() == nullptr) return;
  for (panelindicator* light : {panel->masterindicator(), panel->sensorindicator(), panel->dataindicator()}) {
    if (light != nullptr) light->updateindicator();
  }
}

}  // namespace pivora
