#pragma once
// The control panel: the always-open window at the left edge of the frame
// from which the user connects, zeroes, records, pauses and processes a
// walking trial, and reaches the trial in front.  It owns the program's one
// serial link.
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/controlpanel.h"
#include "app/graphics.h"
#include "ui/control/panelindicator.h"

namespace pivora {

class cCom;
class TrialWindow;
struct TrialSection;

// A canvas that shows a named picture as its backdrop (the link icon, the logo).
class PictureCanvas : public QWidget {
  Q_OBJECT
 public:
  explicit PictureCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
  void setPicture(const std::string& name);
  const std::string& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string picture_;
};

// A bevel button whose icon sits where the panel's layout puts it: beside its
// caption, the two centred together (the default); at the left or right edge
// with the caption centred in the rest; or the default place moved by an
// offset.
class BevelButton : public QToolButton {
 public:
  enum class IconPlace { beside, leftEdge, rightEdge };
  // Tab reaches it and Return or Space presses it; a click leaves the focus
  // where it was.
  explicit BevelButton(QWidget* parent = nullptr) : QToolButton(parent) { setFocusPolicy(Qt::TabFocus); }
  void setIconPlace(IconPlace place, QPoint offset = {}) {
    place_ = place;
    offset_ = offset;
    update();
  }
  IconPlace iconPlace() const { return place_; }
  QPoint iconOffset() const { return offset_; }
  // Where the icon and the caption are drawn, in the button's coordinates.
  QRect iconRect() const;
  QRect captionRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kEdge = 4;  // icon to button edge
  static constexpr int kGap = 4;   // icon to caption
  IconPlace place_ = IconPlace::beside;
  QPoint offset_;
};

// The battery gauge: a picture for the charge band and the level as text.
class BatteryGauge : public QWidget {
  Q_OBJECT
 public:
  explicit BatteryGauge(QWidget* parent = nullptr) : QWidget(parent) {}
  // Draws the gauge for a level from 0 to 1.
  static void paint(Graphics& g, double level);
  static std::string pictureFor(double level);
  static std::string textFor(double level);
  // The master unit's battery level, 0 without one.
  static double currentLevel();

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Closing every window but the panel when the program quits, back-most first.
// Indexes run front to back.
class WindowList {
 public:
  virtual ~WindowList() = default;
  virtual int count() const = 0;
  virtual bool isToolWindow(int index) const = 0;
  virtual void close(int index) = 0;
};
void closeWindowsBackToFront(WindowList& windows);
// The frame's document windows and the floating panel behind them.
std::unique_ptr<WindowList> mdiWindowList(QMdiArea* area);

class cControlWin : public QWidget, public ControlPanel {
  Q_OBJECT
 public:
  // The designed content size; the height follows the available area.
  static constexpr int kWidth = 201;
  static constexpr int kDesignHeight = 563;

  explicit cControlWin(QWidget* parent = nullptr);
  ~cControlWin() override;

  // The panel's window kind: a floating tool window whose frame has a title
  // but no close, minimise or maximise box (it stays open for the whole run).
  static constexpr Qt::WindowFlags kWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

  // Where the panel's content goes in an available area (the screen less its
  // task bars, or the frame's document area) when the window system adds a
  // frame with these margins: the frame's top-left at left edge + 3, top 65,
  // and the whole frame 70 px shorter than the area, so it fits.
  static QRect placement(const QRect& available, const QMargins& frame = {});
  // The margins of the frame the window system has put around the panel.
  QMargins frameMargins() const;
  // Sets the content height and moves the bottom-anchored controls.
  void applyHeight(int height);

  // Properties.
  bool analysisenabled = false;
  std::int64_t DataLink = 0;
  bool dialogresult = false;
  bool greenzoneenabled = true;
  std::int64_t MasterLink = 0;
  QPointer<QWidget> mySetup;
  bool prosthesissetup = false;
  std::int64_t SensorLink = 0;
  bool showgreen = true;
  bool correctOffsets = true;

