/*
 * Carries out the program's questions, messages, file and folder choices, sounds and cursor
 * changes with Qt widgets. Each modal call first checks the non-interactive flag, read once at
 * construction; when it is set, messages go to standard error, questions return -1 and the file,
 * folder and link calls return empty or false without opening anything. Dialogs are parented to
 * the active window. Both save paths go through one dialog class that can skip the overwrite
 * question for the document's own file. The busy cursor keeps a count so that nested calls stay
 * matched.
 */
#include "ui/common/qtuiservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/localizationstrings.h"
#include "ui/common/resources.h"

namespace pivora {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// "Pivora Binary Data (*.PVB *.pvb)" — both cases, since POSIX names are case sensitive.
QString filterString(const std::vector<FileFilter>& filters) {
  // Example: an extension "PVB" gives "*.PVB *.pvb"; "Pvb" gives "*.Pvb *.pvb *.PVB".
  QStringList parts;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& ext : filter.extensions) {
      const QString e = qs(ext);
      patterns << "*." + e;
      if (e.toLower() != e) patterns << "*." + e.toLower();
      if (e.toUpper() != e) patterns << "*." + e.toUpper();
    }
    // A filter with no extensions matches every file.
    if (patterns.isEmpty()) patterns << "*";
    parts << qs(filter.description) + " (" + patterns.join(' ') + ")";
  }
  // QFileDialog separates filters with ";;".
  return parts.join(";;");
}

// With no active window this is null and the dialog opens with no parent.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// The file dialogs have no line of their own for guidance: it joins the title.
QString dialogTitle(const std::string& title, const std::string& prompt) {
  if (prompt.empty()) return qs(title);
  if (title.empty()) return qs(prompt);
  // Example: "Save" and "Choose a name" give "Save — Choose a name".
  return qs(title) + QStringLiteral(" — ") + qs(prompt);
}

}  // namespace

bool nonInteractiveRun() {
  const char* value = std::getenv("PIVORA_NONINTERACTIVE");
  // Unset, empty or "0" means interactive; any other value, "1" or "no" alike, means
  // non-interactive.
  return value && *value && std::string(value) != "0";
}

QtUiServices::QtUiServices() : nonInteractive_(nonInteractiveRun()) {}

void QtUiServices::messageBox(const std::string& text) {
  if (nonInteractive_) {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return;
  }
  // The program's name as the title: a window manager would otherwise show
  // the executable's.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pivora"), qs(text), QMessageBox::Ok, dialogParent());
  // Blocks until the box is dismissed.
  box.exec();
}

int QtUiServices::askButtons(const std::string& text, const std::vector<std::string>& buttons) {
  // The first button is the default one.
  return askWithDefault(text, buttons, 0);
}

