#include "ui/common/connectionlistpopup.h"

#include <QSignalBlocker>

namespace pivora {

ConnectionListPopup::ConnectionListPopup(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index != selectedIndex()) setSelectedIndex(index);
  });
}

void ConnectionListPopup::rowsChanged() {
  // The list has already run its change handling for the selection it made.
  QSignalBlocker block(this);
  clear();
  for (const auto& row : rows())
    addItem(QString::fromStdString(row.text), row.tag.empty() ? QVariant() : QVariant(QString::fromStdString(row.tag)));
  setCurrentIndex(selectedIndex());
  setEnabled(enabled());
}

}  // namespace pivora
