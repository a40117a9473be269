/*
 * Builds the sensor properties window from a table of control specs, then reads, shows and writes
 * the sensor's identity, offsets, calibration coefficients and live readings. Every button handler
 * checks lockedOut and runs its work through runCommand, which disables all five buttons while the
 * command runs and stamps the time that starts a short lockout. Reads run inside readGroup as one
 * exchange group. Each refresh method reads from the global sensor and calls the matching show
 * method, which formats the values into named fields and converts to imperial units when the
 * preferences are not metric.
 */
#include "ui/diagnostics/sensorwin.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <string>

#include "app/alerts.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/calibration.h"
#include "device/com.h"
#include "device/sensor.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/catchboundary.h"

namespace pivora {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

enum class Kind { button, field, label, separator };
enum Align { plain, centred, left };

// One row of kControls. kind picks the widget type, and readOnly applies to fields only. align
// matters only as centred: it centres a field, while plain or left leave fields at their default
// and make labels left-aligned.
struct ControlSpec {
  const char* name;
  Kind kind;
  int x, y, w, h;
  const char* text;
  bool readOnly;
  bool visible;
  Align align;
};

// The window's controls in tab order, at their designed rectangles.
constexpr ControlSpec kControls[] = {
    {"readadcbtn", Kind::button, 82, 318, 134, 20, "Read Values", false, true, plain},
    {"nulloffbtn", Kind::button, 82, 270, 58, 20, "^ Null", false, false, plain},
    {"readoffbtn", Kind::button, 20, 58, 128, 20, "Read Properties", false, true, plain},
    {"tcfield", Kind::field, 151, 204, 69, 22, "", false, true, centred},
    {"changeTCbtn", Kind::button, 151, 268, 145, 20, "^  Write EEPROM  ^", false, false, plain},
    {"tempfld", Kind::field, 82, 204, 64, 22, "", true, true, plain},
    {"StaticText2", Kind::label, 20, 205, 57, 20, "Temp", false, true, centred},
    {"axfld", Kind::field, 82, 173, 64, 22, "", true, true, plain},
    {"StaticText4", Kind::label, 20, 178, 57, 20, "Ax", false, true, centred},
    {"apfld", Kind::field, 82, 141, 64, 22, "", true, true, plain},
    {"StaticText5", Kind::label, 20, 145, 57, 20, "APM", false, true, centred},
    {"lrfld", Kind::field, 82, 109, 64, 22, "", true, true, plain},
    {"StaticText6", Kind::label, 20, 111, 57, 20, "LRM", false, true, centred},
    {"StaticText7", Kind::label, 86, 84, 57, 20, "Zero Pt.", false, true, centred},
    {"axfldA", Kind::field, 151, 173, 69, 22, "", false, true, plain},
    {"apfldA", Kind::field, 151, 142, 69, 22, "", false, true, plain},
    {"lrfldA", Kind::field, 151, 109, 69, 22, "", false, true, plain},
    {"StaticText8", Kind::label, 156, 84, 58, 20, "Coeff. A", false, true, centred},
    {"axfldB", Kind::field, 226, 173, 70, 22, "", false, true, plain},
    {"apfldB", Kind::field, 226, 142, 70, 22, "", false, true, plain},
    {"lrfldB", Kind::field, 226, 109, 70, 22, "", false, true, plain},
    {"StaticText9", Kind::label, 226, 84, 73, 20, "Correction", false, true, centred},
    {"StaticText10", Kind::label, 82, 342, 64, 20, "Raw", false, true, centred},
    {"StaticText3", Kind::label, 20, 446, 57, 20, "Temp", false, true, centred},
    {"StaticText11", Kind::label, 20, 419, 57, 20, "Ax", false, true, centred},
    {"StaticText12", Kind::label, 20, 392, 57, 20, "APM", false, true, centred},
    {"StaticText13", Kind::label, 20, 364, 57, 20, "LRM", false, true, centred},
    {"StaticText14", Kind::label, 20, 237, 57, 20, "Skew", false, true, centred},
    {"tempval", Kind::field, 151, 444, 68, 22, "", false, true, plain},
    {"TempRaw", Kind::field, 82, 444, 64, 22, "", true, true, plain},
    {"AXRaw", Kind::field, 82, 416, 64, 22, "", true, true, plain},
    {"APRaw", Kind::field, 82, 389, 64, 22, "", true, true, plain},
    {"LRRaw", Kind::field, 82, 362, 64, 22, "", true, true, plain},
    {"axVal", Kind::field, 151, 416, 69, 22, "", true, true, plain},
    {"apVal", Kind::field, 151, 389, 69, 22, "", true, true, plain},
    {"lrVal", Kind::field, 151, 362, 69, 22, "", true, true, plain},
    {"StaticText15", Kind::label, 151, 342, 68, 20, "Real", false, true, centred},
    {"lrunits", Kind::label, 229, 362, 70, 20, "*", false, true, left},
    {"apunits", Kind::label, 229, 388, 70, 20, "*", false, true, left},
    {"axunits", Kind::label, 229, 417, 70, 20, "*", false, true, left},
    {"tempunits", Kind::label, 229, 446, 70, 20, "*", false, true, left},
    {"StaticText16", Kind::label, 12, 7, 57, 20, "Serial #", false, true, centred},
    {"StaticText17", Kind::label, 82, 7, 47, 20, "Model", false, true, centred},
    {"StaticText18", Kind::label, 131, 7, 46, 20, "Rev", false, true, centred},
    {"StaticText19", Kind::label, 179, 7, 41, 20, "Cal", false, true, centred},
    {"serialnum", Kind::field, 12, 28, 58, 22, "", false, true, plain},
    {"modelnum", Kind::field, 82, 28, 47, 22, "", false, true, plain},
    {"revnum", Kind::field, 132, 28, 46, 22, "", false, true, plain},
    {"calnum", Kind::field, 181, 28, 44, 22, "", false, true, plain},
    {"PushButton1", Kind::button, 235, 30, 73, 20, "<Update", false, false, plain},
    {"skewfld", Kind::field, 151, 235, 69, 22, "", false, true, plain},
    {"Separator1", Kind::separator, 16, 300, 288, 14, "", false, true, plain},
};

// Throws MissingObject instead of returning null, so callers dereference the result without
// checks. Event_Open's show calls go through here too, so opening without a sensor throws.
cSensor& sensor() {
  if (!Globals::sensor) throw MissingObject();
  return *Globals::sensor;
}

// Same rule for the live data that showValues reads.
cData& live() {
  if (!Globals::LiveData) throw MissingObject();
  return *Globals::LiveData;
}

// Units count as metric only when preferences exist and say metric; with no preferences every
// value shows in imperial units.
bool metricUnits() { return Globals::prefs && Globals::prefs->unitsCode() == Globals::metric; }

std::string decimal(std::int64_t n) { return std::to_string(n); }

// Converts an absolute temperature, e.g. 20 becomes 68.
double fahrenheit(double celsius) { return 9 * celsius / 5 + 32; }

}  // namespace

