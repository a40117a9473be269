#pragma once
// The licence agreement shown on a first run, before the first preferences
// file is written.  "I Accept" answers yes; "I Do Not Accept" and the close
// box answer no.  Neither is the default or the cancel button: Return
// presses only the button that has the focus (Space too), and Escape nothing.
#include <QDialog>

#include "app/prefs.h"

class QPlainTextEdit;
class QPushButton;

namespace pivora {

class EULAWin : public QDialog {
 public:
  explicit EULAWin(QWidget* parent = nullptr);

  // Shows the window modally; true when "I Accept" was pressed.
  bool ask();

  QPlainTextEdit* EditField1;
  QPushButton* PushButton1;  // "I Do Not Accept"
  QPushButton* PushButton2;  // "I Accept"

  static QString agreementText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PushButton1_Action();
  void PushButton2_Action();
  bool accepted_ = false;
};

// The agreement prompt of the running program.  In a non-interactive run
// (PIVORA_NONINTERACTIVE) it answers without a window: "decline" declines,
// anything else accepts.
class AgreementWindowPrompt final : public AgreementPrompt {
 public:
  explicit AgreementWindowPrompt(QWidget* frame = nullptr) : frame_(frame) {}
  bool askAgreement() override;

 private:
  QWidget* frame_;
};

}  // namespace pivora
