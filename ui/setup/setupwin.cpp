#include "ui/setup/setupwin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/master.h"
#include "graphs/pyramid.h"
#include "trial/cdata.h"
#include "ui/app/windowmenu.h"
#include "ui/common/backdropcanvas.h"
#include "ui/common/keyboard.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/control/controlwin.h"
#include "ui/control/panelindicator.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string text(const QLineEdit* field) { return field->text().toStdString(); }

// A body weight is a whole number of at most three digits.  A typed decimal
// ("." or "," as the mark) is taken as the number it means, rounded, and
// never lets the next digit land as a fourth figure (82,5 is 83, not 825).
QString wholeWeight(const QString& typed) {
  if (!typed.contains('.') && !typed.contains(',')) return typed;
  const std::optional<double> value = setupform::readNumber(typed.toStdString());
  if (!value) return {};
  return QString::number(std::min(999, static_cast<int>(std::lround(*value))));
}

class WeightValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    static const QRegularExpression whole(QStringLiteral("\\A[0-9]{0,3}\\z"));
    static const QRegularExpression decimal(QStringLiteral("\\A[0-9]{0,3}[.,][0-9]*\\z"));
    if (whole.match(input).hasMatch()) return Acceptable;
    // Rounded when the field is left or Return pressed.
    if (decimal.match(input).hasMatch()) return Intermediate;
    return Invalid;
  }
  void fixup(QString& input) const override { input = wholeWeight(input); }
};

constexpr int kWidth = 646;
constexpr int kHeight = 481;
// Notes stay short enough that each record string fits the binary file's
// 255 bytes, so the cut there never drops the function level behind them.
constexpr int kNoteLength = 80;

// Controls are designed in window coordinates, also inside a group box.
template <class W>
W* placed(W* widget, QWidget* container, const QRect& windowRect) {
  QPoint origin;
  for (QWidget* w = container; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    if (w->property("setupContent").toBool()) break;
    origin += w->pos();
  }
  widget->setGeometry(windowRect.translated(-origin));
  return widget;
}

QLabel* label(QWidget* container, const QRect& rect, const std::string& caption, Qt::Alignment align,
              int points = 0, bool wrap = false) {
  auto* l = placed(new QLabel(qs(caption), container), container, rect);
  l->setAlignment(align | Qt::AlignVCenter);
  l->setWordWrap(wrap);
  if (points > 0) {
    QFont f = l->font();
    f.setPointSize(points);
    l->setFont(f);
  }
  return l;
}

void setPoints(QWidget* w, int points) {
  QFont f = w->font();
  f.setPointSize(points);
  w->setFont(f);
}

// Only the box's caption is bold, not the controls inside it.
void setBoldCaption(QGroupBox* box) { box->setStyleSheet("QGroupBox { font-weight: bold; }"); }

// A pop-up row from a stored code: a code no row stands for shows no row.
void selectRow(QComboBox* pop, std::int64_t code) {
  pop->setCurrentIndex(code >= 0 && code < pop->count() ? static_cast<int>(code) : -1);
}

std::int64_t bitsOf(std::initializer_list<const QCheckBox*> boxes) {
  std::int64_t bits = 0;
  std::int64_t value = 1;
  for (const QCheckBox* box : boxes) {
    if (box->isChecked()) bits += value;
    value *= 2;
  }
  return bits;
}

void setBits(std::int64_t bits, std::initializer_list<QCheckBox*> boxes) {
  int n = 0;
  for (QCheckBox* box : boxes) box->setChecked(prosthesisrecord::bit(bits, n++));
}

cControlWin* panelWindow() { return dynamic_cast<cControlWin*>(Globals::ControlWin); }

