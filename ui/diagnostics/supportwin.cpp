/*
 * Builds the technical support window from a table of control specs and fills it once from the
 * master unit, the sensor and the live data. The constructor walks kControls in order and, for
 * each entry, makes a sunken line, a read-only frameless QLineEdit or a QLabel, applies the look
 * bits and gives it to an AnchoredLayout at its design rectangle. instance() keeps the one window
 * in a QPointer and calls Event_Open, which runs UpdateMaster and then UpdateSP, before putting
 * the window into the MDI area. The filling code finds each control again by object name, so the
 * names in the table are what ties construction to filling.
 */
#include "ui/diagnostics/supportwin.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <string>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "trial/cdata.h"
#include "ui/app/windowmenu.h"
#include "ui/common/anchoredlayout.h"

namespace pivora {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Picks the widget made for a row: label gives a QLabel that shows the row's text, value gives an
// empty read-only QLineEdit, and separator gives a horizontal line.
enum Kind { label, value, separator };
// Bits combined with | into Spec::look and tested one by one in the constructor; for example
// heading below is 1 | 2 | 32 = 35, which is bold, underlined and anchored.
enum Look : int {
  none = 0,
  bold = 1,
  underline = 2,
  multiline = 4,
  centred = 8,
  small = 16,     // 10 points
  anchored = 32,  // follows the left and top edges
};

// One control: its object name (the key later passed to label() and field()), its kind, its start
// text (shown only by labels), its rectangle in pixels on the 690 by 446 design, and its look
// bits.
struct Spec {
  const char* name;
  Kind kind;
  const char* text;
  int x, y, w, h;
  int look;
};

constexpr int heading = bold | underline | anchored;
constexpr int caption = bold | anchored;
constexpr int gridHead = multiline | centred;

// The 67 controls in creation order (also their tab order).
constexpr Spec kControls[] = {
    {"StaticText1", label, "Software", 20, 14, 100, 20, heading},
    {"StaticText2", label, "Master", 201, 14, 100, 20, heading},
    {"StaticText3", label, "Tolvek", 382, 13, 100, 20, heading},
    {"versionfld", label, "Unknown", 20, 58, 146, 69, multiline | anchored},
    {"mstrVersionFld", label, "Unknown", 201, 107, 145, 20, anchored},
    {"masterbattfld", label, "Unknown", 201, 222, 145, 20, anchored},
    {"MasterIDFld", label, "Unknown", 201, 58, 145, 20, anchored},
    {"tcfield", value, "", 517, 212, 69, 22, centred},
    {"tempfld", value, "", 448, 212, 64, 22, none},
    {"StaticText4", label, "Temp", 386, 212, 57, 20, gridHead},
    {"axfld", value, "", 448, 181, 64, 22, none},
    {"StaticText5", label, "Ax", 386, 185, 57, 20, gridHead},
    {"apfld", value, "", 448, 149, 64, 22, none},
    {"StaticText6", label, "APM", 386, 152, 57, 20, gridHead},
    {"lrfld", value, "", 448, 117, 64, 22, none},
    {"StaticText7", label, "LRM", 386, 118, 57, 20, gridHead},
    {"StaticText8", label, "Zero Pt.", 452, 91, 57, 20, gridHead},
    {"axfldA", value, "", 517, 181, 69, 22, none},
    {"apfldA", value, "", 517, 150, 69, 22, none},
    {"lrfldA", value, "", 517, 117, 69, 22, none},
    {"StaticText9", label, "Coeff. A", 522, 91, 58, 20, gridHead},
    {"axfldB", value, "", 592, 181, 70, 22, none},
    {"apfldB", value, "", 592, 150, 70, 22, none},
    {"lrfldB", value, "", 592, 117, 70, 22, none},
    {"StaticText10", label, "Correction", 592, 91, 73, 20, gridHead},
    {"StaticText11", label, "Raw", 448, 302, 64, 20, gridHead},
    {"StaticText12", label, "Temp", 386, 406, 57, 20, gridHead},
    {"StaticText13", label, "Ax", 386, 379, 57, 20, gridHead},
    {"StaticText14", label, "APM", 386, 352, 57, 20, gridHead},
    {"StaticText15", label, "LRM", 386, 324, 57, 20, gridHead},
    {"StaticText16", label, "Skew", 386, 244, 57, 20, gridHead},
    {"tempval", value, "", 517, 403, 68, 22, none},
    {"TempRaw", value, "", 448, 403, 64, 22, none},
    {"AXRaw", value, "", 448, 376, 64, 22, none},
    {"APRaw", value, "", 448, 350, 64, 22, none},
    {"LRRaw", value, "", 448, 323, 64, 22, none},
    {"axVal", value, "", 517, 376, 69, 22, none},
    {"apVal", value, "", 517, 350, 69, 22, none},
    {"lrVal", value, "", 517, 323, 69, 22, none},
    {"StaticText17", label, "Real", 517, 302, 68, 20, gridHead},
    {"lrunits", label, "*", 595, 322, 70, 20, multiline},
    {"apunits", label, "*", 595, 348, 70, 20, multiline},
    {"axunits", label, "*", 595, 377, 70, 20, multiline},
    {"tempunits", label, "*", 592, 404, 70, 20, multiline},
    {"StaticText18", label, "Serial Number", 382, 36, 100, 20, gridHead},
    {"StaticText20", label, "Rev", 511, 36, 46, 20, gridHead},
    {"StaticText21", label, "Cal", 559, 36, 41, 20, gridHead},
    {"revnum", value, "", 512, 57, 46, 22, none},
    {"calnum", value, "", 561, 57, 44, 22, none},
    {"skewfld", value, "", 517, 241, 69, 22, none},
    {"Separator1", separator, "", 382, 276, 288, 14, none},
    {"modelnum", value, "", 382, 57, 23, 22, none},
    {"serialnum", value, "", 400, 57, 58, 22, none},
    {"locationfld", label, "Unknown", 20, 270, 169, 64, multiline | small | anchored},
    {"StaticText22", label, "App Location", 20, 243, 100, 20, caption},
    {"StaticText23", label, "Version", 20, 37, 100, 20, caption},
    {"StaticText24", label, "Created", 20, 135, 100, 20, caption},
    {"creationfld", label, "Unknown", 20, 158, 152, 76, multiline | anchored},
    {"StaticText25", label, "ID", 201, 37, 100, 20, caption},
    {"StaticText26", label, "Version", 201, 86, 100, 20, caption},
    {"StaticText27", label, "Battery", 201, 203, 100, 20, caption},
    {"StaticText28", label, "Firmware", 201, 139, 100, 20, caption},
    {"StaticText29", label, "Serial Port Count", 20, 346, 188, 20, caption},
    {"serialportfld", label, "Unknown", 156, 346, 145, 20, anchored},
    {"Firmwarefld", label, "Unknown", 201, 158, 145, 20, anchored},
    {"portnamefld", label, "Unknown", 156, 384, 145, 20, anchored},
    {"StaticText30", label, "Serial Port Name", 20, 384, 188, 20, caption},
};
// Ties the table to the header's count, so a row added or removed without changing kControlCount
// stops the build.
static_assert(std::size(kControls) == SupportWin::kControlCount);

// A function-local static, so it is made on first use; QPointer turns null when the window it
// tracks is destroyed, so after the sub-window closes existing() gives nullptr and instance()
// builds a new window.
QPointer<SupportWin>& theWindow() {
  static QPointer<SupportWin> window;
  return window;
}

std::string decimal(std::int64_t n) { return std::to_string(n); }
// For example 20 °C gives 9 * 20 / 5 + 32 = 68 °F.
double fahrenheit(double celsius) { return 9 * celsius / 5 + 32; }

}  // namespace

