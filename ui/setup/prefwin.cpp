#include "ui/setup/prefwin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "app/windows.h"
#include "device/master.h"
#include "ui/common/connectionlistpopup.h"
#include "ui/setup/setupwin.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

constexpr int kWidth = 618;
constexpr int kHeight = 436;
constexpr int kSliderMin = 20;
constexpr int kSliderMax = 200;

// A typed number: read from the start of the text, a decimal comma taken as a point.
double readNumber(const QString& text) {
  std::string s = text.toStdString();
  std::replace(s.begin(), s.end(), ',', '.');
  return Globals::val(s);
}

template <class W>
W* placed(W* widget, QWidget* container, const QRect& windowRect) {
  // Designed in window coordinates; a control inside a group box sits at its
  // window rectangle less the box's origin.
  QPoint origin;
  for (QWidget* w = container; w && !w->isWindow(); w = w->parentWidget()) origin += w->pos();
  widget->setGeometry(windowRect.translated(-origin));
  return widget;
}

QLabel* label(QWidget* container, const QRect& rect, const std::string& text, Qt::Alignment align) {
  auto* l = placed(new QLabel(qs(text), container), container, rect);
  l->setAlignment(align | Qt::AlignVCenter);
  return l;
}

}  // namespace

prefWin::prefWin(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(LS::PrefMenuStr()));
  setFixedSize(kWidth, kHeight);
  createControls();

  int panelWidth = 0;
  if (auto* panel = dynamic_cast<QWidget*>(Globals::ControlWin)) panelWidth = panel->frameGeometry().width();
  move(panelWidth + 50, 100);

  oldrate = Globals::prefs ? Globals::prefs->pSampleRate : 0;
  wasstreaming = Globals::master && Globals::master->isStreaming();
  if (Globals::master) Globals::master->stopData(Globals::master->laserpowered, false);

  portAtOpening_ = Globals::prefs ? Globals::prefs->pPortname : std::string();
  ConnectionPop->BuildMenu();
  loadControls();
}

prefWin::~prefWin() {
  if (Globals::myPrefWin == this) Globals::myPrefWin = nullptr;
}

