#pragma once
// The sensor properties window: the sensor's identity, zero offsets,
// coefficients and one live reading in the user's units, read again on
// request.  Opened with Alt+Shift or Ctrl+Shift held it also offers the
// calibration write controls ("^ Null", "^  Write EEPROM  ^", "<Update"),
// which write through the verified writer of device/calibration.h.
//
// Every opening makes a new window; all of them read and write the one sensor
// object.  The window keeps no copy of sensor data: each show routine takes
// the values from Globals::sensor and the live data when it runs.
#include <QWidget>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pivora {

class sensorWin : public QWidget {
 public:
  // A press this soon (in ticks) after the end of a command is dropped: the
  // clicks made while a busy wait held the event loop arrive just after it.
  static constexpr std::int64_t kLockoutTicks = 10;

  explicit sensorWin(QWidget* parent = nullptr);

  // Placement beside the control panel (Constructor), then the opening:
  // modifier keys, show, fields, and a reading when the sensor is ready.
  void Constructor();
  void Event_Open();

  // Controls by name, typed as their kind.
  QLineEdit* field(const char* name) const;
  QLabel* label(const char* name) const;
  QPushButton* button(const char* name) const;
  QPushButton* readadcbtn() const { return button("readadcbtn"); }
  QPushButton* nulloffbtn() const { return button("nulloffbtn"); }
  QPushButton* readoffbtn() const { return button("readoffbtn"); }
  QPushButton* changeTCbtn() const { return button("changeTCbtn"); }
  QPushButton* PushButton1() const { return button("PushButton1"); }

  // Button handlers.  A press during the lock-out does nothing.
  void readadcbtn_Action();
  void nulloffbtn_Action();
  void readoffbtn_Action();
  void changeTCbtn_Action();
  void PushButton1_Action();
  // True when a press now falls within the lock-out.
  bool lockedOut() const;

  void refreshID();
  void refreshoffsets();
  void refreshcoefficients();
  void refreshvalues();
  void showID();
  void showoffsets();
  void showcoefficients();
  void showValues();

  // The tick at which the last command ended.
  std::int64_t refreshenabledtime = 0;
  bool commandRunning() const { return running_; }

 protected:
  // Escape closes the window as its close box does; nothing typed is written.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  // Runs a command with all five buttons disabled, then notes its end.
  void runCommand(const std::function<void()>& body);
  // Runs reads of the sensor as one group of exchanges (the bar counts them).
  static void readGroup(int exchanges, const std::function<void()>& reads);
  // The link was shown lost (by the command that just ran).
  static bool linkGone();
  static constexpr int kReadValuesExchanges = 4;
  static constexpr int kReadPropertiesExchanges = 17;

  bool running_ = false;
};

// The entry point of the preferences window's Setup button: pauses the data,
// makes a new sensor properties window as a top-level window of the frame and
// opens it (the modifier keys are read now).  Returns the window, which
// deletes itself when closed.
sensorWin* showSensorPropertiesWindow();

}  // namespace pivora
