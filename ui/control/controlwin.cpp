/*
 * Builds the control panel, a two-page tab widget whose controls sit at fixed pixel positions.
 * Each control is tied to a page in pageControls_ and is shown or hidden as the tab changes. The
 * panel's own drawn widgets (PictureCanvas, BevelButton, BatteryGauge) take their pictures through
 * pictureByName and draw a plain fallback when a picture is missing. The link setters turn the
 * states off, busy, good and error into an indicator colour and mode, and they enable buttons to
 * match. The trial section follows the front trial window through shown_, shownObject_ and
 * shownWatched_, so a destroyed trial reads as none. closeWindowsBackToFront empties a WindowList,
 * such as the one mdiWindowList makes over an MDI area.
 */
#include "ui/control/controlwin.h"

#include <algorithm>

#include "ui/common/catchboundary.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <cmath>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/windowlist.h"
#include "app/windows.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/menuenabling.h"
#include "app/uiservices.h"
#include "app/windows.h"
#include "ui/common/catchboundary.h"
#include "ui/common/keyboard.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The named picture resources, as pixmaps.
QPixmap loadPicture(const std::string& name) {
  // pictureByName ignores letter case and returns nullptr for an unknown name. A picture whose
  // file failed to load comes back null. Both cases give an empty pixmap, which callers test with
  // isNull. The QImage is converted again on every call.
  const QImage* image = pictureByName(name);
  return image == nullptr || image->isNull() ? QPixmap() : QPixmap::fromImage(*image);
}

// An empty icon makes BevelButton::iconRect treat the icon as zero size, so the button lays out
// its text alone.
QIcon icon(const char* name) {
  const QPixmap pixmap = loadPicture(name);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The same colour the status labels get through their style sheet, rgb(12, 30, 56).
const QColor kNavy(12, 30, 56);

}  // namespace

// ---------------------------------------------------------------------------
// Canvases

void PictureCanvas::setPicture(const std::string& name) {
  picture_ = name;
  update();
}

// The picture is drawn at its own size from the top-left corner, without scaling, so a larger
// picture is clipped by the widget.
void PictureCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPixmap pixmap = loadPicture(picture_);
  if (!pixmap.isNull()) {
    painter.drawPixmap(0, 0, pixmap);
    return;
  }
  // Without the picture file: a plain drawing that still tells the state.
  painter.setRenderHint(QPainter::Antialiasing);
  if (picture_ == "PivoraLogoTiny") {
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSize(16);
    painter.setFont(font);
    painter.setPen(kNavy);
    painter.drawText(rect(), Qt::AlignCenter, "Pivora");
    return;
  }
  // The symbol is blue only when the canvas is enabled and the picture name lacks "disabled".
  // BLUETOOTH20disabled, or a disabled canvas, draws grey.
  const bool up = isEnabled() && picture_.find("disabled") == std::string::npos;
  painter.setPen(QPen(up ? QColor(0, 90, 200) : QColor(170, 170, 170), 1.6));
  // For the 15x21 indicator, cx is 7.5. The stem runs from y 2 to 19, and the two crossing strokes
  // meet it at y 6.3 and 14.7.
  const double cx = width() / 2.0, h = height();
  // The runic B of a wireless link.
  painter.drawLine(QPointF(cx, 2), QPointF(cx, h - 2));
  painter.drawLine(QPointF(cx, 2), QPointF(cx + 4, h * 0.3));
  painter.drawLine(QPointF(cx + 4, h * 0.3), QPointF(cx - 4, h * 0.7));
  painter.drawLine(QPointF(cx, h - 2), QPointF(cx + 4, h * 0.7));
  painter.drawLine(QPointF(cx + 4, h * 0.7), QPointF(cx - 4, h * 0.3));
}

// The bounds are exclusive: 0.4 itself is amber, 0.2 itself is red, and 0 or anything negative
// shows the disabled picture.
std::string BatteryGauge::pictureFor(double level) {
  if (level > 0.4) return "batterygreen";
  if (level > 0.2) return "batteryamber";
  if (level > 0) return "batteryred";
  return "batterydisabled";
}

// 0.995 gives "   +", 0.005 gives "   -", and 0.375 gives lround(37.5) = 38, so "38%".
std::string BatteryGauge::textFor(double level) {
  if (level > 0.99) return "   +";
  if (level < 0.01) return "   -";
  // "0%": the nearest whole percent, halves away from zero.
  return std::to_string(std::lround(level * 100)) + "%";
}

