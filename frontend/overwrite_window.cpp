/*
 * Asks whether to overwrite a file, with four answers: Yes, Yes to All, No and Cancel, laid out in
 * twips through TwipScale. The constructor builds a frame with a warning icon, the wrapped
 * plain-text question and the buttons; each button passes its index to AnswerButton_Click, which
 * stores it as the answer and accepts the dialog. When shown, the window centres on its owner and
 * focuses and defaults the button of the last answer. AskOverwrite runs it modally and copies the
 * answer back into lastAnswer only when a button gave it.
 */
#include "frontend/overwrite_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "frontend/twips.h"
#include "platform/hooks.h"

namespace karvel {

OverwriteWindow::OverwriteWindow(QWidget* owner, const TwipScale& t, const QString& title,
                                 const QString& message, OverwriteAnswer lastAnswer)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      lastAnswer_(lastAnswer) {
  setWindowTitle(title);
  if (owner) setWindowIcon(owner->windowIcon());
  setModal(true);
  resize(t.Size(5775, 1755));

  Frame1 = new QFrame(this);
  Frame1->setGeometry(t.Rect(30, 0, 5685, 1725));
  Image1 = new QLabel(Frame1);
  Image1->setGeometry(t.Rect(60, 180, 630, 585));
  const int side = std::min(Image1->width(), Image1->height());
  // The icon is square, sized to the shorter side of its label.
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
  MessageLabel = new QLabel(Frame1);
  MessageLabel->setGeometry(t.Rect(660, 210, 4935, 915));
  MessageLabel->setWordWrap(true);
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MessageLabel->setTextFormat(Qt::PlainText);
  MessageLabel->setText(message);

  const QString captions[] = {QStringLiteral("&Yes"), QStringLiteral("Yes to &All"),
                              QStringLiteral("&No"), QStringLiteral("&Cancel")};
  // Left edges in twips; every button is 1215 wide and all four share one row at 1200.
  const double lefts[] = {375, 1635, 2895, 4170};
  for (int i = 0; i < 4; ++i) {
    AnswerButton[i] = new QPushButton(captions[i], Frame1);
    AnswerButton[i]->setGeometry(t.Rect(lefts[i], 1200, 1215, 375));
    AnswerButton[i]->setAutoDefault(true);
    connect(AnswerButton[i], &QPushButton::clicked, this, [this, i] { AnswerButton_Click(i); });
  }
}

void OverwriteWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget()) {
    const QRect owner = parentWidget()->frameGeometry();
    move(owner.left() + (owner.width() - width()) / 2,
         owner.top() + (owner.height() - height()) / 2);
  }
  // Relies on the enum's values matching the button order 0 to 3, so the last answer picks its own
  // button.
  QPushButton* focus = AnswerButton[static_cast<int>(lastAnswer_)];
  focus->setDefault(true);
  focus->setFocus();
  ProcessPendingEventsNow();
}

void OverwriteWindow::keyPressEvent(QKeyEvent* event) {
  // Esc presses Cancel, the window's cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Esc is handled here as a real answer, so Answered() is true, unlike a close through the
    // title bar.
    AnswerButton_Click(static_cast<int>(OverwriteAnswer::Cancel));
    return;
  }
  QDialog::keyPressEvent(event);
}

void OverwriteWindow::AnswerButton_Click(int index) {
  answer_ = static_cast<OverwriteAnswer>(index);
  answered_ = true;
  accept();
}

OverwriteAnswer AskOverwrite(QWidget* owner, const TwipScale& twips, const QString& title,
                             const QString& message, OverwriteAnswer& lastAnswer) {
  OverwriteWindow window(owner, twips, title, message, lastAnswer);
  window.exec();
  ProcessPendingEventsNow();
  // A window closed without a button keeps the caller's last answer, so the next question still
  // focuses it.
  if (window.Answered()) lastAnswer = window.Answer();
  return window.Answer();
}

}  // namespace karvel
