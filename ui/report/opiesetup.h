#pragma once
// "OPIE Integration Setup": the switch of the OPIE integration and its
// database folder.  Browse takes a chosen folder at once (Cancel keeps it for
// the run); Save takes the box and the field, writes the settings file and
// closes; Cancel, Escape and the title bar's close button write nothing.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pivora {

class OPIESetup : public QDialog {
 public:
  // Builds the window and fills it from the current settings.
  explicit OPIESetup(QWidget* parent = nullptr);

  QLineEdit* PathFld() const { return PathFld_; }
  QPushButton* PushButton1() const { return PushButton1_; }
  QPushButton* PushButton3() const { return PushButton3_; }
  QPushButton* PushButton2() const { return PushButton2_; }
  QCheckBox* opieenablecheck() const { return opieenablecheck_; }
  QLabel* Canvas1() const { return Canvas1_; }
  QLabel* StaticText1() const { return StaticText1_; }

  void PushButton1_Action();  // Browse
  void PushButton3_Action();  // Save
  void PushButton2_Action();  // Cancel

 private:
  void Constructor();

  QLineEdit* PathFld_ = nullptr;
  QPushButton* PushButton1_ = nullptr;
  QPushButton* PushButton3_ = nullptr;
  QPushButton* PushButton2_ = nullptr;
  QCheckBox* opieenablecheck_ = nullptr;
  QLabel* Canvas1_ = nullptr;
  QLabel* StaticText1_ = nullptr;
};

// What the preferences window's "OPIE" button does: a new setup window, shown
// without blocking; it deletes itself when closed.
OPIESetup* showOpieSetup(QWidget* parent = nullptr);

}  // namespace pivora
