#pragma once
// The trial window: one recorded trial on three pages (Setup, Standing,
// Walking) with its graphs, step list and setup form, and the trial's Save,
// Export and Close commands.  It owns its trial data; the graphs read the
// trial through it.  Made by the openers, the processing of a live recording
// and the batch review (newTrialWindow below puts one in the frame).
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/graphics.h"
#include "app/menuhandlers.h"
#include "app/windowlist.h"
#include "app/windows.h"
#include "trial/prosthesisrecord.h"
#include "ui/common/backdropcanvas.h"
#include "ui/trial/graphs/canglegraph.h"
#include "ui/trial/graphs/capgraph.h"
#include "ui/trial/graphs/caxgraph.h"
#include "ui/trial/graphs/ccopgraph.h"
#include "ui/trial/graphs/clrgraph.h"
#include "ui/trial/graphs/cstancegraph.h"
#include "ui/trial/graphs/trialgraphowner.h"
#include "ui/trial/window/trialdocument.h"

class QMdiSubWindow;

namespace pivora {

class AnchoredLayout;
class cData;

class cWin : public QWidget, public TrialWindow, public TrialGraphOwner {
 public:
  static constexpr int kDesignWidth = 800;
  static constexpr int kDesignHeight = 525;
  static constexpr int kMinWidth = 500;
  static constexpr int kMinHeight = 460;
  // The coronal peak labels stand this far either side of the graph's middle.
  static constexpr int kCoronalLabelOffset = 59;
  static constexpr int kCoronalLabelWidth = 42;
  // The step list's rows, and the Setup page's three number fields.
  static constexpr int kStepRowHeight = 16;
  static constexpr int kNumberFieldWidth = 48;
  // The prosthesis picture's designed height.
  static constexpr int kPictureHeight = 212;

  // Builds the frame and the 83 controls, then runs the constructor's steps.
  explicit cWin(QWidget* parent = nullptr);
  ~cWin() override;

  cData& trialData() { return doc_.trial(); }
  const cData& trialData() const { return doc_.trial(); }
  // The trial shared: it outlives the window for whoever still holds it (the
  // batch review writes a reviewed trial back after its window was closed).
  std::shared_ptr<cData> sharedTrialData() const { return doc_.shared(); }
  // The trial with its unsaved-work state and the Setup page's values.
  const TrialDocument& document() const { return doc_; }

  // Where a new window goes: beside a control panel `panelWidth` wide in
  // the available area (the frame's document area).
  static WindowRect placement(int panelWidth, const ScreenArea& available);

  // The sub-window that holds this window in the frame, or none.
  QMdiSubWindow* subWindow() const;

