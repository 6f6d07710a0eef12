#pragma once
// The window of a message of the program (the batch's final count, the
// scan's note, every other message): an icon, the text, OK, and for a
// message that names many items "Show Details...", which opens the list of
// every item below the buttons. A question is the same window with Yes and
// No in place of OK: a button's letter answers it, with or without Alt, and
// Esc or the title bar's close button is No. OK, or the question's default,
// stays the default button whatever was clicked before Return, and a held
// key's repeats answer nothing (held_keys.h). The text is fitted to the
// owner's screen (list_message.h): the window grows with it up to most of
// the screen's width, so that a failed file's name stays whole; the details
// take the height the screen has left, each line read from the left. The
// window keeps within the screen with its buttons in sight, details open or
// closed.

#include <QDialog>
#include <QDialogButtonBox>

#include "frontend/dialogs/list_message.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace karvel {

class MessageWindow : public QDialog {
  Q_OBJECT

 public:
  // A message, with OK.
  MessageWindow(QWidget* owner, const ListMessage& message);
  // A question, with Yes and No; defaultNo: No is the default button, else
  // Yes.
  MessageWindow(QWidget* owner, const ListMessage& message, bool defaultNo);

  // Whether Yes answered the question.
  bool AnsweredYes() const { return answeredYes_; }

  QLabel* IconLabel = nullptr;
  QLabel* MessageLabel = nullptr;
  QDialogButtonBox* Buttons = nullptr;
  QPushButton* OkButton = nullptr;   // a message's
  QPushButton* YesButton = nullptr;  // a question's
  QPushButton* NoButton = nullptr;
  // "Show Details..." / "Hide Details..." and the list they open; none for
  // a message without items.
  QPushButton* DetailsButton = nullptr;
  QPlainTextEdit* DetailsText = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  MessageWindow(QWidget* owner, const ListMessage& message,
                QDialogButtonBox::StandardButtons buttons,
                QDialogButtonBox::StandardButton defaultButton);
  void FitMessage(const ListMessage& message);
  void FitDetails(int mostWidth, int mostHeight);
  void DetailsButton_Click();

  QPushButton* defaultButton_ = nullptr;
  int detailLines_ = 0;  // the details' least lines on this screen
  bool answeredYes_ = false;
};

// Shows the window modally over owner (the active window when none).
void ShowListMessage(QWidget* owner, const ListMessage& message);

// Asks the question in the window, modally over owner; true for Yes.
bool AskQuestion(QWidget* owner, const QString& title, const QString& question, MessageIcon icon,
                 bool defaultNo);

}  // namespace karvel
