/*
 * Builds the alignment result dialog and fills it from one analysis run. The constructor first
 * sizes, colours and centres the window, then creates the status line, three wrapped rows of plain
 * text, three icon canvases, a hidden debug label and the default Done button.
 * showAlignmentAnalysis runs analyzeAlignment on the trial and reports any failure. Only when the
 * outcome fills results does it copy the fields into the rows, icons and status line. It then
 * beeps and shows the window, leaving its deletion to the window's own close.
 */
#include "ui/trial/alignwin.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <memory>

#include "analysis/alignment.h"
#include "app/alerts.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "trial/cdata.h"
#include "ui/common/resources.h"
#include "ui/trial/vidwin.h"

namespace pivora {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Any symbol other than the two pictured ones, including none, gives an empty name.
std::string pictureFor(AlignmentSymbol symbol) {
  switch (symbol) {
    case AlignmentSymbol::ok48:
      return "ok48";
    case AlignmentSymbol::tools48:
      return "tools48";
    case AlignmentSymbol::none:
      break;
  }
  return {};
}

QLabel* resultLabel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(left, top, width, height);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  return label;
}

BackdropCanvas* iconCanvas(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* canvas = new BackdropCanvas(parent);
  canvas->setObjectName(name);
  canvas->setGeometry(left, top, width, height);
  return canvas;
}

}  // namespace

alignWin::alignWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  Layout();
  CreateControls();
}

void alignWin::Layout() {
  setWindowTitle(qs(LocalizationStrings::Alignanalysisstr()));
  setFixedSize(550, 345);
  // Application-modal together with a plain show() blocks the other windows without blocking the
  // caller; WA_DeleteOnClose makes close() free the window, which the caller relies on after
  // release().
  setWindowModality(Qt::ApplicationModal);
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);
  setAutoFillBackground(true);
  // Centred on the screen of the program's front window.
  const QWidget* front = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
  // With no parent and no active window, the primary screen is used. Example: an available area of
  // 1920x1080 at the origin has centre (959,539); rect().center() of 550x345 is (274,172), so the
  // window moves to (685,367).
  if (QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void alignWin::CreateControls() {
  // A run that fills nothing (an unknown prosthesis level) must not show
  // made-up advice, so the rows start empty and the icons without a picture.
  resultfld1_ = resultLabel(this, "resultfld1", 68, 125, 474, 81);

  statusfld_ = new QLabel(qs(LocalizationStrings::GaitAnalysisStr()), this);
  statusfld_->setObjectName("statusfld");
  statusfld_->setGeometry(20, 0, 478, 35);
  statusfld_->setAlignment(Qt::AlignCenter);
  QFont statusFont = statusfld_->font();
  statusFont.setPixelSize(20);
  statusFont.setBold(true);
  statusfld_->setFont(statusFont);

  resultfld2_ = resultLabel(this, "resultfld2", 68, 37, 474, 82);
  result1icon_ = iconCanvas(this, "result1icon", 9, 131, 50, 49);
  result2icon_ = iconCanvas(this, "result2icon", 9, 47, 50, 52);

  // Stays hidden; its text changes only when the outcome carries debug text.
  debug_ = new QLabel(QStringLiteral("*"), this);
  debug_->setObjectName("debug");
  debug_->setGeometry(6, 318, 100, 20);
  debug_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  debug_->hide();

  resultfld3_ = resultLabel(this, "resultfld3", 68, 212, 474, 87);
  result3icon_ = iconCanvas(this, "result3icon", 9, 218, 50, 49);

  okbtn_ = new QPushButton(qs(LocalizationStrings::DoneStr()), this);
  okbtn_->setObjectName("okbtn");
  okbtn_->setGeometry(410, 305, 120, 20);
  // Being the default button lets Return press Done.
  okbtn_->setDefault(true);
  connect(okbtn_, &QPushButton::clicked, this, [this] { okbtn_Action(); });
}

void alignWin::okbtn_Action() { close(); }

void alignWin::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window as its close box does (a dialog's own Escape
  // would only hide it, and the hidden window would hold on).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  QDialog::keyPressEvent(event);
}

// CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes "a\nb\nc" with one break per line
// end, not two.
QString alignWin::displayText(const std::string& text) {
  QString shown = qs(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

VidWin* alignWin::LoadVideo() {
  // The video window outlives the result window: it stays until its own close box.
  auto* video = new VidWin(parentWidget());
  video->load();
  return video;
}

alignWin* showAlignmentAnalysis(const cData& trial, QWidget* parent) {
  // The unique_ptr frees the window if the analysis or filling throws before release().
  auto win = std::make_unique<alignWin>(parent);
  const AlignmentOutcome out = analyzeAlignment(trial);
  if (out.failure) Globals::reportFailure(out.failure->kind, out.failure->words);
  if (out.fillsResults) {
    if (!out.debug.empty()) win->debug()->setText(qs(out.debug));
    QLabel* const labels[] = {win->resultfld1(), win->resultfld2(), win->resultfld3()};
    BackdropCanvas* const icons[] = {win->result1icon(), win->result2icon(), win->result3icon()};
    // Row r takes its text from result field 2r+2 (2, 4, 6) and its icon code from field 2r+1 (1,
    // 3, 5). Row 0 fills resultfld1, which sits in the middle on screen.
    for (int row = 0; row < 3; ++row) {
      labels[row]->setText(alignWin::displayText(resultField(out.result, 2 * row + 2)));
      // Draws the text at once rather than on a later pass of the event loop.
      labels[row]->repaint();
    }
    for (int row = 0; row < 3; ++row)
      icons[row]->setBackdrop(pictureFor(analysissymbol(resultCode(resultField(out.result, 2 * row + 1)))));
    // An empty status keeps the heading set when the controls were created.
    if (!out.status.empty()) win->statusfld()->setText(qs(out.status));
  }
  win->update();
  ui().beep();
  alignWin* shown = win.release();
  shown->show();
  return shown;
}

}  // namespace pivora