int QtUiServices::askWithDefault(const std::string& text, const std::vector<std::string>& buttons,
                                 int defaultButton) {
  if (nonInteractive_) {
    std::fprintf(stderr, "question: %s\n", text.c_str());
    // -1 is also what a box closed without any of its buttons returns.
    return -1;
  }
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pivora"), qs(text), QMessageBox::NoButton, dialogParent());
  const std::string cancel = LocalizationStrings::Cancelstr();
  std::vector<QPushButton*> made;
  for (const std::string& caption : buttons) {
    // Without a reject button the box ignores Escape and its close box.
    const bool isCancel = caption == cancel;
    // Buttons are added in the given order, so an index in made is the same index in buttons.
    made.push_back(box.addButton(qs(caption), isCancel ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    // If several captions equal the Cancel caption, the last of them becomes the escape button.
    if (isCancel) box.setEscapeButton(made.back());
  }
  // A default index out of range is ignored and Qt picks its own default.
  if (defaultButton >= 0 && static_cast<std::size_t>(defaultButton) < made.size())
    box.setDefaultButton(made[static_cast<std::size_t>(defaultButton)]);
  box.exec();
  // The position of the clicked button; -1 when none of these buttons closed the box.
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int>(i);
  return -1;
}

std::string QtUiServices::openFile(const std::string& title, const std::vector<FileFilter>& filters,
                                   const std::string& startFolder) {
  // An empty string means nothing was chosen.
  if (nonInteractive_) return {};
  return QFileDialog::getOpenFileName(dialogParent(), qs(title), qs(startFolder), filterString(filters))
      .toStdString();
}

namespace {

// A save dialog that knows the document's own file: accepting that file
// replaces it without the "already exists" question, which would stop a
// plain Return on the file the dialog itself proposed.  (A platform's own
// dialog keeps its question; it never reaches accept() here.)
class SaveDialog final : public QFileDialog {
 public:
  SaveDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
             const QString& ownFile)
      : QFileDialog(parent, caption, folder, filter), own_(ownFile) {}

  // The option is set again on every accept, so its value for the own file does not carry over to
  // another name the user picks.
  void accept() override {
    const QStringList files = selectedFiles();
    setOption(DontConfirmOverwrite,
              !own_.isEmpty() && files.size() == 1 && QFileInfo(files.front()) == QFileInfo(own_));
    QFileDialog::accept();
  }

 private:
  QString own_;
};

std::string runSaveDialog(const std::string& title, const std::string& suggestedName,
                          const std::vector<FileFilter>& filters, const std::string& startFolder,
                          const std::string& prompt, const std::string& ownFile) {
  SaveDialog dialog(dialogParent(), dialogTitle(title, prompt), qs(startFolder), filterString(filters),
                    qs(ownFile));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(qs(suggestedName));
  // The dialog adds the filter's extension to a name typed without one.
  if (!filters.empty() && !filters.front().extensions.empty())
    dialog.setDefaultSuffix(qs(filters.front().extensions.front()));
  // Empty when the dialog was cancelled or selected nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace

std::string QtUiServices::saveFile(const std::string& title, const std::string& suggestedName,
                                   const std::vector<FileFilter>& filters, const std::string& startFolder,
                                   const std::string& prompt) {
  if (nonInteractive_) return {};
  // No own file, so an existing file always brings the question.
  return runSaveDialog(title, suggestedName, filters, startFolder, prompt, {});
}

std::string QtUiServices::saveOwnFile(const std::string& title, const std::string& ownFile,
                                      const std::vector<FileFilter>& filters) {
  if (nonInteractive_) return {};
  const std::filesystem::path own(ownFile);
  // Example: "/docs/a/run.pvb" proposes "run.pvb" in "/docs/a".
  return runSaveDialog(title, own.filename().string(), filters, own.parent_path().string(), {}, ownFile);
}

std::string QtUiServices::selectFolder(const std::string& title, const std::string& startFolder,
                                       const std::string& prompt, const std::string& actionCaption) {
  if (nonInteractive_) return {};
  QFileDialog dialog(dialogParent(), dialogTitle(title, prompt), qs(startFolder));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // An empty caption keeps the dialog's own label.
  if (!actionCaption.empty()) dialog.setLabelText(QFileDialog::Accept, qs(actionCaption));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

void QtUiServices::beep() { QApplication::beep(); }

void QtUiServices::playSound(const std::string& name) {
  // An unknown name, or a file that is not a wave, stays silent.
  if (Sound* sound = soundByName(name)) sound->play();
}

KeyModifiers QtUiServices::modifiers() {
  // Asks for the keys held now, not for those of the last event received.
  const Qt::KeyboardModifiers state = QGuiApplication::queryKeyboardModifiers();
  KeyModifiers result;
  result.shift = state.testFlag(Qt::ShiftModifier);
  result.control = state.testFlag(Qt::ControlModifier);
  result.alt = state.testFlag(Qt::AltModifier);
  return result;
}

bool QtUiServices::openUrl(const std::string& url) {
  if (nonInteractive_) return false;
  // True when the system handler accepted the link.
  return QDesktopServices::openUrl(QUrl(qs(url)));
}

void QtUiServices::setBusyCursor(bool busy) {
  if (busy) {
    // Qt stacks override cursors; the count keeps an unmatched false from removing one. Example:
    // true, true, false leaves one wait cursor showing.
    ++busyDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busyDepth_ > 0) {
    --busyDepth_;
    QApplication::restoreOverrideCursor();
  }
}

}  // namespace pivora