// The icon is always centred vertically. At leftEdge it sits kEdge pixels in from the left, at
// rightEdge kEdge pixels in from the right, and both places are shifted by offset_. At beside,
// icon, gap and text are centred as one group: with width 182, a 40-pixel icon and 60 pixels of
// text, the group starts at (82 - kGap) / 2.
QRect BevelButton::iconRect() const {
  const QSize size = icon().isNull() ? QSize(0, 0) : iconSize();
  const int y = (height() - size.height()) / 2;
  switch (place_) {
    case IconPlace::leftEdge:
      return QRect(QPoint(kEdge, y) + offset_, size);
    case IconPlace::rightEdge:
      return QRect(QPoint(width() - kEdge - size.width(), y) + offset_, size);
    case IconPlace::beside:
      break;
  }
  const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
  // The gap counts only when both an icon and some text are present, so an icon-only button is
  // centred exactly.
  const int total = size.width() + (textWidth > 0 && size.width() > 0 ? kGap : 0) + textWidth;
  return QRect(QPoint((width() - total) / 2, y) + offset_, size);
}

QRect BevelButton::captionRect() const {
  const int iconWidth = icon().isNull() ? 0 : iconSize().width();
  switch (place_) {
    // The caption takes all the room beside the icon, so a long one is not cut.
    case IconPlace::leftEdge:
      return QRect(kEdge + iconWidth + kGap, 0, width() - 2 * kEdge - iconWidth - kGap, height());
    case IconPlace::rightEdge:
      return QRect(kEdge, 0, width() - 2 * kEdge - iconWidth - kGap, height());
    case IconPlace::beside:
      break;
  }
  // Beside the icon's default place.  An offset moves the icon; the caption
  // moves only as far as it must to keep clear of the moved icon.
  const int textWidth = fontMetrics().horizontalAdvance(text());
  const int total = iconWidth + (textWidth > 0 && iconWidth > 0 ? kGap : 0) + textWidth;
  int x = (width() - total) / 2 + iconWidth + (iconWidth > 0 ? kGap : 0);
  // With Saveasbtn's offset of (10,0), the icon moves 10 right, and this bound pushes the caption
  // 10 right as well. An offset to the left moves only the icon.
  if (iconWidth > 0) x = std::max(x, iconRect().right() + 1 + kGap);
  return QRect(x, 0, textWidth, height());
}

void BevelButton::paintEvent(QPaintEvent* event) {
  // The default place with no offset is exactly what QToolButton draws itself, so its own painting
  // is used unchanged.
  if (place_ == IconPlace::beside && offset_.isNull()) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The bevel is drawn without text or icon, so that both can then be painted at this class's own
  // rectangles instead of the style's.
  option.text.clear();
  option.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  if (!icon().isNull()) {
    // The icon follows the button's state: its Disabled form when the button is disabled, and its
    // On form when checked.
    icon().paint(&painter, iconRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
                 isChecked() ? QIcon::On : QIcon::Off);
  }
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(captionRect(), Qt::AlignCenter, text());
}

// The level picks both the picture and its label, so the drawing and the text always agree on the
// thresholds.
void BatteryGauge::paint(Graphics& g, double level) {
  const std::string name = pictureFor(level);
  // At the picture's own size.
  const QImage* image = pictureByName(name);
  // The fallback size of 42x19 equals the gauge's placed size, so a missing picture still fills
  // the space it was given.
  const int w = image != nullptr && !image->isNull() ? image->width() : 42;
  const int h = image != nullptr && !image->isNull() ? image->height() : 19;
  g.drawPicture(PictureRef{name, w, h}, 0, 0, w, h);
  g.setForeColor({0, 0, 0});
  const std::string text = textFor(level);
  // The "+" and "-" texts already start with three spaces, so they begin at x 1. A percentage
  // starts at x 4. Both sit on a baseline at y 14.
  const double x = (level > 0.99 || level < 0.01) ? 1 : 4;
  g.drawText(text, x, 14);
}

void BatteryGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterGraphics g(painter, width(), height());
  // The level is read anew on each paint. redrawBattery and setMasterLink repaint to show a
  // changed level.
  paint(g, currentLevel());
}

// ---------------------------------------------------------------------------
// Closing when the program quits

