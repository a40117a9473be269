#pragma once
// The dialog shown before every connection attempt: switch the master unit
// on, keep the prosthesis still, and confirm the serial port.  Confirming
// writes the preferences and answers true through the control panel's
// dialogresult; cancelling answers false.
#include <QDialog>

class QLabel;
class QPushButton;

namespace pivora {

class ConnectionListPopup;

class ConnectWin : public QDialog {
 public:
  explicit ConnectWin(QWidget* parent = nullptr);

  QLabel* alerticon() const { return alerticon_; }
  QPushButton* PushButton1() const { return pushButton1_; }
  QLabel* alertfld() const { return alertfld_; }
  QPushButton* PushButton2() const { return pushButton2_; }
  QLabel* portfld() const { return portfld_; }
  ConnectionListPopup* LiveConnectionPop() const { return liveConnectionPop_; }

  void PushButton1_Action();
  void PushButton2_Action();

  void done(int result) override;
  void reject() override;

 private:
  void Event_Close();

  QLabel* alerticon_ = nullptr;
  QPushButton* pushButton1_ = nullptr;
  QLabel* alertfld_ = nullptr;
  QPushButton* pushButton2_ = nullptr;
  QLabel* portfld_ = nullptr;
  ConnectionListPopup* liveConnectionPop_ = nullptr;
  bool answered_ = false;
};

}  // namespace pivora
