/*
 * Two modal 300 by 300 measuring dialogs run over the live data stream: gyroWin measures the
 * pyramid angle from the gyro at mid-stance and stores it as the angle correction, and weighWin
 * takes the body weight from a step's peak axial load. Each starts measuring on its first show
 * through Event_Open and polls the live data on a 200 ms timer. On accept, reject or close, done()
 * runs Event_Close, which stops the data and resets the live steps once, guarded by closed_. The
 * helpers live() and master() throw MissingObject when their globals are absent, so callers may
 * dereference them directly.
 */
#include "ui/live/measuredialogs.h"

#include <QFontMetrics>
#include <QShowEvent>
#include <algorithm>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/livesteps.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/master.h"
#include "graphs/livegauges.h"
#include "trial/cdata.h"
#include "ui/live/livewin.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Because gyroWin's constructor calls this, building that dialog with no live data throws instead
// of showing.
cData& live() {
  if (Globals::LiveData == nullptr) throw MissingObject();
  return *Globals::LiveData;
}

cMaster& master() {
  if (Globals::master == nullptr) throw MissingObject();
  return *Globals::master;
}

// The weighing code below reads 1 as kg and 0 as lb; any other value leaves the unit labels and
// the stored weight untouched.
std::int64_t units() { return Globals::prefs != nullptr ? Globals::prefs->pUnits : Globals::us; }

// True only when Globals::bluetooth() gives a link that reports itself connected.
bool linkConnected() {
  const cCom* link = Globals::bluetooth();
  return link != nullptr && link->connected;
}

// Called after each live-step reset so the control panel shows the new step state.
void refreshPanel() {
  if (Globals::ControlWin != nullptr) Globals::ControlWin->RTUpdate();
}

// Appended to the angle readouts after the formatted number.
const char* kDegree = "\xC2\xB0";

