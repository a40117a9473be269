/*
 * Builds and runs the trial result window. It has three pages (Setup, Standing, Walking) of
 * anchored controls whose visibility follows the tab. Seven graph canvases read the trial through
 * this window as their owner and report back while they paint. A step list's ticks feed the
 * trial's include list, and the Setup form's values pass to and from doc_. Update refreshes the
 * list, then the form, then the graphs; filling_ and signal blockers keep changes made by the code
 * from counting as edits.
 */
#include "ui/trial/window/cwin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/menuenabling.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/master.h"
#include "trial/averagestep.h"
#include "trial/cdata.h"
#include "trial/fileio.h"
#include "ui/app/app.h"
#include "ui/app/windowmenu.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/catchboundary.h"
#include "ui/common/qtuiservices.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"
#include "ui/trial/alignwin.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const QColor kNavy(0x00, 0x00, 0x80);
constexpr int kLockAll = LockLeft | LockTop | LockRight | LockBottom;
constexpr int kNone = 0;
// The tab indexes of modePanel_, in the order the tabs are added.
enum Page { setupPage = 0, standingPage = 1, walkingPage = 2 };

// A handler run from a control's signal, inside the catch boundary.
template <class F>
auto handler(F f) {
  // Signal arguments of any count and type are dropped, so this one wrapper fits every signal
  // connected below.
  return [f](auto&&...) { guarded(f); };
}

// A points value of 0 keeps the current size and sets only the weight. It is used that way to undo
// the bold that a group box's title font passes on to its children.
void styleFont(QWidget* w, int points, bool bold) {
  QFont font = w->font();
  if (points > 0) font.setPointSize(points);
  font.setBold(bold);
  w->setFont(font);
}

// Both roles are set because labels draw with WindowText and editable widgets with Text.
void setTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

// A wrapped caption whose text would not fit its box at the designed size is
// set smaller, so no line is cut off.
void fitCaption(QLabel* l, int points = 0) {
  QFont font = l->font();
  if (points > 0) font.setPointSize(points);
  // Steps down one point at a time while the wrapped text overflows in height or width, and stops
  // at 7 points even if the text still does not fit.
  while (font.pointSize() > 7) {
    // The measuring box is 10000 px tall, so only the label's width decides where lines wrap.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, l->width(), 10000),
                                                          int(l->alignment()) | Qt::TextWordWrap, l->text());
    if (needed.height() <= l->height() && needed.width() <= l->width()) break;
    font.setPointSize(font.pointSize() - 1);
  }
  l->setFont(font);
}

// A field's text in `points`, or smaller down to 8 points when it would not
// fit the field whole (QLineEdit would scroll it and cut its first digits).
void fitFieldText(QLineEdit* f, int points) {
  QFont font = f->font();
  font.setPointSize(points);
  // 12 px is held back beyond the text margins; for example, a 52-px field with no margins leaves
  // 40 px for the text.
  const int room = f->width() - f->textMargins().left() - f->textMargins().right() - 12;
  while (font.pointSize() > 8 && QFontMetrics(font).horizontalAdvance(f->text()) > room)
    font.setPointSize(font.pointSize() - 1);
  // The font is set only when it changed, so a keystroke that needs no resize leaves the field
  // alone.
  if (font != f->font()) f->setFont(font);
}

// A value for a label or field: nothing for one that is not a number.
std::string shown(double value, const std::string& text) { return std::isfinite(value) ? text : std::string(); }

void fillCombo(QComboBox* box, std::initializer_list<std::string> rows) {
  for (const std::string& row : rows) box->addItem(qs(row));
  // Row 0 is chosen explicitly, so every popup starts on its first row.
  box->setCurrentIndex(0);
}

cPrefs* prefs() { return Globals::prefs; }
// Returns -1 when there are no preferences; no units case matches it, so texts that depend on
// units are left as they were.
std::int64_t units() { return prefs() ? prefs()->pUnits : -1; }

// The step list's rows look the same whether selected or not: each cell in
// its step colour, white text.
class StepRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Clearing the selected and focus flags before painting keeps the style from drawing its
    // highlight over the step colour.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  }
};

QColor toQColor(Color c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// ---------------------------------------------------------------------------
// Building

cWin::cWin(QWidget* parent) : QWidget(parent) {
  // The order matters: the controls must exist before the menu handlers and Constructor wire the
  // graphs and fields to this window.
  Layout();
  CreateControls();
  AddMenuHandlers();
  // A failure in Constructor is classified and reported, and building the window still carries on.
  try {
    Constructor();
  } catch (const std::exception& error) {
    Globals::FailureKind kind;
    if (Globals::classifyFailure(error, kind)) Globals::reportFailure(kind);
  }
  // A window before its first trial: the page as built is nothing typed.
  doc_.resetPage(pageValues());
}

cWin::~cWin() {
  // Clears the global pointer only while it still names this window.
  if (Globals::PivoraWin == this) Globals::PivoraWin = nullptr;
}

void cWin::Layout() {
  setWindowTitle(qs(LS::untitledStr()));
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumSize(32000, 32000);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setAutoFillBackground(true);
  // Every rect given later to layout_->add is in coordinates of this design size.
  layout_ = new AnchoredLayout(this, QSize(kDesignWidth, kDesignHeight));
}

template <class W>
W* cWin::make(W* widget, const char* name) {
  // Each control made here is also recorded in controls_ under its object name.
  widget->setObjectName(name);
  controls_.emplace_back(name, widget);
  return widget;
}

// Only controls listed here are shown and hidden by showPage; controls inside a group box follow
// their group.
void cWin::onPage(QWidget* widget, int page) { pageControls_.emplace_back(widget, page); }

QLabel* cWin::label(const char* name, QRect rect, int locks, const std::string& text, int page, QWidget* parent) {
  QLabel* l = make(new QLabel(parent ? parent : this), name);
  l->setText(qs(text));
  l->setAutoFillBackground(true);
  // The rect is in window coordinates even for a child, so it is shifted by the parent's position:
  // {43,64} in a group at {35,33} lands at {8,31}. Such a label is neither anchored nor listed for
  // a page.
  if (parent) {
    l->setGeometry(rect.translated(-parent->pos()));
  } else {
    layout_->add(l, rect.x(), rect.y(), rect.width(), rect.height(), locks);
    onPage(l, page);
  }
  return l;
}

void cWin::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  // Captions are fitted only now, when every one has its final geometry, font and text.
  for (QLabel* l : {StaticText1_, StaticText5_, StaticText51_, StaticText511_, StaticText9_, StaticText13_, StaticText12_})
    fitCaption(l);
  // Keyboard focus on the Setup page: the required information, then the
  // details from the bottom row up, then the include box.
  QWidget* const order[] = {idfld_, ClientWtFld_, canglefld_, cDirBtnUp_, cDirBtnDn_, cHtFld_, levelpop_,
                            sidepop_, PushButton1_, capfld_, cLRFld_, functionpop_, suspensionNote_,
                            suspensionpop_, kneenote_, boxStanceFlexion_, boxElectronicControlKnee_,
                            boxManualLock_, boxSwingAndStance_, kneepop_, boxVerticalShock_, boxTorsionAdapter_,
                            boxDynamicPylon_, boxElectronicControlFoot_, footpop_, footnote_, includebox_};
  // Each step links one control to the next, which gives the order listed above.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
  // Save is the page's default button, but only a dialog lets Return reach
  // a default button: a field of the page presses it itself.
  for (QLineEdit* f : {idfld_, ClientWtFld_, canglefld_, cHtFld_, capfld_, cLRFld_, footnote_, kneenote_, suspensionNote_})
    connect(f, &QLineEdit::returnPressed, this, handler([this] { pressSaveFromField(); }));
  // Every change of the page reaches the model; filling it is no edit.
  const auto edited = [this] {
    // filling_ is true while showPageValues writes the page, so those writes are not sent as
    // edits. A real change sends the values of the whole page, not only the control that changed.
    if (!filling_) guarded([this] { doc_.pageChanged(pageValues()); });
  };
  // ClientWtFld_ and canglefld_ are read-only, so they are not watched.
  for (QLineEdit* f : {idfld_, cHtFld_, capfld_, cLRFld_, footnote_, kneenote_, suspensionNote_})
    connect(f, &QLineEdit::textChanged, this, edited);
  // A popup set with its signals blocked, as showPageValues does, sends nothing here.
  for (QComboBox* b : {levelpop_, sidepop_, footpop_, kneepop_, suspensionpop_, functionpop_})
    connect(b, &QComboBox::currentIndexChanged, this, edited);
  // cDirBtnDn_ is the only radio button watched: the two share a parent and exclude each other, so
  // switching either one toggles it.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           cDirBtnDn_, includebox_, boxVerticalShock_, boxTorsionAdapter_, boxDynamicPylon_, boxElectronicControlFoot_,
           boxManualLock_, boxSwingAndStance_, boxStanceFlexion_, boxElectronicControlKnee_})
    connect(b, &QAbstractButton::toggled, this, edited);
  // Page visibility is first applied here, on Setup; Constructor switches to Walking afterwards.
  showPage(modePanel_->currentIndex());
}