  // Control accessors.
  QTabWidget* controltabs() const { return controltabs_; }
  QToolButton* connectbtn() const { return connectbtn_; }
  QToolButton* zerobtn() const { return zerobtn_; }
  panelindicator* masterindicator() override { return masterindicator_; }
  panelindicator* dataindicator() override { return dataindicator_; }
  panelindicator* sensorindicator() override { return sensorindicator_; }
  BatteryGauge* batteryimg() const { return batteryimg_; }
  QToolButton* analyzebtn() const { return analyzebtn_; }
  QToolButton* Saveasbtn() const { return Saveasbtn_; }
  QToolButton* Printbtn() const { return Printbtn_; }
  PictureCanvas* BTINDICATOR() const { return BTINDICATOR_; }
  QPlainTextEdit* notefld() const { return notefld_; }
  QLabel* filefld() const { return filefld_; }
  QLabel* StaticText1() const { return StaticText1_; }
  QCheckBox* correctoffsetsbox() const { return correctoffsetsbox_; }
  QToolButton* laserbtn() const { return laserbtn_; }
  QToolButton* processbtn() const { return processbtn_; }
  QCheckBox* magnifybox() const { return magnifybox_; }
  QToolButton* setupbtn() const { return setupbtn_; }
  QLabel* StatusSetup() const { return StatusSetup_; }
  panelindicator* setupindicator() const { return setupindicator_; }
  QLabel* btnstatus() const { return btnstatus_; }
  QCheckBox* showgreenbox() const { return showgreenbox_; }
  cCom* Bluetooth() override { return bluetooth_.get(); }
  PictureCanvas* header() const { return header_; }
  QLabel* debug() const { return debug_; }
  QToolButton* recbtn() const { return recbtn_; }
  QLabel* statuspyramid() const { return statuspyramid_; }
  QLabel* StatusMaster() const { return StatusMaster_; }
  QLabel* statusdata() const { return statusdata_; }
  QToolButton* playbtn() const { return playbtn_; }
  QToolButton* pausebtn() const { return pausebtn_; }

  // Event handlers.
  void controltabs_Change();
  void connectbtn_Action();
  void zerobtn_Action();
  void masterindicator_Open(panelindicator* light);
  void recbtn_Action();
  void analyzebtn_Action();
  void Saveasbtn_Action();
  void Printbtn_Action();
  void notefld_TextChange();
  void correctoffsetsbox_Action();
  void correctoffsetsbox_Open();
  void laserbtn_Action();
  void laserbtn_Open();
  void playbtn_Action();
  void pausebtn_Action();
  void processbtn_Action();
  void magnifybox_Action();
  void setupbtn_Action();
  void showgreenbox_Action();
  void showgreenbox_Open();
  // The program is quitting: the live window first, then every other window.
  void Event_Close();
  void Event_EnableMenuItems() override;

  // Link lights, status texts and button enabling.
  void setMasterLink(std::int64_t state, const std::string& text) override;
  void setSensorLink(std::int64_t state, const std::string& text) override;
  void setDataLink(std::int64_t state, const std::string& text) override;
  std::int64_t getMasterLink() const override { return MasterLink; }
  std::int64_t getSensorLink() const override { return SensorLink; }
  std::string getSensorText() const override;
  std::int64_t getDataLink() const override { return DataLink; }
  void setDataIndicator(std::int64_t color, std::int64_t mode) override;
  void EnableAnalysis(bool enable) override;
  void EnablePlayandRec(bool enable) override;
  void EnableProcess(bool enable) override;
  void EnableConnect(bool enable) override;
  bool analysisEnabled() const override { return analysisenabled; }

  // Acquisition flow.
  void StreamData() override;
  void PauseData() override;
  void StartNewTrial() override;
  void ResetSteps() override;
  void initSteps();
  void RTUpdate() override;
  void UIPlay() override;
  void UIPause() override;
  bool readydialog() override;
  void showsetup() override;
  void StartStreaming() override;
  void SendCommand(std::int64_t c) override;
  void PowerDownBlink() override;
  void EraseDirectory() override;
  void processdata();
  void setDialogResult(bool result) override { dialogresult = result; }

  // Controls other parts of the program write.
  void showFirstTab() override { setControlTab(0); }
  void showPanel() override;
  void redrawPanel() override { update(); }
  void setControlTab(int page) override;
  void setLaserPressed(bool on) override;
  void setButtonStatus(const std::string& text) override;
  void redrawBattery() override;
  void setDebugText(const std::string& text) override;
  void setFileText(const std::string& text) override;
  void setNotesText(const std::string& text) override;
  void EnableSave(bool enable) override;
  void EnablePrint(bool enable) override;
  void setAnalyzeVisible(bool visible) override;
  // The trial section: what it shows is the trial its buttons and notes act on.
  void showFrontTrial() override;
  void trialWindowClosing(const TrialWindow* window) override;
  // The trial window the section shows, or none.
  TrialWindow* shownTrial() const;
  void EnableShowGreen(bool enable) override { showgreenbox_->setEnabled(enable); }
  bool correctOffsetsOn() const override { return correctOffsets; }
  bool showGreenOn() const override { return showgreen; }
  bool greenZoneEnabled() const override { return greenzoneenabled; }
  bool magnifyOn() const override { return magnifybox_->isChecked(); }