// Positions are absolute pixels inside the fixed-size dialogs; no layout manager moves them.
QLabel* makeLabel(QWidget* parent, const char* name, int x, int y, int w, int h, const std::string& text) {
  auto* l = new QLabel(qs(text), parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, int x, int y, int w, int h, const std::string& text) {
  auto* b = new QPushButton(qs(text), parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pyramid angle

gyroWin::gyroWin(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(LS::MeasureSPAngleStr()));
  setFixedSize(300, 300);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setModal(true);

  donebtn_ = makeButton(this, "donebtn", 171, 269, 116, 20, LS::DoneStr());
  instruction_ = makeLabel(this, "instruction", 11, 8, 276, 82, LS::alignspinstructions());
  // For example, if the text needs 95 px at 12 pt, the size drops one point at a time until it
  // fits 82 px, but never below 7 pt, even if it still overflows.
  QFont big = font();
  big.setPointSize(12);
  // 12 points where the system font lets the text fit its 276 x 82 box, smaller where not.
  while (big.pointSize() > 7 &&
         QFontMetrics(big).boundingRect(QRect(0, 0, 276, 1000), Qt::TextWordWrap, instruction_->text()).height() > 82) {
    big.setPointSize(big.pointSize() - 1);
  }
  instruction_->setFont(big);
  instruction_->setWordWrap(true);
  instruction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cancelbtn_ = makeButton(this, "cancelbtn", 53, 269, 104, 20, LS::Cancelstr());
  auto* separator = new QFrame(this);
  separator->setObjectName("Separator1");
  separator->setFrameShape(QFrame::HLine);
  separator->setGeometry(35, 257, 208, 4);
  // Started only by StartTracking and stopped once a stance-based angle is found or the dialog
  // closes.
  angletimer_ = new QTimer(this);
  angletimer_->setObjectName("angletimer");
  angletimer_->setInterval(200);
  angleunits1_ = makeLabel(this, "angleunits1", 169, 173, 116, 64, LS::LOPoffsetStr());
  angleunits1_->setWordWrap(true);
  angleunits1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  topBottomfld_ = makeLabel(this, "topBottomfld", 66, 217, 79, 20, "Top View");
  topBottomfld_->setAlignment(Qt::AlignCenter);
  StaticText5_ = makeLabel(this, "StaticText5", 13, 115, 184, 17, LS::LOPStr());
  StaticText5_->setAlignment(Qt::AlignCenter);
  pyramidangle_ = new GaugeCanvas(this);
  pyramidangle_->setObjectName("pyramidangle");
  pyramidangle_->setGeometry(65, 138, 80, 80);
  // The drawer runs on every paint and reads newangle, which angletimer_Action sets; only
  // orientations 0 and 1 get a gauge.
  pyramidangle_->setDrawer([this](Graphics& g, Color bevel) {
    const std::int64_t orientation = Globals::LiveData != nullptr ? Globals::LiveData->Porientation : 0;
    if (orientation != 0 && orientation != 1) {
      // No view for an unknown orientation: only the canvas's backdrop shows.
      g.drawPicture(PictureRef{"topsmall", 80, 80}, 0, 0, g.width(), g.height());
      return;
    }
    graphs::drawAngleGauge(g, orientation, Globals::DegToRad(newangle), bevel);
  });
  debug_ = makeLabel(this, "debug", 7, 269, 27, 20, "*");
  QFont small = font();
  small.setPointSize(9);
  debug_->setFont(small);
  tempanglefld_ = makeLabel(this, "tempanglefld", 201, 144, 52, 20, "");
  // Started by Event_Open; it acts only if the link was connected when the dialog opened, so a
  // session begun without one is never closed by it.
  lineWatch_ = new QTimer(this);
  lineWatch_->setInterval(200);

  donebtn_->setDefault(true);
  connect(donebtn_, &QPushButton::clicked, this, [this] { donebtn_Action(); });
  connect(cancelbtn_, &QPushButton::clicked, this, [this] { cancelbtn_Action(); });
  connect(angletimer_, &QTimer::timeout, this, [this] { angletimer_Action(); });
  connect(lineWatch_, &QTimer::timeout, this, [this] {
    // Over a line lost since the measuring began no stance can come and the
    // laser the angle is aligned by is off: the dialog closes, taking
    // nothing, as the weighing does.
    if (overLink_ && !linkConnected()) reject();
  });

  // Constructor.
  tempangle = 0;
  // Until the first timer tick, the readout shows +0.0 with no degree sign.
  tempanglefld_->setText(qs(Globals::formatNumber(tempangle, "+0.0")));
  const std::int64_t orientation = live().Porientation;
  // Any other orientation keeps the literal placeholder text set above.
  if (orientation == 0 || orientation == 1) topBottomfld_->setText(qs(LS::TopViewStr()));
}

gyroWin::~gyroWin() = default;

// The opened_ guard means only the first show starts measuring; showing the dialog again does not
// restart it.
void gyroWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!opened_) Event_Open();
}

void gyroWin::Event_Open() {
  if (opened_) return;
  opened_ = true;
  overLink_ = linkConnected();
  lineWatch_->start();
  StartTracking();
}

// The laser and the gyro zero and tracking flags are set before the live steps reset and the data
// start, so the stream begins already tracking; a 100 ms wait separates the panel refresh from
// startData.
void gyroWin::StartTracking() {
  cMaster& m = master();
  cData& data = live();
  m.switchLaserON();
  data.zeroGyro = true;
  data.trackgyro = true;
  Globals::initLiveSteps();
  refreshPanel();
  Globals::wait(100);
  m.startData(false);
  angletimer_->start();
}

