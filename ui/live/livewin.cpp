/*
 * The live data window and the surfaces it draws on. GaugeCanvas paints through a drawer function
 * over an optional cached backdrop picture, cAngleGraphLIVE draws the angle gauge, ScrollArea
 * keeps a scrolling history image that each packet shifts and draws into, and StripPlot hosts one
 * ScrollArea filling it. cLiveWin lays a two-page tab panel (standing and walking) under sibling
 * controls that are shown or hidden by page; RTUpdate redraws the current page's gauges and
 * readouts per packet, while updateGraphs redraws a page in full after a change of page or choice
 * or on activation. openLiveWindow registers one window in Globals::PivoraLiveWin, which closing
 * and destruction clear; closing also stops streaming data.
 */
#include "ui/live/livewin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/livesteps.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/datamode.h"
#include "device/connect.h"
#include "device/master.h"
#include "graphs/livegauges.h"
#include "trial/cdata.h"
#include "ui/app/windowmenu.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/keyboard.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Page numbers follow the order the tabs are added (Standing first, then Walking); kNoPage marks a
// control that belongs to no page and is never hidden by showPageControls.
constexpr int kStanding = 0;
constexpr int kWalking = 1;
constexpr int kNoPage = -1;

// Throws MissingObject when there is no live data object, so every caller must be ready for that
// exception.
cData& live() {
  if (Globals::LiveData == nullptr) throw MissingObject();
  return *Globals::LiveData;
}

cMaster& master() {
  if (Globals::master == nullptr) throw MissingObject();
  return *Globals::master;
}

// Falls back to metric when there are no preferences.
std::int64_t units() { return Globals::prefs != nullptr ? Globals::prefs->pUnits : Globals::metric; }

Color toColor(const QColor& c) {
  return Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
               static_cast<std::uint8_t>(c.blue())};
}

// Sets a label's text only when it changes, so a steady readout costs no repaint.
void setLabel(QLabel* label, const std::string& text) {
  const QString value = qs(text);
  if (label->text() != value) label->setText(value);
}

}  // namespace

// ---------------------------------------------------------------------------
// Canvases

GaugeCanvas::GaugeCanvas(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the canvas before painting it; a paint that returns early leaves whatever
  // was there before.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void GaugeCanvas::paintEvent(QPaintEvent*) {
  // Counts every paint request, including those that draw nothing.
  ++paints_;
  if (!drawer_ || width() < 1 || height() < 1) return;
  // The bevel colour comes from the palette's Dark role, so both the backdrop and the drawer
  // follow the current palette.
  const Color bevel = toColor(palette().color(QPalette::Dark));
  QPainter painter(this);
  // The backdrop is drawn into an image and reused until its key changes; the key holds the size,
  // the caller's backdropKey_ text and the Dark colour, so a resize from 400x300 to 401x300, for
  // example, redraws it once.
  if (backdrop_) {
    const QString key = QString("%1x%2 %3 %4").arg(width()).arg(height()).arg(backdropKey_ ? backdropKey_() : "")
                            .arg(palette().color(QPalette::Dark).rgb());
    if (key != backdropFor_ || backdropImage_.isNull()) {
      backdropImage_ = QImage(size(), QImage::Format_RGB32);
      backdropImage_.fill(Qt::white);
      QPainter cache(&backdropImage_);
      QPainterGraphics cg(cache, width(), height());
      backdrop_(cg, bevel);
      backdropFor_ = key;
    }
    // The drawer paints over the cached backdrop on every paint, so only the changing marks cost
    // drawing time.
    painter.drawImage(0, 0, backdropImage_);
  }
  QPainterGraphics g(painter, width(), height());
  drawer_(g, bevel);
}

cAngleGraphLIVE::cAngleGraphLIVE(QWidget* parent) : GaugeCanvas(parent) {
  setDrawer([this](Graphics& g, Color) {
    // Without live data the gauge is drawn with orientation 0.
    const std::int64_t orientation = Globals::LiveData != nullptr ? Globals::LiveData->Porientation : 0;
    graphs::drawAngleGauge(g, orientation, displayangle);
  });
}

void cAngleGraphLIVE::updateAngle() {
  const cData& data = live();
  // While tracking, the gyro's first sample is used as it comes; otherwise the stored angle
  // correction is converted from degrees to radians.
  displayangle = data.trackgyro ? data.GYROval[0] : Globals::DegToRad(data.gAngleCorrection);
  if (readout) setLabel(readout, graphs::angleCaption(displayangle));
  update();
}