  // Controls, in creation order.
  QTabWidget* modePanel() const { return modePanel_; }
  QLabel* lrfld() const { return lrfld_; }
  QLabel* StaticText3() const { return StaticText3_; }
  QLabel* StaticText4() const { return StaticText4_; }
  QLabel* APfld1() const { return APfld1_; }
  QLabel* APfld2() const { return APfld2_; }
  QComboBox* displayphasePop() const { return displayphasePop_; }
  QLabel* axfld() const { return axfld_; }
  cAXGraph* axgraph() const { return axgraph_; }
  cCOPGraph* COPGraph() const { return COPGraph_; }
  QLabel* StaticText10() const { return StaticText10_; }
  QLabel* StaticText11() const { return StaticText11_; }
  QLabel* StaticText12() const { return StaticText12_; }
  QLabel* StaticText13() const { return StaticText13_; }
  cLRGraph* lrgraph() const { return lrgraph_; }
  cStanceGraph* stanceGraph() const { return stanceGraph_; }
  QLabel* lrfld12() const { return lrfld12_; }
  QComboBox* wtpop() const { return wtpop_; }
  QLabel* antbiasdisplay() const { return antbiasdisplay_; }
  QLabel* latbiasdisplay() const { return latbiasdisplay_; }
  cAPGraph* apgraph() const { return apgraph_; }
  cAngleGraph* angleGraph() const { return angleGraph_; }
  QLabel* lrfld121() const { return lrfld121_; }
  QLabel* anglefld() const { return anglefld_; }
  QTableWidget* steplist() const { return steplist_; }
  QLabel* momentfld() const { return momentfld_; }
  QGroupBox* GroupBox2() const { return GroupBox2_; }
  QLabel* StaticText18() const { return StaticText18_; }
  QComboBox* functionpop() const { return functionpop_; }
  QLabel* StaticText22() const { return StaticText22_; }
  QLineEdit* suspensionNote() const { return suspensionNote_; }
  QComboBox* suspensionpop() const { return suspensionpop_; }
  QLabel* StaticText21() const { return StaticText21_; }
  QLineEdit* kneenote() const { return kneenote_; }
  QCheckBox* boxStanceFlexion() const { return boxStanceFlexion_; }
  QCheckBox* boxElectronicControlKnee() const { return boxElectronicControlKnee_; }
  QCheckBox* boxManualLock() const { return boxManualLock_; }
  QCheckBox* boxSwingAndStance() const { return boxSwingAndStance_; }
  QComboBox* kneepop() const { return kneepop_; }
  QLabel* StaticText17() const { return StaticText17_; }
  QLabel* StaticText20() const { return StaticText20_; }
  QCheckBox* boxVerticalShock() const { return boxVerticalShock_; }
  QCheckBox* boxTorsionAdapter() const { return boxTorsionAdapter_; }
  QCheckBox* boxDynamicPylon() const { return boxDynamicPylon_; }
  QCheckBox* boxElectronicControlFoot() const { return boxElectronicControlFoot_; }
  QComboBox* footpop() const { return footpop_; }
  QLineEdit* footnote() const { return footnote_; }
  QLabel* StaticText19() const { return StaticText19_; }
  QLabel* StaticText16() const { return StaticText16_; }
  QCheckBox* includebox() const { return includebox_; }
  QGroupBox* GroupBox1() const { return GroupBox1_; }
  QLabel* StaticText9() const { return StaticText9_; }
  QLineEdit* idfld() const { return idfld_; }
  QLineEdit* ClientWtFld() const { return ClientWtFld_; }
  cAngleGraph* cSensorAngleGraph() const { return cSensorAngleGraph_; }
  QLineEdit* canglefld() const { return canglefld_; }
  BackdropCanvas* pyramidupdn() const { return pyramidupdn_; }
  QRadioButton* cDirBtnUp() const { return cDirBtnUp_; }
  QRadioButton* cDirBtnDn() const { return cDirBtnDn_; }
  QLabel* StaticText1() const { return StaticText1_; }
  QLineEdit* cHtFld() const { return cHtFld_; }
  QLabel* StaticText14() const { return StaticText14_; }
  QComboBox* levelpop() const { return levelpop_; }
  QComboBox* sidepop() const { return sidepop_; }
  QLabel* StaticText15() const { return StaticText15_; }
  QLabel* StaticText7() const { return StaticText7_; }
  QLabel* DateFld() const { return DateFld_; }
  QPushButton* PushButton1() const { return PushButton1_; }
  QLabel* StaticText5() const { return StaticText5_; }
  BackdropCanvas* htdiagram() const { return htdiagram_; }
  QLineEdit* capfld() const { return capfld_; }
  QLabel* StaticText51() const { return StaticText51_; }
  QLabel* StaticText511() const { return StaticText511_; }
  QLineEdit* cLRFld() const { return cLRFld_; }
  QLabel* apunits() const { return apunits_; }
  QLabel* lrunits() const { return lrunits_; }
  QLabel* htunits() const { return htunits_; }
  QLabel* wtunits() const { return wtunits_; }
  BackdropCanvas* prosthCanvas() const { return prosthCanvas_; }
  QLabel* APfld() const { return APfld_; }
  QLabel* APMinFld() const { return APMinFld_; }
  QLabel* lrMinfld() const { return lrMinfld_; }
  QTimer* maxsizetimer() const { return maxsizetimer_; }

  // Every control with its name, in creation order.
  const std::vector<std::pair<std::string, QObject*>>& controls() const { return controls_; }