void cWin::_CreateControls0() {
  modePanel_ = make(new QTabWidget(this), "modePanel");
  // Each tab sheet is filled white like the window rather than with the style's background.
  for (const std::string& page : {LS::SetupStr(), LS::StandingStr(), LS::WalkingStr()}) {
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    QPalette white = sheet->palette();
    white.setColor(QPalette::Window, Qt::white);
    sheet->setPalette(white);
    modePanel_->addTab(sheet, qs(page));
  }
  QFont tabs = modePanel_->tabBar()->font();
  tabs.setBold(true);
  modePanel_->tabBar()->setFont(tabs);
  layout_->add(modePanel_, 8, -4, 780, 516, kLockAll);
  modePanel_->setCurrentIndex(setupPage);
  // Page controls are children of the window laid over the tab widget, not of its sheets. Changing
  // tabs therefore hides nothing by itself; modePanel_Change does it through showPage.
  connect(modePanel_, &QTabWidget::currentChanged, this, handler([this] { modePanel_Change(); }));

  const auto navy = [](QLabel* l) {
    setTextColor(l, kNavy);
    return l;
  };
  // placePeakLabels places lrfld_ and lrMinfld_ horizontally, so this x holds only until their
  // first placement.
  lrfld_ = label("lrfld", {335, 275, 42, 20}, LockBottom, "LRM", walkingPage);
  lrfld_->setAlignment(Qt::AlignCenter);
  styleFont(lrfld_, 12, true);
  StaticText3_ = navy(label("StaticText3", {156, 274, 39, 20}, LockLeft | LockBottom, LS::LeftStr(), walkingPage));
  StaticText3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StaticText4_ = navy(label("StaticText4", {588, 274, 44, 20}, LockRight | LockBottom, LS::rightstr(), walkingPage));
  APfld1_ = navy(label("APfld1", {28, 32, 100, 22}, LockLeft | LockTop, LS::ToeStr(), walkingPage));
  APfld1_->setAlignment(Qt::AlignCenter);
  APfld1_->setWordWrap(true);
  APfld2_ = navy(label("APfld2", {32, 256, 100, 17}, LockLeft | LockBottom, LS::heelstr(), walkingPage));
  APfld2_->setAlignment(Qt::AlignCenter);

  // Row 0 is stance and row 1 swing; updateGraphs copies the index into both moment graphs'
  // displayphase.
  displayphasePop_ = make(new QComboBox(this), "displayphasePop");
  fillCombo(displayphasePop_, {LS::StanceplotStr(), LS::SwingPlotStr()});
  layout_->add(displayphasePop_, 644, 480, 131, 22, LockRight | LockBottom);
  onPage(displayphasePop_, walkingPage);
  connect(displayphasePop_, &QComboBox::currentIndexChanged, this, handler([this] { displayphasePop_Change(); }));

  // updateGraphs writes the text of axfld_; "Weight" shows only until then.
  axfld_ = label("axfld", {87, 89, 143, 20}, LockLeft | LockTop, "Weight", standingPage);
  axfld_->setAlignment(Qt::AlignCenter);
  styleFont(axfld_, 12, true);
  axgraph_ = make(new cAXGraph(this), "axgraph");
  layout_->add(axgraph_, 87, 121, 143, 333, LockLeft | LockTop | LockBottom);
  onPage(axgraph_, standingPage);
  COPGraph_ = make(new cCOPGraph(this), "COPGraph");
  layout_->add(COPGraph_, 302, 121, 429, 333, kLockAll);
  onPage(COPGraph_, standingPage);
  StaticText10_ = label("StaticText10", {364, 469, 90, 20}, LockLeft | LockBottom, LS::AntbalStr(), standingPage);
  StaticText11_ = label("StaticText11", {527, 469, 90, 20}, LockLeft | LockBottom, LS::LatBalStr(), standingPage);
  // StaticText12_ and momentfld_ are put back over the load line graph on each resize and each
  // paint of that graph.
  StaticText12_ = label("StaticText12", {302, 37, 429, 40}, LockLeft | LockTop | LockRight, LS::MomentBalanceStr(), standingPage);
  StaticText12_->setAlignment(Qt::AlignCenter);
  StaticText12_->setWordWrap(true);
  styleFont(StaticText12_, 16, true);
  StaticText13_ = label("StaticText13", {18, 37, 272, 47}, LockLeft | LockTop, LS::WtDistStr(), standingPage);
  StaticText13_->setAlignment(Qt::AlignCenter);
  StaticText13_->setWordWrap(true);
  styleFont(StaticText13_, 16, true);

  lrgraph_ = make(new cLRGraph(this), "lrgraph");
  // Swing at first; updateGraphs overwrites it from displayphasePop_ before every Walking repaint.
  lrgraph_->displayphase = 1;
  layout_->add(lrgraph_, 156, 300, 476, 202, LockLeft | LockRight | LockBottom);
  onPage(lrgraph_, walkingPage);
  stanceGraph_ = make(new cStanceGraph(this), "stanceGraph");
  layout_->add(stanceGraph_, 644, 300, 131, 168, LockRight | LockBottom);
  onPage(stanceGraph_, walkingPage);
  lrfld12_ = navy(label("lrfld12", {674, 275, 61, 20}, LockRight | LockBottom, LS::timestr(), walkingPage));
  lrfld12_->setAlignment(Qt::AlignCenter);
  styleFont(lrfld12_, 12, false);

  // Row 0 is weight and row 1 per cent of body weight, the same values cAXGraph::displaymode
  // takes.
  wtpop_ = make(new QComboBox(this), "wtpop");
  fillCombo(wtpop_, {LS::WeightStr(), LS::PercentBodyStr()});
  layout_->add(wtpop_, 87, 469, 143, 20, LockLeft | LockBottom);
  onPage(wtpop_, standingPage);
  connect(wtpop_, &QComboBox::currentIndexChanged, this, handler([this] { wtpop_Change(); }));
  // When preferences exist, updateGraphs overwrites both bias texts from the preferences.
  antbiasdisplay_ = label("antbiasdisplay", {455, 469, 58, 20}, LockLeft | LockBottom, "0.0", standingPage);
  latbiasdisplay_ = label("latbiasdisplay", {611, 469, 57, 20}, LockLeft | LockBottom, "0.0", standingPage);

  apgraph_ = make(new cAPGraph(this), "apgraph");
  apgraph_->displayphase = 1;
  layout_->add(apgraph_, 156, 31, 619, 234, kLockAll);
  onPage(apgraph_, walkingPage);
  angleGraph_ = make(new cAngleGraph(this), "angleGraph");
  layout_->add(angleGraph_, 40, 300, 82, 82, LockLeft | LockBottom);
  onPage(angleGraph_, walkingPage);
  lrfld121_ = navy(label("lrfld121", {40, 281, 45, 20}, LockLeft | LockBottom, LS::AngleStr(), walkingPage));
  styleFont(lrfld121_, 12, false);
  anglefld_ = label("anglefld", {80, 283, 48, 16}, LockLeft | LockBottom, "Angle", walkingPage);
  anglefld_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  styleFont(anglefld_, 12, true);

  // Column 0 holds a check box and column 1 the row's name; row 0 is the average step and row k is
  // step k.
  steplist_ = make(new QTableWidget(0, 2, this), "steplist");
  steplist_->horizontalHeader()->hide();
  steplist_->verticalHeader()->hide();
  steplist_->setShowGrid(false);
  steplist_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  steplist_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  steplist_->setSelectionMode(QAbstractItemView::SingleSelection);
  steplist_->setSelectionBehavior(QAbstractItemView::SelectRows);
  steplist_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  steplist_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The check column is a fifth of the list, narrower than the style's
  // smallest section: the two columns then fill the list exactly.
  steplist_->horizontalHeader()->setMinimumSectionSize(1);
  // The style's own minimum row (18 px here) would hide the sixth step:
  // rows are fixed at the designed 16.
  steplist_->verticalHeader()->setMinimumSectionSize(kStepRowHeight);
  steplist_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  steplist_->verticalHeader()->setDefaultSectionSize(kStepRowHeight);
  // A one-pixel frame: the style's thicker one would cut the seventh row.
  steplist_->setFrameStyle(QFrame::Box | QFrame::Plain);
  steplist_->setLineWidth(1);
  steplist_->setFocusPolicy(Qt::NoFocus);
  // The delegate keeps each row in its own step colour even while it is selected.
  steplist_->setItemDelegate(new StepRowDelegate(steplist_));
  layout_->add(steplist_, 20, 387, 124, 115, LockLeft | LockBottom);
  onPage(steplist_, walkingPage);
  // Check changes made by the user in column 0 arrive here. updatesteplist and the column-1 toggle
  // block signals, so their changes do not.
  connect(steplist_, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { guarded([&] { steplist_CellAction(item->row(), item->column()); }); });
  // A click on any cell reaches steplist_CellClick; only a click in column 1 toggles the mark
  // there.
  connect(steplist_, &QTableWidget::cellClicked, this,
          [this](int row, int column) { guarded([&] { steplist_CellClick(row, column); }); });

  momentfld_ = label("momentfld", {302, 89, 429, 20}, LockLeft | LockTop | LockRight, LS::MomentStr(), standingPage);
  momentfld_->setAlignment(Qt::AlignCenter);
  styleFont(momentfld_, 12, true);

  // The first controls of the Setup page.
  GroupBox2_ = make(new QGroupBox(qs(LS::proDetailStr()), this), "GroupBox2");
  styleFont(GroupBox2_, 0, true);
  layout_->add(GroupBox2_, 408, 35, 358, 410, LockLeft | LockTop);
  onPage(GroupBox2_, setupPage);
  // Disabled until the include box is ticked; includebox_Action enables it.
  GroupBox2_->setEnabled(false);
  StaticText18_ = label("StaticText18", {417, 330, 90, 20}, kNone, LS::SuspensionStr(), setupPage, GroupBox2_);
  functionpop_ = make(new QComboBox(GroupBox2_), "functionpop");
  fillCombo(functionpop_, {LS::k1str(), LS::k2Str(), LS::k3Str(), LS::k4Str()});
  // Geometry is given in window coordinates and shifted into the group's, as for every control
  // inside a group box.
  functionpop_->setGeometry(QRect(445, 407, 285, 20).translated(-GroupBox2_->pos()));
  StaticText22_ = label("StaticText22", {417, 353, 78, 20}, kNone, LS::NotesStr(), setupPage, GroupBox2_);
  StaticText22_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Builds the rest of the prosthesis details and the required-information group. The field, box and
// popup helpers put a child into GroupBox2 from window coordinates and clear the bold that the
// group's title font would pass on.
void cWin::_CreateControls1() {
  QWidget* g2 = GroupBox2_;
  const auto field = [&](const char* name, QRect rect) {
    QLineEdit* f = make(new QLineEdit(g2), name);
    f->setGeometry(rect.translated(-g2->pos()));
    // The group's title is bold; what the user types is not.
    styleFont(f, 0, false);
    return f;
  };
  const auto box = [&](const char* name, QRect rect, const std::string& text) {
    QCheckBox* b = make(new QCheckBox(qs(text), g2), name);
    b->setGeometry(rect.translated(-g2->pos()));
    styleFont(b, 0, false);
    return b;
  };
  const auto popup = [&](const char* name, QRect rect, std::initializer_list<std::string> rows) {
    QComboBox* p = make(new QComboBox(g2), name);
    fillCombo(p, rows);
    p->setGeometry(rect.translated(-g2->pos()));
    styleFont(p, 0, false);
    return p;
  };
  // These three were made in _CreateControls0, before the group's children were restyled here.
  styleFont(functionpop_, 0, false);
  styleFont(StaticText18_, 0, false);
  styleFont(StaticText22_, 0, false);

  suspensionNote_ = field("suspensionNote", {507, 353, 238, 22});
  suspensionpop_ = popup("suspensionpop", {507, 329, 238, 20},
                         {LS::AnatStr(), LS::strapStr(), LS::SleeveStr(), LS::PinStr(), LS::SuctionStr(), LS::VacStr()});
  StaticText21_ = label("StaticText21", {417, 298, 78, 20}, kNone, LS::NotesStr(), setupPage, g2);
  StaticText21_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  kneenote_ = field("kneenote", {507, 299, 238, 22});
  boxStanceFlexion_ = box("boxStanceFlexion", {494, 258, 251, 20}, LS::StanceFlexStr());
  boxElectronicControlKnee_ = box("boxElectronicControlKnee", {494, 277, 251, 20}, LS::ECStr());
  boxManualLock_ = box("boxManualLock", {494, 220, 251, 20}, LS::ManLockStr());
  boxSwingAndStance_ = box("boxSwingAndStance", {494, 239, 251, 20}, LS::SNSStr());
  kneepop_ = popup("kneepop", {471, 196, 274, 20},
                   {LS::SAFStr(), LS::SAPStr(), LS::SAHStr(), LS::PFStr(), LS::PPStr(), LS::PHStr()});
  StaticText17_ = label("StaticText17", {417, 197, 50, 20}, kNone, LS::kneeStr(), setupPage, g2);
  StaticText20_ = label("StaticText20", {417, 163, 78, 20}, kNone, LS::NotesStr(), setupPage, g2);
  StaticText20_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  boxVerticalShock_ = box("boxVerticalShock", {494, 80, 251, 20}, LS::VSStr());
  boxTorsionAdapter_ = box("boxTorsionAdapter", {494, 101, 251, 20}, LS::TorStr());
  boxDynamicPylon_ = box("boxDynamicPylon", {494, 122, 251, 20}, LS::DynPylStr());
  boxElectronicControlFoot_ = box("boxElectronicControlFoot", {494, 143, 251, 20}, LS::ECStr());
  footpop_ = popup("footpop", {471, 56, 274, 20}, {LS::SACHStr(), LS::SAStr(), LS::MAStr(), LS::DYnStr()});
  // Connected after the popup has been filled, so filling it sends no change.
  connect(footpop_, &QComboBox::currentIndexChanged, this, handler([this] { footpop_Change(); }));
  // Tags the last row, so it must run after the rows exist.
  footpop_Open();
  footnote_ = field("footnote", {507, 163, 238, 22});
  StaticText19_ = label("StaticText19", {417, 382, 313, 21}, kNone, LS::FunctionLevelStr(), setupPage, g2);
  StaticText16_ = label("StaticText16", {417, 57, 50, 20}, kNone, LS::FootShortStr(), setupPage, g2);
  for (QLabel* l : {StaticText21_, StaticText17_, StaticText20_, StaticText19_, StaticText16_}) styleFont(l, 0, false);

  // Kept outside GroupBox2, so it stays usable while that group is disabled.
  includebox_ = make(new QCheckBox(qs(LS::includeStr()), this), "includebox");
  layout_->add(includebox_, 602, 27, 143, 20, kNone);
  onPage(includebox_, setupPage);
  connect(includebox_, &QCheckBox::toggled, this, handler([this] { includebox_Action(); }));

  GroupBox1_ = make(new QGroupBox(qs(LS::RequiredInfoStr()), this), "GroupBox1");
  styleFont(GroupBox1_, 0, true);
  layout_->add(GroupBox1_, 35, 33, 351, 412, LockLeft | LockTop);
  onPage(GroupBox1_, setupPage);
  QWidget* g1 = GroupBox1_;
  // These starting texts are what the page holds before any trial: the constructor records them
  // through resetPage.
  const auto field1 = [&](const char* name, QRect rect, const char* text, int points) {
    QLineEdit* f = make(new QLineEdit(g1), name);
    f->setGeometry(rect.translated(-g1->pos()));
    f->setText(text);
    f->setAlignment(Qt::AlignCenter);
    styleFont(f, points, false);
    return f;
  };
  StaticText9_ = label("StaticText9", {43, 64, 119, 15}, kNone, LS::IDStr(), setupPage, g1);
  StaticText9_->setAlignment(Qt::AlignCenter);
  StaticText9_->setWordWrap(true);
  styleFont(StaticText9_, 0, true);
  idfld_ = field1("idfld", {151, 63, 221, 22}, "Client ID", 0);
  // idfld_TextChange does nothing itself; the identifier reaches the model through the edited
  // connection.
  connect(idfld_, &QLineEdit::textChanged, this, handler([this] { idfld_TextChange(); }));
  // Wider than designed (46 px): a four-digit weight in pounds fits.
  ClientWtFld_ = field1("ClientWtFld", {151, 92, 52, 22}, "80", 12);
  // Read-only: in the code shown, only showPageValues writes the weight.
  ClientWtFld_->setReadOnly(true);
  cSensorAngleGraph_ = make(new cAngleGraph(g1), "cSensorAngleGraph");
  cSensorAngleGraph_->setGeometry(QRect(296, 322, 80, 80).translated(-g1->pos()));
  canglefld_ = field1("canglefld", {296, 298, 79, 22}, "+0°", 12);
  canglefld_->setReadOnly(true);
  // The picture starts pointing down, to match cDirBtnDn_ being checked below.
  pyramidupdn_ = make(new BackdropCanvas(g1), "pyramidupdn");
  pyramidupdn_->setGeometry(QRect(80, 188, 79, 44).translated(-g1->pos()));
  pyramidupdn_->setBackdrop("frontDnsmall2");
  cDirBtnUp_ = make(new QRadioButton(qs(LS::PyrUpStr()), g1), "cDirBtnUp");
  cDirBtnUp_->setGeometry(QRect(173, 182, 188, 27).translated(-g1->pos()));
  cDirBtnDn_ = make(new QRadioButton(qs(LS::PyrDnStr()), g1), "cDirBtnDn");
  cDirBtnDn_->setGeometry(QRect(173, 219, 188, 27).translated(-g1->pos()));
  cDirBtnDn_->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(ClientWtFld_), static_cast<QWidget*>(cDirBtnUp_), static_cast<QWidget*>(cDirBtnDn_)})
    styleFont(w, w == ClientWtFld_ ? 12 : 0, false);
  // Each radio button acts only when it becomes checked, so a switch runs just the new button's
  // action and not also the old one's.
  connect(cDirBtnUp_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) guarded([this] { cDirBtnUp_Action(); });
  });
  connect(cDirBtnDn_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) guarded([this] { cDirBtnDn_Action(); });
  });
  StaticText1_ = label("StaticText1", {291, 258, 91, 35}, kNone, LS::AngleToLOPStr(), setupPage, g1);
  StaticText1_->setAlignment(Qt::AlignCenter);
  StaticText1_->setWordWrap(true);
  styleFont(StaticText1_, 10, false);
}