void prefWin::createControls() {
  GroupBox2 = placed(new QGroupBox(qs(LS::DataStr()), this), this, {13, 10, 281, 268});
  GroupBox1 = placed(new QGroupBox(qs(LS::BTStr()), this), this, {306, 10, 298, 106});
  savebtn = placed(new QPushButton(qs(LS::savebtnstr()), this), this, {463, 409, 141, 20});
  cancelbtn = placed(new QPushButton(qs(LS::Cancelstr()), this), this, {306, 409, 138, 20});
  GroupBox3 = placed(new QGroupBox(qs(LS::StandBalStr()), this), this, {306, 297, 293, 107});
  GroupBox4 = placed(new QGroupBox(qs(LS::BattStr()), this), this, {306, 128, 298, 63});
  pyramidoptions = placed(new QGroupBox(qs(LS::SPStr()), this), this, {306, 214, 298, 64});
  GroupBox6 = placed(new QGroupBox(qs(LS::LanguageStr()), this), this, {13, 290, 281, 50});
  GroupBox7 = placed(new QGroupBox(qs(LS::ProgExtStr()), this), this, {13, 352, 279, 64});

  // Data
  StaticText1 = label(GroupBox2, {20, 43, 102, 20}, LS::UnitsStr(), Qt::AlignRight);
  unitpop = placed(new QComboBox(GroupBox2), GroupBox2, {126, 43, 119, 20});
  unitpop->addItems({qs(LS::MetricStr()), qs(LS::USStr())});
  StaticText2 = label(GroupBox2, {20, 82, 102, 20}, LS::SampleStr(), Qt::AlignRight);
  ratepop = placed(new QComboBox(GroupBox2), GroupBox2, {126, 81, 119, 20});
  ratepop->addItems({"50 Hz", "100 Hz", "150 Hz"});
  ratepop->setCurrentIndex(1);
  ratepop->setToolTip(qs(LS::SampleRateHelpStr()));
  autoRotBox = placed(new QCheckBox(qs(LS::CorrectAngleStr()), GroupBox2), GroupBox2, {20, 114, 267, 33});
  autoRotBox->setChecked(true);
  autoRotBox->setToolTip(qs(LS::CorrectAngleHelpStr()));
  cadenceslider = placed(new QSlider(Qt::Horizontal, GroupBox2), GroupBox2, {172, 197, 100, 16});
  cadenceslider->setRange(kSliderMin, kSliderMax);
  cadenceslider->setSingleStep(1);
  cadenceslider->setPageStep(10);
  cadenceslider->setTracking(true);
  cadenceslider->setValue(87);
  cadenceslider->setToolTip(qs(LS::StanceTimeHelpStr()));
  StaticText5 = label(GroupBox2, {20, 191, 108, 20}, LS::StanceTimeStr(), Qt::AlignRight);
  StaticText5->setToolTip(qs(LS::StanceTimeHelpStr()));
  StaticText6 = label(GroupBox2, {222, 223, 65, 20}, LS::SlowStr(), Qt::AlignHCenter);
  StaticText7 = label(GroupBox2, {135, 223, 82, 20}, LS::FastStr(), Qt::AlignHCenter);
  for (QLabel* small : {StaticText6, StaticText7}) {
    QFont f = small->font();
    f.setPointSize(9);
    small->setFont(f);
    small->setWordWrap(true);
  }
  cadencefld = label(GroupBox2, {135, 191, 43, 20}, ".87", Qt::AlignLeft);
  cadencefld->setToolTip(qs(LS::StanceTimeHelpStr()));
  autoZeroBox = placed(new QCheckBox(qs(LS::AutoZeroAxStr()), GroupBox2), GroupBox2, {20, 151, 267, 36});
  autoZeroBox->setChecked(true);
  autoZeroBox->setToolTip(qs(LS::AutoResetHelpStr()));
  analysischeck = placed(new QCheckBox(qs(LS::enableAnalysisStr()), GroupBox2), GroupBox2, {35, 246, 252, 20});

  // Port
  StaticText3 = label(GroupBox1, {324, 31, 260, 20}, LS::portStr(), Qt::AlignLeft);
  PushButton4 = placed(new QPushButton(qs(LS::EditPortName()), GroupBox1), GroupBox1, {324, 85, 260, 20});
  ConnectionPop = placed(new ConnectionListPopup(GroupBox1), GroupBox1, {324, 54, 260, 27});

  // Standing balance
  antbiasfld = placed(new QLineEdit(GroupBox3), GroupBox3, {504, 329, 80, 22});
  LatBiasFld = placed(new QLineEdit(GroupBox3), GroupBox3, {504, 363, 80, 22});
  StaticText8 = label(GroupBox3, {324, 331, 168, 20}, LS::AntbalStr(), Qt::AlignRight);
  StaticText9 = label(GroupBox3, {324, 365, 168, 20}, LS::LatBalStr(), Qt::AlignRight);

  // Battery
  StaticText4 = label(GroupBox4, {324, 159, 45, 20}, LS::typeStr(), Qt::AlignRight);
  battPop = placed(new QComboBox(GroupBox4), GroupBox4, {390, 159, 179, 20});
  battPop->addItems({qs(LS::NIMHStr()), qs(LS::AlkStr())});
  battPop->setToolTip(qs(LS::battTypeStr()));

  // Sensor
  PushButton3 = placed(new QPushButton(qs(LS::VerifyConfigStr()), pyramidoptions), pyramidoptions,
                       {336, 246, 233, 20});

  // Language
  StaticText10 = label(GroupBox6, {52, 314, 193, 20}, LS::AALangNameStr(), Qt::AlignLeft);

  // Program extensions
  PushButton1 = placed(new QPushButton("OPIE", GroupBox7), GroupBox7, {58, 379, 88, 20});
  PushButton2 = placed(new QPushButton("Extension 2", GroupBox7), GroupBox7, {156, 378, 89, 21});
  PushButton2->setEnabled(false);

  // Keyboard order as designed.
  QWidget* order[] = {unitpop,     ratepop,   autoRotBox, cadenceslider, autoZeroBox,
                      analysischeck, PushButton4, ConnectionPop, savebtn, cancelbtn,
                      antbiasfld,  LatBiasFld, battPop,   PushButton3,   PushButton1};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  savebtn->setDefault(true);

  connect(cadenceslider, &QSlider::valueChanged, this, [this](int value) { cadenceslider_ValueChanged(value); });
  connect(savebtn, &QPushButton::clicked, this, [this] { savebtn_Action(); });
  connect(cancelbtn, &QPushButton::clicked, this, [this] { cancelbtn_Action(); });
  connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
  connect(ConnectionPop, &QComboBox::activated, this, [this](int) { userPickedPort_ = true; });
}

