#include <QApplication>

#include "frontend/program.h"
#include "platform/freed_memory.h"

int main(int argc, char** argv) {
  karvel::KeepFreedMemoryForTheNextFile();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Karvel"));
  return karvel::RunProgram();
}