// inG1 shifts window coordinates into GroupBox1's; plain sets a label's font and alignment and
// returns the label so calls can be chained.
void cWin::_CreateControls2() {
  QWidget* g1 = GroupBox1_;
  const auto inG1 = [&](QWidget* w, QRect rect) { w->setGeometry(rect.translated(-g1->pos())); };
  const auto plain = [&](QLabel* l, int points, bool bold, Qt::Alignment align) {
    styleFont(l, points, bold);
    l->setAlignment(align);
    return l;
  };
  // The three number fields reach further left than designed (34 px, into
  // the diagram's blank margin): at 12 points a US value such as 11.8 needs
  // the room.
  cHtFld_ = make(new QLineEdit("30", g1), "cHtFld");
  // The right edge stays at x 162 whatever kNumberFieldWidth is, because the field grows to the
  // left.
  inG1(cHtFld_, {162 - kNumberFieldWidth, 265, kNumberFieldWidth, 22});
  plain(StaticText14_ = label("StaticText14", {43, 123, 105, 20}, kNone, LS::levelStr(), setupPage, g1), 0, true,
        Qt::AlignRight | Qt::AlignVCenter);
  levelpop_ = make(new QComboBox(g1), "levelpop");
  fillCombo(levelpop_, {LS::ttStr(), LS::tfStr()});
  inG1(levelpop_, {151, 122, 170, 20});
  connect(levelpop_, &QComboBox::currentIndexChanged, this, handler([this] { levelpop_Change(); }));
  sidepop_ = make(new QComboBox(g1), "sidepop");
  fillCombo(sidepop_, {LS::LeftStr(), LS::rightstr()});
  inG1(sidepop_, {151, 151, 113, 21});
  connect(sidepop_, &QComboBox::currentIndexChanged, this, handler([this] { sidepop_Change(); }));
  for (QWidget* w : {static_cast<QWidget*>(levelpop_), static_cast<QWidget*>(sidepop_)}) styleFont(w, 0, false);
  plain(StaticText15_ = label("StaticText15", {43, 152, 105, 20}, kNone, LS::sideStr(), setupPage, g1), 0, true,
        Qt::AlignRight | Qt::AlignVCenter);
  plain(StaticText7_ = label("StaticText7", {43, 91, 105, 22}, kNone, LS::BodyWtStr(), setupPage, g1), 0, true,
        Qt::AlignRight | Qt::AlignVCenter);
  StaticText7_->setIndent(2);  // the last letter's overhang stays inside
  plain(DateFld_ = label("DateFld", {201, 29, 185, 20}, kNone, LS::DateStr(), setupPage, g1), 0, false,
        Qt::AlignRight | Qt::AlignVCenter);
  PushButton1_ = make(new QPushButton(qs(LS::savebtnstr()), g1), "PushButton1");
  inG1(PushButton1_, {240, 415, 136, 20});
  // The default status affects only how the button looks; Return in a field reaches it through
  // pressSaveFromField.
  PushButton1_->setDefault(true);
  styleFont(PushButton1_, 0, false);
  connect(PushButton1_, &QPushButton::clicked, this, handler([this] { PushButton1_Action(); }));
  StaticText5_ = label("StaticText5", {184, 257, 104, 39}, kNone, LS::SPHtStr(), setupPage, g1);
  StaticText5_->setWordWrap(true);
  plain(StaticText5_, 10, false, Qt::AlignCenter);
  htdiagram_ = make(new BackdropCanvas(g1), "htdiagram");
  inG1(htdiagram_, {43, 258, 80, 174});
  htdiagram_->setBackdrop("ttlimbhtsmall");
  // The widened height field reaches into the diagram's blank right margin:
  // it lies above it, or the picture hides its first digit.
  cHtFld_->raise();
  capfld_ = make(new QLineEdit("0", g1), "capfld");
  inG1(capfld_, {162 - kNumberFieldWidth, 306, kNumberFieldWidth, 22});
  StaticText51_ = label("StaticText51", {184, 298, 104, 39}, kNone, LS::APPyrOffsetStr(), setupPage, g1);
  StaticText51_->setWordWrap(true);
  plain(StaticText51_, 10, false, Qt::AlignCenter);
  StaticText511_ = label("StaticText511", {184, 345, 104, 39}, kNone, LS::MLPyrOffsetStr(), setupPage, g1);
  StaticText511_->setWordWrap(true);
  plain(StaticText511_, 10, false, Qt::AlignCenter);
  cLRFld_ = make(new QLineEdit("0", g1), "cLRFld");
  inG1(cLRFld_, {162 - kNumberFieldWidth, 353, kNumberFieldWidth, 22});
  // fitFieldText runs on every text change, including texts that showPageValues writes.
  // editingFinished lets the model refuse an unreadable value when the user leaves the field or
  // presses Return.
  for (QLineEdit* f : {cHtFld_, capfld_, cLRFld_}) {
    f->setAlignment(Qt::AlignCenter);
    styleFont(f, 12, false);
    connect(f, &QLineEdit::textChanged, this, [f] { fitFieldText(f, 12); });
    connect(f, &QLineEdit::editingFinished, this, handler([this] { refuseUnreadableSetup(); }));
  }
  // The unit labels start metric; showPageValues rewrites them for the units the page is shown in.
  apunits_ = plain(label("apunits", {164, 306, 19, 20}, kNone, "cm", setupPage, g1), 9, false, Qt::AlignLeft | Qt::AlignVCenter);
  lrunits_ = plain(label("lrunits", {164, 354, 19, 20}, kNone, "cm", setupPage, g1), 9, false, Qt::AlignLeft | Qt::AlignVCenter);
  htunits_ = plain(label("htunits", {164, 266, 19, 20}, kNone, "cm", setupPage, g1), 9, false, Qt::AlignLeft | Qt::AlignVCenter);
  wtunits_ = plain(label("wtunits", {206, 92, 19, 20}, kNone, "kg", setupPage, g1), 9, false, Qt::AlignLeft | Qt::AlignVCenter);

  // The last Walking controls: the prosthesis picture and the sagittal peaks
  // beside it (its siblings, so they are never clipped by it), the coronal minimum.
  prosthCanvas_ = make(new BackdropCanvas(this), "prosthCanvas");
  // prosthCanvas_Paint draws the picture each time the canvas paints.
  prosthCanvas_->paintHandler = [this](Graphics& g) { prosthCanvas_Paint(g); };
  layout_->add(prosthCanvas_, 20, 51, 124, 212, LockLeft);
  onPage(prosthCanvas_, walkingPage);
  // placeSagittalColumn sets the final geometry of both labels; these rects only seed them.
  APfld_ = label("APfld", {28, 61, 109, 18}, LockLeft, "APMax", walkingPage);
  APMinFld_ = label("APMinFld", {27, 245, 109, 18}, LockLeft, "APMin", walkingPage);
  for (QLabel* l : {APfld_, APMinFld_}) {
    l->setAlignment(Qt::AlignCenter);
    styleFont(l, 12, true);
  }
  lrMinfld_ = label("lrMinfld", {453, 275, 42, 20}, LockBottom, "LRM", walkingPage);
  lrMinfld_->setAlignment(Qt::AlignCenter);
  styleFont(lrMinfld_, 12, true);

  // A single shot after 1 ms: maxsizetimer_Action runs once the event loop resumes after
  // construction, and again after each maximise.
  maxsizetimer_ = make(new QTimer(this), "maxsizetimer");
  maxsizetimer_->setSingleShot(true);
  maxsizetimer_->setInterval(1);
  connect(maxsizetimer_, &QTimer::timeout, this, handler([this] { maxsizetimer_Action(); }));
  maxsizetimer_->start();
}