sensorWin::sensorWin(QWidget* parent) : QWidget(parent) {
  setObjectName("sensorWin");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The window deletes itself on close, Escape included, so the pointer showSensorPropertiesWindow
  // returns must not be kept past that.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Sensor Properties");
  setFixedSize(320, 480);
  CreateControls();
}

void sensorWin::CreateControls() {
  auto* layout = new AnchoredLayout(this, QSize(320, 480));
  // Widgets are created in table order, which also gives the default focus chain.
  for (const auto& c : kControls) {
    QWidget* w = nullptr;
    switch (c.kind) {
      case Kind::button: {
        auto* b = new QPushButton(QString::fromUtf8(c.text), this);
        b->setAutoDefault(false);
        w = b;
        break;
      }
      case Kind::field: {
        auto* f = new QLineEdit(this);
        f->setReadOnly(c.readOnly);
        if (c.align == centred) f->setAlignment(Qt::AlignCenter);
        w = f;
        break;
      }
      case Kind::label: {
        auto* l = new QLabel(QString::fromUtf8(c.text), this);
        l->setAlignment((c.align == centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        w = l;
        break;
      }
      case Kind::separator: {
        auto* s = new QFrame(this);
        s->setFrameShape(QFrame::HLine);
        s->setFrameShadow(QFrame::Sunken);
        w = s;
        break;
      }
    }
    // The object name is the only link between the table and the code. field(), label() and
    // button() look widgets up by these names, so an entry renamed here must be renamed at every
    // lookup.
    w->setObjectName(QString::fromLatin1(c.name));
    layout->add(w, c.x, c.y, c.w, c.h, 0);
    // The three entries with visible false (Null, Write EEPROM and Update) stay hidden until
    // Event_Open sees the modifier keys.
    if (!c.visible) w->setVisible(false);
  }
  connect(readadcbtn(), &QPushButton::clicked, this, [this] { guarded([this] { readadcbtn_Action(); }); });
  connect(nulloffbtn(), &QPushButton::clicked, this, [this] { guarded([this] { nulloffbtn_Action(); }); });
  connect(readoffbtn(), &QPushButton::clicked, this, [this] { guarded([this] { readoffbtn_Action(); }); });
  connect(changeTCbtn(), &QPushButton::clicked, this, [this] { guarded([this] { changeTCbtn_Action(); }); });
  connect(PushButton1(), &QPushButton::clicked, this, [this] { guarded([this] { PushButton1_Action(); }); });
}

void sensorWin::keyPressEvent(QKeyEvent* event) {
  // Only a plain Escape closes the window; Escape with modifiers, and every other key, goes to
  // QWidget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

QLineEdit* sensorWin::field(const char* name) const {
  // findChild returns null when no child has that name and type, and the callers dereference the
  // result at once.
  return findChild<QLineEdit*>(QString::fromLatin1(name));
}
QLabel* sensorWin::label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }
QPushButton* sensorWin::button(const char* name) const {
  return findChild<QPushButton*>(QString::fromLatin1(name));
}

void sensorWin::Constructor() {
  const auto* panel = dynamic_cast<const QWidget*>(Globals::ControlWin);
  // A null panel, or one that is not a QWidget, counts as zero width.
  const int panelWidth = panel ? panel->width() : 0;
  QPoint origin;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    origin = screen->availableGeometry().topLeft();
  // Places the window 50 px right of the panel's width and 50 px below the available area's
  // top-left. For example, a 600-pixel panel and an origin of (0,25) give (650,75).
  move(origin + QPoint(panelWidth + 50, 50));
}

void sensorWin::Event_Open() {
  // Many window managers take Alt+click, so Ctrl+Shift counts as Alt+Shift.
  const KeyModifiers keys = ui().modifiers();
  // Alt+Shift or Ctrl+Shift at the moment of opening reveals the write controls for this window's
  // lifetime.
  if ((keys.alt || keys.control) && keys.shift) {
    PushButton1()->setVisible(true);
    nulloffbtn()->setVisible(true);
    changeTCbtn()->setVisible(true);
  }
  // The window shows the sensor's stored values before any new read.
  show();
  showID();
  showoffsets();
  showcoefficients();
  // Without a ready sensor every reading would end in a time-out box.
  if (Globals::ControlWin && Globals::ControlWin->getSensorLink() == Globals::good) {
    runCommand([this] { readGroup(kReadValuesExchanges, [this] { refreshvalues(); }); });
  }
}

// ---------------------------------------------------------------------------
// Commands

bool sensorWin::lockedOut() const { return running_ || clock().ticks() < refreshenabledtime + kLockoutTicks; }

// Every command passes through here. running_ makes lockedOut refuse clicks that arrive while the
// body runs, and End's destructor runs whether body returns or throws: it stamps
// refreshenabledtime, clears running_ and re-enables the buttons. lockedOut then refuses clicks
// for kLockoutTicks after each command.
void sensorWin::runCommand(const std::function<void()>& body) {
  QPushButton* buttons[] = {readadcbtn(), nulloffbtn(), readoffbtn(), changeTCbtn(), PushButton1()};
  running_ = true;
  for (QPushButton* b : buttons) {
    b->setEnabled(false);
    // Visible buttons are repainted at once so that they look disabled before the body starts.
    if (b->isVisible()) b->repaint();
  }
  struct End {
    sensorWin* w;
    QPushButton** buttons;
    ~End() {
      w->refreshenabledtime = clock().ticks();
      w->running_ = false;
      // The count 5 must match the size of the buttons array above.
      for (int i = 0; i < 5; ++i) buttons[i]->setEnabled(true);
    }
  } end{this, buttons};
  body();
}

void sensorWin::readGroup(int exchanges, const std::function<void()>& reads) {
  // A line gone or silent ends the reads at the first one it fails, with one
  // message, and the link then shows lost; a slow one shows its progress.
  ExchangeGroupOptions options;
  // The caption is shown by any progress display, and expectedExchanges sizes the group for that
  // display.
  options.caption = LocalizationStrings::readingSPStr();
  options.expectedExchanges = exchanges;
  runExchangeGroup(options, reads);
}

bool sensorWin::linkGone() {
  // With no Bluetooth link object the line is not counted as gone; only a link that exists and is
  // disconnected counts.
  const cCom* com = Globals::bluetooth();
  return com && !com->connected;
}

void sensorWin::readadcbtn_Action() {
  if (lockedOut()) return;
  runCommand([this] { readGroup(kReadValuesExchanges, [this] { refreshvalues(); }); });
}

void sensorWin::readoffbtn_Action() {
  if (lockedOut()) return;
  runCommand([this] {
    readGroup(kReadPropertiesExchanges, [this] {
      // Each read stands alone: a failure shows its warning and the next runs.
      refreshID();
      refreshoffsets();
      refreshcoefficients();
    });
  });
}

void sensorWin::nulloffbtn_Action() {
  if (lockedOut()) return;
  runCommand([this] {
    // The new offsets are shown from the sensor's values before the values are read again.
    calibration::nullOffsets();
    showoffsets();
    // Nothing more to read over a line the command found gone.
    if (!linkGone()) refreshvalues();
  });
}

void sensorWin::changeTCbtn_Action() {
  if (lockedOut()) return;
  runCommand([this] {
    CoefficientFields fields;
    fields.lr = field("lrfldA")->text().toStdString();
    fields.ap = field("apfldA")->text().toStdString();
    fields.ax = field("axfldA")->text().toStdString();
    fields.skew = field("skewfld")->text().toStdString();
    fields.lrCorrection = field("lrfldB")->text().toStdString();
    fields.apCorrection = field("apfldB")->text().toStdString();
    fields.axCorrection = field("axfldB")->text().toStdString();
    // Writes the coefficient, correction and skew fields as typed, without checking them here.
    calibration::writeCoefficients(fields);
    // Over a line the write found gone its one message has been told.
    if (linkGone()) return;
    // Reads the offsets and coefficients back so the fields show what the sensor now holds.
    refreshoffsets();
    refreshcoefficients();
  });
}

void sensorWin::PushButton1_Action() {
  if (lockedOut()) return;
  runCommand([this] {
    IdentityFields fields;
    fields.serial = field("serialnum")->text().toStdString();
    fields.model = field("modelnum")->text().toStdString();
    fields.rev = field("revnum")->text().toStdString();
    fields.cal = field("calnum")->text().toStdString();
    // Only the failed result shows a message; any other result ends silently.
    if (calibration::writeID(fields) == calibration::IdentityResult::failed) {
      ui().messageBox(LocalizationStrings::writeToSPFail());
    }
  });
}

// ---------------------------------------------------------------------------
// Reading and showing

void sensorWin::refreshID() {
  // On a failed read an alert is raised and the fields keep their old text.
  if (sensor().readID()) {
    showID();
  } else {
    Globals::alert(1, "Unable to read sensor memory.");
  }
}

void sensorWin::refreshoffsets() {
  if (sensor().readCalOffsets()) {
    showoffsets();
  } else {
    Globals::alert(1, "Unable to read sensor offsets.");
  }
}

void sensorWin::refreshcoefficients() {
  if (sensor().readCalSlopes()) {
    showcoefficients();
  } else {
    Globals::alert(1, "Unable to read sensor calibrations.");
  }
}

void sensorWin::refreshvalues() {
  cSensor& s = sensor();
  // Checks the temperature before readADC, then shows values from the sensor and the live data.
  s.checkTemp();
  s.readADC();
  showValues();
}

void sensorWin::showID() {
  const cSensor& s = sensor();
  field("serialnum")->setText(qs(Globals::formatNumber(static_cast<double>(s.id), "00000")));
  field("modelnum")->setText(qs(decimal(s.sversion)));
  field("revnum")->setText(qs(decimal(s.rev)));
  field("calnum")->setText(qs(decimal(s.calibration)));
  repaint();
}

void sensorWin::showoffsets() {
  const cSensor& s = sensor();
  field("lrfld")->setText(qs(Globals::formatNumber(static_cast<double>(s.LRMOffset), "+0000")));
  field("apfld")->setText(qs(Globals::formatNumber(static_cast<double>(s.APMOffset), "+0000")));
  field("axfld")->setText(qs(Globals::formatNumber(static_cast<double>(s.AXOffset), "+0000")));
  // The offset is converted as an absolute temperature, so an offset of 0.5 shows as 32.9 in
  // imperial units.
  const double t = metricUnits() ? s.tempOffset : fahrenheit(s.tempOffset);
  field("tempfld")->setText(qs(Globals::formatNumber(t, "+#.000")));
  repaint();
}

void sensorWin::showcoefficients() {
  const cSensor& s = sensor();
  field("lrfldA")->setText(qs(Globals::formatNumber(s.LRMCal1, "+#.0000")));
  field("lrfldB")->setText(qs(Globals::formatNumber(s.lrcorrection, "+#.0000")));
  field("apfldA")->setText(qs(Globals::formatNumber(s.APMCal1, "+#.0000")));
  field("apfldB")->setText(qs(Globals::formatNumber(s.apcorrection, "+#.0000")));
  field("axfldA")->setText(qs(Globals::formatNumber(s.AXCal1, "+#.0000")));
  field("axfldB")->setText(qs(Globals::formatNumber(s.axcorrection, "+#.0000")));
  field("skewfld")->setText(qs(Globals::formatNumber(s.skew, "+#.0000")));
  field("tcfield")->setText(qs(decimal(s.tCoeff)));
  repaint();
}

void sensorWin::showValues() {
  const cSensor& s = sensor();
  const cData& d = live();
  field("LRRaw")->setText(qs(Globals::formatNumber(s.LRMNow, "####")));
  field("APRaw")->setText(qs(Globals::formatNumber(s.APMNow, "####")));
  field("AXRaw")->setText(qs(Globals::formatNumber(s.AXNow, "####")));
  // The raw temperature is always shown unconverted; only tempval follows the units preference.
  field("TempRaw")->setText(qs(Globals::formatNumber(s.temp, "#.000")));
  const bool m = metricUnits();
  // In imperial units, moments are scaled by 0.7376 and forces by 2.2. For example, an LRval[0] of
  // 10 shows as 7.376 before formatting, labelled ft-lb.
  const double moment = m ? 1.0 : 0.7376;
  const double weight = m ? 1.0 : 2.2;
  field("tempval")->setText(qs(Globals::formatNumber(m ? s.temp : fahrenheit(s.temp), "#.000")));
  field("lrVal")->setText(qs(Globals::formatNumber(d.LRval[0] * moment, "+#.0")));
  field("apVal")->setText(qs(Globals::formatNumber(d.APval[0] * moment, "+#.0")));
  field("axVal")->setText(qs(Globals::formatNumber(d.AXval[0] * weight, "+#.0")));
  label("lrunits")->setText(m ? "Nm" : "ft-lb");
  label("apunits")->setText(m ? "Nm" : "ft-lb");
  label("axunits")->setText(m ? "KgF" : "lb");
  label("tempunits")->setText(QString::fromUtf8(m ? "°C" : "°F"));
  repaint();
}

sensorWin* showSensorPropertiesWindow() {
  // Pauses the panel's data before the window's own reads begin.
  if (Globals::ControlWin) Globals::ControlWin->PauseData();
  // A window of the frame, not of the preferences window, which may close first.
  QWidget* parent = app() ? app()->frame() : nullptr;
  auto* window = new sensorWin(parent);
  // Constructor places the window before Event_Open shows it and starts the first read.
  window->Constructor();
  window->Event_Open();
  return window;
}

}  // namespace pivora
