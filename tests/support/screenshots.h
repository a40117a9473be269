#pragma once
// Where tests put the screenshots and printed pages they make for a person to
// look at.  Tests never write into the source tree: the folder is the one
// named by PIVORA_SCREENSHOTS when that is set (tools/refresh-screenshots sets
// it to the committed gallery, on purpose), else screenshots/ in the build
// folder.
#include <QString>
#include <string>
#include <vector>

#include "support/layoutcheck.h"

class QWidget;

namespace pivora::testsupport {

// The folder (made when missing), or a sub-folder of it.
QString screenshotFolder(const QString& sub = {});

// Grabs the widget as it is painted now and saves it as `name` (a PNG by its
// ending) in screenshotFolder(); false when the picture cannot be written.
bool saveScreenshot(QWidget* widget, const QString& name);

// The layout check's findings for a shown window as one text, empty when the
// window is clean: EXPECT_EQ(layoutProblems(w), "") prints every finding.
std::string layoutProblems(QWidget* window, const std::vector<LayoutAllowance>& allowed = {});

}  // namespace pivora::testsupport