// The tag is stored as the row's user data; the text the popup shows does not change.
void cWin::footpop_Open() {
  // The last row carries the tag "Other".
  footpop_->setItemData(footpop_->count() - 1, qs(LS::OtherStr()));
}

// For example, a 200-px panel on a 1280 x 800 available area gives 32, 210, 716 and 1060, in
// WindowRect's order.
WindowRect cWin::placement(int panelWidth, const ScreenArea& available) {
  return {32, panelWidth + 10, available.height - 84, available.width - panelWidth - 20};
}

// Every canvas gets this window as its owner; before that, their input holds no trial.
void cWin::Constructor() {
  apgraph_->myWin = this;
  lrgraph_->myWin = this;
  angleGraph_->mywin = this;
  cSensorAngleGraph_->mywin = this;
  axgraph_->myWin = this;
  COPGraph_->mywin = this;
  stanceGraph_->myWin = this;
  doc_.trial().MAXLRmax = 4.0;
  doc_.trial().MAXAPmax = 10.0;
  doc_.trial().MAXAXmax = 10.0;
  placePeakLabels();
  // The page is chosen before any trial is there: no refresh yet.
  const QSignalBlocker blocker(modePanel_);
  // The blocker stops currentChanged, so modePanel_Change and its Update do not run; showPage is
  // called directly instead.
  modePanel_->setCurrentIndex(walkingPage);
  showPage(walkingPage);
}