ScrollArea::ScrollArea(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ScrollArea::init() {
  // A zero-sized area keeps a null history, which makes addPacket return false until the area has
  // a size.
  if (width() < 1 || height() < 1) {
    history_ = QImage();
    return;
  }
  history_ = QImage(width(), height(), QImage::Format_RGB32);
  history_.fill(Qt::white);
}

void ScrollArea::resizeEvent(QResizeEvent*) { init(); }

void ScrollArea::scaleTo(int w, int h) {
  const cData* data = Globals::LiveData;
  const double sampleTime = Globals::master != nullptr ? Globals::master->sampleTime : 0.0;
  // Missing live data or master give maxima and a sample time of 0 to calcScale.
  graphs::calcScale(chart, w, h, data ? data->MAXAPmax : 0.0, data ? data->MAXLRmax : 0.0, sampleTime);
}

// Moves the history by the given number of pixels, right for a horizontal chart and down for a
// vertical one; the freed strip keeps its old pixels until something draws over it.
void ScrollArea::shiftHistory(int pixels) {
  if (pixels <= 0 || history_.isNull()) return;
  const int w = history_.width(), h = history_.height();
  if (chart.horizontal()) {
    // A shift as large as the whole extent would leave nothing to move, so the picture is left as
    // it is.
    if (pixels >= w) return;  // the freed strip is the whole picture
    // Format_RGB32 uses 4 bytes per pixel; for example with w = 400 and pixels = 3, each row moves
    // 397 * 4 bytes from x 0 to x 3, and memmove handles the overlap.
    const auto bytes = static_cast<std::size_t>(w - pixels) * 4;
    for (int y = 0; y < h; ++y) {
      uchar* row = history_.scanLine(y);
      std::memmove(row + static_cast<std::size_t>(pixels) * 4, row, bytes);
    }
  } else {
    if (pixels >= h) return;
    const qsizetype line = history_.bytesPerLine();
    uchar* bits = history_.bits();
    // Rows are contiguous at bytesPerLine each, so a downward shift is one memmove of h - pixels
    // lines.
    std::memmove(bits + line * pixels, bits, static_cast<std::size_t>(line * (h - pixels)));
  }
}

bool ScrollArea::addPacket(const cData& data) {
  // A size change rebuilds the history as a blank white image, so the scrolled trace is lost on
  // every resize.
  if (history_.isNull() || history_.size() != size()) init();
  if (history_.isNull()) return false;
  scaleTo(width(), height());
  // Only the horizontal chart reports its sample count to the control panel, and only when the
  // formatted text changes.
  if (chart.horizontal() && Globals::ControlWin != nullptr) {
    std::string text = Globals::formatNumber(chart.samples, "0.######");
    if (text != debugText_) {
      debugText_ = text;
      Globals::ControlWin->setDebugText(text);
    }
  }
  // When the chart cannot advance, nothing is shifted or drawn and false tells RTUpdate to keep
  // its previous readout.
  if (!chart.canAdvance()) return false;
  shiftHistory(graphs::historyShift(chart));
  {
    QPainter painter(&history_);
    QPainterGraphics g(painter, history_.width(), history_.height());
    // The horizontal chart plots the AP values and the vertical one the LR values, each together
    // with the first phase value.
    graphs::drawPacket(g, chart, chart.horizontal() ? data.APval : data.LRval, data.PHASEval[0]);
  }
  ++packetsDrawn_;
  update();
  return true;
}

// The axes are drawn over the history on every paint rather than into it, so they stay put while
// the trace scrolls.
void ScrollArea::paintEvent(QPaintEvent*) {
  if (width() < 1 || height() < 1) return;
  if (history_.isNull() || history_.size() != size()) init();
  scaleTo(width(), height());
  QPainter painter(this);
  painter.drawImage(0, 0, history_);
  QPainterGraphics g(painter, width(), height());
  if (chart.horizontal()) {
    graphs::drawHaxes(g, chart, units(), LS::SecStr());
  } else if (chart.vertical()) {
    graphs::drawVaxes(g, chart, units());
  }
}

StripPlot::StripPlot(QWidget* parent) : QWidget(parent), plotArea_(new ScrollArea(this)) {
  plotArea_->setObjectName("PlotArea");
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

// The plot area always fills the whole strip plot.
void StripPlot::resizeEvent(QResizeEvent*) { plotArea_->setGeometry(rect()); }

// ---------------------------------------------------------------------------
// The window

cLiveWin::cLiveWin(QWidget* parent) : QWidget(parent) {
  // Layout: the title first, then the window's own settings.
  setObjectName("PivoraLiveWin");
  // The window is built hidden at its design size; its size limits are the same 500 to 1200 by 300
  // to 800 that placement() clamps to.
  setWindowTitle(qs(LS::LiveDataWinStr()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(500, 300);
  setMaximumSize(1200, 800);
  hide();

  CreateControls();

  // Menu commands reach the window through these names.
  handlers_.add("fileclose", [this] { return _fileclose_Action(); });
  handlers_.add("filecontinuousdata", [this] { return _filecontinuousdata_Action(); });

  // Only the three alerted kinds of exception are reported; any other std::exception ends the
  // setup without an alert.
  try {
    {
      // Selected by the form, not by the user: the readouts keep their form
      // texts until the first redraw.
      const QSignalBlocker quiet(modePanel_);
      modePanel_->setCurrentIndex(kWalking);
      showPageControls(kWalking);
    }
    // The window is not in an MDI area yet, so this first placement uses the primary screen.
    applyPlacement();
    cData& data = live();
    // Starting maxima for the chart scales, which scaleTo reads on every packet and paint.
    data.MAXLRmax = 4.0;
    data.MAXAPmax = 10.0;
    data.MAXAXmax = 10.0;
    // The box shows the tracking the live data already do; setting it is no
    // user's click, so neither beep nor zeroing.
    const QSignalBlocker block(anglebox_);
    anglebox_->setChecked(data.trackgyro);
  } catch (const MissingObject&) {
    Globals::alert(2, LS::errStr1() + ": Object not defined in window constructor.");
  } catch (const std::out_of_range&) {
    Globals::alert(2, "Object out of bounds in window constructor.");
  } catch (const std::invalid_argument&) {
    Globals::alert(2, "Data type mismatch.");
  } catch (const std::exception&) {
  }
}

// Clears the global only when it still points at this window, so a newer registered window is left
// alone.
cLiveWin::~cLiveWin() {
  if (Globals::PivoraLiveWin == this) Globals::PivoraLiveWin = nullptr;
}

// Controls go into the anchored layout when it exists and get a fixed geometry otherwise; only
// controls with a page number are recorded for showing and hiding.
template <class W>
W* cLiveWin::place(W* w, const char* name, int x, int y, int width, int height, int locks, int page) {
  w->setObjectName(name);
  if (layout_ != nullptr) layout_->add(w, x, y, width, height, locks);
  else w->setGeometry(x, y, width, height);
  if (page >= 0) pageControls_.emplace_back(w, page);
  return w;
}

QLabel* cLiveWin::label(const char* name, int x, int y, int w, int h, const std::string& text, int locks, int page) {
  auto* l = new QLabel(qs(text), this);
  return place(l, name, x, y, w, h, locks, page);
}

// The tab panel's pages are empty; every control is a sibling laid over the panel and shown or
// hidden by page in showPageControls.
void cLiveWin::CreateControls() {
  layout_ = new AnchoredLayout(this, QSize(kDesignWidth, kDesignHeight));
  const int L = LockLeft, T = LockTop, R = LockRight, B = LockBottom;
  QFont big = font();
  big.setPointSize(12);
  QFont bigBold = big;
  bigBold.setBold(true);
  QFont heading = font();
  heading.setPointSize(16);
  heading.setBold(true);
  const QString black = "color: rgb(0, 0, 0);";
  const QString navy = "color: rgb(0, 0, 128);";
  // Standing-page labels are opaque white; walking-page labels are translucent so the charts
  // behind them stay visible.
  auto standingLabel = [&](QLabel* l) {
    l->setAutoFillBackground(true);
    l->setStyleSheet("background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);");
  };
  auto walkingLabel = [&](QLabel* l, const QString& colour) {
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setStyleSheet(colour);
  };

  // Locked on all four sides, the tab panel stretches with the window while the other controls
  // follow their own locks.
  modePanel_ = place(new QTabWidget(this), "modePanel", 6, 0, 786, 594, L | T | R | B, kNoPage);
  modePanel_->addTab(new QWidget, qs(LS::StandingStr()));
  modePanel_->addTab(new QWidget, qs(LS::WalkingStr()));
  QFont tabFont = font();
  tabFont.setBold(true);
  modePanel_->tabBar()->setFont(tabFont);
  modePanel_->setFocusPolicy(Qt::TabFocus);

  // The LR chart's readout is centred on the chart and placed by the window,
  // not by the layout (see placeValueLabels).
  lrfld_ = new QLabel("LRM", this);
  lrfld_->setObjectName("lrfld");
  lrfld_->setGeometry(380, 361, 39, 20);
  pageControls_.emplace_back(lrfld_, kWalking);
  lrfld_->setFont(bigBold);
  lrfld_->setAlignment(Qt::AlignCenter);
  walkingLabel(lrfld_, black);
  StaticText3_ = label("StaticText3", 183, 361, 39, 20, LS::LeftStr(), L | B, kWalking);
  StaticText3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  walkingLabel(StaticText3_, navy);
  StaticText4_ = label("StaticText4", 562, 360, 44, 20, LS::rightstr(), R | B, kWalking);
  walkingLabel(StaticText4_, navy);
  anglefld_ = label("anglefld", 89, 365, 48, 16, "Angle", L | B, kWalking);
  anglefld_->setFont(bigBold);
  anglefld_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  walkingLabel(anglefld_, black);
  APfld1_ = label("APfld1", 15, 42, 32, 20, LS::ToeStr(), L | T, kWalking);
  APfld1_->setAlignment(Qt::AlignCenter);
  APfld1_->setWordWrap(true);
  walkingLabel(APfld1_, navy);
  APfld11_ = label("APfld11", 15, 332, 32, 17, LS::heelstr(), L | B, kWalking);
  APfld11_->setAlignment(Qt::AlignCenter);
  walkingLabel(APfld11_, navy);
  axfld_ = label("axfld", 67, 93, 143, 20, LS::wtStr(), L | T, kStanding);
  axfld_->setFont(bigBold);
  axfld_->setAlignment(Qt::AlignCenter);
  standingLabel(axfld_);
  axgraph_ = place(new GaugeCanvas(this), "axgraph", 57, 125, 162, 411, L | T | B, kStanding);
  angleGraph_ = place(new cAngleGraphLIVE(this), "angleGraph", 46, 386, 82, 82, L | B, kWalking);
  anglebox_ = place(new QCheckBox(qs(LS::tracklive()), this), "anglebox", 9, 474, 161, 42, L | B, kWalking);
  anglebox_->setFont(big);
  StaticText10_ = label("StaticText10", 370, 551, 90, 20, LS::AntbalStr(), L | B, kStanding);
  standingLabel(StaticText10_);
  StaticText11_ = label("StaticText11", 544, 550, 90, 20, LS::LatBalStr(), L | B, kStanding);
  standingLabel(StaticText11_);
  StaticText12_ = label("StaticText12", 370, 43, 397, 45, LS::MomentBalanceStr(), L | T | R, kStanding);
  StaticText12_->setFont(heading);
  StaticText12_->setAlignment(Qt::AlignCenter);
  StaticText12_->setWordWrap(true);
  standingLabel(StaticText12_);
  StaticText13_ = label("StaticText13", 24, 43, 228, 45, LS::WtDistStr(), L | T, kStanding);
  StaticText13_->setFont(heading);
  StaticText13_->setAlignment(Qt::AlignCenter);
  StaticText13_->setWordWrap(true);
  standingLabel(StaticText13_);
  lrgraph_ = place(new StripPlot(this), "lrgraph", 174, 386, 440, 201, L | R | B, kWalking);
  lrfld121_ = label("lrfld121", 46, 363, 43, 20, LS::AngleStr(), L | B, kWalking);
  lrfld121_->setFont(big);
  walkingLabel(lrfld121_, navy);
  wtpop_ = place(new QComboBox(this), "wtpop", 67, 549, 143, 20, L | B, kStanding);
  wtpop_->addItem(qs(LS::WeightStr()));
  wtpop_->addItem(qs(LS::PercentBodyStr()));
  // Index 0 shows weight and index 1 percentage of body weight; the weight gauge's drawer and
  // caption read this index.
  wtpop_->setCurrentIndex(0);
  antbiasdisplay_ = label("antbiasdisplay", 464, 551, 58, 20, "", L | B, kStanding);
  standingLabel(antbiasdisplay_);
  latbiasdisplay_ = label("latbiasdisplay", 631, 550, 57, 20, "", L | B, kStanding);
  standingLabel(latbiasdisplay_);
  // The AP chart's readout moves with the chart's middle (placeValueLabels).
  APfld_ = new QLabel("APM  ", this);
  APfld_->setObjectName("APfld");
  APfld_->setGeometry(8, 178, 42, 33);
  pageControls_.emplace_back(APfld_, kWalking);
  APfld_->setFont(bigBold);
  APfld_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  walkingLabel(APfld_, black);
  displayscalePop_ = place(new QComboBox(this), "displayscalePop", 14, 565, 157, 22, L | B, kWalking);
  displayscalePop_->addItem(qs(LS::onesecondscalestr()));
  displayscalePop_->addItem(qs(LS::foursecondscalestr()));
  // Index 0 is the one-second scale and index 1 the four-second scale; displayscalePop_Change maps
  // them to 1 and 4.
  displayscalePop_->setCurrentIndex(1);
  stanceGraph_ = place(new GaugeCanvas(this), "stanceGraph", 626, 386, 153, 201, R | B, kWalking);
  lrfld12_ = label("lrfld12", 661, 361, 78, 20, LS::wtStr(), R | B, kWalking);
  lrfld12_->setFont(big);
  lrfld12_->setAlignment(Qt::AlignCenter);
  walkingLabel(lrfld12_, navy);
  ProFld_ = label("ProFld", 741, 364, 38, 16, "0%", R | B, kWalking);
  ProFld_->setFont(bigBold);
  ProFld_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  walkingLabel(ProFld_, black);
  snapshotbtn_ = place(new QToolButton(this), "snapshotbtn", 253, 125, 79, 102, 0, kStanding);
  snapshotbtn_->setText(qs(LS::SnapshotStr()));
  // The icon is set only when the camera image is available; otherwise the button shows its text
  // alone.
  if (QImage* camera = camera60()) snapshotbtn_->setIcon(QIcon(QPixmap::fromImage(*camera)));
  snapshotbtn_->setIconSize(QSize(60, 60));
  snapshotbtn_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Tab reaches it and Return or Space presses it; a click leaves the focus.
  snapshotbtn_->setFocusPolicy(Qt::TabFocus);
  apgraph_ = place(new StripPlot(this), "apgraph", 53, 36, 734, 316, L | T | R | B, kWalking);
  momentfld_ = label("momentfld", 344, 93, 435, 20, LS::MomentStr(), L | T | R, kStanding);
  momentfld_->setFont(bigBold);
  momentfld_->setAlignment(Qt::AlignCenter);
  standingLabel(momentfld_);
  COPGraph_ = place(new GaugeCanvas(this), "COPGraph", 370, 125, 397, 411, L | T | R | B, kStanding);
  // Single-shot and 100 ms, so the restore in maxsizetimer_Action runs after the maximise has
  // taken effect.
  maxsizetimer_ = new QTimer(this);
  maxsizetimer_->setObjectName("maxsizetimer");
  maxsizetimer_->setSingleShot(true);
  maxsizetimer_->setInterval(100);

  // The Open events of the charts: the AP chart runs across, the LR chart down.
  apgraph_->PlotArea()->chart.Direction = graphs::StripChart::kHorizontal;
  lrgraph_->PlotArea()->chart.Direction = graphs::StripChart::kVertical;
  angleGraph_->readout = anglefld_;

  // Reads the live data on every paint, so an update() is enough to show a new packet.
  axgraph_->setDrawer([this](Graphics& g, Color bevel) {
    const cData& data = live();
    graphs::LoadBarsInput in;
    in.AX0 = data.AXval[0];
    in.bodywt = data.bodywt;
    in.ampside = data.ampside;
    in.AXstanding = data.AXstanding;
    in.units = units();
    in.row = wtpop_->currentIndex();
    in.bevel = bevel;
    in.prosthStr = LS::ProsthesisAbbrev();
    in.contraStr = LS::ContralateralAbbrev();
    graphs::drawLoadBars(g, in);
  });
  // The load point's square, foot and target change only with the size and
  // the side: kept as a picture, with the dots drawn over it on every paint.
  auto loadPointInput = [](Color bevel) {
    const cData& data = live();
    graphs::LoadPointInput in;
    in.LRval = data.LRval;
    in.APval = data.APval;
    in.LRstanding = data.LRstanding;
    in.APstanding = data.APstanding;
    in.AXstanding = data.AXstanding;
    in.MAXAPmax = data.MAXAPmax;
    in.ampside = data.ampside;
    if (Globals::prefs != nullptr) {
      in.latBias = Globals::prefs->pLatBias;
      in.antBias = Globals::prefs->pAntBias;
    }
    in.bevel = bevel;
    if (QImage* foot = TopLtFoot()) {
      in.footWidth = foot->width();
      in.footHeight = foot->height();
    }
    return in;
  };
  // Besides the size and colour GaugeCanvas adds, the backdrop is redrawn only when the side or
  // the foot picture changes.
  COPGraph_->setBackdrop(
      [loadPointInput](Graphics& g, Color bevel) { graphs::drawLoadPointBackdrop(g, loadPointInput(bevel)); },
      [] {
        const QImage* foot = TopLtFoot();
        return QString("%1 %2").arg(live().ampside).arg(foot != nullptr ? foot->cacheKey() : 0);
      });
  COPGraph_->setDrawer(
      [loadPointInput](Graphics& g, Color bevel) { graphs::drawLoadPointMarks(g, loadPointInput(bevel)); });
  stanceGraph_->setDrawer([](Graphics& g, Color bevel) {
    const cData& data = live();
    graphs::LoadShareInput in;
    in.AXval = data.AXval;
    in.bodywt = data.bodywt;
    in.ampside = data.ampside;
    in.bevel = bevel;
    in.prosthStr = LS::ProsthesisAbbrev();
    in.contraStr = LS::ContralateralAbbrev();
    graphs::drawLoadShare(g, in);
  });

  // The angle caption takes the width its text needs on this system's fonts,
  // and the readout beside it the width of its longest text (a sign and
  // three digits), so "+179°" keeps its sign.
  const int angleCaptionWidth = std::max(43, lrfld121_->sizeHint().width());
  layout_->setRect(lrfld121_, QRect(46, 363, angleCaptionWidth, 20));
  const QFontMetrics angleMetrics(anglefld_->font());
  // Both signs are measured since their widths can differ; 2 pixels of slack, at least 48 in all.
  const int angleWidth = std::max({48, angleMetrics.horizontalAdvance(QStringLiteral("+888\u00B0")) + 2,
                                   angleMetrics.horizontalAdvance(QStringLiteral("-888\u00B0")) + 2});
  layout_->setRect(anglefld_, QRect(46 + angleCaptionWidth, 365, angleWidth, 16));

  // Page controls lie over the tab panel, the charts' readouts over the charts.
  for (auto& [w, page] : pageControls_) w->raise();
  APfld_->raise();
  lrfld_->raise();

  // The page's controls are shown before the redraw, so the redraw places controls that are
  // visible.
  connect(modePanel_, &QTabWidget::currentChanged, this, [this](int page) {
    showPageControls(page);
    modePanel_Change();
  });
  connect(anglebox_, &QCheckBox::toggled, this, [this] { anglebox_Action(); });
  connect(wtpop_, &QComboBox::currentIndexChanged, this, [this] { wtpop_Change(); });
  connect(displayscalePop_, &QComboBox::currentIndexChanged, this, [this] { displayscalePop_Change(); });
  connect(snapshotbtn_, &QToolButton::clicked, this, [this] { snapshotbtn_Action(); });
  connect(maxsizetimer_, &QTimer::timeout, this, [this] { maxsizetimer_Action(); });

  // Shows the page selected in the constructor, walking, since the signal was blocked when it was
  // selected.
  showPageControls(modePanel_->currentIndex());
}

void cLiveWin::showPageControls(int page) {
  for (auto& [w, onPage] : pageControls_) w->setVisible(onPage == page);
}

QMdiSubWindow* cLiveWin::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// For example 1280x800 available gives width 1050 and height 716 at (216, 32); 1920x1080 gives
// 1690 and 996, clamped to 1200 and 800.
QRect cLiveWin::placement(const QRect& available) {
  const int width = std::clamp(available.width() - 230, 500, 1200);
  const int height = std::clamp(available.height() - 84, 300, 800);
  return {available.left() + 216, available.top() + 32, width, height};
}

void cLiveWin::applyPlacement() {
  QMdiSubWindow* sub = subWindow();
  if (sub != nullptr && sub->mdiArea() != nullptr) {
    const QWidget* viewport = sub->mdiArea()->viewport();
    const QRect r = placement(QRect(0, 0, viewport->width(), viewport->height()));
    // The rectangle is the content; the frame goes around it, as wide on the
    // right and bottom as on the left, with the title bar above.
    if (sub->layout() != nullptr) sub->layout()->activate();
    const int frame = x();
    // x() is taken as the side frame and y() as the title bar plus top frame; for example x 4 and
    // y 30 with content at (216, 32, 1050, 716) put the sub-window at (212, 2, 1058, 750).
    sub->setGeometry(r.left() - frame, r.top() - y(), r.width() + 2 * frame, r.height() + y() + frame);
    return;
  }
  // Used only when there is no primary screen.
  QRect available(0, 0, 1024, 768);
  if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry();
  setGeometry(placement(available));
}

// ---------------------------------------------------------------------------
// Per packet and page redraw

void cLiveWin::setAxCaption() {
  const cData& data = live();
  graphs::LoadBarsInput in;
  in.AX0 = data.AXval[0];
  in.bodywt = data.bodywt;
  in.units = units();
  in.row = wtpop_->currentIndex();
  // The caption is left as it is when loadBarsCaption gives nothing.
  if (const auto text = graphs::loadBarsCaption(in)) setLabel(axfld_, *text);
}

void cLiveWin::placeValueLabels() {
  // Both readouts grow to fit their text and never shrink below their design size.
  APfld_->resize(std::max(42, APfld_->sizeHint().width()), std::max(33, APfld_->sizeHint().height()));
  // The AP readout keeps its x and puts its top at the AP chart's vertical middle.
  APfld_->move(APfld_->x(), apgraph_->y() + apgraph_->height() / 2);
  const int w = std::max(39, lrfld_->sizeHint().width());
  lrfld_->resize(w, std::max(20, lrfld_->sizeHint().height()));
  // The LR readout is centred over the LR chart, 25 pixels above it.
  lrfld_->move(lrgraph_->x() + lrgraph_->width() / 2 - w / 2, lrgraph_->y() - 25);
  // "Left" and "Right" keep their places unless the readout between them
  // has grown into them (a narrow window, a long value).
  const QRect left = layout_->rectFor(StaticText3_, size());
  // Example: if "Left" ends at x 221 and the readout starts at 210, it moves by 210 - 4 - 222 =
  // -16; it never moves right of its design place.
  StaticText3_->setGeometry(left.translated(std::min(0, lrfld_->x() - 4 - (left.right() + 1)), 0));
  const QRect right = layout_->rectFor(StaticText4_, size());
  // The mirror of "Left": "Right" moves right only as far as the readout's right edge plus 4
  // needs.
  StaticText4_->setGeometry(right.translated(std::max(0, lrfld_->geometry().right() + 4 - right.left()), 0));
  placeLoadShare();
}

void cLiveWin::placeLoadShare() {
  // Right-aligned beside its caption: it grows to the left for a longer
  // share ("110%") and never shrinks below its design size.
  const QRect design = layout_->rectFor(ProFld_, size());
  const int w = std::max(design.width(), ProFld_->sizeHint().width());
  // The right edge stays at the design's; for example a design right of 778 and a text needing 46
  // pixels gives x = 779 - 46 = 733.
  ProFld_->setGeometry(design.right() + 1 - w, design.top(), w, design.height());
  // Its caption ("Weight", centred) moves left only as far as the share needs.
  const QRect caption = layout_->rectFor(lrfld12_, size());
  // The right end of the centred text itself, not of its box, so the caption moves only when its
  // visible text would meet the share, 6 pixels apart.
  const int captionInkRight = caption.center().x() + lrfld12_->fontMetrics().horizontalAdvance(lrfld12_->text()) / 2;
  lrfld12_->setGeometry(caption.translated(std::min(0, ProFld_->x() - 6 - captionInkRight), 0));
}

void cLiveWin::placeBiasRow() {
  // The two bias readouts stand in one row under the load point gauge.  A
  // window too narrow for the designed row gets the row packed to its texts,
  // starting right of the weight gauge's column.
  QLabel* row[] = {StaticText10_, antbiasdisplay_, StaticText11_, latbiasdisplay_};
  const int limit = modePanel_->geometry().right() - 4;
  QRect rects[4];
  for (int i = 0; i < 4; ++i) rects[i] = layout_->rectFor(row[i], size());
  // The designed row is used whenever the last readout still ends within 4 pixels of the tab
  // panel's right edge.
  if (rects[3].right() <= limit) {
    for (int i = 0; i < 4; ++i) row[i]->setGeometry(rects[i]);
    return;
  }
  // The packed row starts just left enough to end at the limit, but never closer than 12 pixels to
  // the weight choice; each label gets its text width plus 6, capped at its design width.
  int x = std::max(wtpop_->geometry().right() + 12, limit + 1 - [&] {
    int total = 0;
    for (QLabel* l : row) total += l->sizeHint().width() + 6;
    return total;
  }());
  for (int i = 0; i < 4; ++i) {
    const int w = std::min(rects[i].width(), row[i]->sizeHint().width() + 6);
    row[i]->setGeometry(x, rects[i].y(), w, rects[i].height());
    x += w;
  }
}

void cLiveWin::RTUpdate() {
  cData& data = live();
  // On the standing page only the weight caption and both gauges are redrawn per packet; the bias
  // row changes only in updateGraphs.
  if (modePanel_->currentIndex() == kStanding) {
    setAxCaption();
    axgraph_->update();
    COPGraph_->update();
    return;
  }
  // A readout takes the packet's first value only when its chart drew that packet, so readout and
  // trace stay in step.
  if (apgraph_->PlotArea()->addPacket(data)) apReadout_ = data.APval[0];
  if (lrgraph_->PlotArea()->addPacket(data)) lrReadout_ = data.LRval[0];
  writeValueReadouts();
  placeValueLabels();
  stanceGraph_->update();
  // The load share is computed from the sixth axial sample and the body weight.
  setLabel(ProFld_, graphs::percentOfBodyWeight(data.AXval[5], data.bodywt));
  placeLoadShare();
  // Without tracking, the angle changes only through updateGraphs.
  if (data.trackgyro) angleGraph_->updateAngle();
}

void cLiveWin::updateGraphs() {
  if (modePanel_->currentIndex() == kStanding) {
    setAxCaption();
    axgraph_->update();
    COPGraph_->update();
    const double ant = Globals::prefs != nullptr ? Globals::prefs->pAntBias : 0.0;
    const double lat = Globals::prefs != nullptr ? Globals::prefs->pLatBias : 0.0;
    setLabel(antbiasdisplay_, Globals::formatNumber(ant, "+0.0"));
    setLabel(latbiasdisplay_, Globals::formatNumber(lat, "+0.0"));
    placeBiasRow();
  } else {
    angleGraph_->updateAngle();
    writeValueReadouts();
    placeValueLabels();
    apgraph_->PlotArea()->update();
    lrgraph_->PlotArea()->update();
    stanceGraph_->update();
  }
}

void cLiveWin::writeValueReadouts() {
  // Until a chart has drawn a packet its readout is empty and the label keeps its form text.
  if (apReadout_) {
    if (const auto text = graphs::valueCaption(*apReadout_, units(), true)) setLabel(APfld_, *text);
  }
  if (lrReadout_) {
    if (const auto text = graphs::valueCaption(*lrReadout_, units(), false)) setLabel(lrfld_, *text);
  }
}

void cLiveWin::updateAngle() { angleGraph_->updateAngle(); }

void cLiveWin::initSteps() {
  Globals::restartLiveSteps();
  ProFld_->setText("0%");
  placeLoadShare();
}

void cLiveWin::standingsnapshot() { live().standingsnapshot(); }

// ---------------------------------------------------------------------------
// Handlers

void cLiveWin::modePanel_Change() { updateGraphs(); }

void cLiveWin::anglebox_Action() {
  const bool on = anglebox_->isChecked();
  // The gyro is nulled only when tracking is switched on; the beep sounds both ways.
  if (on) master().nullGyro();
  ui().beep();
  live().trackgyro = on;
}

void cLiveWin::wtpop_Change() { updateGraphs(); }

void cLiveWin::displayscalePop_Change() {
  // Both charts share the time scale: 1 second for index 0, 4 otherwise.
  const int span = displayscalePop_->currentIndex() == 0 ? 1 : 4;
  apgraph_->PlotArea()->chart.timescale = span;
  lrgraph_->PlotArea()->chart.timescale = span;
  updateGraphs();
}

void cLiveWin::snapshotbtn_Action() {
  standingsnapshot();
  ui().playSound("CameraShutter");
}

void cLiveWin::maxsizetimer_Action() {
  if (QMdiSubWindow* sub = subWindow()) {
    // The window is not left maximised: it is restored and placed again as at opening.
    if (sub->isMaximized()) sub->showNormal();
  } else if (isMaximized()) {
    showNormal();
  }
  applyPlacement();
}

void cLiveWin::Event_Maximize() { maxsizetimer_->start(); }

bool cLiveWin::focusNextPrevChild(bool next) {
  auto* panel = dynamic_cast<QWidget*>(Globals::ControlWin);
  // Tab past this window's last control moves into the control panel when that panel is visible;
  // otherwise Qt's own focus chain is used.
  if (panel != nullptr && panel->isVisible() && tabLeaves(this, next) && tabInto(panel, next)) return true;
  return QWidget::focusNextPrevChild(next);
}

void cLiveWin::Event_Activate() {
  // The flag stops a nested activation while this one runs; it is cleared both on return and
  // before an exception is passed on.
  if (activating_) return;
  activating_ = true;
  try {
    updateGraphs();
    if (ControlPanel* panel = Globals::ControlWin) {
      // Brought forward, not activated: the live window keeps the focus.
      if (auto* widget = dynamic_cast<QWidget*>(panel)) {
        // A panel inside an MDI sub-window is raised by raising the sub-window around it.
        QWidget* top = widget->parentWidget() != nullptr && qobject_cast<QMdiSubWindow*>(widget->parentWidget())
                           ? widget->parentWidget()
                           : widget;
        top->show();
        top->raise();
      }
      panel->setControlTab(0);
    }
  } catch (...) {
    activating_ = false;
    throw;
  }
  activating_ = false;
}

void cLiveWin::Event_Close() {
  // Runs once per window, however many times closing is requested.
  if (closed_) return;
  closed_ = true;
  cMaster& m = master();
  ControlPanel* panel = Globals::ControlWin;
  // Streaming is stopped only if it is running: the panel shows the pause first, then data and
  // spooling stop.
  if (m.isStreaming()) {
    if (panel != nullptr) {
      panel->UIPause();
      panel->setDataLink(Globals::busy, LS::DataPausedStr());
    }
    m.stopData(m.laserpowered, false);
    m.stopspooling();
  }
  if (panel != nullptr) panel->ResetSteps();
  if (Globals::PivoraLiveWin == this) Globals::PivoraLiveWin = nullptr;
}

void cLiveWin::Event_EnableMenuItems() {
  Menu::prosthesisMenu().setEnabled(true);
  // Saving the live recording is the trial window's command, not this one's.
  Menu::FileSaveRecord().setEnabled(false);
  Menu::FileClose().setEnabled(true);
  const ControlPanel* panel = Globals::ControlWin;
  // The device commands are enabled only when both the master and the sensor links are good.
  const bool linked = panel != nullptr && panel->getMasterLink() == Globals::good &&
                      panel->getSensorLink() == Globals::good;
  for (MenuItem* item : {&Menu::ControlZeroValues(), &Menu::ControlToggleLaser(), &Menu::PivoraReset(),
                         &Menu::PivoraShutDown(), &Menu::FileContinuousData()}) {
    item->setEnabled(linked);
  }
}

void cLiveWin::Event_Resized() {
  // The heading spans the load point gauge; over a gauge narrower than the
  // heading's one line it keeps that line, within the tab panel.
  const QFontMetrics headingMetrics(StaticText12_->font());
  // For example a gauge 300 wide under a heading needing 340 pixels makes the heading 348 wide,
  // moved left so that it ends 3 pixels inside the tab panel.
  const int headingWidth =
      std::max(COPGraph_->width(), headingMetrics.horizontalAdvance(StaticText12_->text()) + 8);
  const int headingX = std::min(COPGraph_->x(), modePanel_->geometry().right() - 3 - headingWidth);
  StaticText12_->setGeometry(headingX, StaticText12_->y(), headingWidth, StaticText12_->height());
  placeValueLabels();
  placeBiasRow();
}

// Returns true in every case.
bool cLiveWin::_fileclose_Action() {
  Close();
  return true;
}

bool cLiveWin::_filecontinuousdata_Action() {
  // Only a spool that started switches to continuous mode; a failed one shows a message and a
  // cancelled one does nothing.
  switch (live().startSpool()) {
    case cData::SpoolStart::started:
      Globals::setdatamode(Globals::continuous);
      break;
    case cData::SpoolStart::failed:
      ui().messageBox(LS::filenotopenstr());
      break;
    case cData::SpoolStart::cancelled:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Window events

void cLiveWin::Show() {
  // A minimised sub-window is restored and made the active one before both it and the window are
  // raised.
  if (QMdiSubWindow* sub = subWindow()) {
    sub->show();
    if (sub->isMinimized()) sub->showNormal();
    if (sub->mdiArea() != nullptr && sub->mdiArea()->activeSubWindow() != sub) sub->mdiArea()->setActiveSubWindow(sub);
    sub->raise();
  }
  show();
  raise();
}

void cLiveWin::Close() {
  // Closing the sub-window also deletes it and the window, since openLiveWindow sets
  // delete-on-close on it.
  if (QMdiSubWindow* sub = subWindow()) {
    sub->close();
  } else {
    close();
  }
}

// The close goes ahead even when Event_Close throws; the exception is only reported.
void cLiveWin::closeEvent(QCloseEvent* event) {
  try {
    Event_Close();
  } catch (const std::exception& e) {
    Globals::reportException(e);
  }
  event->accept();
}

void cLiveWin::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Event_Resized();
}

// ---------------------------------------------------------------------------

void openLiveWindow(QMdiArea* area) {
  // At most one live window: an open call while one is registered does nothing.
  if (Globals::PivoraLiveWin != nullptr) return;
  auto* window = new cLiveWin;
  if (area != nullptr) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    markDocumentWindow(sub);
    // Both connections use the window as context, so they end when the window is destroyed.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, window,
                     [window](Qt::WindowStates, Qt::WindowStates now) {
                       // Maximising only starts the timer; the restore follows in
                       // maxsizetimer_Action.
                       if (now & Qt::WindowMaximized) window->Event_Maximize();
                     });
    QObject::connect(area, &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
      if (active == sub) {
        try {
          window->Event_Activate();
        } catch (const std::exception& e) {
          Globals::reportException(e);
        }
      }
    });
    Globals::PivoraLiveWin = window;
    sub->show();
    window->show();
    // Placed after showing, when the sub-window's frame exists, so applyPlacement can measure it.
    window->applyPlacement();
    area->setActiveSubWindow(sub);
  } else {
    window->setAttribute(Qt::WA_DeleteOnClose);
    Globals::PivoraLiveWin = window;
    window->show();
  }
}

}  // namespace pivora
