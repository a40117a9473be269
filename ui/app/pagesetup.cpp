/*
 * Holds the program's one `QPrinter` in a function-local static, made at high resolution on first
 * use. The printer's page layout converts to and from a six-field text. `PageSetup` restores the
 * kept text into the printer, runs the installed dialog or a `QPageSetupDialog`, and stores the
 * new text only on acceptance.
 */
#include "ui/app/pagesetup.h"

#include <QPageSetupDialog>
#include <QStringList>
#include <charconv>
#include <memory>

namespace pivora::PrintModule {

namespace {
std::unique_ptr<QPrinter>& printerSlot() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

bool toNumber(const QString& text, double& value) {
  const std::string s = text.toStdString();
  // The whole text must be consumed: "12mm", " 12" and "" all fail. `from_chars` also rejects a
  // leading '+'.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string number(double v) {
  char buf[32];
  // `to_chars` writes the shortest text that reads back to the same double, so 12.7 gives "12.7".
  // On failure the margin is written as "0".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}
}  // namespace

QPrinter& thePrinter() {
  auto& printer = printerSlot();
  if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer;
}

bool printerExists() { return printerSlot() != nullptr; }

void discardPrinter() {
  printerSlot().reset();
  PrintSettings.clear();
}

// "pagesize;orientation;left;top;right;bottom" in millimetres; the page size
// is Qt's page size identifier.
std::string settingsText(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  return std::to_string(static_cast<int>(layout.pageSize().id())) + ";" +
         std::to_string(static_cast<int>(layout.orientation())) + ";" + number(m.left()) + ";" + number(m.top()) +
         ";" + number(m.right()) + ";" + number(m.bottom());
}

bool applySettingsText(QPrinter& printer, const std::string& text) {
  const QStringList parts = QString::fromStdString(text).split(';');
  if (parts.size() != 6) return false;
  bool ok = false;
  const int sizeId = parts[0].toInt(&ok);
  // A custom page size id carries no dimensions of its own, so it cannot be restored from the id
  // alone.
  if (!ok || sizeId < 0 || sizeId > QPageSize::LastPageSize || sizeId == QPageSize::Custom) return false;
  const int orientation = parts[1].toInt(&ok);
  if (!ok || (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape)) return false;
  double margin[4];
  for (int i = 0; i < 4; ++i)
    if (!toNumber(parts[2 + i], margin[i]) || margin[i] < 0) return false;
  printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(sizeId)));
  printer.setPageOrientation(static_cast<QPageLayout::Orientation>(orientation));
  // Margins are set last, after the size and orientation they are measured against.
  printer.setPageMargins(QMarginsF(margin[0], margin[1], margin[2], margin[3]), QPageLayout::Millimeter);
  return true;
}

void PageSetup() {
  QPrinter& printer = thePrinter();
  // The result is ignored: a kept text that fails to parse leaves the printer as it is.
  if (!PrintSettings.empty()) applySettingsText(printer, PrintSettings);
  const bool accepted = pageSetupDialog ? pageSetupDialog(printer) : [&printer] {
    QPageSetupDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
  }();
  // On cancel the kept text stays as it was, even if the dialog changed the printer; the next
  // `PageSetup` restores the kept text first.
  if (accepted) PrintSettings = settingsText(printer);
}

}  // namespace pivora::PrintModule