QMdiSubWindow* cWin::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void cWin::showPage(int page) {
  // Each listed control is visible only on its own page. The peak labels are then placed again,
  // because placeSagittalColumn may hide some of them even on Walking.
  for (const auto& [widget, on] : pageControls_) widget->setVisible(on == page);
  placePeakLabels();
}

// ---------------------------------------------------------------------------
// Resizing

void cWin::placeSagittalColumn() {
  // The column left of the sagittal graph holds, top to bottom: the upper
  // caption, the maximum, the picture, the minimum, the lower caption.  With
  // room they stand as designed (the picture centred on the graph, the
  // maximum on it, the minimum a line below it); with less the picture
  // shrinks between the peaks, and what finds no room at all is hidden
  // rather than laid over the tab bar or another text.
  const bool walking = modePanel_->currentIndex() == walkingPage;
  const int left = prosthCanvas_->x(), width = prosthCanvas_->width();
  const int top = APfld1_->y() + APfld1_->height();
  const int bottom = APfld2_->y();
  // A line is the peak font's height plus 2, and never less than 18 px.
  const int line = std::max(18, APfld_->fontMetrics().height() + 2);
  const int centre = apgraph_->y() + apgraph_->height() / 2;
  // The picture is centred on the sagittal graph's vertical middle, with the maximum one line
  // above it and the minimum one line below it.
  int canvasTop = static_cast<int>(std::trunc(centre - kPictureHeight * 0.5));
  int canvasHeight = kPictureHeight;
  int maxTop = canvasTop - line;
  int minTop = canvasTop + canvasHeight + line;
  if (maxTop < top || minTop + line > bottom) {
    maxTop = top;
    minTop = std::max(top + line, bottom - line);
    canvasTop = maxTop + line;
    canvasHeight = std::min(kPictureHeight, minTop - canvasTop);
    canvasTop += (minTop - canvasTop - canvasHeight) / 2;
  }
  // Each test builds on the one before: no captions means no peaks, and no peaks means no picture;
  // a picture shorter than 24 px is also dropped.
  const bool captions = bottom >= top;
  const bool peaks = captions && bottom - top >= 2 * line;
  const bool picture = peaks && canvasHeight >= 24;
  APfld_->setGeometry(left, maxTop, width, line);
  APMinFld_->setGeometry(left, minTop, width, line);
  // A negative height, from a very short column, is clamped to 0.
  prosthCanvas_->setGeometry(left, canvasTop, width, std::max(canvasHeight, 0));
  APfld1_->setVisible(walking && captions);
  APfld2_->setVisible(walking && captions);
  APfld_->setVisible(walking && peaks);
  APMinFld_->setVisible(walking && peaks);
  prosthCanvas_->setVisible(walking && picture);
}

