#include "ui/app/splashwin.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "app/appversion.h"
#include "app/localizationstrings.h"
#include "ui/app/app.h"

namespace pivora {

namespace {

// A canvas that draws its backdrop picture at its top-left corner and erases
// nothing.
class Backdrop final : public QWidget {
 public:
  Backdrop(const QImage* picture, QWidget* parent) : QWidget(parent) {
    if (picture) picture_ = *picture;
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

QLabel* makeLabel(QWidget* parent, const QString& text, QRect rect, int points, bool bold, const QColor& color,
                  bool wrap) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(rect);
  // The splash texts are designed in points.
  QFont font = label->font();
  font.setPointSize(points);
  font.setBold(bold);
  label->setFont(font);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(wrap);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

QString aboutText() {
  const AppVersion version{App::MajorVersion, App::MinorVersion, App::BugVersion, App::NonReleaseVersion};
  return QString::fromStdString(aboutVersionLine(version)) +
         "\nComputerized prosthesis alignment with the Tolvek pyramid sensor.";
}

Splash::Splash(const QImage* headerPicture, const QImage* sidePicture, QWidget* parent) : QDialog(parent) {
  setObjectName("Splash");
  setWindowTitle(QString::fromStdString(LocalizationStrings::AboutStr()));
  // A title bar without close, minimise or maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(563, 508);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
  setPalette(pal);
  // Over the window the pointer is a pointing hand.
  setCursor(Qt::PointingHandCursor);

  // Built in this order, so later controls lie above earlier ones.
  pyramid_ = new Backdrop(sidePicture, this);
  pyramid_->setObjectName("pyramid");
  pyramid_->setGeometry(20, 180, 176, 308);
  StaticText4_ = makeLabel(this, QString::fromStdString(LocalizationStrings::hitkeystr()), {220, 267, 323, 40}, 16,
                           true, QColor(0xFF, 0x00, 0x00), true);
  StaticText4_->setObjectName("StaticText4");
  header_ = new Backdrop(headerPicture, this);
  header_->setObjectName("header");
  header_->setGeometry(0, -7, 556, 153);
  abouttext_ = makeLabel(this, aboutText(), {220, 409, 323, 79}, 10, false, QColor(0, 0, 0), true);
  abouttext_->setObjectName("abouttext");
  Label1_ = makeLabel(this, "PivORA: Computerized Prosthesis Alignment Software", {20, 139, 523, 29}, 18, true,
                      QColor(0x99, 0x99, 0x99), false);
  Label1_->setObjectName("Label1");
  // One line: where the system font runs wider than the size allows, it is
  // made smaller until the whole line shows.
  QFont lineFont = Label1_->font();
  while (lineFont.pointSize() > 8 && QFontMetrics(lineFont).horizontalAdvance(Label1_->text()) > Label1_->width()) {
    lineFont.setPointSize(lineFont.pointSize() - 1);
  }
  Label1_->setFont(lineFont);
  // A wrapped text whose lines run taller than its box grows downwards into
  // the free space below it; only where that ends does its font shrink.
  for (QLabel* wrapped : {StaticText4_, abouttext_}) {
    QFont f = wrapped->font();
    const auto needed = [&] {
      return QFontMetrics(f)
          .boundingRect(QRect(0, 0, wrapped->width(), 10000), Qt::TextWordWrap, wrapped->text())
          .height();
    };
    const int room = height() - wrapped->y();
    if (needed() > wrapped->height()) wrapped->resize(wrapped->width(), std::min(needed(), room));
    while (f.pointSize() > 7 && needed() > wrapped->height()) f.setPointSize(f.pointSize() - 1);
    wrapped->setFont(f);
  }
}

Splash* Splash::showAbout(QWidget* parent, const QImage* header, const QImage* side) {
  auto* about = new Splash(header, side, parent);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setModal(false);
  about->show();
  return about;
}

void Splash::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void Splash::mousePressEvent(QMouseEvent* event) {
  // Taken, so the release comes here; the release closes.
  event->accept();
}

void Splash::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  unsetCursor();
  close();
}

void Splash::keyPressEvent(QKeyEvent* event) {
  event->accept();
  unsetCursor();
  close();
}

}  // namespace pivora