// Why Save refused a field's text, the field named as the window labels it,
// in the units the window shows.
std::string refusedText(SetupFormModel::Field field, const std::string& typed, std::int64_t units) {
  using Field = SetupFormModel::Field;
  const bool metric = units == Globals::metric;
  std::string what;
  switch (field) {
    case Field::weight: what = LS::BodyWtStr(); break;
    case Field::angle: what = LS::AngleToLOPStr(); break;
    case Field::height: what = LS::SPHtStr(); break;
    case Field::apOffset: what = LS::APPyrOffsetStr(); break;
    case Field::lrOffset: what = LS::MLPyrOffsetStr(); break;
  }
  if (!setupform::readNumber(typed)) return what + " must be a number.";
  // A number too small for a recording, which would replace it by its own.
  if (field == Field::weight)
    return what + " must be at least " + (metric ? "10 kg" : "22 " + weightUnitLabel(units)) + ".";
  return what + " must be at least " + (metric ? "0.1 cm" : "0.04 " + lengthUnitLabel(units)) + ".";
}

// The turned pyramid of the angle field, drawn through the shared drawer.
class SetupAngleCanvas : public QWidget {
 public:
  SetupAngleCanvas(QWidget* parent, QLineEdit* angleField) : QWidget(parent), angle_(angleField) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPainterGraphics g(painter, width(), height());
    const std::int64_t orientation = Globals::LiveData ? Globals::LiveData->Porientation : 1;
    graphs::drawSetupAngleView(g, orientation, setupform::readNumber(angle_->text().toStdString()).value_or(0));
  }

 private:
  QLineEdit* angle_;
};

}  // namespace

setupWin::setupWin(QWidget* parent) : QMdiSubWindow(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(qs(LS::prosetupstr()));
  content = new QWidget;
  content->setProperty("setupContent", true);
  content->setFixedSize(kWidth, kHeight);
  setWidget(content);
  createControls();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  placeBesidePanel();
  hide();
  updateprosthesis();
}

void setupWin::placeBesidePanel() {
  int panelWidth = 0;
  if (auto* panel = dynamic_cast<QWidget*>(Globals::ControlWin)) panelWidth = panel->frameGeometry().width();
  move(panelWidth + 50, 100);
}

std::string setupWin::htpicture(std::int64_t level) {
  if (level == 0) return "ttlimbhtsmall";
  if (level == 1) return "tflimbhtsmall";
  return {};
}

void setupWin::fitMountingTexts(QWidget* g1) {
  // The designed places hold where this system's fonts fit them; a caption
  // that wraps to more lines than its design height grows upward into room
  // the text above does not use, and the angle field is as wide as its
  // longest angle ("+180.0°") with its unit beside it.
  auto needed = [](const QLabel* l) {
    return l->fontMetrics()
        .boundingRect(QRect(0, 0, l->width(), 10000), int(l->alignment()) | Qt::TextWordWrap, l->text())
        .height();
  };
  // The offset captions start clear of the unit beside their field ("cm").
  const int unitWidth = std::max(htunits->fontMetrics().horizontalAdvance(QStringLiteral("cm")),
                                 htunits->fontMetrics().horizontalAdvance(QStringLiteral("in")));
  const int captionLeft = std::max(194, 175 + unitWidth + 4);
  placed(StaticText4, g1, {captionLeft, 303, 306 - captionLeft, 41});
  placed(StaticText41, g1, {captionLeft, 347, 306 - captionLeft, 41});
  placed(StaticText411, g1, {captionLeft, 390, 306 - captionLeft, 41});
  if (needed(StaticText7) > 26) {
    const int h = std::min(needed(StaticText7), 260 - 213);  // below the Points Down button
    placed(StaticText7, g1, {122, 260 - h, 180, h});
  }
  if (needed(StaticText41) > 41) {
    const int h4 = std::max(needed(StaticText4), 20);
    placed(StaticText4, g1, {captionLeft, 303, 306 - captionLeft, h4});
    placed(StaticText41, g1, {captionLeft, 303 + h4 + 1, 306 - captionLeft, 389 - (303 + h4)});
  }
  // A field keeps its frame, two pixels each side and a cursor's width free.
  const QFontMetrics angleMetrics(canglefld->font());
  const int frame = canglefld->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, canglefld);
  const int longest = std::max(angleMetrics.horizontalAdvance(QStringLiteral("-888.8\u00B0")),
                               angleMetrics.horizontalAdvance(QStringLiteral("+888.8\u00B0")));
  const int angleWidth = std::max(49, longest + 2 * frame + 4 + 2);
  placed(canglefld, g1, {122, 262, angleWidth, 22});
  const int unitsLeft = 122 + angleWidth + 2;
  const int unitsWidth = std::max(htunits1->sizeHint().width(), 16);
  placed(htunits1, g1, {unitsLeft, 262, unitsWidth, 20});
  placed(anglebtn, g1, {std::max(226, unitsLeft + unitsWidth + 2), 262, 73, 22});
}

