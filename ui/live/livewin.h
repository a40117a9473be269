#pragma once
// The live window: while the device streams it shows the live loads and
// moments on two pages, Standing (load bars, load point over the foot,
// snapshot) and Walking (the AP and LR moment strip charts, load share, per
// cent of body weight, pyramid angle).  At most one exists, held in
// Globals::PivoraLiveWin from opening to closing.
//
// Every packet the live data decode reaches RTUpdate.  On the Walking page
// the packet is drawn into both charts' history at once, so each packet is
// drawn exactly once however the paints fall; a paint only shows history and
// overlay.  The gauges draw the current packet whenever they paint.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/windows.h"
#include "graphs/livechart.h"

class QMdiArea;
class QMdiSubWindow;

namespace pivora {

class AnchoredLayout;
class cData;

// A canvas that draws itself through a core drawer on every paint.
class GaugeCanvas : public QWidget {
  Q_OBJECT
 public:
  using Drawer = std::function<void(Graphics&, Color bevel)>;
  explicit GaugeCanvas(QWidget* parent = nullptr);
  void setDrawer(Drawer drawer) { drawer_ = std::move(drawer); }
  // A part that changes only with `key` (besides the size): drawn once into a
  // picture over the window's white and shown under the drawer's part.
  void setBackdrop(Drawer backdrop, std::function<QString()> key) {
    backdrop_ = std::move(backdrop);
    backdropKey_ = std::move(key);
  }
  // How often it painted (tests).
  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Drawer drawer_;
  Drawer backdrop_;
  std::function<QString()> backdropKey_;
  QImage backdropImage_;
  QString backdropFor_;
  int paints_ = 0;
};

// The pyramid angle gauge and the readout it writes.
class cAngleGraphLIVE : public GaugeCanvas {
  Q_OBJECT
 public:
  explicit cAngleGraphLIVE(QWidget* parent = nullptr);
  double displayangle = 0.0;
  // The readout this gauge writes (its own window's anglefld).
  QPointer<QLabel> readout;
  // From the live gyro while tracking, else from the stored correction.
  void updateAngle();
};

// The chart canvas: keeps the history as a picture of its own size.
class ScrollArea : public QWidget {
  Q_OBJECT
 public:
  explicit ScrollArea(QWidget* parent = nullptr);
  graphs::StripChart chart;

  // A new empty history at the current size; the last point is kept.
  void init();
  // Draws the live data's current packet into the history and asks for a
  // repaint; false when the chart cannot advance (no canvas, no span).
  bool addPacket(const cData& live);
  int packetsDrawn() const { return packetsDrawn_; }
  const QImage& history() const { return history_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scaleTo(int w, int h);
  void shiftHistory(int pixels);
  QImage history_;
  int packetsDrawn_ = 0;
  std::string debugText_;
};

// The chart container: one ScrollArea filling it.
class StripPlot : public QWidget {
  Q_OBJECT
 public:
  explicit StripPlot(QWidget* parent = nullptr);
  ScrollArea* PlotArea() const { return plotArea_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  ScrollArea* plotArea_;
};

class cLiveWin : public QWidget, public LiveWindow {
  Q_OBJECT
 public:
  static constexpr int kDesignWidth = 800;
  static constexpr int kDesignHeight = 600;

  explicit cLiveWin(QWidget* parent = nullptr);
  ~cLiveWin() override;

  // Where the content goes in an available area: 216 right and 32 down of
  // its corner, 230 narrower and 84 lower, within the window's size limits.
  static QRect placement(const QRect& available);
  // Applies the placement in the MDI area holding the window (or the screen).
  void applyPlacement();

