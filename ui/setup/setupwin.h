#pragma once
// The prosthesis setup window: the client and prosthesis description that the
// next walking trials carry, edited on the live trial data.  A document window
// of the frame's MDI area, made by the control panel on first use, hidden by
// Save and Cancel and shown again, as saved or as stored after Cancel; its
// close box discards it.
#include <QMdiSubWindow>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "trial/setupform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pivora {

class BackdropCanvas;

class setupWin : public QMdiSubWindow {
 public:
  // The measuring dialogs, set by the application: run the pyramid angle
  // dialog modally (it stores a measured angle in the live data), and stop the
  // stream keeping the laser and run the weighing dialog (it stores the
  // weight).  Unset, the buttons measure nothing.
  static inline std::function<void()> measureAngleHook;
  static inline std::function<void()> measureWeightHook;
  // Brings the live window's angle gauge up to date after Save.
  static inline std::function<void()> liveAngleUpdateHook;

  explicit setupWin(QWidget* parent = nullptr);

  // The height diagram of a level: "ttlimbhtsmall", "tflimbhtsmall" or none.
  static std::string htpicture(std::int64_t level);

  void updateprosthesis();
  void mysaveSetup();
  void acceptbtn_Action();
  void cancelbtn_Action();
  void levelpop_Change();
  void cDirBtnUp_Action();
  void cDirBtnDn_Action();
  void anglebtn_Action();
  void weighbtn_Action();
  void includebox_Action();
  void measureangle();

  // Right of the control panel, 100 from the top.
  void placeBesidePanel();

  // The form as its controls hold it now.
  SetupFormValues form() const;
  bool wasstreaming() const;
  // The numbers and their unit labels in the units the preferences now
  // name, keeping what was typed (its value, not its digits).
  void showInCurrentUnits();

  QWidget* content = nullptr;
  QPushButton* acceptbtn = nullptr;
  QPushButton* cancelbtn = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* StaticText9 = nullptr;
  QLineEdit* idfld = nullptr;
  QLabel* wtunits = nullptr;
  QLineEdit* ClientWtFld = nullptr;
  QPushButton* weighbtn = nullptr;
  QLabel* StaticText8 = nullptr;
  QLabel* StaticText6 = nullptr;
  QComboBox* levelpop = nullptr;
  QLabel* StaticText5 = nullptr;
  QComboBox* sidepop = nullptr;
  QLabel* StaticText1 = nullptr;
  BackdropCanvas* pyramidupdn = nullptr;
  QRadioButton* cDirBtnUp = nullptr;
  QRadioButton* cDirBtnDn = nullptr;
  QPushButton* anglebtn = nullptr;
  QLabel* htunits1 = nullptr;
  QLineEdit* canglefld = nullptr;
  QLabel* StaticText7 = nullptr;
  QWidget* cSensorAngleGraph = nullptr;
  QLabel* StaticText4 = nullptr;
  BackdropCanvas* htdiagram = nullptr;
  QLineEdit* cHtFld = nullptr;
  QLabel* htunits = nullptr;
  QLineEdit* cAPFld = nullptr;
  QLabel* APunits = nullptr;
  QLabel* StaticText41 = nullptr;
  QLineEdit* cLRFld = nullptr;
  QLabel* StaticText411 = nullptr;
  QLabel* LRUnits = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QCheckBox* includebox = nullptr;
  QLabel* StaticText10 = nullptr;
  QCheckBox* boxVerticalShock = nullptr;
  QComboBox* suspensionpop = nullptr;
  QComboBox* footpop = nullptr;
  QLabel* StaticText12 = nullptr;
  QLabel* StaticText13 = nullptr;
  QLabel* StaticText14 = nullptr;
  QCheckBox* boxDynamicPylon = nullptr;
  QComboBox* kneepop = nullptr;
  QCheckBox* boxStanceFlexion = nullptr;
  QCheckBox* boxTorsionAdapter = nullptr;
  QCheckBox* boxElectronicControlKnee = nullptr;
  QCheckBox* boxElectronicControlFoot = nullptr;
  QCheckBox* boxManualLock = nullptr;
  QCheckBox* boxSwingAndStance = nullptr;
  QComboBox* functionpop = nullptr;
  QLineEdit* footnote = nullptr;
  QLabel* StaticText15 = nullptr;
  QLabel* kneenotehead = nullptr;
  QLineEdit* kneenote = nullptr;
  QLabel* StaticText17 = nullptr;
  QLineEdit* suspensionNote = nullptr;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void createControls();
  void fitMountingTexts(QWidget* requiredBox);
  void showForm(const SetupFormValues& form);
  // The form filled from the live data in the units chosen.
  void fillFromLiveData();
  void setKneeControlsEnabled(bool enabled);
  void showNumbersIn(std::int64_t units);
  // Weight, angle, height, offsets and their unit labels.
  void showNumberFields(const SetupFormValues& form);
  // Number fields whose text the live data cannot take show again what it
  // holds, with a beep.
  void refuseUnreadable();
  // Each showing: the Measure buttons follow the sensor link, and numbers
  // filled in other units are shown again in the units now chosen.
  void reshown();
  // The identifier, level and orientation reach the live data as they are
  // chosen; Cancel and the close box put back what they held when the
  // window was filled or last saved.
  void keepImmediateFields();
  void putBackImmediateFields();
  // Cancel: the live data as it was, the window filled from it.
  void discardEdits();
  QLineEdit* fieldOf(SetupFormModel::Field field) const;
  // Save with a number the live data cannot take: the first such field gets
  // the focus with its text selected, one message says why, and nothing is
  // stored.  False when every field can be taken.
  bool refusedOnSave();

  // The form as filled and as edited, so untouched fields keep their values
  // and bytes exactly.
  SetupFormModel form_{SetupFormModel::setupWindow};
  // The controls are being set, not edited.
  bool filling_ = false;
  struct ImmediateFields {
    std::string id;
    std::int64_t level = 0;
    std::int64_t orientation = 0;
  };
  std::optional<ImmediateFields> kept_;
  // The refusal's message is up: the field losing the focus to it keeps its text.
  bool explainingRefusal_ = false;
};

// The prosthesis setup window, open or hidden, shown in the units the
// preferences now name (the preferences' Save).
void showSetupWindowInCurrentUnits();

// What the control panel's setup hook makes: a new window in the frame's MDI
// area, marked as a document window.
QWidget* makeSetupWindow(class QMdiArea* area);

}  // namespace pivora