  // Control event handlers.
  void modePanel_Change();
  void displayphasePop_Change();
  void wtpop_Change();
  void steplist_CellAction(int row, int column);
  Color steplist_CellBackgroundPaint(int row) const;
  Color steplist_CellTextPaint() const;
  bool steplist_CellClick(int row, int column);
  void footpop_Change() {}
  void footpop_Open();
  void includebox_Action();
  void idfld_TextChange();
  void cDirBtnUp_Action();
  void cDirBtnDn_Action();
  void levelpop_Change();
  void sidepop_Change();
  void PushButton1_Action();
  void prosthCanvas_Paint(Graphics& g);
  void maxsizetimer_Action() {}

  // Window events.
  void Event_Activate();
  void Event_Close();
  void Event_Deactivate() {}
  void Event_EnableMenuItems() override;
  void Event_Maximize();
  void Event_Resized();

  // Menu commands.
  bool _controlanalyzegait_Action();
  bool _fileclose_Action();
  bool _fileExport_Action();
  bool _FilePrint_Action();
  bool _filesaverecord_Action();
  bool _FileSavetoOPIE_Action();
  bool _FileStoreData_Action();
  const MenuHandlerTable* menuHandlers() const override { return &menuHandlers_; }

  // Methods.
  void analyzedata() override;
  void calcAvgStep();
  void Export();
  void initSteps();
  void SaveAs() override;
  void saveSetup();
  void Update() override;
  void updateGraphs() override;
  void updatesetup();
  void updatesteplist();
  void addsteplistrow(const std::string& text);

  // TrialWindow.
  void Show() override;
  void Print() override;
  void setNotes(const std::string& notes) override;
  std::string title() const override;
  std::string notes() const override;
  bool printable() const override;
  // Analyze for this trial: four steps or more, and offered for how it came.
  bool analysable() const override;

  // The graphs' owner: the trial they draw and what they tell the window
  // when they paint on screen.
  const cData* graphTrial() const override { return &doc_.trial(); }
  void angleTextChanged(const std::string& text) override;
  void loadLineGraphPlaced(int left, int width) override;
  void momentGraphPainted(MomentGraphKind which, double plotMax, double plotMin) override;

  // The step list's check marks, row 0 first.
  std::vector<bool> stepMarks() const;
  // The marks into the trial's include list; a changed list is unsaved work.
  void takeStepMarks();

  // A trial made by Process Steps: Analyze is offered for it whatever the
  // preference says (an opened or retrieved trial follows the preference).
  void markProcessed() { processed_ = true; }

  // The Setup page shows something else than it was last filled with.
  bool setupEdited() const;
  // Runs a command of the window's handler table by its item name: the one
  // path of every command (menus, shortcuts, the panel's buttons, the page's
  // Save, the close question's Save).  False when there is no such command.
  bool runCommand(std::string_view name);
  // The first step of every command: what the Setup page shows, into the
  // trial, as the page's Save does without its file dialog; when that changed
  // the trial, the pages are drawn again.  A number the trial cannot take is
  // refused first.  True when it changed the trial.
  // The batch review's write-back runs it too.
  bool takeInSetup();
  // The trial was just read from its file: a save over that file asks first
  // when someone else has changed it since.
  void noteFileRead();
  // Work a close would lose: the trial changed since it was last written to
  // its file (never written, notes, step marks, Setup edits).
  bool needsSaving() const;
  // Before a close: asks save / don't save / cancel when there is work to
  // lose.  False keeps the window (cancel, or a save that did not happen).
  // An answer holds for the close that follows it.
  bool confirmClose();
  // Forgets an answer given for a close that then did not happen.
  void forgetCloseAnswer() {
    closeAnswered_ = false;
    changesDiscarded_ = false;
  }
  // Told when the window closes after the user chose not to save its
  // changes, so that nothing writes them behind the user's back.
  std::function<void()> onChangesDiscarded;
  // Told when the user's save has written the trial to `file`.
  std::function<void(const std::filesystem::path& file)> onWritten;
  // Closes without asking: the program has written the trial back itself.
  void closeWithoutAsking();

