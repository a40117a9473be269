#include "ui/report/printreport.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QTemporaryFile>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "platform/files.h"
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

// Draws the page on the printer and ends the job; false (after its one
// alert) when the job could not start or the drawing failed.
bool printPage(QPrinter& printer, const ReportPage& page) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    Globals::alert(1, "Unable to print the report.");
    return false;
  }
  try {
    QPainterGraphics g(painter, printer.width(), printer.height());
    imagePivoraReport(g, page);
  } catch (const std::exception& error) {
    printer.abort();
    painter.end();
    Globals::reportException(error);
    return false;
  }
  return painter.end();
}

// The bytes of a PDF file that was written to its end: it starts with the
// PDF mark and its last line is the end-of-file marker.  A file that a full
// disk cut short has no such end.
bool readCompletePdf(const QString& path, std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = file.readAll();
  if (file.error() != QFileDevice::NoError) return false;
  const QByteArray end = all.right(16).trimmed();
  if (!all.startsWith("%PDF-") || !end.endsWith("%%EOF")) return false;
  bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
  return true;
}

}  // namespace

void Print(const ReportPage& page, QWidget* parent) {
  // A cancelled first page setup still leaves the printer with its defaults.
  if (!printerExists()) PageSetup();
  QPrinter& printer = thePrinter();
  if (!runPrintDialog(printer, parent)) return;

  const SheetInPoints sheet(printer);
  const QString target = printer.outputFileName();
  if (target.isEmpty()) {
    printPage(printer, page);
    return;
  }
  // The save rule first: a device, a pipe or a folder chosen as the file is
  // never replaced by one, and a file or folder the user may not write is
  // told as such before anything is drawn.
  const std::filesystem::path chosen = std::filesystem::path(target.toStdU16String());
  const std::filesystem::path place = platform::savedPlace(chosen);
  std::error_code ec;
  const bool existed = place.empty() || std::filesystem::exists(std::filesystem::symlink_status(place, ec));
  if (const platform::SaveProblem refused = platform::saveProblem(chosen);
      refused != platform::SaveProblem::none) {
    Globals::alert(1, fileNotPrintedMessage(chosen, saveProblemText(refused, chosen), existed));
    return;
  }
  // A print to a file goes into a draft beside it first (beside the file a
  // link points to): the file there is replaced only by a whole page, never
  // by what a full disk let through.
  const QFileInfo targetInfo(QString::fromStdU16String(place.u16string()));
  QTemporaryFile draft(targetInfo.absolutePath() + "/." + targetInfo.fileName() + ".XXXXXX.tmp");
  if (!draft.open()) {
    Globals::alert(
        1, fileNotPrintedMessage(
               chosen, "No file can be made there (" + draft.errorString().toStdString() + ").", existed));
    return;
  }
  draft.close();
  // A printer of its own for the file: once one write of Qt's PDF output
  // failed, the same printer object writes nothing in any later job.  It is
  // of the paper printer's kind (thePrinter), so the file and the paper are
  // laid out alike.
  QPrinter file(QPrinter::HighResolution);
  file.setOutputFormat(QPrinter::PdfFormat);
  file.setPdfVersion(printer.pdfVersion());
  file.setPageLayout(printer.pageLayout());
  file.setColorMode(printer.colorMode());
  file.setDocName(printer.docName());
  file.setCreator(printer.creator());
  file.setOutputFileName(draft.fileName());
  const SheetInPoints fileSheet(file);
  if (!printPage(file, page)) return;
  std::string pdf;
  // A draft cut short is a write that failed.
  platform::SaveProblem problem = platform::SaveProblem::writeFailed;
  if (!readCompletePdf(draft.fileName(), pdf) || !platform::writeFileAtomically(chosen, pdf, &problem)) {
    Globals::alert(1, fileNotPrintedMessage(chosen, saveProblemText(problem, chosen), existed));
  }
}

std::string fileNotPrintedMessage(const std::filesystem::path& target, const std::string& cause,
                                  bool existed) {
  return saveFailureText(std::string("Unable to print the report to the file; ") +
                             (existed ? "it keeps what it held before." : "no file was made."),
                         target, cause);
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
