#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow frame;
  frame.setWindowTitle("Pivora");
  frame.setCentralWidget(new QMdiArea(&frame));
  frame.showMaximized();
  return QApplication::exec();
}
