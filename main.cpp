#include <QMainWindow>
#include <QMdiArea>

#include "ui/common/catchboundary.h"
#include "ui/common/qtuiservices.h"

int main(int argc, char** argv) {
  pivora::PivoraApplication app(argc, argv);
  pivora::QtUiServices services;
  pivora::setUiServices(&services);
  QMainWindow frame;
  frame.setWindowTitle("Pivora");
  frame.setCentralWidget(new QMdiArea(&frame));
  frame.showMaximized();
  const int result = QApplication::exec();
  pivora::setUiServices(nullptr);
  return result;
}
