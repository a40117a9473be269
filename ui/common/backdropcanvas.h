#pragma once
// A canvas that shows a named picture as its backdrop, unscaled from its
// top-left corner, or paints through a handler of its window instead.  With
// neither, the window behind shows through.
#include <QWidget>
#include <functional>
#include <string>

#include "app/graphics.h"

namespace pivora {

class BackdropCanvas : public QWidget {
 public:
  explicit BackdropCanvas(QWidget* parent = nullptr);
  // A picture accessor's name ("ok48"); empty for none.
  void setBackdrop(const std::string& name);
  const std::string& backdrop() const { return backdrop_; }
  // Paints through the window's handler instead of a backdrop.
  std::function<void(Graphics&)> paintHandler;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string backdrop_;
};

}  // namespace pivora