void setupWin::createControls() {
  QWidget* w = content;
  acceptbtn = placed(new QPushButton(qs(LS::savebtnstr()), w), w, {539, 452, 96, 20});
  cancelbtn = placed(new QPushButton(qs(LS::Cancelstr()), w), w, {438, 452, 90, 20});
  acceptbtn->setDefault(true);

  GroupBox1 = placed(new QGroupBox(qs(LS::RequiredInfoStr()), w), w, {9, 2, 304, 475});
  setBoldCaption(GroupBox1);
  QWidget* g1 = GroupBox1;
  StaticText9 = label(g1, {9, 28, 101, 15}, LS::IDStr(), Qt::AlignHCenter, 0, true);
  idfld = placed(new QLineEdit("Client ID", g1), g1, {122, 26, 184, 22});
  wtunits = label(g1, {183, 54, 18, 20}, "lb", Qt::AlignLeft);
  ClientWtFld = placed(new QLineEdit("100", g1), g1, {123, 54, 53, 22});
  ClientWtFld->setValidator(new WeightValidator(ClientWtFld));
  ClientWtFld->setAlignment(Qt::AlignCenter);
  setPoints(ClientWtFld, 12);
  weighbtn = placed(new QPushButton(qs(LS::MeasureStr()), g1), g1, {226, 54, 73, 22});
  weighbtn->setToolTip(qs(LS::WeighStr()));
  weighbtn->setFocusPolicy(Qt::TabFocus);  // Tab reaches it, Return or Space presses it
  weighbtn->setEnabled(false);
  StaticText8 = label(g1, {9, 46, 103, 34}, LS::BodyWtStr(), Qt::AlignHCenter, 0, true);
  StaticText6 = label(g1, {20, 112, 90, 20}, LS::sideStr(), Qt::AlignHCenter);
  levelpop = placed(new QComboBox(g1), g1, {122, 82, 177, 20});
  levelpop->addItems({qs(LS::ttStr()), qs(LS::tfStr())});
  StaticText5 = label(g1, {9, 82, 101, 20}, LS::levelStr(), Qt::AlignHCenter);
  sidepop = placed(new QComboBox(g1), g1, {122, 111, 131, 20});
  sidepop->addItems({qs(LS::LeftStr()), qs(LS::rightstr())});
  StaticText1 = label(g1, {27, 143, 272, 20}, LS::spMountStr(), Qt::AlignLeft);
  QFont bold = StaticText1->font();
  bold.setBold(true);
  StaticText1->setFont(bold);
  pyramidupdn = placed(new BackdropCanvas(g1), g1, {27, 168, 79, 44});
  pyramidupdn->setBackdrop("frontDnsmall2");
  cDirBtnUp = placed(new QRadioButton(qs(LS::PyrUpStr()), g1), g1, {126, 166, 180, 22});
  cDirBtnDn = placed(new QRadioButton(qs(LS::PyrDnStr()), g1), g1, {126, 194, 180, 18});
  setPoints(cDirBtnUp, 10);
  setPoints(cDirBtnDn, 10);
  cDirBtnDn->setChecked(true);
  anglebtn = placed(new QPushButton(qs(LS::MeasureStr()), g1), g1, {226, 262, 73, 22});
  anglebtn->setToolTip(qs(LS::measureHelpStr()));
  anglebtn->setEnabled(false);
  anglebtn->setFocusPolicy(Qt::TabFocus);
  htunits1 = label(g1, {175, 262, 43, 20}, LS::DegStr(), Qt::AlignLeft);
  canglefld = placed(new QLineEdit("+0", g1), g1, {122, 262, 49, 22});
  setTabOrder(canglefld, anglebtn);  // the field, then its Measure button
  canglefld->setAlignment(Qt::AlignCenter);
  setPoints(canglefld, 12);
  StaticText7 = label(g1, {122, 234, 180, 26}, LS::AngleToLOPStr(), Qt::AlignLeft, 10, true);
  cSensorAngleGraph = placed(new SetupAngleCanvas(g1, canglefld), g1, {27, 218, 80, 80});
  StaticText4 = label(g1, {194, 303, 112, 41}, LS::SPHtStr(), Qt::AlignLeft, 10, true);
  htdiagram = placed(new BackdropCanvas(g1), g1, {28, 303, 80, 174});
  htdiagram->setBackdrop("ttlimbhtsmall");
  cHtFld = placed(new QLineEdit("10", g1), g1, {122, 305, 49, 22});
  cHtFld->setAlignment(Qt::AlignCenter);
  htunits = label(g1, {175, 304, 26, 20}, "in", Qt::AlignLeft);
  cAPFld = placed(new QLineEdit("0", g1), g1, {122, 349, 49, 22});
  cAPFld->setPlaceholderText("(-)= Posterior");
  cAPFld->setAlignment(Qt::AlignCenter);
  APunits = label(g1, {175, 348, 26, 20}, "in", Qt::AlignLeft);
  StaticText41 = label(g1, {194, 347, 112, 41}, LS::APPyrOffsetStr(), Qt::AlignLeft, 10, true);
  cLRFld = placed(new QLineEdit("0", g1), g1, {122, 392, 49, 22});
  cLRFld->setPlaceholderText("(-)= Left");
  cLRFld->setAlignment(Qt::AlignCenter);
  StaticText411 = label(g1, {194, 390, 112, 41}, LS::MLPyrOffsetStr(), Qt::AlignLeft, 10, true);
  // Details
  LRUnits = label(g1, {175, 391, 26, 20}, "in", Qt::AlignLeft);
  fitMountingTexts(g1);
  GroupBox2 = placed(new QGroupBox(qs(LS::proDetailStr()), w), w, {331, 2, 304, 446});
  setBoldCaption(GroupBox2);
  GroupBox2->setEnabled(false);
  includebox = placed(new QCheckBox(qs(LS::includeStr()), w), w, {331, 452, 87, 17});
  setPoints(includebox, 10);
  QWidget* g2 = GroupBox2;
  StaticText10 = label(g2, {331, 25, 66, 20}, LS::FootShortStr(), Qt::AlignRight);
  boxVerticalShock = placed(new QCheckBox(qs(LS::VSStr()), g2), g2, {413, 54, 207, 20});
  suspensionpop = placed(new QComboBox(g2), g2, {428, 325, 198, 20});
  suspensionpop->addItems({qs(LS::AnatStr()), qs(LS::strapStr()), qs(LS::SleeveStr()), qs(LS::PinStr()),
                           qs(LS::SuctionStr()), qs(LS::VacStr())});
  footpop = placed(new QComboBox(g2), g2, {404, 24, 216, 20});
  footpop->addItems({qs(LS::SACHStr()), qs(LS::SAStr()), qs(LS::MAStr()), qs(LS::DYnStr())});
  StaticText12 = label(g2, {340, 175, 61, 20}, LS::kneeStr(), Qt::AlignRight);
  StaticText13 = label(g2, {340, 326, 79, 20}, LS::SuspensionStr(), Qt::AlignRight);
  StaticText14 = label(g2, {350, 391, 271, 21}, LS::FunctionLevelStr(), Qt::AlignLeft);
  boxDynamicPylon = placed(new QCheckBox(qs(LS::DynPylStr()), g2), g2, {413, 96, 202, 20});
  kneepop = placed(new QComboBox(g2), g2, {409, 175, 216, 20});
  kneepop->addItems({qs(LS::SAFStr()), qs(LS::SAPStr()), qs(LS::SAHStr()), qs(LS::PFStr()), qs(LS::PPStr()),
                     qs(LS::PHStr())});
  boxStanceFlexion = placed(new QCheckBox(qs(LS::StanceFlexStr()), g2), g2, {413, 240, 212, 20});
  boxTorsionAdapter = placed(new QCheckBox(qs(LS::TorStr()), g2), g2, {413, 75, 207, 20});
  boxElectronicControlKnee = placed(new QCheckBox(qs(LS::ECStr()), g2), g2, {413, 259, 212, 20});
  boxElectronicControlFoot = placed(new QCheckBox(qs(LS::ECStr()), g2), g2, {413, 117, 207, 20});
  boxManualLock = placed(new QCheckBox(qs(LS::ManLockStr()), g2), g2, {413, 202, 212, 20});
  boxSwingAndStance = placed(new QCheckBox(qs(LS::SNSStr()), g2), g2, {413, 221, 212, 20});
  functionpop = placed(new QComboBox(g2), g2, {341, 417, 285, 20});
  functionpop->addItems({qs(LS::k1str()), qs(LS::k2Str()), qs(LS::k3Str()), qs(LS::k4Str())});
  footnote = placed(new QLineEdit(g2), g2, {430, 141, 195, 22});
  StaticText15 = label(g2, {349, 142, 69, 20}, LS::NotesStr(), Qt::AlignRight);
  kneenotehead = label(g2, {349, 288, 69, 20}, LS::NotesStr(), Qt::AlignRight);
  kneenote = placed(new QLineEdit(g2), g2, {430, 287, 195, 22});
  StaticText17 = label(g2, {349, 357, 69, 20}, LS::NotesStr(), Qt::AlignRight);
  suspensionNote = placed(new QLineEdit(g2), g2, {430, 356, 195, 22});
  for (QLineEdit* note : {footnote, kneenote, suspensionNote}) note->setMaxLength(kNoteLength);
  setKneeControlsEnabled(false);

  connect(acceptbtn, &QPushButton::clicked, this, [this] { acceptbtn_Action(); });
  connect(cancelbtn, &QPushButton::clicked, this, [this] { cancelbtn_Action(); });
  // The identifier reaches the live data as it is typed; a field left as it
  // was filled keeps the live data's bytes.
  connect(idfld, &QLineEdit::textChanged, this, [this] {
    if (filling_ || !Globals::LiveData) return;
    form_.edited(form());
    Globals::LiveData->id = form_.trialIdentifier();
  });
  // A field left with a text the live data cannot take shows what it holds
  // again.  Return in the field (which does not leave it) and a field left
  // for Save leave the text to Save, which keeps it and says why it refuses
  // it.
  for (QLineEdit* number : {ClientWtFld, canglefld, cHtFld, cAPFld, cLRFld})
    connect(number, &QLineEdit::editingFinished, this, [this, number] {
      if (explainingRefusal_ || number->hasFocus() || QApplication::focusWidget() == acceptbtn) return;
      refuseUnreadable();
    });
  connect(levelpop, &QComboBox::currentIndexChanged, this, [this](int) { levelpop_Change(); });
  connect(cDirBtnUp, &QRadioButton::toggled, this, [this](bool on) {
    if (on) cDirBtnUp_Action();
  });
  connect(cDirBtnDn, &QRadioButton::toggled, this, [this](bool on) {
    if (on) cDirBtnDn_Action();
  });
  connect(anglebtn, &QPushButton::clicked, this, [this] { anglebtn_Action(); });
  connect(weighbtn, &QPushButton::clicked, this, [this] { weighbtn_Action(); });
  connect(canglefld, &QLineEdit::textChanged, this, [this] { cSensorAngleGraph->update(); });
  connect(includebox, &QCheckBox::toggled, this, [this] { includebox_Action(); });
}