void prefWin::loadControls() {
  if (!Globals::prefs) return;
  const cPrefs& p = *Globals::prefs;
  loading_ = true;
  autoZeroBox->setChecked(p.pAutoZero);
  autoRotBox->setChecked(p.pAutoRotate);
  battPop->setCurrentIndex(p.pBattType == 0 || p.pBattType == 1 ? static_cast<int>(p.pBattType) : -1);
  // Rounded, not truncated: 100 x 0.29 lies just below 29 in binary.  A value
  // beyond the slider shows at its nearer end.
  const double hundredths = 100 * p.pCadence;
  const long slider = std::isfinite(hundredths) ? std::lround(std::clamp(hundredths, -1e6, 1e6)) : 90;
  cadenceslider->setValue(static_cast<int>(std::clamp<long>(slider, kSliderMin, kSliderMax)));
  cadenceslider_ValueChanged(cadenceslider->value());  // the label, even when the value did not change
  ratepop->setCurrentIndex(static_cast<int>(ListIndexbyRate(p.pSampleRate)));
  antBiasShown_ = Globals::formatNumber(p.pAntBias, "+0.0");
  latBiasShown_ = Globals::formatNumber(p.pLatBias, "+0.0");
  antbiasfld->setText(qs(antBiasShown_));
  LatBiasFld->setText(qs(latBiasShown_));
  unitpop->setCurrentIndex(static_cast<int>(ListIndexbyUnits(p.pUnits)));
  analysischeck->setChecked(p.pEnableAnalyze);
  loading_ = false;
  sliderMoved_ = false;
}

std::int64_t prefWin::ListIndexbyRate(std::int64_t rate) {
  switch (rate) {
    case 5: return 0;
    case 6: return 1;
    case 7: return 2;
    default: return -1;
  }
}

std::int64_t prefWin::ListIndexbyUnits(std::int64_t units) {
  if (units == 1) return 0;
  if (units == 0) return 1;
  return -1;
}

std::int64_t prefWin::RatebyListIndex(std::int64_t index) {
  switch (index) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 7;
    default: return 0;
  }
}

std::int64_t prefWin::UnitsbyListIndex(std::int64_t index) { return index == 0 ? 1 : 0; }

void prefWin::cadenceslider_ValueChanged(int value) {
  cadencefld->setText(qs(Globals::formatNumber(value / 100.0, "#.00")));
  if (!loading_) sliderMoved_ = true;
}