namespace {
// The frame's document windows front to back, then the floating panel.
class MdiWindowList final : public WindowList {
 public:
  explicit MdiWindowList(QMdiArea* area) : area_(area) {}
  // The extra entry is the floating panel. It always takes the last index, after every document
  // window.
  int count() const override { return static_cast<int>(windows().size()) + 1; }
  bool isToolWindow(int index) const override { return index >= static_cast<int>(windows().size()); }
  void close(int index) override {
    const auto list = windows();
    // An index outside the document windows, including the panel's own index, closes nothing.
    if (index >= 0 && index < static_cast<int>(list.size())) list[static_cast<std::size_t>(index)]->close();
  }

 private:
  std::vector<QMdiSubWindow*> windows() const {
    std::vector<QMdiSubWindow*> result;
    if (area_.isNull()) return result;
    // Reversed below, so index 0 is the front window and the last document index is the backmost
    // one.
    const auto stacking = area_->subWindowList(QMdiArea::StackingOrder);  // back to front
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) result.push_back(*it);
    return result;
  }
  // A guarded pointer: once the area is destroyed the list is empty, and count() reports 1.
  QPointer<QMdiArea> area_;
};
}  // namespace

std::unique_ptr<WindowList> mdiWindowList(QMdiArea* area) { return std::make_unique<MdiWindowList>(area); }

void closeWindowsBackToFront(WindowList& windows) {
  // Stops when one entry is left. When the last entry is the panel it skips over it. With three
  // documents the count goes 4, 3, 2, 1, closing indices 2, 1 and 0, back to front.
  for (int count = windows.count(); count >= 2;) {
    const int last = count - 1;
    windows.close(windows.isToolWindow(last) ? last - 1 : last);
    const int after = windows.count();
    // A window that refused to close would keep us here for ever.
    if (after >= count) break;
    count = after;
  }
}

// ---------------------------------------------------------------------------
// Construction

cControlWin::cControlWin(QWidget* parent) : QWidget(parent) {
  // Layout: the window's own settings.
  setObjectName("ControlWin");
  setWindowTitle(qs(LS::ControlPanelStr()));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Starts at the design height; applyHeight can change it later.
  setFixedSize(kWidth, kDesignHeight);
  setWindowFlags(kWindowFlags);
  // Stays hidden until showPanel.
  hide();

  CreateControls();

  // The analyze button follows the preference; before the preferences are
  // read that is its default, visible.
  setAnalyzeVisible(analyzePreference());
  // live() throws MissingObject when there is no live data, so the starting scale is set only if
  // it exists.
  if (Globals::LiveData != nullptr) setStartingScale();

  // The Open handlers: lights red and steady, the laser caption, the boxes.
  for (panelindicator* l : {masterindicator_, dataindicator_, sensorindicator_, setupindicator_}) {
    // The master light's Open handler serves all four lights; each one starts red and steady.
    masterindicator_Open(l);
  }
  laserbtn_Open();
  correctoffsetsbox_Open();
  showgreenbox_Open();
}

cControlWin::~cControlWin() = default;

// With an available rect whose left is 0 and height 1040, and frame margins (4,30,4,4), the result
// is x 7, y 95, width kWidth and height 1040 - 70 - 30 - 4 = 936. The top is 65 plus the frame's
// top, whatever the available area's top.
QRect cControlWin::placement(const QRect& available, const QMargins& frame) {
  return {available.left() + 3 + frame.left(), 65 + frame.top(), kWidth,
          available.height() - 70 - frame.top() - frame.bottom()};
}