void setupWin::setKneeControlsEnabled(bool enabled) {
  for (QWidget* knee : std::initializer_list<QWidget*>{kneepop, boxManualLock, boxSwingAndStance, boxStanceFlexion,
                                                        boxElectronicControlKnee, kneenote, kneenotehead})
    knee->setEnabled(enabled);
}

void setupWin::levelpop_Change() {
  const int row = levelpop->currentIndex();
  if (row != 0 && row != 1) return;
  const bool changed = !Globals::LiveData || Globals::LiveData->amplevel != row;
  if (Globals::LiveData) Globals::LiveData->amplevel = row;
  htdiagram->setBackdrop(htpicture(row));
  setKneeControlsEnabled(row == 1 && includebox->isChecked());
  // Only a new level allows the green band again.  Filling a window with the
  // level the live data already holds leaves the panel's box as the front
  // trial window set it.
  if (!changed) return;
  if (cControlWin* panel = panelWindow()) {
    panel->greenzoneenabled = true;
    if (QCheckBox* box = panel->showgreenbox()) {
      box->setChecked(panel->showgreen);
      box->setEnabled(true);
    }
  }
}

void setupWin::cDirBtnUp_Action() {
  pyramidupdn->setBackdrop("frontUpsmall2");
  if (Globals::LiveData) Globals::LiveData->Porientation = 0;
  cSensorAngleGraph->update();
}