void cWin::placeAngleLabels() {
  // "Angle" and its value side by side over the angle graph, each as wide as
  // its text, kept inside the column.
  const int gap = 4;
  const int caption = lrfld121_->fontMetrics().horizontalAdvance(lrfld121_->text()) + 2;
  const int value = anglefld_->fontMetrics().horizontalAdvance(anglefld_->text()) + 2;
  // The height grows with the value's font but never drops below the caption's height.
  const int height = std::max(lrfld121_->height(), anglefld_->fontMetrics().height() + 2);
  const int centre = angleGraph_->x() + angleGraph_->width() / 2;
  // The step list's column bounds the pair, since the angle graph stands above the list.
  const int columnLeft = steplist_->x(), columnRight = steplist_->x() + steplist_->width();
  int left = centre - (caption + gap + value) / 2;
  // For example, a 40-px caption and a 30-px value need 74 px; centred on 81 they start at 44,
  // which fits a column from 20 to 144. If the pair is wider than the column, it starts at the
  // column's left edge.
  left = std::max(columnLeft, std::min(left, columnRight - (caption + gap + value)));
  lrfld121_->setGeometry(left, lrfld121_->y(), caption, height);
  anglefld_->setGeometry(left + caption + gap, lrfld121_->y(), value, height);
}

void cWin::placePeakLabels() {
  placeSagittalColumn();
  // Both coronal peaks stay readable: side by side about the graph's middle,
  // each as wide as its value needs and centred where the design puts it.
  const int centre = static_cast<int>(std::trunc(lrgraph_->x() + lrgraph_->width() * 0.5));
  const auto place = [](QLabel* l, int left) {
    // A label grows beyond kCoronalLabelWidth only when its text plus 4 px needs it, and moves
    // left by half the extra so its centre stays put: 10 extra px move it 5 px left.
    const int width = std::max(kCoronalLabelWidth, l->fontMetrics().horizontalAdvance(l->text()) + 4);
    l->setGeometry(left + (kCoronalLabelWidth - width) / 2, l->y(), width, l->height());
  };
  place(lrfld_, centre - kCoronalLabelOffset);
  place(lrMinfld_, centre + kCoronalLabelOffset);
  // A narrow graph leaves no room for the side names beside the peaks: the
  // values stay, a name they would cover makes way.
  const bool walking = modePanel_->currentIndex() == walkingPage;
  const auto clear = [](const QLabel* name, const QLabel* value) {
    const QFontMetrics fm(value->font());
    const int w = fm.horizontalAdvance(value->text());
    // The value's ink is its text width centred in its label; the test below allows 2 px of slack
    // on each side.
    const QRect ink(value->x() + (value->width() - w) / 2, value->y(), w, value->height());
    // A right-aligned name's ink ends at the label's right edge; any other name's ink starts at
    // its left edge.
    const QRect nameInk = name->alignment() & Qt::AlignRight
                              ? QRect(name->x() + name->width() - name->fontMetrics().horizontalAdvance(name->text()),
                                      name->y(), name->fontMetrics().horizontalAdvance(name->text()), name->height())
                              : QRect(name->x(), name->y(), name->fontMetrics().horizontalAdvance(name->text()),
                                      name->height());
    return !ink.adjusted(-2, 0, 2, 0).intersects(nameInk);
  };
  // A name is hidden only while it collides with a value, and it comes back when a wider graph
  // separates them.
  StaticText3_->setVisible(walking && clear(StaticText3_, lrfld_));
  StaticText4_->setVisible(walking && clear(StaticText4_, lrMinfld_));
}

void cWin::Event_Resized() {
  // The headings take the load line graph's left and width; the graph also does this through
  // loadLineGraphPlaced each time it paints.
  for (QLabel* l : {StaticText12_, momentfld_}) l->setGeometry(COPGraph_->x(), l->y(), COPGraph_->width(), l->height());
  // The heading over the balance graph follows its width: set smaller when
  // the graph is narrower than the designed heading.
  fitCaption(StaticText12_, 16);
  placePeakLabels();
  placeAngleLabels();
}

void cWin::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The anchored controls have followed the new size already.
  layout_->relayout();
  Event_Resized();
}

void cWin::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only a change into the maximised state starts the timer; leaving that state does not.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized)) Event_Maximize();
}

void cWin::Event_Maximize() {
  maxsizetimer_->start();
}

// ---------------------------------------------------------------------------
// Refresh

void cWin::modePanel_Change() {
  // Visibility is set first, so the writes and placements in Update see the new page.
  showPage(modePanel_->currentIndex());
  Update();
}

// Only the graphs depend on the phase, so the list and the form are left alone.
void cWin::displayphasePop_Change() { updateGraphs(); }

void cWin::wtpop_Change() {
  // percentBW is kept for the window; the drawing follows displaymode, which updateGraphs sets
  // from the same popup.
  axgraph_->percentBW = wtpop_->currentIndex() == 1;
  updateGraphs();
}

// The step list comes before the form and the graphs. A form with unsaved entries is kept and, if
// the units changed, shown again in the new units; otherwise it is refilled from the trial.
void cWin::Update() {
  updatesteplist();
  // What the user typed on the Setup page stays until Save or a new trial,
  // in the units the page shows now.
  if (!doc_.pagePending())
    updatesetup();
  else if (doc_.page().units != units())
    showPageValues(doc_.showInUnits(units()));
  updateGraphs();
}

void cWin::calcAvgStep() { pivora::calcAvgStep(doc_.trial()); }

namespace {

// A moment in the user's units; empty with a units value of neither kind.
std::string momentText(double value) {
  // 0.7376 converts newton-metres to foot-pounds, so +100 Nm shows as +73.8 ft-lb.
  switch (units()) {
    case Globals::metric:
      return Globals::formatNumber(value, "+#.0") + " Nm";
    case Globals::us:
      return Globals::formatNumber(0.7376 * value, "+#.0") + " ft-lb";
    default:
      return {};
  }
}

void writeMoment(QLabel* label, double value) {
  // A value that is not a number clears the label; an empty text, from unknown units, leaves the
  // previous text in place.
  if (!std::isfinite(value)) {
    label->clear();
    return;
  }
  const std::string text = momentText(value);
  if (!text.empty()) label->setText(qs(text));
}

}  // namespace

void cWin::writePeakLabels() {
  // Peaks are written only after a graph has painted and reported them; until then the labels keep
  // their starting texts.
  if (sagittalPeaks_.known) {
    writeMoment(APfld_, sagittalPeaks_.max);
    writeMoment(APMinFld_, sagittalPeaks_.min);
  }
  if (coronalPeaks_.known) {
    writeMoment(lrfld_, coronalPeaks_.max);
    writeMoment(lrMinfld_, coronalPeaks_.min);
  }
  // The labels are placed again after every write, because the coronal labels' widths follow their
  // texts.
  placePeakLabels();
}