  // Hooks the application sets, to the windows the panel works with.
  // The windows the panel closes when the program quits.
  std::function<std::unique_ptr<WindowList>()> windowList;
  // Tests: the front-most document window when it is a trial window, else
  // none (normally from the frame's window list).
  std::function<TrialWindow*()> frontTrialWindowHook;
  // Tests: the front-most visible trial window, skipping other document windows.
  std::function<TrialWindow*()> documentWindowHook;
  // Every open trial window, front to back.
  std::function<std::vector<TrialWindow*>()> trialWindowsHook;
  // Opens the live window unless it is open.
  std::function<void()> openLiveWindowHook;
  // Shows the connect dialog modally; its buttons set dialogresult.
  std::function<void()> connectDialogHook;
  // Makes a prosthesis setup window.
  std::function<QWidget*()> makeSetupHook;
  // Turns the live recording into a trial window.
  std::function<void()> processHook;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab past the last control (Shift+Tab before the first) goes on to the
  // live window when it is open, so the two windows of a recording share one
  // Tab order.
  bool focusNextPrevChild(bool next) override;
  // Every close is refused: the panel has no close box and stays open for
  // the whole run; it goes with the frame when the program ends.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void showPageControls(int page);
  QToolButton* bevel(const char* name, int x, int y, int w, int h, const std::string& text,
                     const char* picture, const std::string& help, int page);
  QLabel* label(const char* name, int x, int y, int w, int h, const std::string& text, int page);
  QCheckBox* checkbox(const char* name, int x, int y, int w, int h, const std::string& text, int page);
  panelindicator* light(const char* name, int x, int y, int page);
  void place(QWidget* w, int x, int y, int width, int height, int page);
  void playClick();
  TrialWindow* frontTrialWindow() const;
  // The trial a button acts on: the one shown, once the section has caught
  // up with the window in front.
  TrialWindow* trialToActOn();
  void clearTrialSection();
  void showTrialSection(const TrialSection& section, bool fillNotes);
  // Writes a command and waits until the port has sent it; no reply is read.
  void send(const std::string& text);
  // What the panel needs of the device layer and the live data.
  void setStartingScale();
  void makeBluetooth();
  void clearBattery();
  void startAutomaticZero();
  bool analyzePreference() const;

  QTabWidget* controltabs_ = nullptr;
  QToolButton* connectbtn_ = nullptr;
  QToolButton* zerobtn_ = nullptr;
  panelindicator* masterindicator_ = nullptr;
  panelindicator* dataindicator_ = nullptr;
  panelindicator* sensorindicator_ = nullptr;
  BatteryGauge* batteryimg_ = nullptr;
  QToolButton* recbtn_ = nullptr;
  QLabel* statuspyramid_ = nullptr;
  QLabel* StatusMaster_ = nullptr;
  QToolButton* analyzebtn_ = nullptr;
  QToolButton* Saveasbtn_ = nullptr;
  QToolButton* Printbtn_ = nullptr;
  PictureCanvas* BTINDICATOR_ = nullptr;
  QPlainTextEdit* notefld_ = nullptr;
  QLabel* filefld_ = nullptr;
  QLabel* statusdata_ = nullptr;
  QLabel* StaticText1_ = nullptr;
  QCheckBox* correctoffsetsbox_ = nullptr;
  QToolButton* laserbtn_ = nullptr;
  QToolButton* playbtn_ = nullptr;
  QToolButton* pausebtn_ = nullptr;
  QToolButton* processbtn_ = nullptr;
  QCheckBox* magnifybox_ = nullptr;
  QToolButton* setupbtn_ = nullptr;
  QLabel* StatusSetup_ = nullptr;
  panelindicator* setupindicator_ = nullptr;
  QLabel* btnstatus_ = nullptr;
  QCheckBox* showgreenbox_ = nullptr;
  std::shared_ptr<cCom> bluetooth_;  // shared: the class stays opaque here
  PictureCanvas* header_ = nullptr;
  QLabel* debug_ = nullptr;

  // The trial window the trial section shows.  A window that is also a
  // QObject is watched, so a window gone is never reached.
  TrialWindow* shown_ = nullptr;
  QPointer<QObject> shownObject_;
  bool shownWatched_ = false;

  // Which page of the tab panel each page control lives on.
  std::vector<std::pair<QWidget*, int>> pageControls_;
  std::vector<QWidget*> pointerControls_;
};

}  // namespace pivora