bool prefWin::SavePrefs() {
  if (!Globals::prefs) return true;
  cPrefs& p = *Globals::prefs;
  // A write that fails takes nothing: the run goes on with what the file
  // holds, not with values the user was told were not saved.
  const cPrefs before = p;
  // A pop-up showing no row (a code the file held that no row stands for)
  // keeps the stored code rather than inventing one.
  if (unitpop->currentIndex() >= 0) p.pUnits = UnitsbyListIndex(unitpop->currentIndex());
  if (ratepop->currentIndex() >= 0) p.pSampleRate = RatebyListIndex(ratepop->currentIndex());
  p.pAutoRotate = autoRotBox->isChecked();
  p.pFilter = true;
  if (sliderMoved_) p.pCadence = cadenceslider->value() / 100.0;
  if (antbiasfld->text().toStdString() != antBiasShown_) p.pAntBias = readNumber(antbiasfld->text());
  if (LatBiasFld->text().toStdString() != latBiasShown_) p.pLatBias = readNumber(LatBiasFld->text());
  if (battPop->currentIndex() >= 0) p.pBattType = battPop->currentIndex();
  p.pAutoZero = autoZeroBox->isChecked();
  // "None Found." carries no port: the stored one stays for the next connection.
  p.pPortname = ConnectionPop->enabled() ? ConnectionPop->selectedTag() : portAtOpening_;
  p.pEnableAnalyze = analysischeck->isChecked();

  // One failure, one box: a write that failed has said why; a file that
  // could not be read is named again here, where the user asked to save.
  const std::string failure = p.unreadableFile ? cPrefs::unreadableMessage() : LS::prefNoSaveStr();
  if (!writeTellingFailureOnce([&p] { return p.writeprefs(); }, failure)) {
    p = before;
    return false;
  }
  if (Globals::ControlWin) Globals::ControlWin->setAnalyzeVisible(p.pEnableAnalyze);
  if (p.pSampleRate != oldrate && Globals::ControlWin && Globals::ControlWin->getSensorLink() == 2 &&
      Globals::master)
    Globals::master->setSampleRate();
  return true;
}

void prefWin::savebtn_Action() {
  // Not written: the window stays open on what the user chose, with the one
  // message, to be saved again once the cause is mended or cancelled.
  if (!SavePrefs()) return;
  saved_ = true;
  // Screen and print agree: every trial window, the live window and the
  // prosthesis setup window show the new units at once, streaming or paused.
  showTrialWindowsInCurrentUnits();
  showSetupWindowInCurrentUnits();
  if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->Update();
  if (Globals::ControlWin) Globals::ControlWin->ResetSteps();
  if (wasstreaming && Globals::master) Globals::master->startData(true);
  close();
}

void prefWin::cancelbtn_Action() {
  if (wasstreaming && Globals::master) Globals::master->startData(true);
  close();
}

void prefWin::PushButton3_Action() {
  if (Globals::ControlWin) {
    Globals::ControlWin->UIPause();
    Globals::ControlWin->setDataLink(1, LS::DataPausedStr());
  }
  if (Globals::master) Globals::master->stopData(Globals::master->laserpowered, false);
  if (Globals::ControlWin) Globals::ControlWin->ResetSteps();
  if (openSensorWindowHook) openSensorWindowHook(this);
}

void prefWin::PushButton1_Action() {
  if (openOpieSetupHook) openOpieSetupHook();
}

void prefWin::PushButton4_Action() { editPortName(); }

void prefWin::editPortName() {
  if (!ConnectionPop->enabled()) {
    ui().messageBox("Sorry, no connections found to edit.");
    return;
  }
  const std::string name =
      askPortAliasHook ? askPortAliasHook(LS::EnterNameStr(), ConnectionPop->selectedTag()) : std::string();
  if (name.empty()) return;
  if (!ConnectionPop->updatePortName(name)) ui().messageBox("Error trying to change port name.");
}

void prefWin::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Outside a dialog a push button lets Return pass on to us: the focused
      // button is the one meant (Cancel, Edit Port Name, Setup, OPIE), a field
      // presses Save.
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      (focused && isAncestorOf(focused) ? focused : savebtn)->click();
      return;
    }
    case Qt::Key_Escape:
      cancelbtn->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void prefWin::closeEvent(QCloseEvent* event) {
  // The port list stores its preselected row the moment it is built; only a
  // Save or a row the user picked may change the stored port.
  if (!saved_ && !userPickedPort_ && Globals::prefs) Globals::prefs->pPortname = portAtOpening_;
  if (Globals::myPrefWin == this) Globals::myPrefWin = nullptr;
  QWidget::closeEvent(event);
}

prefWin* showPreferences(QWidget* frame) {
  if (auto* open = dynamic_cast<prefWin*>(Globals::myPrefWin)) {
    open->close();
    Globals::wait(100);
  }
  auto* window = new prefWin(frame);
  Globals::myPrefWin = window;
  window->pyramidoptions->setEnabled(true);
  window->show();
  window->raise();
  return window;
}

}  // namespace pivora
