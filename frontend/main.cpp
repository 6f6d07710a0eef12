/*
 * Starts the Qt application, names it Karvel, then runs the program.
 */
#include <QApplication>

#include "frontend/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Karvel"));
  return karvel::RunProgram();
}
