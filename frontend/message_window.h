#pragma once
// The window of a message of the program (the batch's final count, the
// scan's note, every other message): an icon, the text, OK, and for a
// message that names many items "Show Details...", which opens the list of
// every item below the buttons. The text is fitted to the owner's screen
// (list_message.h): the window grows with it up to most of the screen's
// width, so that a failed file's name stays whole; the details take the
// height the screen has left, each line read from the left. The window
// keeps within the screen with its buttons in sight, details open or closed.

#include <QDialog>

#include "frontend/list_message.h"

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace karvel {

class MessageWindow : public QDialog {
  Q_OBJECT

 public:
  MessageWindow(QWidget* owner, const ListMessage& message);

  QLabel* IconLabel = nullptr;
  QLabel* MessageLabel = nullptr;
  QDialogButtonBox* Buttons = nullptr;
  QPushButton* OkButton = nullptr;
  // "Show Details..." / "Hide Details..." and the list they open; none for
  // a message without items.
  QPushButton* DetailsButton = nullptr;
  QPlainTextEdit* DetailsText = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FitMessage(const ListMessage& message);
  void FitDetails(int mostWidth, int mostHeight);
  void DetailsButton_Click();
};

// Shows the window modally over owner (the active window when none).
void ShowListMessage(QWidget* owner, const ListMessage& message);

}  // namespace karvel
