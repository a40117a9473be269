#pragma once
// The two measurement dialogs that use live stances: the pyramid angle to the
// line of progression (gyroWin) and the client's body weight (weighWin).
// Each restarts step recording when it opens and again when it closes, runs
// the stream itself with the live window's per-packet drawing off, reads the
// live data on its own 200 ms timer, and stops the stream when it closes.
// Done stores the value shown; Cancel, Escape and the close box store nothing.
// Each closes by itself, storing nothing, once the line it began over is
// lost.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace pivora {

class GaugeCanvas;

class gyroWin : public QDialog {
  Q_OBJECT
 public:
  explicit gyroWin(QWidget* parent = nullptr);
  ~gyroWin() override;

  double newangle = 0.0;   // degrees the picture shows
  double tempangle = 0.0;  // the measured result

  QPushButton* donebtn() const { return donebtn_; }
  QLabel* instruction() const { return instruction_; }
  QPushButton* cancelbtn() const { return cancelbtn_; }
  QTimer* angletimer() const { return angletimer_; }
  QLabel* angleunits1() const { return angleunits1_; }
  QLabel* topBottomfld() const { return topBottomfld_; }
  QLabel* StaticText5() const { return StaticText5_; }
  GaugeCanvas* pyramidangle() const { return pyramidangle_; }
  QLabel* debug() const { return debug_; }
  QLabel* tempanglefld() const { return tempanglefld_; }

  void donebtn_Action();
  void cancelbtn_Action();
  void angletimer_Action();
  void Event_Open();
  void Event_Close();
  void StartTracking();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* donebtn_;
  QLabel* instruction_;
  QPushButton* cancelbtn_;
  QTimer* angletimer_;
  QLabel* angleunits1_;
  QLabel* topBottomfld_;
  QLabel* StaticText5_;
  GaugeCanvas* pyramidangle_;
  QLabel* debug_;
  QLabel* tempanglefld_;
  // Looks at the link while the dialog is open, measured or not: the angle
  // timer stops once the angle is measured.
  QTimer* lineWatch_;
  // The measuring began over a connected link: its loss closes the dialog.
  bool overLink_ = false;
  bool opened_ = false;
  bool closed_ = false;
};

class weighWin : public QDialog {
  Q_OBJECT
 public:
  explicit weighWin(QWidget* parent = nullptr);
  ~weighWin() override;

  double tempWt = 0.0;  // kg, the latest reading

  QPushButton* donebtn() const { return donebtn_; }
  QLabel* instruction() const { return instruction_; }
  QPushButton* cancelbtn() const { return cancelbtn_; }
  QTimer* weightimer() const { return weightimer_; }
  QLabel* progress() const { return progress_; }
  QLabel* wtfld() const { return wtfld_; }
  QLabel* wtunits() const { return wtunits_; }
  // A reading has been shown: Done stores only then.
  bool hasReading() const { return hasReading_; }

  void donebtn_Action();
  void cancelbtn_Action();
  void weightimer_Action();
  void Event_Open();
  void Event_Close();
  void startWeigh();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPushButton* donebtn_;
  QLabel* instruction_;
  QPushButton* cancelbtn_;
  QTimer* weightimer_;
  QLabel* progress_;
  QLabel* wtfld_;
  QLabel* wtunits_;
  bool hasReading_ = false;
  // The weighing began over a connected link: its loss closes the dialog.
  bool overLink_ = false;
  bool opened_ = false;
  bool closed_ = false;
};

// Runs the pyramid angle dialog modally over `parent`; returns when it has closed.
void measureAngle(QWidget* parent);
// Stops the stream keeping the laser as it is, then runs the weighing dialog
// modally over `parent`; returns when it has closed.
void measureWeight(QWidget* parent);

}  // namespace pivora