  // Controls, in creation order.
  QTabWidget* modePanel() const { return modePanel_; }
  QLabel* lrfld() const { return lrfld_; }
  QLabel* StaticText3() const { return StaticText3_; }
  QLabel* StaticText4() const { return StaticText4_; }
  QLabel* anglefld() const { return anglefld_; }
  QLabel* APfld1() const { return APfld1_; }
  QLabel* APfld11() const { return APfld11_; }
  QLabel* axfld() const { return axfld_; }
  GaugeCanvas* axgraph() const { return axgraph_; }
  cAngleGraphLIVE* angleGraph() const { return angleGraph_; }
  QCheckBox* anglebox() const { return anglebox_; }
  QLabel* StaticText10() const { return StaticText10_; }
  QLabel* StaticText11() const { return StaticText11_; }
  QLabel* StaticText12() const { return StaticText12_; }
  QLabel* StaticText13() const { return StaticText13_; }
  StripPlot* lrgraph() const { return lrgraph_; }
  QLabel* lrfld121() const { return lrfld121_; }
  QComboBox* wtpop() const { return wtpop_; }
  QLabel* antbiasdisplay() const { return antbiasdisplay_; }
  QLabel* latbiasdisplay() const { return latbiasdisplay_; }
  QLabel* APfld() const { return APfld_; }
  QComboBox* displayscalePop() const { return displayscalePop_; }
  GaugeCanvas* stanceGraph() const { return stanceGraph_; }
  QLabel* lrfld12() const { return lrfld12_; }
  QLabel* ProFld() const { return ProFld_; }
  QToolButton* snapshotbtn() const { return snapshotbtn_; }
  StripPlot* apgraph() const { return apgraph_; }
  QLabel* momentfld() const { return momentfld_; }
  GaugeCanvas* COPGraph() const { return COPGraph_; }
  QTimer* maxsizetimer() const { return maxsizetimer_; }

  // Handlers.
  void modePanel_Change();
  void anglebox_Action();
  void wtpop_Change();
  void displayscalePop_Change();
  void snapshotbtn_Action();
  void maxsizetimer_Action();
  void Event_Activate();
  void Event_Close();
  void Event_EnableMenuItems() override;
  void Event_Maximize();
  void Event_Resized();
  bool _fileclose_Action();
  bool _filecontinuousdata_Action();

  // LiveWindow.
  void RTUpdate() override;
  void Show() override;
  void Close() override;
  void initSteps() override;
  void Update() override { updateGraphs(); }
  void updateAngle() override;
  const MenuHandlerTable* menuHandlers() const override { return &handlers_; }

  void updateGraphs();
  void standingsnapshot();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Tab past the last control (Shift+Tab before the first) goes on to the
  // control panel, whose Process Steps turns the walk into a trial.
  bool focusNextPrevChild(bool next) override;

 private:
  void CreateControls();
  template <class W>
  W* place(W* w, const char* name, int x, int y, int width, int height, int locks, int page);
  QLabel* label(const char* name, int x, int y, int w, int h, const std::string& text, int locks, int page);
  void showPageControls(int page);
  void placeValueLabels();
  void placeLoadShare();
  void placeBiasRow();
  void setAxCaption();
  // The moment readouts from the values last drawn, in the units now chosen.
  void writeValueReadouts();
  QMdiSubWindow* subWindow() const;

  AnchoredLayout* layout_ = nullptr;
  std::vector<std::pair<QWidget*, int>> pageControls_;
  MenuHandlerTable handlers_;
  bool closed_ = false;
  bool activating_ = false;
  // The first sample of the packet each chart drew last: a page redraw
  // writes its readout again (a unit switch while paused).
  std::optional<double> apReadout_;
  std::optional<double> lrReadout_;

  QTabWidget* modePanel_ = nullptr;
  QLabel* lrfld_ = nullptr;
  QLabel* StaticText3_ = nullptr;
  QLabel* StaticText4_ = nullptr;
  QLabel* anglefld_ = nullptr;
  QLabel* APfld1_ = nullptr;
  QLabel* APfld11_ = nullptr;
  QLabel* axfld_ = nullptr;
  GaugeCanvas* axgraph_ = nullptr;
  cAngleGraphLIVE* angleGraph_ = nullptr;
  QCheckBox* anglebox_ = nullptr;
  QLabel* StaticText10_ = nullptr;
  QLabel* StaticText11_ = nullptr;
  QLabel* StaticText12_ = nullptr;
  QLabel* StaticText13_ = nullptr;
  StripPlot* lrgraph_ = nullptr;
  QLabel* lrfld121_ = nullptr;
  QComboBox* wtpop_ = nullptr;
  QLabel* antbiasdisplay_ = nullptr;
  QLabel* latbiasdisplay_ = nullptr;
  QLabel* APfld_ = nullptr;
  QComboBox* displayscalePop_ = nullptr;
  GaugeCanvas* stanceGraph_ = nullptr;
  QLabel* lrfld12_ = nullptr;
  QLabel* ProFld_ = nullptr;
  QToolButton* snapshotbtn_ = nullptr;
  StripPlot* apgraph_ = nullptr;
  QLabel* momentfld_ = nullptr;
  GaugeCanvas* COPGraph_ = nullptr;
  QTimer* maxsizetimer_ = nullptr;
};

// Opens the live window in the MDI area unless one is open: a document
// window placed right of the control panel, held in Globals::PivoraLiveWin.
void openLiveWindow(QMdiArea* area);

}  // namespace pivora