  // Commands other issues fill; an empty one leaves its item disabled.
  static inline std::function<void(cWin&)> printHook;
  static inline std::function<void(cWin&)> saveToOpieHook;
  static inline std::function<void(cWin&)> storeHook;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  void AddMenuHandlers();
  void Constructor();
  void placePeakLabels();
  void placeSagittalColumn();
  void placeAngleLabels();
  template <class W>
  W* make(W* widget, const char* name);
  QLabel* label(const char* name, QRect rect, int locks, const std::string& text, int page, QWidget* parent = nullptr);
  void onPage(QWidget* widget, int page);
  void showPage(int page);
  void writePeakLabels();
  ProsthesisForm formState() const;
  void showForm(const ProsthesisForm& form);
  // What the Setup page's input controls hold, and the controls set to
  // values (no edit of the user's).
  SetupPageValues pageValues() const;
  void showPageValues(const SetupPageValues& values);
  // Number fields whose text the trial cannot take show again what it holds,
  // with a beep.
  void refuseUnreadableSetup();
  void closeNow();
  void pressSaveFromField();
  // SaveAs: true when the trial was written.
  bool saveTrial();
  // The save dialog's answer: on the trial's own file when it has one.
  std::string askFileToSave() const;
  std::string defaultFileName() const;
  // The file a save dialog's answer names (the trial's own file when the
  // answer is its name as the dialog shows it).
  std::filesystem::path fileChosen(const std::string& chosen) const;
  // False when `target` is the trial's own file, changed on disk since this
  // window read or wrote it, and the user keeps the newer file.
  bool mayWrite(const std::filesystem::path& target);
  // The trial now is what `file` holds.
  void wrote(const std::filesystem::path& file);

  TrialDocument doc_;
  AnchoredLayout* layout_ = nullptr;
  MenuHandlerTable menuHandlers_;
  std::vector<std::pair<std::string, QObject*>> controls_;
  std::vector<std::pair<QWidget*, int>> pageControls_;
  // The extremes of the moment graphs' last drawing on screen (an export
  // picture drawn with the same graphs never reaches the labels).
  struct Peaks {
    bool known = false;
    double max = 0;
    double min = 0;
  };
  Peaks sagittalPeaks_, coronalPeaks_;
  bool processed_ = false;
  // The page's controls are being set, not edited.
  bool filling_ = false;
  bool closeAnswered_ = false;
  bool changesDiscarded_ = false;
  // The trial's file as this window last read or wrote it.
  struct DiskStamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    static DiskStamp of(const std::filesystem::path& file) {
      std::error_code ec;
      DiskStamp stamp;
      stamp.time = std::filesystem::last_write_time(file, ec);
      stamp.size = std::filesystem::file_size(file, ec);
      return stamp;
    }
    friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
  };
  std::optional<DiskStamp> diskStamp_;

