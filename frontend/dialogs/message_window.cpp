#include "frontend/dialogs/message_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "frontend/dialogs/held_keys.h"
#include "frontend/dialogs/screen_room.h"

namespace karvel {

namespace {

// However small the screen, the text has this many lines and the details
// this many where the screen has room for them beside the text whole; the
// text is fitted so that the details have at least that room, and once open
// they take the room the text leaves (less where their lines need less).
constexpr int kLeastLines = 3;
constexpr int kLeastDetailLines = 8;
// The text is never narrower than this many average characters, the details
// never narrower than that many (where the screen has them).
constexpr int kLeastTextColumns = 20, kLeastDetailColumns = 60;

QStyle::StandardPixmap IconPixmap(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation:
      return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Critical:
      return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Question:
      return QStyle::SP_MessageBoxQuestion;
    case MessageIcon::Information:
      break;
  }
  return QStyle::SP_MessageBoxInformation;
}

QString DetailsCaption(bool open) {
  return open ? QStringLiteral("Hide Details...") : QStringLiteral("Show Details...");
}

// What a text box takes beside its text, across or down: its frame and its
// document's margins.
int TextBoxEdges(const QPlainTextEdit& box) {
  return 2 * box.frameWidth() + int(2 * box.document()->documentMargin());
}

// The height of a text box showing lines lines, without a scroll bar where
// it holds no more: the box wants a pixel beyond its last line.
int TextBoxHeight(const QPlainTextEdit& box, int lines) {
  return lines * box.fontMetrics().lineSpacing() + TextBoxEdges(box) + 1;
}

// The lines the text takes in a text box of that width, each paragraph
// wrapped as the box wraps it; the counting stops past most.
int WrappedLines(const QString& text, const QFont& font, int width, int most) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(Qt::LeftToRight);
  int lines = 0;
  for (const QString& paragraph : text.split(u'\n')) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++lines;
    }
    layout.endLayout();
    if (lines > most) break;
  }
  return lines;
}

}  // namespace

MessageWindow::MessageWindow(QWidget* owner, const ListMessage& message)
    : MessageWindow(owner, message, QDialogButtonBox::Ok, QDialogButtonBox::Ok) {}

MessageWindow::MessageWindow(QWidget* owner, const ListMessage& message, bool defaultNo)
    : MessageWindow(owner, message, QDialogButtonBox::Yes | QDialogButtonBox::No,
                    defaultNo ? QDialogButtonBox::No : QDialogButtonBox::Yes) {}