void cWin::updateGraphs() {
  cData& t = doc_.trial();
  // Only the current page is refreshed; the other pages catch up when their tab is chosen, since
  // modePanel_Change calls Update.
  switch (modePanel_->currentIndex()) {
    case setupPage:
      cSensorAngleGraph_->update();
      break;
    case standingPage: {
      axgraph_->state = 0;
      // The popup's index is the graph's display mode: 0 for weight, 1 for per cent.
      axgraph_->displaymode = wtpop_->currentIndex();
      const std::int64_t u = units();
      if (wtpop_->currentIndex() == 0) {
        // Kilograms are shown as stored, and pounds at 2.2 per kilogram, so 80 kg shows as 176 lb.
        // Units of neither kind leave the label as it was.
        if (u == Globals::metric) axfld_->setText(qs(shown(t.MAXAXmax, Globals::formatNumber(t.MAXAXmax, "0.0") + " kg")));
        if (u == Globals::us) axfld_->setText(qs(shown(t.MAXAXmax, Globals::formatNumber(2.2 * t.MAXAXmax, "0") + " lb")));
      } else if (wtpop_->currentIndex() == 1) {
        // Per cent needs a finite, positive body weight; without one the label is emptied and no
        // division is made.
        const bool known = std::isfinite(t.bodywt) && t.bodywt > 0;
        axfld_->setText(known ? qs(Globals::formatNumber(t.MAXAXmax / t.bodywt, "0%")) : QString());
      }
      axfld_->update();
      COPGraph_->update();
      axgraph_->update();
      if (cPrefs* p = prefs()) {
        antbiasdisplay_->setText(qs(shown(p->pAntBias, Globals::formatNumber(p->pAntBias, "+0.0"))));
        latbiasdisplay_->setText(qs(shown(p->pLatBias, Globals::formatNumber(p->pLatBias, "+0.0"))));
      }
      break;
    }
    case walkingPage: {
      // The captions name the sagittal directions for the level: toe and heel for transtibial,
      // extension and flexion for transfemoral. Any other level keeps the last captions.
      if (t.amplevel == Globals::transtibial) {
        APfld1_->setText(qs(LS::ToeStr()));
        APfld2_->setText(qs(LS::heelstr()));
      } else if (t.amplevel == Globals::transfemoral) {
        APfld1_->setText(qs(LS::ExtensionStr()));
        APfld2_->setText(qs(LS::FlexionStr()));
      }
      const int d = displayphasePop_->currentIndex();
      // The show-green switch is offered only while the stance plot is chosen.
      if (ControlPanel* panel = Globals::ControlWin) panel->EnableShowGreen(d == 0);
      apgraph_->displayphase = d;
      lrgraph_->displayphase = d;
      // The average step is recomputed before the graphs draw it, but only while its row is
      // marked.
      if (t.StepActive(0)) calcAvgStep();
      // The labels first get the peaks from the previous paint; each moment graph's repaint then
      // reports new ones through momentGraphPainted.
      writePeakLabels();
      angleGraph_->update();
      apgraph_->update();
      lrgraph_->update();
      stanceGraph_->update();
      break;
    }
    default:
      break;
  }
}

// Called from inside a moment graph's paint. It changes only labels and the prosthesis picture's
// geometry, never the moment graphs themselves.
void cWin::momentGraphPainted(MomentGraphKind which, double plotMax, double plotMin) {
  (which == MomentGraphKind::sagittal ? sagittalPeaks_ : coronalPeaks_) = {true, plotMax, plotMin};
  writePeakLabels();
}

void cWin::angleTextChanged(const std::string& text) {
  // The text is dropped while the trial's angle is not a number.
  const QString value = qs(shown(doc_.trial().gAngleCorrection, text));
  // An unchanged text returns here, so repainting the same angle does not place the labels again.
  if (anglefld_->text() == value) return;
  anglefld_->setText(value);
  placeAngleLabels();
}

// Called just before the load line graph paints, so the headings follow it even between resizes.
void cWin::loadLineGraphPlaced(int left, int width) {
  for (QLabel* l : {StaticText12_, momentfld_}) l->setGeometry(left, l->y(), width, l->height());
}

// ---------------------------------------------------------------------------
// Step list

void cWin::addsteplistrow(const std::string& text) {
  const int row = steplist_->rowCount();
  steplist_->insertRow(row);
  auto* check = new QTableWidgetItem;
  // Column 0 can be checked by the user, while column 1 holds text only. Both cells take the row's
  // step colour and white text.
  check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  check->setCheckState(Qt::Unchecked);
  auto* label = new QTableWidgetItem(qs(text));
  label->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  for (QTableWidgetItem* item : {check, label}) {
    item->setBackground(toQColor(steplist_CellBackgroundPaint(row)));
    item->setForeground(toQColor(steplist_CellTextPaint()));
  }
  steplist_->setItem(row, 0, check);
  steplist_->setItem(row, 1, label);
  steplist_->setRowHeight(row, kStepRowHeight);
}

void cWin::updatesteplist() {
  // Marks set here are no user's action: nothing may copy half-set marks back.
  const QSignalBlocker blocker(steplist_);
  steplist_->setRowCount(0);
  addsteplistrow(LS::AverageStr());
  // The step count is capped at cData::kMaxSteps and raised to 0 if negative. Row 0 is the
  // average, so n steps give n + 1 rows.
  const std::int64_t n = std::clamp<std::int64_t>(doc_.trial().StanceComplete, 0, cData::kMaxSteps);
  for (std::int64_t k = 1; k <= n; ++k) addsteplistrow(LS::StepStr() + " " + std::to_string(k));
  const int w = steplist_->width() - 2 * steplist_->frameWidth();
  // The check column takes a fifth and the name column the rest, so rounding loses no pixel: a
  // 122-px interior gives 24 and 98.
  steplist_->setColumnWidth(0, w * 20 / 100);
  steplist_->setColumnWidth(1, w - w * 20 / 100);
  // r runs over the average row and every step, with the row number passed to StepActive as the
  // step's index.
  for (std::int64_t r = 0; r <= n; ++r) {
    steplist_->item(static_cast<int>(r), 0)->setCheckState(doc_.trial().StepActive(r) ? Qt::Checked : Qt::Unchecked);
  }
}

// One mark per row, average first, at the same indexes updatesteplist wrote.
std::vector<bool> cWin::stepMarks() const {
  std::vector<bool> marks;
  for (int r = 0; r < steplist_->rowCount(); ++r) marks.push_back(steplist_->item(r, 0)->checkState() == Qt::Checked);
  return marks;
}

Color cWin::steplist_CellBackgroundPaint(int row) const { return Globals::stepcolor(row); }

Color cWin::steplist_CellTextPaint() const { return {0xFF, 0xFF, 0xFF}; }

void cWin::takeStepMarks() {
  // Whether this is a change is decided against what was written, not here.
  doc_.trial().updateincludelist(stepMarks());
  updateGraphs();
}

void cWin::steplist_CellAction(int, int) { takeStepMarks(); }