void setupWin::cDirBtnDn_Action() {
  pyramidupdn->setBackdrop("frontDnsmall2");
  if (Globals::LiveData) Globals::LiveData->Porientation = 1;
  cSensorAngleGraph->update();
}

void setupWin::includebox_Action() {
  const bool include = includebox->isChecked();
  GroupBox2->setEnabled(include);
  const std::int64_t level = Globals::LiveData ? Globals::LiveData->amplevel : -1;
  if (level == 1) setKneeControlsEnabled(include);
  if (level == 0) setKneeControlsEnabled(false);
}

void setupWin::measureangle() {
  if (measureAngleHook) measureAngleHook();
}

void setupWin::anglebtn_Action() {
  measureangle();
  if (!Globals::LiveData) return;
  // The field now shows the stored angle: Save keeps it exactly.
  form_.edited(form());
  canglefld->setText(qs(form_.refillNumber(*Globals::LiveData, SetupFormModel::Field::angle)));
  cSensorAngleGraph->update();
}

void setupWin::weighbtn_Action() {
  if (measureWeightHook) measureWeightHook();
  if (!Globals::LiveData) return;
  form_.edited(form());
  ClientWtFld->setText(qs(form_.refillNumber(*Globals::LiveData, SetupFormModel::Field::weight)));
}