SupportWin::SupportWin(QWidget* parent) : QWidget(parent) {
  setObjectName("SupportWin");
  setWindowTitle(qs(LocalizationStrings::supportwinStr()));
  resize(690, 446);
  // The controls keep their places: the window never gets smaller than they need.
  setMinimumSize(690, 446);
  // With the minimum this leaves only growth: the anchored layout may widen the window but never
  // squeeze the controls below their design rectangles.
  setMaximumSize(32000, 32000);
  auto* layout = new AnchoredLayout(this, QSize(690, 446));
  for (const auto& c : kControls) {
    QWidget* w = nullptr;
    if (c.kind == separator) {
      auto* s = new QFrame(this);
      s->setFrameShape(QFrame::HLine);
      s->setFrameShadow(QFrame::Sunken);
      w = s;
    } else if (c.kind == value) {
      auto* f = new QLineEdit(this);
      f->setReadOnly(true);
      f->setFrame(false);
      f->setStyleSheet("QLineEdit { background: transparent; color: black; }");
      if (c.look & centred) f->setAlignment(Qt::AlignCenter);
      w = f;
    } else {
      // Only labels receive the table's text; value fields stay empty until UpdateSP writes them.
      auto* l = new QLabel(QString::fromUtf8(c.text), this);
      l->setWordWrap((c.look & multiline) != 0);
      l->setAlignment(((c.look & centred) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
      l->setTextInteractionFlags(Qt::NoTextInteraction);
      QPalette palette = l->palette();
      palette.setColor(QPalette::WindowText, Qt::black);
      l->setPalette(palette);
      w = l;
    }
    QFont font = w->font();
    if (c.look & bold) font.setBold(true);
    if (c.look & underline) font.setUnderline(true);
    if (c.look & small) font.setPointSize(10);
    w->setFont(font);
    // label(), field() and text() look controls up by this name, so it must match the strings used
    // in UpdateMaster and UpdateSP.
    w->setObjectName(QString::fromLatin1(c.name));
    // Only rows with the anchored bit are locked to the left and top edges; the rest pass no lock
    // flags to the layout.
    layout->add(w, c.x, c.y, c.w, c.h, (c.look & anchored) ? (LockLeft | LockTop) : 0);
  }
}

// findChild matches the type as well as the name, so a name from the other kind returns nullptr;
// for example label("serialnum") is nullptr because serialnum is a QLineEdit.
QLabel* SupportWin::label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }
QLineEdit* SupportWin::field(const char* name) const {
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Tries the label first and then the value field; a name that matches neither gives an empty
// string.
QString SupportWin::text(const char* name) const {
  if (const QLabel* l = label(name)) return l->text();
  if (const QLineEdit* f = field(name)) return f->text();
  return {};
}

// nullptr when the window is top-level rather than inside an MDI sub-window.
QMdiSubWindow* SupportWin::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

SupportWin* SupportWin::existing() { return theWindow().data(); }

// An existing window is returned as it is: it is not refilled and area is ignored.
SupportWin* SupportWin::instance(QMdiArea* area) {
  if (SupportWin* window = theWindow().data()) return window;
  auto* window = new SupportWin;
  // Filled before it is shown, so the snapshot is taken once, now; a missing master, sensor or
  // live data object throws MissingObject out of this call.
  window->Event_Open();
  if (area) {
    // Close and minimise boxes, no maximise.
    const Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinimizeButtonHint;
    QMdiSubWindow* sub = area->addSubWindow(window, flags);
    // The sub-window is the owner; deleting it on close deletes this window as its child, which
    // then clears theWindow().
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->resize(sub->sizeHint());
    markDocumentWindow(sub);
    const auto* panel = dynamic_cast<const QWidget*>(Globals::ControlWin);
    // Opens 50 pixels to the right of the control panel's width and 100 down; without a panel it
    // opens at (50, 100).
    sub->move((panel ? panel->width() : 0) + 50, 100);
  } else {
    window->setAttribute(Qt::WA_DeleteOnClose);
  }
  // Stored only after the fill and placement have succeeded.
  theWindow() = window;
  return window;
}

void SupportWin::Event_Open() {
  UpdateMaster();
  UpdateSP();
}

// The master fields are QLabels, so they are written through label(); the battery reading and
// version appear as whole numbers.
void SupportWin::UpdateMaster() {
  if (!Globals::master) throw MissingObject();
  const cMaster& m = *Globals::master;
  label("MasterIDFld")->setText(qs(m.id));
  label("mstrVersionFld")->setText(qs(decimal(m.mversion)));
  label("masterbattfld")->setText(qs(decimal(m.battReading)));
  label("Firmwarefld")->setText(qs(m.firmware));
}

void SupportWin::UpdateSP() {
  if (!Globals::sensor || !Globals::LiveData) throw MissingObject();
  const cSensor& s = *Globals::sensor;
  const cData& d = *Globals::LiveData;
  // Every name written through set is a value row in the table; a name of another kind would make
  // field() return nullptr.
  auto set = [this](const char* name, const std::string& text) { field(name)->setText(qs(text)); };
  auto pattern = [](double x, const char* p) { return Globals::formatNumber(x, p); };
  set("serialnum", pattern(static_cast<double>(s.id), "00000"));
  set("modelnum", decimal(s.sversion));
  set("revnum", decimal(s.rev));
  set("calnum", decimal(s.calibration));
  set("lrfldA", pattern(s.LRMCal1, "+#.0000"));
  set("lrfldB", pattern(s.lrcorrection, "+#.0000"));
  set("apfldA", pattern(s.APMCal1, "+#.0000"));
  set("apfldB", pattern(s.apcorrection, "+#.0000"));
  set("axfldA", pattern(s.AXCal1, "+#.0000"));
  set("axfldB", pattern(s.axcorrection, "+#.0000"));
  set("skewfld", pattern(s.skew, "+#.0000"));
  set("tcfield", decimal(s.tCoeff));
  set("lrfld", pattern(static_cast<double>(s.LRMOffset), "+0000"));
  set("apfld", pattern(static_cast<double>(s.APMOffset), "+0000"));
  set("axfld", pattern(static_cast<double>(s.AXOffset), "+0000"));
  // Metric only when preferences exist and choose metric; with no preferences everything is shown
  // in imperial units and °F.
  const bool metric = Globals::prefs && Globals::prefs->unitsCode() == Globals::metric;
  set("tempfld", pattern(metric ? s.tempOffset : fahrenheit(s.tempOffset), "+#.000"));
  // One sample of the last frame, the first, in both columns, as the sensor
  // window shows its single reading.
  set("LRRaw", pattern(d.LRraw[0], "####"));
  set("APRaw", pattern(d.APraw[0], "####"));
  set("AXRaw", pattern(d.AXraw[0], "####"));
  set("TempRaw", pattern(s.temp, "#.000"));
  // Converts newton-metres to foot-pounds and kilogram-force to pounds; for example an LR value of
  // 10 Nm shows as 10 * 0.7376 = 7.376, formatted "+7.4" ft-lb.
  const double moment = metric ? 1.0 : 0.7376;
  const double weight = metric ? 1.0 : 2.2;
  set("tempval", pattern(metric ? s.temp : fahrenheit(s.temp), "#.000"));
  set("lrVal", pattern(d.LRval[0] * moment, "+#.0"));
  set("apVal", pattern(d.APval[0] * moment, "+#.0"));
  set("axVal", pattern(d.AXval[0] * weight, "+#.0"));
  // The unit captions follow the same metric choice as the numbers above, so the two columns
  // always agree.
  label("lrunits")->setText(metric ? "Nm" : "ft-lb");
  label("apunits")->setText(metric ? "Nm" : "ft-lb");
  label("axunits")->setText(metric ? "KgF" : "lb");
  label("tempunits")->setText(QString::fromUtf8(metric ? "°C" : "°F"));
}

}  // namespace pivora
