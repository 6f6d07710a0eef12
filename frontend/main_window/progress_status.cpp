/*
 * Builds a frameless tool window that stays on top of its owner, sized in the owner's twips, with
 * a raised panel, a sunken box and one bold centred caption. ShowCaption is the only call that
 * shows it: it sets the text, centres the window and paints it at once.
 */
#include "frontend/main_window/progress_status.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include "frontend/main_window/main_window.h"
#include "platform/hooks.h"

namespace karvel {

ProgressStatus::ProgressStatus(MainWindow& owner)
    : QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner) {
  const TwipScale& t = owner.Twips();
  setFixedSize(t.Size(10845, 825));
  auto* border = new QFrame(this);
  border->setFrameShape(QFrame::Panel);
  border->setFrameShadow(QFrame::Raised);
  // The border takes width() and height(), so it must come after setFixedSize.
  border->setGeometry(0, 0, width(), height());
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  frame->setGeometry(t.Rect(45, 30, 10770, 780));
  PrtCaption = new QLabel(frame);
  QFont font = QApplication::font();
  font.setPointSizeF(9.75);
  font.setBold(true);
  PrtCaption->setFont(font);
  PrtCaption->setAlignment(Qt::AlignCenter);
  PrtCaption->setGeometry(t.Rect(0, 225, 10725, 435));
  PrtCaption->setText(QStringLiteral("Converting......."));
}

void ProgressStatus::ShowCaption(const QString& text) {
  PrtCaption->setText(text);
  const QRect main = owner_.frameGeometry();
  // The window is centred on the owner's frame. For example, a frame at left 100 and 800 wide with
  // this window 600 wide gives x = 100 + (800 - 600) / 2 = 200.
  move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
  show();
  ProcessPendingEventsNow();
  // repaint() paints at once, so the new text shows before the caller's long work goes on.
  repaint();
}

QString ProgressStatus::Caption() const {
  return PrtCaption->text();
}

}  // namespace karvel
