#pragma once
// The name dialog of storing a trial on the sensor (`EnterFileNameWin`): one
// line of text, OK and Cancel.  OK gives the typed text, five blanks and
// today's short date; Cancel, Escape and the close box give "".
//
// The port-alias dialog, UserEntry, is the same window with its label named
// "prompt", opaque controls and an OK that gives the typed text alone.
#include <QDate>
#include <QDialog>
#include <functional>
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
  // Today's date for nameWithDate; tests set their own.
  static inline std::function<QDate()> today;

  void PushButton1_Action();
  void PushButton2_Action();

 protected:
  virtual std::string okResult(const std::string& typed) const { return nameWithDate(typed); }
  void reject() override;
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* ok_;
  QPushButton* cancel_;
  QLineEdit* field_;
  QLabel* label_;
};

class UserEntry : public EnterFileNameWin {
 public:
  explicit UserEntry(QWidget* parent = nullptr);
  QLabel* prompt() const { return StaticText1(); }

 protected:
  std::string okResult(const std::string& typed) const override { return typed; }
};

// Asks for a port alias in a UserEntry: the prompt, the field preset with the
// port name and all of it selected.  The entered text with TAB, CR, LF and
// byte 31 made blanks (the alias file is tab-separated); "" for Cancel.
std::string askPortAlias(const std::string& prompt, const std::string& preset, QWidget* parent = nullptr);

}  // namespace pivora