SetupFormValues setupWin::form() const {
  SetupFormValues f;
  f.id = text(idfld);
  f.weight = wholeWeight(ClientWtFld->text()).toStdString();
  f.height = text(cHtFld);
  f.apOffset = text(cAPFld);
  f.lrOffset = text(cLRFld);
  f.angle = text(canglefld);
  f.units = form_.values().units;
  f.level = levelpop->currentIndex();
  f.side = sidepop->currentIndex();
  f.pointsDown = cDirBtnDn->isChecked();
  f.details.include = includebox->isChecked();
  f.details.foot = footpop->currentIndex();
  f.details.footBits = bitsOf({boxVerticalShock, boxTorsionAdapter, boxDynamicPylon, boxElectronicControlFoot});
  f.details.footNote = text(footnote);
  f.details.knee = kneepop->currentIndex();
  f.details.kneeBits = bitsOf({boxManualLock, boxSwingAndStance, boxStanceFlexion, boxElectronicControlKnee});
  f.details.kneeNote = text(kneenote);
  f.details.suspension = suspensionpop->currentIndex();
  f.details.suspensionNote = text(suspensionNote);
  f.details.function = functionpop->currentIndex();
  return f;
}

void setupWin::showForm(const SetupFormValues& f) {
  const bool wasFilling = filling_;
  filling_ = true;
  idfld->setText(qs(f.id));
  selectRow(levelpop, f.level);
  levelpop_Change();  // the picture and knee enabling, also when the row did not change
  htdiagram->setBackdrop(htpicture(f.level));
  selectRow(sidepop, f.side);
  // Set explicitly: a radio button already chosen emits nothing.
  if (f.pointsDown) {
    cDirBtnDn->setChecked(true);
    cDirBtnDn_Action();
  } else {
    cDirBtnUp->setChecked(true);
    cDirBtnUp_Action();
  }
  showNumberFields(f);
  includebox->setChecked(f.details.include);
  includebox_Action();
  if (f.details.include) {
    selectRow(footpop, f.details.foot);
    setBits(f.details.footBits, {boxVerticalShock, boxTorsionAdapter, boxDynamicPylon, boxElectronicControlFoot});
    footnote->setText(qs(f.details.footNote));
    selectRow(kneepop, f.details.knee);
    setBits(f.details.kneeBits, {boxManualLock, boxSwingAndStance, boxStanceFlexion, boxElectronicControlKnee});
    kneenote->setText(qs(f.details.kneeNote));
    selectRow(suspensionpop, f.details.suspension);
    suspensionNote->setText(qs(f.details.suspensionNote));
    selectRow(functionpop, f.details.function);
  }
  filling_ = wasFilling;
}

