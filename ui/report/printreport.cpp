#include "ui/report/printreport.h"

#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <exception>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "trial/cdata.h"
#include "ui/app/pagesetup.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"
#include "ui/report/opiepictures.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace PrintModule {

namespace {

bool runPrintDialog(QPrinter& printer, QWidget* parent) {
  if (printDialog) return printDialog(printer, parent);
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

// The page is laid out in points over the whole sheet (Letter 612 x 792):
// the page's 25-unit frame is its margin, and text size 10 is 10 points.
class SheetInPoints {
 public:
  explicit SheetInPoints(QPrinter& printer)
      : printer_(printer), fullPage_(printer.fullPage()), resolution_(printer.resolution()) {
    printer_.setFullPage(true);
    printer_.setResolution(72);
  }
  ~SheetInPoints() {
    printer_.setFullPage(fullPage_);
    printer_.setResolution(resolution_);
  }
  SheetInPoints(const SheetInPoints&) = delete;
  SheetInPoints& operator=(const SheetInPoints&) = delete;

 private:
  QPrinter& printer_;
  bool fullPage_;
  int resolution_;
};

}  // namespace

void Print(const ReportPage& page, QWidget* parent) {
  // A cancelled first page setup still leaves the printer with its defaults.
  if (!printerExists()) PageSetup();
  QPrinter& printer = thePrinter();
  if (!runPrintDialog(printer, parent)) return;

  const SheetInPoints sheet(printer);
  QPainter painter;
  if (!painter.begin(&printer)) {
    Globals::alert(1, "Unable to print the report.");
    return;
  }
  try {
    QPainterGraphics g(painter, printer.width(), printer.height());
    imagePivoraReport(g, page);
  } catch (const std::exception& error) {
    printer.abort();
    painter.end();
    Globals::reportException(error);
    return;
  }
  painter.end();
}

ReportPage reportPageOf(cWin& window) {
  ReportPage page = reportPageFor(graphDrawersOf(window));
  const cData& trial = window.trialData();
  page.trialident = trial.trialident;
  page.notes = trial.notes;
  page.pUnits = Globals::prefs ? Globals::prefs->pUnits : Globals::us;
  if (const QImage* logo = PivoraLogo_MEDIUM(); logo && !logo->isNull())
    page.logo = PictureRef{"PivoraLogo_MEDIUM", logo->width(), logo->height()};
  const QColor dark = window.palette().color(QPalette::Dark);
  page.darkBevel = Color{std::uint8_t(dark.red()), std::uint8_t(dark.green()), std::uint8_t(dark.blue())};
  return page;
}

}  // namespace PrintModule

void printTrialWindow(cWin& window) { PrintModule::Print(PrintModule::reportPageOf(window), &window); }

void installReportCommands() {
  cWin::printHook = printTrialWindow;
  cWin::saveToOpieHook = saveTrialWindowToOpie;
}

}  // namespace pivora
