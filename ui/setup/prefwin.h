#pragma once
// The preferences window: edits Globals::prefs, writes the preferences file,
// sends a changed sample rate to a connected master unit and renames ports.
// A new one is made for every Preferences command (showPreferences).
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "app/windows.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace pivora {

class ConnectionListPopup;

class prefWin : public QWidget, public PrefsWindow {
 public:
  // What the window's buttons open elsewhere; set by the application.  Unset,
  // the buttons still do their own part (Setup pauses acquisition).
  static inline std::function<void(QWidget* parent)> openSensorWindowHook;
  static inline std::function<void()> openOpieSetupHook;
  // Asks for a port alias: the prompt and the preset text in, the entered
  // name out ("" for Cancel).  Unset, the question counts as cancelled.
  static inline std::function<std::string(const std::string& prompt, const std::string& preset)> askPortAliasHook;

  // Builds the window, places it right of the control panel, notes the rate
  // and whether the master was streaming, stops the stream and loads the
  // controls from the preferences.
  explicit prefWin(QWidget* parent = nullptr);
  ~prefWin() override;

  // Row maps between the pop-ups and the stored codes (-1: no row).
  static std::int64_t ListIndexbyRate(std::int64_t rate);
  static std::int64_t ListIndexbyUnits(std::int64_t units);
  static std::int64_t RatebyListIndex(std::int64_t index);
  static std::int64_t UnitsbyListIndex(std::int64_t index);

  void savebtn_Action();
  void cancelbtn_Action();
  void PushButton3_Action();
  void PushButton1_Action();
  void PushButton4_Action();
  void cadenceslider_ValueChanged(int value);

  std::int64_t oldrate = 0;
  bool wasstreaming = false;

  // Controls, named as the window's design names them.
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QPushButton* savebtn = nullptr;
  QPushButton* cancelbtn = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QGroupBox* pyramidoptions = nullptr;
  QGroupBox* GroupBox6 = nullptr;
  QGroupBox* GroupBox7 = nullptr;
  QLabel* StaticText1 = nullptr;
  QComboBox* unitpop = nullptr;
  QLabel* StaticText2 = nullptr;
  QComboBox* ratepop = nullptr;
  QCheckBox* autoRotBox = nullptr;
  QSlider* cadenceslider = nullptr;
  QLabel* StaticText5 = nullptr;
  QLabel* StaticText6 = nullptr;
  QLabel* StaticText7 = nullptr;
  QLabel* cadencefld = nullptr;
  QCheckBox* autoZeroBox = nullptr;
  QCheckBox* analysischeck = nullptr;
  QLabel* StaticText3 = nullptr;
  QPushButton* PushButton4 = nullptr;
  ConnectionListPopup* ConnectionPop = nullptr;
  QLineEdit* antbiasfld = nullptr;
  QLineEdit* LatBiasFld = nullptr;
  QLabel* StaticText8 = nullptr;
  QLabel* StaticText9 = nullptr;
  QLabel* StaticText4 = nullptr;
  QComboBox* battPop = nullptr;
  QPushButton* PushButton3 = nullptr;
  QLabel* StaticText10 = nullptr;
  QPushButton* PushButton1 = nullptr;
  QPushButton* PushButton2 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  void loadControls();
  // False when the file was not written; the record is then as it was.
  bool SavePrefs();
  void editPortName();

  // What the fields showed when they were filled: a field the user left alone
  // keeps the stored value exactly, not its rounded display.
  std::string antBiasShown_;
  std::string latBiasShown_;
  bool sliderMoved_ = false;
  bool loading_ = false;
  // The port name before the port list rebuilt itself (it stores its
  // preselected row at once); put back unless the user picked a row or saved.
  std::string portAtOpening_;
  bool userPickedPort_ = false;
  bool saved_ = false;
};

// The Help menu's Preferences command: closes an open preferences window,
// makes a new one over `frame`, keeps it in Globals::myPrefWin and shows it.
prefWin* showPreferences(QWidget* frame);

}  // namespace pivora
