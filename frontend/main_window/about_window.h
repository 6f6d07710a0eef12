#pragma once
// The About window: title, icon, version, copyright, disclaimer and the web
// page. A click anywhere but on the address closes it, and so does Esc; a
// click on the address opens the page and leaves the window open.

#include <QColor>
#include <QDialog>

class QLabel;
class QFrame;

namespace karvel {

class MainWindow;

// The About window's background.
inline const QColor kAboutBackground{212, 208, 200};

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(MainWindow& owner);

  QFrame* Frame = nullptr;
  QLabel* ApplicationIcon = nullptr;
  QLabel* ApplicationName = nullptr;
  QLabel* FlagIcon = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Disclaimer = nullptr;
  QLabel* DonateLabel[2] = {nullptr, nullptr};

  // "Copyright © <year> ...", with the year of the clock now.
  static QString CopyrightLine();
  static QString DisclaimerText();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  MainWindow& owner_;
};

}  // namespace karvel
