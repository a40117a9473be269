#pragma once
// The program's small message window: the alert type's picture on the left,
// the message and an OK button.  Globals::alert, modalalert and popupmessage
// show it through the alert view installed at start-up.
#include <QDialog>

#include "app/alerts.h"

class QLabel;
class QPushButton;

namespace pivora {

class alertWin : public QDialog {
 public:
  explicit alertWin(QWidget* parent = nullptr);

  // Shows a picture resource by name; an unknown or missing picture leaves
  // the one the window was built with.
  void setPicture(const std::string& pictureName);
  // Shows the message whole: the window grows from its designed size as far
  // as the message needs, at most to the screen; a word wider than that (a
  // long file name) wraps inside it.
  void setMessage(const std::string& message);

  QLabel* alerticon;
  QPushButton* PushButton1;
  QLabel* alertfld;

 private:
  void PushButton1_Action();
  void fitMessage();
};

// The alert view of the running program: a new window per alert, parented to
// the frame so it opens over it.
class AlertWindowView final : public AlertView {
 public:
  explicit AlertWindowView(QWidget* frame = nullptr) : frame_(frame) {}
  void showAlert(const std::string& picture, const std::string& message, bool modal) override;

 private:
  QWidget* frame_;
};

}  // namespace pivora
