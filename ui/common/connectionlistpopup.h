#pragma once
// The serial port list as a pop-up control: a combo box that shows the rows of
// the port list and hands the user's picks back to it.
#include <QComboBox>

#include "device/portlist.h"

namespace pivora {

class ConnectionListPopup : public QComboBox, public ConnectionListMenu {
 public:
  explicit ConnectionListPopup(QWidget* parent = nullptr);

 protected:
  void rowsChanged() override;
};

}  // namespace pivora