MessageWindow::MessageWindow(QWidget* owner, const ListMessage& message,
                             QDialogButtonBox::StandardButtons buttons,
                             QDialogButtonBox::StandardButton defaultButton)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setWindowTitle(message.title);
  if (owner) setWindowIcon(owner->windowIcon());
  setModal(true);

  IconLabel = new QLabel(this);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  IconLabel->setPixmap(
      style()->standardIcon(IconPixmap(message.icon), nullptr, this).pixmap(side, side));
  IconLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MessageLabel = new QLabel(this);
  MessageLabel->setTextFormat(Qt::PlainText);
  MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MessageLabel->setTextInteractionFlags(Qt::TextInteractionFlags(
      style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
  Buttons = new QDialogButtonBox(buttons, this);
  OkButton = Buttons->button(QDialogButtonBox::Ok);
  YesButton = Buttons->button(QDialogButtonBox::Yes);
  NoButton = Buttons->button(QDialogButtonBox::No);
  defaultButton_ = Buttons->button(defaultButton);
  connect(Buttons, &QDialogButtonBox::clicked, this,
          [this](QAbstractButton* button) { answeredYes_ = button == YesButton; });
  // OK and Yes accept; No, Esc and the close button reject.
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(IconLabel, 0, Qt::AlignTop);
  top->addWidget(MessageLabel, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(Buttons);

  const QString details = ListMessageDetails(message);
  if (!details.isEmpty()) {
    DetailsButton = Buttons->addButton(DetailsCaption(false), QDialogButtonBox::ActionRole);
    // A click on it leaves OK (or the question's default) the default
    // button: Return still closes the message, Space opens the details.
    DetailsButton->setAutoDefault(false);
    connect(DetailsButton, &QPushButton::clicked, this, &MessageWindow::DetailsButton_Click);
    DetailsText = new QPlainTextEdit(this);
    DetailsText->setReadOnly(true);
    DetailsText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A line that begins with a right-to-left name would be laid out right
    // to left, the program's words on it turned around; every line reads
    // from the left, the names in it as they are.
    QTextOption option = DetailsText->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    DetailsText->document()->setDefaultTextOption(option);
    DetailsText->setPlainText(details);
    DetailsText->hide();
    layout->addWidget(DetailsText);
  }
  FitMessage(message);
  IgnoreHeldKeys(*this);
}

void MessageWindow::FitMessage(const ListMessage& message) {
  const QRect screen = AvailableScreen(parentWidget());
  // Across most of the screen, for the failed files' names.
  const int mostWidth = WideRoomOnScreen(screen.width());
  const int mostHeight = RoomOnScreen(screen.height());
  const QFontMetrics metrics(MessageLabel->font());
  auto* outer = static_cast<QBoxLayout*>(layout());
  const auto* top = static_cast<QBoxLayout*>(outer->itemAt(0)->layout());
  const QMargins margins = outer->contentsMargins();

  const int besideText =
      margins.left() + margins.right() + IconLabel->sizeHint().width() + top->spacing();
  const int width =
      std::max(mostWidth - besideText, metrics.averageCharWidth() * kLeastTextColumns);
  const int aboveAndBelow =
      margins.top() + margins.bottom() + outer->spacing() + Buttons->sizeHint().height();
  // The details keep their least room beside the text whole; on a screen too
  // short for both (one 240 pixels high) they give way to the text, down to
  // a line.
  if (DetailsText) {
    const int besideText = mostHeight - aboveAndBelow - outer->spacing() -
                           LeastListMessageLines(message, metrics, width) * metrics.lineSpacing();
    detailLines_ = std::clamp(
        (besideText - TextBoxHeight(*DetailsText, 0)) / DetailsText->fontMetrics().lineSpacing(), 1,
        kLeastDetailLines);
  }
  const int leastDetails =
      DetailsText ? outer->spacing() + TextBoxHeight(*DetailsText, detailLines_) : 0;
  const int lines =
      std::max(kLeastLines, (mostHeight - aboveAndBelow - leastDetails) / metrics.lineSpacing());

  const FittedMessage fitted = FitListMessage(message, metrics, width, lines);
  MessageLabel->setText(fitted.text);
  // The whole text before the items stays at hand when it was shortened
  // (the items are whole in the details).
  MessageLabel->setToolTip(fitted.shortened ? message.text : QString());
  if (DetailsText) FitDetails(mostWidth, mostHeight);
}

// The details as wide as the window, or wider where the window is narrow;
// as tall as the room the screen has left below the buttons, or less where
// every line fits in less, so that a few items leave no empty box.
void MessageWindow::FitDetails(int mostWidth, int mostHeight) {
  layout()->activate();
  const QMargins margins = layout()->contentsMargins();
  const int across =
      std::min(mostWidth - margins.left() - margins.right(),
               std::max(sizeHint().width() - margins.left() - margins.right(),
                        DetailsText->fontMetrics().averageCharWidth() * kLeastDetailColumns));
  DetailsText->setMinimumWidth(across);
  const int room = std::max(mostHeight - sizeHint().height() - layout()->spacing(),
                            TextBoxHeight(*DetailsText, detailLines_));
  const int roomLines =
      (room - TextBoxHeight(*DetailsText, 0)) / DetailsText->fontMetrics().lineSpacing();
  const int textWidth = across - TextBoxEdges(*DetailsText) - 1;  // and the cursor
  const int lines =
      WrappedLines(DetailsText->toPlainText(), DetailsText->font(), textWidth, roomLines);
  DetailsText->setFixedHeight(
      lines > roomLines ? room : TextBoxHeight(*DetailsText, std::max(lines, detailLines_)));
}

void MessageWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceOnScreen(*this, true);
  defaultButton_->setDefault(true);
  defaultButton_->setFocus();
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

// A button's letter alone presses it too, as Alt and the letter do.
void MessageWindow::keyPressEvent(QKeyEvent* event) {
  if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
    for (QAbstractButton* button : Buttons->buttons()) {
      const QKeySequence letter = QKeySequence::mnemonic(button->text());
      if (!letter.isEmpty() && letter[0].key() == event->key()) {
        button->animateClick();
        return;
      }
    }
  }
  QDialog::keyPressEvent(event);
}

void MessageWindow::DetailsButton_Click() {
  const bool open = DetailsText->isHidden();
  DetailsText->setVisible(open);
  DetailsButton->setText(DetailsCaption(open));
  // The window takes its new height at once and keeps within the screen.
  layout()->activate();
  PlaceOnScreen(*this, false);
}

void ShowListMessage(QWidget* owner, const ListMessage& message) {
  if (!owner) owner = QApplication::activeWindow();
  MessageWindow window(owner, message);
  window.exec();
}

bool AskQuestion(QWidget* owner, const QString& title, const QString& question, MessageIcon icon,
                 bool defaultNo) {
  if (!owner) owner = QApplication::activeWindow();
  MessageWindow window(owner, {title, icon, question, {}}, defaultNo);
  window.exec();
  return window.AnsweredYes();
}

}  // namespace karvel