void setupWin::fillFromLiveData() {
  const std::int64_t units = Globals::prefs ? Globals::prefs->unitsCode() : 0;
  // A detail record that is not included leaves the detail controls as they are.
  showForm(form_.fill(*Globals::LiveData, units, form()));
  form_.filledAs(form());
  keepImmediateFields();
}

void setupWin::keepImmediateFields() {
  const cData& live = *Globals::LiveData;
  kept_ = ImmediateFields{live.id, live.amplevel, live.Porientation};
}

void setupWin::putBackImmediateFields() {
  if (!Globals::LiveData || !kept_) return;
  cData& live = *Globals::LiveData;
  live.id = kept_->id;
  live.amplevel = kept_->level;
  live.Porientation = kept_->orientation;
}

void setupWin::updateprosthesis() {
  if (!Globals::LiveData) return;
  fillFromLiveData();
  reshown();
}

void setupWin::showNumberFields(const SetupFormValues& f) {
  const bool wasFilling = filling_;
  filling_ = true;
  canglefld->setText(qs(f.angle));
  if (f.units == Globals::metric || f.units == Globals::us) {
    ClientWtFld->setText(qs(f.weight));
    cHtFld->setText(qs(f.height));
    cAPFld->setText(qs(f.apOffset));
    cLRFld->setText(qs(f.lrOffset));
    wtunits->setText(qs(weightUnitLabel(f.units)));
    for (QLabel* l : {htunits, APunits, LRUnits}) l->setText(qs(lengthUnitLabel(f.units)));
  }
  filling_ = wasFilling;
}

void setupWin::showNumbersIn(std::int64_t units) {
  form_.edited(form());
  showNumberFields(form_.showInUnits(units));
}

void setupWin::refuseUnreadable() {
  form_.edited(form());
  if (form_.refuseUnreadable().empty()) return;
  showNumberFields(form_.values());
  ui().beep();
}

void setupWin::showInCurrentUnits() {
  const std::int64_t units = Globals::prefs ? Globals::prefs->unitsCode() : 0;
  if (units != form_.values().units) showNumbersIn(units);
}

void setupWin::reshown() {
  const bool linked = Globals::ControlWin && Globals::ControlWin->getSensorLink() == 2;
  anglebtn->setEnabled(linked);
  weighbtn->setEnabled(linked);
  showInCurrentUnits();
}

bool setupWin::wasstreaming() const { return property("wasstreaming").toBool(); }

bool setupWin::event(QEvent* e) {
  // The control panel marks every showing by setting "wasstreaming"; a
  // hidden window shown again also passes through showEvent.
  if (e->type() == QEvent::DynamicPropertyChange &&
      static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "wasstreaming")
    reshown();
  return QMdiSubWindow::event(e);
}

void setupWin::showEvent(QShowEvent* e) {
  reshown();
  QMdiSubWindow::showEvent(e);
}

void setupWin::mysaveSetup() {
  if (!Globals::LiveData) return;
  refuseUnreadable();
  form_.takeIn(*Globals::LiveData);
  keepImmediateFields();
  if (Globals::PivoraLiveWin && liveAngleUpdateHook) liveAngleUpdateHook();
}

