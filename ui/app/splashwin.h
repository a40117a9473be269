#pragma once
// The splash screen and the about window, one class: a white 563 x 508 window
// titled "About Pivora..." with the header picture, the side picture, the
// product line, the prompt "Click or hit any Key to Continue" and the about
// text, whose first line is the version line.  Releasing a mouse button over
// it or pressing any key closes it; it has no close button and no timer.
// Start-up shows it modally (exec); the About command shows a new one each
// time without blocking (showAbout).
#include <QDialog>
#include <QImage>

class QLabel;

namespace pivora {

class Splash : public QDialog {
  Q_OBJECT
 public:
  // The pictures may be null (a missing file): the canvas stays blank.
  explicit Splash(const QImage* header = nullptr, const QImage* side = nullptr, QWidget* parent = nullptr);

  QWidget* pyramid() const { return pyramid_; }
  QLabel* StaticText4() const { return StaticText4_; }
  QWidget* header() const { return header_; }
  QLabel* abouttext() const { return abouttext_; }
  QLabel* Label1() const { return Label1_; }

  // A new about window, shown without blocking; it deletes itself on close.
  static Splash* showAbout(QWidget* parent = nullptr, const QImage* header = nullptr, const QImage* side = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* pyramid_;
  QLabel* StaticText4_;
  QWidget* header_;
  QLabel* abouttext_;
  QLabel* Label1_;
};

// The about text: the version line, then the lines we add.
QString aboutText();

}  // namespace pivora