  QTabWidget* modePanel_ = nullptr;
  QLabel* lrfld_ = nullptr;
  QLabel* StaticText3_ = nullptr;
  QLabel* StaticText4_ = nullptr;
  QLabel* APfld1_ = nullptr;
  QLabel* APfld2_ = nullptr;
  QComboBox* displayphasePop_ = nullptr;
  QLabel* axfld_ = nullptr;
  cAXGraph* axgraph_ = nullptr;
  cCOPGraph* COPGraph_ = nullptr;
  QLabel* StaticText10_ = nullptr;
  QLabel* StaticText11_ = nullptr;
  QLabel* StaticText12_ = nullptr;
  QLabel* StaticText13_ = nullptr;
  cLRGraph* lrgraph_ = nullptr;
  cStanceGraph* stanceGraph_ = nullptr;
  QLabel* lrfld12_ = nullptr;
  QComboBox* wtpop_ = nullptr;
  QLabel* antbiasdisplay_ = nullptr;
  QLabel* latbiasdisplay_ = nullptr;
  cAPGraph* apgraph_ = nullptr;
  cAngleGraph* angleGraph_ = nullptr;
  QLabel* lrfld121_ = nullptr;
  QLabel* anglefld_ = nullptr;
  QTableWidget* steplist_ = nullptr;
  QLabel* momentfld_ = nullptr;
  QGroupBox* GroupBox2_ = nullptr;
  QLabel* StaticText18_ = nullptr;
  QComboBox* functionpop_ = nullptr;
  QLabel* StaticText22_ = nullptr;
  QLineEdit* suspensionNote_ = nullptr;
  QComboBox* suspensionpop_ = nullptr;
  QLabel* StaticText21_ = nullptr;
  QLineEdit* kneenote_ = nullptr;
  QCheckBox* boxStanceFlexion_ = nullptr;
  QCheckBox* boxElectronicControlKnee_ = nullptr;
  QCheckBox* boxManualLock_ = nullptr;
  QCheckBox* boxSwingAndStance_ = nullptr;
  QComboBox* kneepop_ = nullptr;
  QLabel* StaticText17_ = nullptr;
  QLabel* StaticText20_ = nullptr;
  QCheckBox* boxVerticalShock_ = nullptr;
  QCheckBox* boxTorsionAdapter_ = nullptr;
  QCheckBox* boxDynamicPylon_ = nullptr;
  QCheckBox* boxElectronicControlFoot_ = nullptr;
  QComboBox* footpop_ = nullptr;
  QLineEdit* footnote_ = nullptr;
  QLabel* StaticText19_ = nullptr;
  QLabel* StaticText16_ = nullptr;
  QCheckBox* includebox_ = nullptr;
  QGroupBox* GroupBox1_ = nullptr;
  QLabel* StaticText9_ = nullptr;
  QLineEdit* idfld_ = nullptr;
  QLineEdit* ClientWtFld_ = nullptr;
  cAngleGraph* cSensorAngleGraph_ = nullptr;
  QLineEdit* canglefld_ = nullptr;
  BackdropCanvas* pyramidupdn_ = nullptr;
  QRadioButton* cDirBtnUp_ = nullptr;
  QRadioButton* cDirBtnDn_ = nullptr;
  QLabel* StaticText1_ = nullptr;
  QLineEdit* cHtFld_ = nullptr;
  QLabel* StaticText14_ = nullptr;
  QComboBox* levelpop_ = nullptr;
  QComboBox* sidepop_ = nullptr;
  QLabel* StaticText15_ = nullptr;
  QLabel* StaticText7_ = nullptr;
  QLabel* DateFld_ = nullptr;
  QPushButton* PushButton1_ = nullptr;
  QLabel* StaticText5_ = nullptr;
  BackdropCanvas* htdiagram_ = nullptr;
  QLineEdit* capfld_ = nullptr;
  QLabel* StaticText51_ = nullptr;
  QLabel* StaticText511_ = nullptr;
  QLineEdit* cLRFld_ = nullptr;
  QLabel* apunits_ = nullptr;
  QLabel* lrunits_ = nullptr;
  QLabel* htunits_ = nullptr;
  QLabel* wtunits_ = nullptr;
  BackdropCanvas* prosthCanvas_ = nullptr;
  QLabel* APfld_ = nullptr;
  QLabel* APMinFld_ = nullptr;
  QLabel* lrMinfld_ = nullptr;
  QTimer* maxsizetimer_ = nullptr;
};

// Every open trial window of the frame, front to back.
std::vector<cWin*> openTrialWindows();

// A new trial window in the frame's document area (a top-level window when
// there is no frame), placed beside the control panel, not shown yet.  It is
// deleted when it closes.
cWin* newTrialWindow();

// Removes a window that was never shown, at once.
void discardTrialWindow(cWin* window);

// Every open trial window shown again in the preferences' units (after the
// preferences were saved).
void showTrialWindowsInCurrentUnits();

// Before the program ends: asks about every open trial window with work to
// lose, front to back.  False when the user cancelled (nothing is closed and
// no answer is kept).
bool confirmCloseTrialWindows();

// The question asked before a trial window with unsaved work closes, and its
// answers.
std::string saveChangesQuestion(const std::string& title);
inline constexpr const char* kDontSaveCaption = "Don't Save";

// Asked before a save over the window's own file that someone else changed
// since the window read or wrote it; Return and Escape keep the newer file.
std::string changedOnDiskQuestion(const std::string& name);
inline constexpr const char* kReplaceCaption = "Replace";

}  // namespace pivora