// A click on a name toggles its check with signals blocked, so the marks are taken once below
// rather than also through itemChanged. A click in column 0 only takes the marks again.
bool cWin::steplist_CellClick(int row, int column) {
  if (column == 1 && row >= 0 && row < steplist_->rowCount()) {
    const QSignalBlocker blocker(steplist_);
    QTableWidgetItem* check = steplist_->item(row, 0);
    check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  takeStepMarks();
  return false;
}

void cWin::initSteps() {
  // Record saving is turned off and the step count reset before the trial's own init runs.
  Menu::FileSaveRecord().setEnabled(false);
  doc_.trial().StanceComplete = 0;
  doc_.trial().init();
}

// ---------------------------------------------------------------------------
// Setup page

void cWin::prosthCanvas_Paint(Graphics& g) {
  // Only the transtibial and transfemoral levels have a picture; any other level draws nothing.
  const char* name = doc_.trial().amplevel == Globals::transtibial    ? "TTMoment"
                     : doc_.trial().amplevel == Globals::transfemoral ? "TFMoment"
                                                                     : nullptr;
  if (!name) return;
  const QImage* image = pictureByName(name);
  // A missing or null image draws nothing.
  if (image == nullptr || image->isNull()) return;
  // Scaled down, not cut, when the column gives it less than its height.
  const double scale = std::min({1.0, double(prosthCanvas_->width()) / image->width(),
                                 double(prosthCanvas_->height()) / image->height()});
  // For example, a 150 x 300 picture in a 124 x 212 canvas scales by 212/300 to about 106 x 212.
  // It is drawn 9 px from the left, at the top.
  const double w = image->width() * scale, h = image->height() * scale;
  g.drawPicture(PictureRef{name, image->width(), image->height()}, (prosthCanvas_->width() - w) / 2, 0, w, h);
}

void cWin::includebox_Action() {
  // The whole details group follows the box. The knee controls also need the transfemoral level,
  // so transtibial with the box ticked leaves them disabled.
  const bool on = includebox_->isChecked();
  GroupBox2_->setEnabled(on);
  const std::int64_t level = levelpop_->currentIndex();
  // The popup's index is compared with the level codes directly; any other index leaves the knee
  // controls as they were.
  if (level != Globals::transtibial && level != Globals::transfemoral) return;
  const bool knee = level == Globals::transfemoral && on;
  for (QWidget* w : std::initializer_list<QWidget*>{kneepop_, boxManualLock_, boxSwingAndStance_, boxStanceFlexion_,
                                                    boxElectronicControlKnee_, kneenote_})
    w->setEnabled(knee);
}

// The identifier, level and side reach the trial as they change (the model
// puts them in from the page's change).
void cWin::idfld_TextChange() {}

void cWin::cDirBtnUp_Action() {
  // repaint draws at once instead of waiting for the event loop.
  pyramidupdn_->setBackdrop("frontUpsmall2");
  pyramidupdn_->repaint();
}

void cWin::cDirBtnDn_Action() {
  pyramidupdn_->setBackdrop("frontDnsmall2");
  pyramidupdn_->repaint();
  cSensorAngleGraph_->update();
}

void cWin::levelpop_Change() {
  // Index 0 shows the transtibial height diagram and index 1 the transfemoral one.
  switch (levelpop_->currentIndex()) {
    case 0:
      htdiagram_->setBackdrop("ttlimbhtsmall");
  // The widened height field reaches into the diagram's blank right margin:
  // it lies above it, or the picture hides its first digit.
  cHtFld_->raise();
      break;
    case 1:
      htdiagram_->setBackdrop("tflimbhtsmall");
      break;
    default:
      break;
  }
}

void cWin::sidepop_Change() {}

void cWin::PushButton1_Action() { saveSetup(); }

void cWin::pressSaveFromField() {
  // Return saves only on the Setup page and only while Save is enabled; click runs the same
  // handler as a mouse press.
  if (modePanel_->currentIndex() == setupPage && PushButton1_->isEnabled()) PushButton1_->click();
}

namespace {

// A popup's row for a stored code; a code without a row selects none.
void selectRow(QComboBox* box, std::int64_t code) {
  // For example, code 7 on a six-row popup selects no row, index -1.
  box->setCurrentIndex(code >= 0 && code < box->count() ? static_cast<int>(code) : -1);
}

std::int64_t bitsOf(std::initializer_list<QCheckBox*> boxes) {
  std::int64_t bits = 0;
  int n = 0;
  // Box n adds bitaddend for its checked state at position n, so the order of the list is the bit
  // order; tick must get the boxes in the same order.
  for (QCheckBox* b : boxes) bits += Globals::bitaddend(b->isChecked(), n++);
  return bits;
}

void tick(std::initializer_list<QCheckBox*> boxes, std::int64_t bits) {
  int n = 0;
  for (QCheckBox* b : boxes) b->setChecked(prosthesisrecord::bit(bits, n++));
}

}  // namespace

// The boxes are listed in the same order as in formState, so a stored form reads back unchanged.
void cWin::showForm(const ProsthesisForm& f) {
  selectRow(footpop_, f.foot);
  tick({boxVerticalShock_, boxTorsionAdapter_, boxDynamicPylon_, boxElectronicControlFoot_}, f.footBits);
  footnote_->setText(qs(f.footNote));
  selectRow(kneepop_, f.knee);
  tick({boxManualLock_, boxSwingAndStance_, boxStanceFlexion_, boxElectronicControlKnee_}, f.kneeBits);
  kneenote_->setText(qs(f.kneeNote));
  selectRow(suspensionpop_, f.suspension);
  suspensionNote_->setText(qs(f.suspensionNote));
  selectRow(functionpop_, f.function);
}

ProsthesisForm cWin::formState() const {
  ProsthesisForm f;
  f.include = includebox_->isChecked();
  f.foot = footpop_->currentIndex();
  f.footBits = bitsOf({boxVerticalShock_, boxTorsionAdapter_, boxDynamicPylon_, boxElectronicControlFoot_});
  f.footNote = footnote_->text().toStdString();
  f.knee = kneepop_->currentIndex();
  f.kneeBits = bitsOf({boxManualLock_, boxSwingAndStance_, boxStanceFlexion_, boxElectronicControlKnee_});
  f.kneeNote = kneenote_->text().toStdString();
  f.suspension = suspensionpop_->currentIndex();
  f.suspensionNote = suspensionNote_->text().toStdString();
  f.function = functionpop_->currentIndex();
  return f;
}

// The model fills the page for the current units from what is on screen, then records what was
// written as the page's shown state.
void cWin::updatesetup() {
  showPageValues(doc_.fillPage(units(), pageValues()));
  doc_.pageShownAs(pageValues());
}

// units is the one the page was last shown in, not the current preference; Update compares the two
// to see whether the units changed.
SetupPageValues cWin::pageValues() const {
  SetupPageValues v;
  v.id = idfld_->text().toStdString();
  v.weight = ClientWtFld_->text().toStdString();
  v.angle = canglefld_->text().toStdString();
  v.height = cHtFld_->text().toStdString();
  v.apOffset = capfld_->text().toStdString();
  v.lrOffset = cLRFld_->text().toStdString();
  v.level = levelpop_->currentIndex();
  v.side = sidepop_->currentIndex();
  v.pointsDown = cDirBtnDn_->isChecked();
  v.details = formState();
  v.units = doc_.page().units;
  return v;
}

void cWin::showPageValues(const SetupPageValues& v) {
  // filling_ stops every write below from counting as an edit, and is cleared only at the very
  // end.
  filling_ = true;
  const cData& t = doc_.trial();
  idfld_->setText(qs(v.id));
  {
    // Each popup and radio button is set with its signals blocked and its handler then called
    // directly, so the pictures follow without a change notice.
    const QSignalBlocker b(levelpop_);
    levelpop_->setCurrentIndex(static_cast<int>(v.level));
  }
  levelpop_Change();
  {
    const QSignalBlocker b(sidepop_);
    sidepop_->setCurrentIndex(static_cast<int>(v.side));
  }
  sidepop_Change();
  {
    const QSignalBlocker up(cDirBtnUp_), down(cDirBtnDn_);
    (v.pointsDown ? cDirBtnDn_ : cDirBtnUp_)->setChecked(true);
  }
  if (v.pointsDown)
    cDirBtnDn_Action();
  else
    cDirBtnUp_Action();
  canglefld_->setText(qs(v.angle));
  // The angle comes from the trial, not from the text shown; the graph's own paint also takes it
  // from the trial when there is one.
  cSensorAngleGraph_->displayangle = Globals::DegToRad(t.gAngleCorrection);
  cSensorAngleGraph_->update();
  // Lengths and weight are written only for metric or US units; any other units value leaves those
  // fields and their unit labels as they were.
  if (v.units == Globals::metric || v.units == Globals::us) {
    cHtFld_->setText(qs(v.height));
    cLRFld_->setText(qs(v.lrOffset));
    capfld_->setText(qs(v.apOffset));
    for (QLabel* l : {htunits_, lrunits_, apunits_}) l->setText(qs(lengthUnitLabel(v.units)));
    ClientWtFld_->setText(qs(v.weight));
    wtunits_->setText(qs(doc_.weightLabel(v.units)));
  }
  {
    const QSignalBlocker b(includebox_);
    includebox_->setChecked(v.details.include);
  }
  // Runs after the box is set so the groups' enabled state matches it; the details are filled only
  // when they are included.
  includebox_Action();
  if (v.details.include) showForm(v.details);
  filling_ = false;
}

bool cWin::setupEdited() const { return doc_.pagePending(); }

void cWin::refuseUnreadableSetup() {
  // Never left on screen while the trial keeps something else: the field
  // shows again what the trial holds.
  if (!doc_.refusePage()) return;
  // The fields go back to the values the model holds, and the beep tells the user the entry was
  // refused.
  showPageValues(doc_.page());
  ui().beep();
}

}  // namespace pivora
