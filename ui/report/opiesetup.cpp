/*
 * Builds the OPIE setup window from fixed pixel rectangles, fills it from the shared OPIE settings
 * and sends each button's click through guarded to its action. Browse writes OPIE::OpieDir and the
 * field together. Save reads the check box and the field back into the settings, stores the path
 * only when OPIE::isUsableFolderPath accepts it, and persists them with OpieSavePrefs. Nothing
 * here writes the settings file except Save.
 */
#include "ui/report/opiesetup.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/uiservices.h"
#include "platform/knownfolders.h"
#include "ui/common/catchboundary.h"
#include "ui/common/resources.h"

namespace pivora {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Each button's object name matches the member that holds it, and the parent owns it.
QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect box) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(name);
  b->setGeometry(box);
  // Enter presses no button of this window, not even the one with focus.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

}  // namespace

OPIESetup::OPIESetup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  setWindowTitle("OPIE Integration Setup");
  resize(520, 420);
  // The controls keep their places: the window never gets smaller than they need.
  setMinimumSize(520, 420);
  setMaximumSize(32000, 32000);
  setSizeGripEnabled(false);

  PathFld_ = new QLineEdit(this);
  PathFld_->setObjectName("PathFld");
  PathFld_->setGeometry(30, 296, 452, 22);

  PushButton1_ = button(this, "PushButton1", "Browse", {402, 330, 80, 20});
  PushButton3_ = button(this, "PushButton3", "Save", {410, 380, 80, 20});
  PushButton2_ = button(this, "PushButton2", "Cancel", {311, 380, 80, 20});

  opieenablecheck_ = new QCheckBox("Enable OPIE Integration", this);
  opieenablecheck_->setObjectName("opieenablecheck");
  opieenablecheck_->setGeometry(173, 223, 201, 20);

  Canvas1_ = new QLabel(this);
  Canvas1_->setObjectName("Canvas1");
  Canvas1_->setGeometry(38, 18, 452, 193);
  Canvas1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Canvas1_->setFocusPolicy(Qt::NoFocus);
  // With no logo image the label stays empty and the layout is unchanged.
  if (const QImage* logo = OPIESoftwareLogoHorizontalSmall()) Canvas1_->setPixmap(QPixmap::fromImage(*logo));

  StaticText1_ = new QLabel("OPIE Pivora File Database Path...", this);
  StaticText1_->setObjectName("StaticText1");
  // 18 points of the design's 72-per-inch screen; the label grows upward from
  // its designed bottom edge to the font's height, so no letter is cut and
  // it still stands just above the field.
  QFont big = StaticText1_->font();
  big.setPixelSize(18);
  StaticText1_->setFont(big);
  // The label's bottom edge stays at y 293. With a font height of 22 it spans y 271 to 293, three
  // pixels above the field at 296; under 20 it keeps height 20 at y 273.
  const int height = std::max(20, QFontMetrics(big).height());
  StaticText1_->setGeometry(30, 293 - height, 428, height);
  StaticText1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  StaticText1_->setFocusPolicy(Qt::NoFocus);

  // Keyboard order runs field, Browse, Cancel, Save, then the check box, unlike the buttons'
  // on-screen order.
  setTabOrder(PathFld_, PushButton1_);
  setTabOrder(PushButton1_, PushButton2_);
  setTabOrder(PushButton2_, PushButton3_);
  setTabOrder(PushButton3_, opieenablecheck_);

  connect(PushButton1_, &QPushButton::clicked, this, [this] { guarded([this] { PushButton1_Action(); }); });
  connect(PushButton3_, &QPushButton::clicked, this, [this] { guarded([this] { PushButton3_Action(); }); });
  connect(PushButton2_, &QPushButton::clicked, this, [this] { guarded([this] { PushButton2_Action(); }); });

  // Runs last because it writes into the check box and field created above.
  Constructor();
}

void OPIESetup::Constructor() {
  opieenablecheck_->setChecked(OPIE::OPIEEnabled);
  // With no stored folder the field shows the applications folder, and a Save then stores that
  // path if it is usable.
  PathFld_->setText(qs(OPIE::OpieDir.empty() ? platform::applicationsFolder() : OPIE::OpieDir));
}

void OPIESetup::PushButton1_Action() {
  const std::string folder =
      ui().selectFolder("OPIE Database Location", platform::applicationsFolder(),
                        "Select folder that contains Database folder", LocalizationStrings::SelectStr());
  // An empty result is a cancelled chooser: the stored folder and the field keep their values.
  if (folder.empty()) return;
  OPIE::OpieDir = folder;
  PathFld_->setText(qs(folder));
}

void OPIESetup::PushButton3_Action() {
  OPIE::OPIEEnabled = opieenablecheck_->isChecked();
  // What is no absolute path names no folder: it is stored as none.
  const std::string typed = PathFld_->text().toStdString();
  // The field wins over Browse: text edited after browsing replaces the folder Browse stored.
  OPIE::OpieDir = OPIE::isUsableFolderPath(typed) ? typed : std::string();
  OPIE::OpieSavePrefs();
  close();
}

void OPIESetup::PushButton2_Action() { close(); }

OPIESetup* showOpieSetup(QWidget* parent) {
  auto* window = new OPIESetup(parent);
  // Every close path (Save, Cancel, Escape, title bar) then frees the window.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  return window;
}

}  // namespace pivora