void gyroWin::angletimer_Action() {
  cData& data = live();
  tempangle = 0;
  const std::int64_t n = data.StanceComplete;
  // While three or fewer stances are complete, each tick shows the raw live gyro value and puts
  // the stance count in the debug label.
  if (n <= 3) {
    newangle = Globals::RadToDeg(data.GYROval[0]);
    tempanglefld_->setText(qs(Globals::formatNumber(newangle, "+0.0") + kDegree));
    tempanglefld_->repaint();
    pyramidangle_->repaint();
    debug_->setText(QString::number(n));
    debug_->repaint();
    return;
  }
  // The Downness factor multiplies both mid-stance readings before they are averaged.
  const int s = Globals::Downness(data.Porientation);
  // The row is clamped to the table, and the column is half the stance's index, truncated and
  // clamped; for example, a STANCEindex of 41 gives column 20.
  auto midStance = [&data](std::int64_t k) {
    const auto row = static_cast<std::size_t>(std::clamp<std::int64_t>(k, 0, cData::kRows - 1));
    const auto m = static_cast<std::int64_t>(data.STANCEindex[row] * 0.5);
    const auto column = static_cast<std::size_t>(std::clamp<std::int64_t>(m, 0, cData::kColumns - 1));
    return Globals::RadToDeg(data.GYROstepdata[row][column]);
  };
  // With n = 5 this averages stances 3 and 4; mid-stance values of 2.0 and 3.0 degrees with s = 1
  // give 2.5.
  tempangle = 0.5 * (s * midStance(n - 2) + s * midStance(n - 1));
  tempanglefld_->setText(qs(Globals::formatNumber(tempangle, "+0.0") + kDegree));
  tempanglefld_->repaint();
  newangle = tempangle;
  pyramidangle_->repaint();
  // Once a result is in, tracking ends and the readout is frozen until Done or Cancel.
  angletimer_->stop();
  data.trackgyro = false;
  master().toggleLaser();
  ui().playSound("chimes");
}

void gyroWin::donebtn_Action() {
  // The stored correction is parsed from the readout text, so it carries only the one decimal
  // shown; pressing Done early stores whatever the readout holds at that moment.
  live().gAngleCorrection = Globals::val(tempanglefld_->text().toStdString());
  accept();
}

void gyroWin::cancelbtn_Action() { reject(); }

// Runs at most once; it turns the laser and tracking off and stops both timers before stopping the
// data.
void gyroWin::Event_Close() {
  if (closed_) return;
  closed_ = true;
  lineWatch_->stop();
  cMaster& m = master();
  m.switchLaserOFF();
  live().trackgyro = false;
  angletimer_->stop();
  m.stopData(m.laserpowered, false);
  Globals::initLiveSteps();
  refreshPanel();
}

// This covers Done, Cancel and the title-bar close alike; a teardown exception is reported, so the
// dialog still closes.
void gyroWin::done(int result) {
  try {
    if (opened_) Event_Close();
  } catch (const std::exception& e) {
    Globals::reportException(e);
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------
// Body weight

weighWin::weighWin(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(LS::WeighStr()));
  setFixedSize(300, 300);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setModal(true);

  donebtn_ = makeButton(this, "donebtn", 200, 257, 80, 20, "Done");
  instruction_ = makeLabel(this, "instruction", 20, 20, 260, 102, LS::weightInstructions());
  instruction_->setWordWrap(true);
  instruction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cancelbtn_ = makeButton(this, "cancelbtn", 110, 257, 80, 20, "Cancel");
  auto* separator = new QFrame(this);
  separator->setObjectName("Separator1");
  separator->setFrameShape(QFrame::HLine);
  separator->setGeometry(46, 240, 208, 4);
  weightimer_ = new QTimer(this);
  weightimer_->setObjectName("weightimer");
  weightimer_->setInterval(200);
  progress_ = makeLabel(this, "progress", 20, 208, 260, 20, LS::waitingstepstr());
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setVisible(false);
  wtfld_ = makeLabel(this, "wtfld", 103, 152, 53, 20, "40");
  QFont bold = font();
  bold.setBold(true);
  wtfld_->setFont(bold);
  wtfld_->setAlignment(Qt::AlignCenter);
  wtfld_->setStyleSheet("color: rgb(255, 0, 0);");
  wtunits_ = makeLabel(this, "wtunits", 159, 152, 31, 20, "lb");

  donebtn_->setDefault(true);
  connect(donebtn_, &QPushButton::clicked, this, [this] { donebtn_Action(); });
  connect(cancelbtn_, &QPushButton::clicked, this, [this] { cancelbtn_Action(); });
  connect(weightimer_, &QTimer::timeout, this, [this] { weightimer_Action(); });

  if (units() == 1) wtunits_->setText("kg");
  else if (units() == 0) wtunits_->setText("lb");
}

weighWin::~weighWin() = default;

// The same first-show-only start as the angle dialog.
void weighWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!opened_) Event_Open();
}