QLineEdit* setupWin::fieldOf(SetupFormModel::Field field) const {
  switch (field) {
    case SetupFormModel::Field::weight: return ClientWtFld;
    case SetupFormModel::Field::angle: return canglefld;
    case SetupFormModel::Field::height: return cHtFld;
    case SetupFormModel::Field::apOffset: return cAPFld;
    case SetupFormModel::Field::lrOffset: return cLRFld;
  }
  return ClientWtFld;
}

bool setupWin::refusedOnSave() {
  if (!Globals::LiveData) return false;
  form_.edited(form());
  const std::vector<SetupFormModel::Field> refused = form_.unreadable();
  if (refused.empty()) return false;
  // The window stays open on what the user typed, so the one message can
  // say what is wrong with it; the field is not put back while it shows.
  QLineEdit* field = fieldOf(refused.front());
  explainingRefusal_ = true;
  ui().messageBox(refusedText(refused.front(), field->text().toStdString(), form_.values().units));
  explainingRefusal_ = false;
  // The box gave the keyboard back to whatever the system chose: the field
  // takes it, with the frame, ready to be typed over.
  takeFocusOnOpen(this, field);
  field->selectAll();
  return true;
}

void setupWin::acceptbtn_Action() {
  if (refusedOnSave()) return;
  mysaveSetup();
  hide();
  if (cControlWin* panel = panelWindow()) {
    if (panel->setupindicator()) panel->setupindicator()->set(1, 0);
    if (panel->StatusSetup()) panel->StatusSetup()->setText(qs(LS::ProsthesisDefStr()));
    panel->prosthesissetup = true;
  }
  const double weight = Globals::LiveData ? Globals::LiveData->bodywt : 0;
  const double height = Globals::LiveData ? Globals::LiveData->sensorHt : 0;
  if (Globals::ControlWin) Globals::ControlWin->ResetSteps();
  // The window keeps what it shows.  A typed weight or height the step reset
  // would replace was refused, but one left as it was filled (a live data
  // never set up) is replaced: that field shows what the live data now holds.
  if (cData* live = Globals::LiveData) {
    if (live->bodywt != weight)
      ClientWtFld->setText(qs(form_.refillNumber(*live, SetupFormModel::Field::weight)));
    if (live->sensorHt != height)
      cHtFld->setText(qs(form_.refillNumber(*live, SetupFormModel::Field::height)));
  }
  if (wasstreaming() && Globals::master) Globals::master->startData(true);
}

void setupWin::cancelbtn_Action() {
  hide();
  // Nothing typed since the window was filled or saved is kept: the live data
  // gets back what the identifier, level and orientation put in at once, and
  // the window opens next time on what is stored.
  discardEdits();
  if (cControlWin* panel = panelWindow()) panel->prosthesissetup = false;
  if (wasstreaming() && Globals::master) Globals::master->startData(true);
}

void setupWin::discardEdits() {
  if (!Globals::LiveData) return;
  putBackImmediateFields();
  fillFromLiveData();
}

void setupWin::closeEvent(QCloseEvent* e) {
  // The close box discards the window and what was typed in it.
  putBackImmediateFields();
  QMdiSubWindow::closeEvent(e);
}

void setupWin::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Outside a dialog a push button lets Return pass on to us: the focused
      // button is the one meant (Cancel must not save), a field presses Save.
      auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      (focused && isAncestorOf(focused) ? focused : acceptbtn)->click();
      return;
    }
    case Qt::Key_Escape:
      cancelbtn->click();
      return;
    default:
      QMdiSubWindow::keyPressEvent(e);
  }
}

void showSetupWindowInCurrentUnits() {
  if (cControlWin* panel = panelWindow())
    if (auto* window = dynamic_cast<setupWin*>(panel->mySetup.data())) window->showInCurrentUnits();
}

QWidget* makeSetupWindow(QMdiArea* area) {
  auto* window = new setupWin;
  if (area) {
    area->addSubWindow(window);
    markDocumentWindow(window);
    // The area places a new sub-window itself; this one belongs beside the panel.
    window->placeBesidePanel();
  }
  window->hide();
  return window;
}

}  // namespace pivora
