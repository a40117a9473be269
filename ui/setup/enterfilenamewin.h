#pragma once
// The name dialog of storing a trial on the sensor (`EnterFileNameWin`): one
// line of text, OK and Cancel.  OK gives the typed text, five blanks and
// today's short date; Cancel, Escape and the close box give "".
//
// The port-alias dialog is the same window with another label name and an OK
// that gives the typed text alone: derive, rename the label and override
// okResult.
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace pivora {

class EnterFileNameWin : public QDialog {
 public:
  explicit EnterFileNameWin(QWidget* parent = nullptr);

  QPushButton* PushButton1() const { return ok_; }
  QPushButton* PushButton2() const { return cancel_; }
  QLineEdit* filenamefld() const { return field_; }
  QLabel* StaticText1() const { return label_; }

  // The result, read by the opener once the modal show has returned; empty
  // means cancelled.
  std::string myName;

  // What OK makes of a typed name: the text as typed, five blanks, the date.
  static std::string nameWithDate(const std::string& typed);

  void PushButton1_Action();
  void PushButton2_Action();

 protected:
  virtual std::string okResult(const std::string& typed) const { return nameWithDate(typed); }
  void reject() override;

 private:
  QPushButton* ok_;
  QPushButton* cancel_;
  QLineEdit* field_;
  QLabel* label_;
};

}  // namespace pivora
