#pragma once
// The Overwrite window: asks whether an existing document is to be replaced.
// Four answers; the focus starts on the answer given last. Esc is Cancel;
// closing the window by its title bar counts as No and sets no answer; a held
// key's repeats answer nothing (held_keys.h). The window grows with its
// message up to most of the screen: the message's lines wrap, and a message
// too long even then is shortened in the middle of its longest line (the
// whole message is then the message's tool tip).

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace karvel {

class TwipScale;

enum class OverwriteAnswer { Yes = 0, YesToAll = 1, No = 2, Cancel = 3 };

class OverwriteWindow : public QDialog {
  Q_OBJECT

 public:
  // lastAnswer: the answer whose button gets the focus.
  OverwriteWindow(QWidget* owner, const TwipScale& twips, const QString& title,
                  const QString& message, OverwriteAnswer lastAnswer);

  // The answer; No when the window was closed without one.
  OverwriteAnswer Answer() const { return answer_; }
  // Whether one of the four buttons gave the answer.
  bool Answered() const { return answered_; }

  QFrame* Frame1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* MessageLabel = nullptr;
  // "&Yes", "Yes to &All", "&No", "&Cancel".
  std::array<QPushButton*, 4> AnswerButton{};

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FitMessage(const TwipScale& twips, const QString& message);
  void AnswerButton_Click(int index);

  OverwriteAnswer lastAnswer_;
  OverwriteAnswer answer_ = OverwriteAnswer::No;
  bool answered_ = false;
};

// Shows the window modally and returns its answer; lastAnswer is the answer
// given last, and becomes the new one when a button gave it.
OverwriteAnswer AskOverwrite(QWidget* owner, const TwipScale& twips, const QString& title,
                             const QString& message, OverwriteAnswer& lastAnswer);

}  // namespace karvel