// Outer (0,0)-(207,599) around inner (4,30)-(203,595) gives margins 4, 30, 4 and 4.
QMargins cControlWin::frameMargins() const {
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

void cControlWin::closeEvent(QCloseEvent* event) {
  // The panel stays open for the whole run: it goes with the frame when the
  // program ends, never by a close of its own (a window manager's included).
  event->ignore();
}

// A page of -1 records nothing, so showPageControls never hides that control.
void cControlWin::place(QWidget* w, int x, int y, int width, int height, int page) {
  w->setGeometry(x, y, width, height);
  if (page >= 0) pageControls_.emplace_back(w, page);
}

QToolButton* cControlWin::bevel(const char* name, int x, int y, int w, int h, const std::string& text,
                                const char* picture, const std::string& help, int page) {
  // Each BevelButton created here is parented to the panel, which then owns and deletes it.
  auto* button = new BevelButton(this);
  button->setObjectName(name);
  if (picture != nullptr) {
    button->setIcon(icon(picture));
    // Capped at 40 and kept 8 below the height: a 48- or 66-high button gets 40, and the 21-high
    // laser button would get 13.
    button->setIconSize(QSize(std::min(h - 8, 40), std::min(h - 8, 40)));
  }
  button->setText(qs(text));
  button->setToolTip(qs(help));
  button->setAutoRaise(false);
  button->setToolButtonStyle(text.empty() ? Qt::ToolButtonIconOnly
                                          : (picture ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly));
  place(button, x, y, w, h, page);
  // Controls listed here get the event filter that sets the pointing-hand cursor.
  pointerControls_.push_back(button);
  return button;
}

QLabel* cControlWin::label(const char* name, int x, int y, int w, int h, const std::string& text, int page) {
  auto* l = new QLabel(qs(text), this);
  l->setObjectName(name);
  l->setAttribute(Qt::WA_TranslucentBackground);
  place(l, x, y, w, h, page);
  return l;
}

QCheckBox* cControlWin::checkbox(const char* name, int x, int y, int w, int h, const std::string& text,
                                 int page) {
  auto* box = new QCheckBox(qs(text), this);
  box->setObjectName(name);
  // Every box starts checked. The Open handlers later set the two green-zone boxes; magnifybox
  // keeps this state.
  box->setChecked(true);
  place(box, x, y, w, h, page);
  pointerControls_.push_back(box);
  return box;
}

panelindicator* cControlWin::light(const char* name, int x, int y, int page) {
  auto* l = new panelindicator(this);
  l->setObjectName(name);
  place(l, x, y, 15, 15, page);
  return l;
}

void cControlWin::CreateControls() {
  // 0 and 1 are the tab indices; -1 marks controls that stay visible on both pages.
  constexpr int live = 0, trials = 1, window = -1;
  QFont bold = font();
  bold.setBold(true);
  QFont big = font();
  big.setPointSize(12);
  QFont bigBold = big;
  bigBold.setBold(true);
  QFont small = font();
  small.setPointSize(10);

  controltabs_ = new QTabWidget(this);
  controltabs_->setObjectName("controltabs");
  controltabs_->addTab(new QWidget, qs(LS::livestr()));
  controltabs_->addTab(new QWidget, qs(LS::TrialStr()));
  controltabs_->tabBar()->setFont(bold);
  controltabs_->setGeometry(6, -6, 189, 511);
  controltabs_->setFocusPolicy(Qt::TabFocus);

  connectbtn_ = bevel("connectbtn", 9, 56, 182, 48, LS::ConnectStr(), "pivoraquarter60", LS::HelpBTStr(), live);
  zerobtn_ = bevel("zerobtn", 9, 238, 182, 48, LS::ZeroStr(), "sensorpyramid601", LS::helpresetnoload(), live);
  // The zero button's icon sits at the left edge, 10 pixels below centre.
  static_cast<BevelButton*>(zerobtn_)->setIconPlace(BevelButton::IconPlace::leftEdge, QPoint(0, 10));
  zerobtn_->setEnabled(false);
  masterindicator_ = light("masterindicator", 10, 34, live);
  dataindicator_ = light("dataindicator", 10, 294, live);
  sensorindicator_ = light("sensorindicator", 10, 215, live);
  batteryimg_ = new BatteryGauge(this);
  batteryimg_->setObjectName("batteryimg");
  batteryimg_->setToolTip("Battery Condition");
  place(batteryimg_, 42, 109, 42, 19, live);
  recbtn_ = bevel("recbtn", 140, 317, 50, 50, "", "clapper", LS::helpAction(), live);
  recbtn_->setEnabled(false);
  statuspyramid_ = label("statuspyramid", 27, 212, 171, 22, LS::PyramidStatusStr(), live);
  StatusMaster_ = label("StatusMaster", 27, 31, 171, 22, LS::ConnectionStr(), live);
  analyzebtn_ = bevel("analyzebtn", 11, 61, 179, 66, LS::AnalyzeStr(), "brain_icon_white", "", trials);
  analyzebtn_->setEnabled(false);
  // It stays hidden until the preference is applied in the constructor through setAnalyzeVisible.
  analyzebtn_->setVisible(false);
  Saveasbtn_ = bevel("Saveasbtn", 11, 132, 179, 66, LS::savebtnstr(), "DATAICON60", "", trials);
  static_cast<BevelButton*>(Saveasbtn_)->setIconPlace(BevelButton::IconPlace::beside, QPoint(10, 0));
  Saveasbtn_->setEnabled(false);
  Printbtn_ = bevel("Printbtn", 11, 204, 179, 66, LS::PrintStr(), "printer", "", trials);
  Printbtn_->setEnabled(false);
  BTINDICATOR_ = new PictureCanvas(this);
  BTINDICATOR_->setObjectName("BTINDICATOR");
  BTINDICATOR_->setPicture("BLUETOOTH20disabled");
  BTINDICATOR_->setEnabled(false);
  place(BTINDICATOR_, 18, 107, 15, 21, live);
  notefld_ = new QPlainTextEdit(this);
  notefld_->setObjectName("notefld");
  notefld_->setFont(small);
  notefld_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  notefld_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  notefld_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  place(notefld_, 11, 388, 179, 111, trials);
  // No trial window yet: nothing the notes could be typed into.
  notefld_->setEnabled(false);
  filefld_ = label("filefld", 11, 27, 179, 33, LS::FileStr(), trials);
  filefld_->setFont(small);
  filefld_->setAlignment(Qt::AlignCenter);
  filefld_->setWordWrap(true);
  filefld_->setStyleSheet("color: rgb(0, 64, 128);");
  statusdata_ = label("statusdata", 27, 291, 171, 22, LS::GaitStatusStr(), live);
  StaticText1_ = label("StaticText1", 11, 368, 100, 20, LS::NotesStr(), trials);
  StaticText1_->setFont(bold);
  correctoffsetsbox_ = checkbox("correctoffsetsbox", 13, 336, 172, 27, "Correct For Offsets", trials);
  laserbtn_ = bevel("laserbtn", 91, 107, 90, 21, "Laser", nullptr, LS::HelpLaserStr(), live);
  laserbtn_->setCheckable(true);
  laserbtn_->setEnabled(false);
  playbtn_ = bevel("playbtn", 76, 317, 50, 50, "", "AIM", LS::helpstreamdata(), live);
  playbtn_->setCheckable(true);
  playbtn_->setEnabled(false);
  pausebtn_ = bevel("pausebtn", 9, 318, 50, 50, "", "Stop", LS::helpstopstream(), live);
  pausebtn_->setCheckable(true);
  pausebtn_->setChecked(true);
  pausebtn_->setEnabled(false);
  processbtn_ = bevel("processbtn", 9, 371, 182, 48, LS::processStr(), "gears", LS::HelpProcessStepsStr(), live);
  static_cast<BevelButton*>(processbtn_)->setIconPlace(BevelButton::IconPlace::rightEdge);
  processbtn_->setEnabled(false);
  magnifybox_ = checkbox("magnifybox", 13, 279, 172, 32, LS::AutoScaleStr(), trials);
  setupbtn_ = bevel("setupbtn", 9, 158, 182, 48, LS::SetupStr(), "Prosthesis40", LS::HelpSetupStr(), live);
  static_cast<BevelButton*>(setupbtn_)->setIconPlace(BevelButton::IconPlace::beside, QPoint(20, 0));
  StatusSetup_ = label("StatusSetup", 27, 132, 171, 22, LS::DefinitionStr(), live);
  setupindicator_ = light("setupindicator", 10, 135, live);
  btnstatus_ = label("btnstatus", 182, -6, 13, 17, ".", window);
  // Hidden, but setButtonStatus still writes into it.
  btnstatus_->setVisible(false);
  showgreenbox_ = checkbox("showgreenbox", 13, 308, 172, 27, LS::greenzonestr(), trials);
  // The serial link is made with the form; the device layer owns its class.
  makeBluetooth();
  header_ = new PictureCanvas(this);
  header_->setObjectName("header");
  header_->setPicture("PivoraLogoTiny");
  place(header_, 30, 511, 142, 40, window);
  debug_ = label("debug", 6, 545, 185, 15, "-", window);
  // The diagnostic line is the one control with its own background.
  debug_->setAttribute(Qt::WA_TranslucentBackground, false);
  debug_->setAutoFillBackground(true);
  debug_->setStyleSheet("background-color: rgb(244, 244, 244); color: rgb(90, 90, 90);");

  for (QToolButton* b : {connectbtn_, zerobtn_, setupbtn_, processbtn_}) b->setFont(bigBold);
  for (QToolButton* b : {analyzebtn_, Saveasbtn_, Printbtn_}) b->setFont(bold);
  for (QLabel* l : {StatusMaster_, StatusSetup_, statuspyramid_, statusdata_}) {
    l->setFont(big);
    l->setStyleSheet("color: rgb(12, 30, 56);");
  }

  // Page controls lie over the tab panel's frame.
  for (auto& [w, page] : pageControls_) w->raise();
  header_->raise();
  debug_->raise();

  // Tab order: the tabs, the page's buttons top to bottom, then the notes
  // and the check boxes.  Tab leaves the notes rather than typing a tab,
  // which a note could not keep anyway.
  notefld_->setTabChangesFocus(true);
  QWidget* const tabOrder[] = {controltabs_, connectbtn_, laserbtn_,  setupbtn_,         zerobtn_,
                               pausebtn_,    playbtn_,    recbtn_,    processbtn_,       analyzebtn_,
                               Saveasbtn_,   Printbtn_,   notefld_,   correctoffsetsbox_, magnifybox_,
                               showgreenbox_};
  // Each call links one control to the next, so the sixteen entries make one chain in this order.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  for (QWidget* w : pointerControls_) w->installEventFilter(this);
  // The tabs get the filter only so that Leave clears the cursor; Enter is never acted on for
  // them.
  controltabs_->installEventFilter(this);

  connect(controltabs_, &QTabWidget::currentChanged, this, [this](int page) {
    // Page visibility changes first, then the tab handler runs guarded, like every other handler
    // below.
    showPageControls(page);
    guarded([this] { controltabs_Change(); });
  });
  connect(connectbtn_, &QToolButton::clicked, this, guardedSlot([this] { connectbtn_Action(); }));
  connect(zerobtn_, &QToolButton::clicked, this, guardedSlot([this] { zerobtn_Action(); }));
  connect(recbtn_, &QToolButton::clicked, this, guardedSlot([this] { recbtn_Action(); }));
  connect(analyzebtn_, &QToolButton::clicked, this, guardedSlot([this] { analyzebtn_Action(); }));
  connect(Saveasbtn_, &QToolButton::clicked, this, guardedSlot([this] { Saveasbtn_Action(); }));
  connect(Printbtn_, &QToolButton::clicked, this, guardedSlot([this] { Printbtn_Action(); }));
  connect(notefld_, &QPlainTextEdit::textChanged, this, guardedSlot([this] { notefld_TextChange(); }));
  connect(correctoffsetsbox_, &QCheckBox::clicked, this, guardedSlot([this] { correctoffsetsbox_Action(); }));
  connect(laserbtn_, &QToolButton::clicked, this, guardedSlot([this] { laserbtn_Action(); }));
  connect(playbtn_, &QToolButton::clicked, this, guardedSlot([this] { playbtn_Action(); }));
  connect(pausebtn_, &QToolButton::clicked, this, guardedSlot([this] { pausebtn_Action(); }));
  connect(processbtn_, &QToolButton::clicked, this, guardedSlot([this] { processbtn_Action(); }));
  connect(magnifybox_, &QCheckBox::clicked, this, guardedSlot([this] { magnifybox_Action(); }));
  connect(setupbtn_, &QToolButton::clicked, this, guardedSlot([this] { setupbtn_Action(); }));
  connect(showgreenbox_, &QCheckBox::clicked, this, guardedSlot([this] { showgreenbox_Action(); }));

  // The panel opens on page 0, which hides every trial-page control.
  showPageControls(0);
}

void cControlWin::showPageControls(int page) {
  for (auto& [w, onPage] : pageControls_) {
    // The analyze button's own visibility comes from the preference.
    if (w == analyzebtn_) {
      // The analyze button's own page flag is stored but not applied. Its visibility comes from
      // the "wanted" property together with the page, as set below.
      analyzebtn_->setProperty("onPage", onPage == page);
      continue;
    }
    w->setVisible(onPage == page);
  }
  const bool analyzeWanted = analyzebtn_->property("wanted").toBool();
  // Example: with "wanted" true the button shows on page 1 and hides on page 0; with "wanted"
  // false it never shows.
  analyzebtn_->setVisible(page == 1 && analyzeWanted);
}

// At height 600 the tabs are 548 high, the notes 148, the header sits at y 548 and the debug line
// at y 582. Below a height of 452 the notes shrink to nothing.
void cControlWin::applyHeight(int height) {
  setFixedSize(kWidth, height);
  controltabs_->setGeometry(6, -6, 189, height - 52);
  notefld_->setGeometry(11, 388, 179, std::max(0, height - 452));
  header_->move(30, height - 52);
  debug_->move(6, height - 18);
}

bool cControlWin::focusNextPrevChild(bool next) {
  auto* live = dynamic_cast<QWidget*>(Globals::PivoraLiveWin);
  // (A minimised sub-window hides the window inside it.)
  if (live != nullptr && live->isVisible() && tabLeaves(this, next) && tabInto(live, next)) return true;
  return QWidget::focusNextPrevChild(next);
}

bool cControlWin::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // The cursor is chosen when the pointer enters. A control enabled later keeps the normal cursor
  // until the pointer enters again.
  if (w != nullptr && event->type() == QEvent::Enter && w != controltabs_) {
    // The pointing finger over an enabled control only.
    if (w->isEnabled()) w->setCursor(Qt::PointingHandCursor);
  } else if (w != nullptr && event->type() == QEvent::Leave) {
    w->unsetCursor();
  }
  // The filter never consumes an event, so each control still gets its Enter and Leave.
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Link lights, status texts and button enabling

namespace {
// The light for a link state; false for a state that leaves the light alone.
bool lightFor(std::int64_t state, std::int64_t& color, std::int64_t& mode) {
  switch (state) {
    case Globals::off: color = panelindicator::red; mode = panelindicator::steady; return true;
    case Globals::busy: color = panelindicator::yellow; mode = panelindicator::steady; return true;
    case Globals::good: color = panelindicator::green; mode = panelindicator::steady; return true;
    case Globals::error: color = panelindicator::red; mode = panelindicator::blinking; return true;
    default: return false;
  }
}
}  // namespace

void cControlWin::setDataLink(std::int64_t state, const std::string& text) {
  DataLink = state;
  std::int64_t color = 0, mode = 0;
  // An unknown state is still stored and its text shown, but the light keeps its last colour.
  if (lightFor(state, color, mode)) dataindicator_->set(color, mode);
  statusdata_->setText(qs(text));
  // repaint draws at once instead of waiting for the event loop.
  statusdata_->repaint();
}

void cControlWin::setDataIndicator(std::int64_t color, std::int64_t mode) { dataindicator_->set(color, mode); }

void cControlWin::setMasterLink(std::int64_t state, const std::string& text) {
  MasterLink = state;
  std::int64_t color = 0, mode = 0;
  if (lightFor(state, color, mode)) masterindicator_->set(color, mode);
  switch (state) {
    case Globals::off:
    case Globals::error:
      BTINDICATOR_->setPicture("BLUETOOTH20disabled");
      BTINDICATOR_->setEnabled(false);
      clearBattery();
      batteryimg_->repaint();
      // The connect button can be pressed only while the link is off or in error.
      connectbtn_->setEnabled(true);
      break;
    case Globals::busy:
      connectbtn_->setEnabled(false);
      break;
    case Globals::good:
      BTINDICATOR_->setPicture("BLUETOOTH20");
      BTINDICATOR_->setEnabled(true);
      connectbtn_->setEnabled(false);
      break;
    default:
      break;
  }
  StatusMaster_->setText(qs(text));
  StatusMaster_->repaint();
  Globals::menuInputsChanged();
  // Every master change brings the panel forward and gives it focus.
  activateWindow();
  setFocus(Qt::OtherFocusReason);
}

void cControlWin::setSensorLink(std::int64_t state, const std::string& text) {
  SensorLink = state;
  std::int64_t color = 0, mode = 0;
  if (lightFor(state, color, mode)) {
    sensorindicator_->set(color, mode);
    const bool good = state == Globals::good;
    // A good sensor link starts the automatic zero on the live data.
    if (good) startAutomaticZero();
    // The laser, stream, record and zero buttons follow the sensor: enabled only when good. An
    // unknown state leaves them as they are.
    for (QToolButton* b : {laserbtn_, pausebtn_, playbtn_, recbtn_, zerobtn_}) b->setEnabled(good);
  }
  statuspyramid_->setText(qs(text));
  statuspyramid_->repaint();
  Globals::menuInputsChanged();
}

std::string cControlWin::getSensorText() const { return statuspyramid_->text().toStdString(); }

void cControlWin::EnableAnalysis(bool enable) {
  analyzebtn_->setEnabled(enable);
  analysisenabled = enable;
  // The preference is read again on each change, so visibility follows it even while the button's
  // enabling changes.
  setAnalyzeVisible(analyzePreference());
}

void cControlWin::setAnalyzeVisible(bool visible) {
  // Stored for showPageControls, which applies it on each tab change.
  analyzebtn_->setProperty("wanted", visible);
  analyzebtn_->setVisible(visible && controltabs_->currentIndex() == 1);
}

void cControlWin::EnablePlayandRec(bool enable) {
  playbtn_->setEnabled(enable);
  recbtn_->setEnabled(enable);
}

void cControlWin::EnableProcess(bool enable) { processbtn_->setEnabled(enable); }
void cControlWin::EnableConnect(bool enable) { connectbtn_->setEnabled(enable); }
void cControlWin::EnableSave(bool enable) { Saveasbtn_->setEnabled(enable); }
void cControlWin::EnablePrint(bool enable) { Printbtn_->setEnabled(enable); }

void cControlWin::UIPlay() {
  pausebtn_->setChecked(false);
  playbtn_->setChecked(true);
}

void cControlWin::UIPause() {
  pausebtn_->setChecked(true);
  playbtn_->setChecked(false);
}

void cControlWin::showPanel() {
  // Shown inside the frame, the panel's sub-window is what comes forward.
  QWidget* top = parentWidget() != nullptr ? parentWidget() : this;
  top->show();
  top->raise();
  show();
  activateWindow();
}

void cControlWin::setControlTab(int page) { controltabs_->setCurrentIndex(page); }
void cControlWin::setLaserPressed(bool on) { laserbtn_->setChecked(on); }
void cControlWin::setButtonStatus(const std::string& text) { btnstatus_->setText(qs(text)); }
void cControlWin::redrawBattery() { batteryimg_->repaint(); }
void cControlWin::setDebugText(const std::string& text) { debug_->setText(qs(text)); }
void cControlWin::setFileText(const std::string& text) { filefld_->setText(qs(text)); }

void cControlWin::setNotesText(const std::string& text) {
  // Filling the field is not the user typing: the trial keeps its notes.
  const QSignalBlocker block(notefld_);
  notefld_->setPlainText(qs(text));
}

// ---------------------------------------------------------------------------
// The trial section

TrialWindow* cControlWin::shownTrial() const {
  // shownWatched_ is true only when the trial was a QObject, whose guarded pointer clears when it
  // is destroyed. Any other trial stays until trialWindowClosing clears it.
  if (shownWatched_ && shownObject_.isNull()) return nullptr;
  return shown_;
}

void cControlWin::showTrialSection(const TrialSection& section, bool fillNotes) {
  setFileText(section.file);
  if (fillNotes) setNotesText(section.notes);
  notefld_->setEnabled(section.notesEnabled);
  EnableSave(section.save);
  EnablePrint(section.print);
  // EnableAnalysis runs only when the stored flag or the button's state differs, because it also
  // re-reads the visibility preference.
  if (analysisenabled != section.analyze || analyzebtn_->isEnabled() != section.analyze)
    EnableAnalysis(section.analyze);
}

void cControlWin::clearTrialSection() {
  shown_ = nullptr;
  shownObject_.clear();
  shownWatched_ = false;
  // The empty section also empties the notes field.
  showTrialSection(trialSectionFor(nullptr), true);
}

void cControlWin::showFrontTrial() {
  TrialWindow* front = frontTrialWindow();
  if (!front) {
    clearTrialSection();
    return;
  }
  // The comparison runs before shown_ is replaced, so it sees the previous trial.
  const bool other = front != shownTrial();
  shown_ = front;
  shownObject_ = dynamic_cast<QObject*>(front);
  shownWatched_ = !shownObject_.isNull();
  // While one trial stays shown the field is its notes as typed: refilling
  // it would move the cursor under the user's hands.
  showTrialSection(trialSectionFor(front), other);
}

void cControlWin::trialWindowClosing(const TrialWindow* window) {
  // Only the shown trial's closing clears the section; other windows closing leave it alone.
  if (window && window == shownTrial()) clearTrialSection();
}

// ---------------------------------------------------------------------------
// Handlers that need nothing beyond the panel

void cControlWin::masterindicator_Open(panelindicator* l) { l->set(panelindicator::red, panelindicator::steady); }

void cControlWin::laserbtn_Open() { laserbtn_->setText(qs(LS::laserstr())); }

void cControlWin::correctoffsetsbox_Open() {
  // Without the green zone both boxes are unchecked and disabled. With it they show the stored
  // flags.
  correctoffsetsbox_->setChecked(greenzoneenabled ? correctOffsets : false);
  correctoffsetsbox_->setEnabled(greenzoneenabled);
}

void cControlWin::showgreenbox_Open() {
  showgreenbox_->setChecked(greenzoneenabled ? showgreen : false);
  showgreenbox_->setEnabled(greenzoneenabled);
}

void cControlWin::playClick() { ui().playSound("button16"); }

void cControlWin::Event_EnableMenuItems() {
  Menu::FileOpenRecord().setEnabled(true);
  Menu::FileQuit().setEnabled(true);
  // Every pass follows a possible change of the window in front: the trial
  // section, Ctrl+W and the Window menu's check mark name the same window.
  showFrontTrial();
}

}  // namespace pivora