void weighWin::Event_Open() {
  if (opened_) return;
  opened_ = true;
  Globals::initLiveSteps();
  refreshPanel();
  startWeigh();
}

void weighWin::startWeigh() {
  // Captured at the start, so the timer only rejects on a link lost during this weighing.
  overLink_ = linkConnected();
  master().startData(false);
  progress_->setText(qs(LS::waitingstepstr()));
  ui().beep();
  weightimer_->start();
}

void weighWin::weightimer_Action() {
  // Over a line lost since the weighing began no stance can come: the
  // dialog closes, taking no weight.
  if (overLink_ && !linkConnected()) {
    reject();
    return;
  }
  const cData& data = live();
  const std::int64_t n = data.StanceComplete;
  progress_->setText(qs(LS::usablestr() + " " + std::to_string(n)));
  // At least two complete stances are needed; AXmax is indexed by the stance count, clamped to 0
  // through kMaxSteps.
  if (n < 2) return;
  tempWt = data.AXmax[static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, cData::kMaxSteps))];
  if (units() == 1) {
    wtfld_->setText(qs(Globals::formatNumber(tempWt, "0")));
    hasReading_ = true;
  } else if (units() == 0) {
    // The pound readout is 2.2 times the kilogram load, rounded to a whole number; 70 kg shows
    // 154.
    wtfld_->setText(qs(Globals::formatNumber(2.2 * tempWt, "0")));
    hasReading_ = true;
  }
}

void weighWin::donebtn_Action() {
  // The form's placeholder is no weighing: without a reading nothing is stored.
  if (hasReading_) {
    const double v = Globals::val(wtfld_->text().toStdString());
    // The weight comes back from the rounded readout, not from tempWt; 70.4 kg shows 155 lb and is
    // stored as 155 / 2.2 = 70.45 kg.
    if (units() == 1) live().bodywt = v;
    else if (units() == 0) live().bodywt = v / 2.2;
  }
  accept();
}

void weighWin::cancelbtn_Action() { reject(); }

// Runs at most once; it stops polling and the data stream, then resets the live steps.
void weighWin::Event_Close() {
  if (closed_) return;
  closed_ = true;
  weightimer_->stop();
  cMaster& m = master();
  m.stopData(m.laserpowered, false);
  Globals::initLiveSteps();
  refreshPanel();
}

void weighWin::done(int result) {
  try {
    if (opened_) Event_Close();
  } catch (const std::exception& e) {
    Globals::reportException(e);
  }
  QDialog::done(result);
}

// ---------------------------------------------------------------------------

void measureAngle(QWidget* parent) {
  // exec blocks in a modal loop; the dialog is destroyed on return, after done() has already run
  // its teardown.
  gyroWin dialog(parent);
  dialog.exec();
}

void measureWeight(QWidget* parent) {
  // Any running stream is stopped before the dialog opens; the dialog's Event_Open then resets the
  // live steps and starts the data again.
  cMaster& m = master();
  m.stopData(m.laserpowered, false);
  weighWin dialog(parent);
  dialog.exec();
}

}  // namespace pivora
