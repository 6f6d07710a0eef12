#pragma once
// The small window without a title bar that start-up shows while it reads
// the last folder: one centred line of text over the main window.

#include <QWidget>

class QLabel;

namespace karvel {

class MainWindow;

class ProgressStatus : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressStatus(MainWindow& owner);

  // Sets the text, shows the window centred over its owner and repaints it.
  void ShowCaption(const QString& text);
  QString Caption() const;

  QLabel* PrtCaption = nullptr;

 private:
  MainWindow& owner_;
};

}  // namespace karvel
