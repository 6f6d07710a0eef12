#include "frontend/dialogs/overwrite_window.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "frontend/dialogs/fitted_text.h"
#include "frontend/dialogs/held_keys.h"
#include "frontend/dialogs/screen_room.h"
#include "frontend/dialogs/twips.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

// The layout in twips around the message, as at its smallest (5775 x 1755):
// the frame's edge, the message's left and top, the gap above the buttons,
// their height, what is left below them and right of the message.
constexpr double kFrameLeft = 30, kFrameTop = 0;
constexpr double kMessageLeft = 660, kMessageTop = 210;
constexpr double kLeastMessageWidth = 4935, kLeastMessageHeight = 915;
constexpr double kRightOfMessage = 150;
constexpr double kGapAboveButtons = 75, kButtonWidth = 1215, kButtonHeight = 375;
constexpr double kBelowButtons = 180;
constexpr double kButtonLefts[] = {375, 1635, 2895, 4170};
constexpr double kFrameRight = 60, kFrameBottom = 30;  // the frame ends short of the window
constexpr double kLeastWindowWidth =
    kFrameLeft + kMessageLeft + kLeastMessageWidth + kRightOfMessage;

}  // namespace

OverwriteWindow::OverwriteWindow(QWidget* owner, const TwipScale& t, const QString& title,
                                 const QString& message, OverwriteAnswer lastAnswer)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      lastAnswer_(lastAnswer) {
  setWindowTitle(title);
  if (owner) setWindowIcon(owner->windowIcon());
  setModal(true);

  Frame1 = new QFrame(this);
  Image1 = new QLabel(Frame1);
  MessageLabel = new QLabel(Frame1);
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MessageLabel->setTextFormat(Qt::PlainText);
  const QString captions[] = {QStringLiteral("&Yes"), QStringLiteral("Yes to &All"),
                              QStringLiteral("&No"), QStringLiteral("&Cancel")};
  for (int i = 0; i < 4; ++i) {
    AnswerButton[i] = new QPushButton(captions[i], Frame1);
    AnswerButton[i]->setAutoDefault(true);
    connect(AnswerButton[i], &QPushButton::clicked, this, [this, i] { AnswerButton_Click(i); });
  }
  FitMessage(t, message);
  IgnoreHeldKeys(*this);
}

// The window grows from its smallest size to hold the whole message, up to
// its share of the screen; the message's lines are broken here (a path has
// no blanks to wrap at) and, past that share, shortened in the middle. On a
// screen whose room across is narrower than its smallest size (one of 320
// pixels), the layout is narrowed across to that room, buttons and all.
void OverwriteWindow::FitMessage(const TwipScale& t, const QString& message) {
  const QRect screen = AvailableScreen(parentWidget());
  const TwipScale x(
      t.Dpi() * std::min(1.0, double(WideRoomOnScreen(screen.width())) / t.Px(kLeastWindowWidth)));
  const int besideMessage = x.Px(kFrameLeft + kMessageLeft + kRightOfMessage);
  const int leastMessageWidth = x.Px(kLeastMessageWidth);
  const int mostWidth = std::max(RoomOnScreen(screen.width()), besideMessage + leastMessageWidth);
  const int mostHeight = RoomOnScreen(screen.height());
  const int aboveAndBelow =
      t.Px(kFrameTop + kMessageTop + kGapAboveButtons + kButtonHeight + kBelowButtons);
  const QFontMetrics metrics(MessageLabel->font());
  // However small the screen, the message has the lines of its smallest box.
  const int lines = std::max((mostHeight - aboveAndBelow) / metrics.lineSpacing(),
                             t.Px(kLeastMessageHeight) / metrics.lineSpacing());
  const FittedText fitted = FitText(message, metrics, mostWidth - besideMessage, lines);
  MessageLabel->setText(LeftToRightText(fitted.lines));
  // The whole message stays at hand when a part of it could not be shown.
  MessageLabel->setToolTip(fitted.shortened ? message : QString());

  int textWidth = MessageLabel->sizeHint().width();
  for (const QString& line : fitted.lines)
    textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
  const int textHeight = std::max<int>(MessageLabel->sizeHint().height(),
                                       int(fitted.lines.size()) * metrics.lineSpacing());
  const int messageWidth = std::max(leastMessageWidth, textWidth);
  const int messageHeight = std::max(t.Px(kLeastMessageHeight), textHeight);
  const int width = besideMessage + messageWidth;
  const int height = aboveAndBelow + messageHeight;

  Frame1->setGeometry(x.Px(kFrameLeft), t.Px(kFrameTop), width - x.Px(kFrameLeft + kFrameRight),
                      height - t.Px(kFrameTop + kFrameBottom));
  Image1->setGeometry(x.Px(60), t.Px(180), x.Px(630), t.Px(585));
  const int side = std::min(Image1->width(), Image1->height());
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
  MessageLabel->setGeometry(x.Px(kMessageLeft), t.Px(kMessageTop), messageWidth, messageHeight);
  // The buttons keep their places under the middle of a wider message.
  const int shift = (messageWidth - leastMessageWidth) / 2;
  const int buttonTop = t.Px(kMessageTop) + messageHeight + t.Px(kGapAboveButtons);
  for (int i = 0; i < 4; ++i) {
    AnswerButton[i]->setGeometry(x.Px(kButtonLefts[i]) + shift, buttonTop, x.Px(kButtonWidth),
                                 t.Px(kButtonHeight));
  }
  resize(width, height);
  // Never smaller than its text; it may still be made larger.
  setMinimumSize(width, height);
}

void OverwriteWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the owner, but on the screen however large or far off the
  // owner is.
  PlaceOnScreen(*this, true);
  QPushButton* focus = AnswerButton[static_cast<int>(lastAnswer_)];
  focus->setDefault(true);
  focus->setFocus();
  ProcessPendingEventsNow();
}

void OverwriteWindow::keyPressEvent(QKeyEvent* event) {
  // Esc presses Cancel, the window's cancel button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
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
  if (window.Answered()) lastAnswer = window.Answer();
  return window.Answer();
}

}  // namespace karvel
