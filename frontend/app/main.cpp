/*
 * Builds the Qt application, names it, then runs the program.
 */
#include <QApplication>

#include "frontend/app/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Karvel"));
  return karvel::RunProgram();
}
