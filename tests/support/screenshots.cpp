/*
 * Finds the screenshot folder from PIVORA_SCREENSHOTS or the build folder, making it when missing,
 * and saves widget grabs into it; layoutProblems only joins the layout check's findings into one
 * text.
 */
#include "support/screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace pivora::testsupport {

QString screenshotFolder(const QString& sub) {
  QString dir = qEnvironmentVariable("PIVORA_SCREENSHOTS");
  if (dir.isEmpty()) dir = QStringLiteral(PIVORA_TEST_BINARY_DIR) + "/screenshots";
  if (!sub.isEmpty()) dir += "/" + sub;
  // The result is ignored: a folder that cannot be made shows up as a false from saveScreenshot.
  QDir().mkpath(dir);
  return dir;
}

bool saveScreenshot(QWidget* widget, const QString& name) {
  if (widget == nullptr) return false;
  return widget->grab().save(screenshotFolder() + "/" + name);
}

std::string layoutProblems(QWidget* window, const std::vector<LayoutAllowance>& allowed) {
  return joinFindings(checkLayout(window, allowed));
}

}  // namespace pivora::testsupport
