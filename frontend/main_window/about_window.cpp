/*
 * Builds a frameless, modal About dialog whose labels sit at fixed places inside a sunken frame,
 * all positioned and sized through the owner's TwipScale. Labels sized to their text are centred
 * on layout boxes with CentreOnBox, and the two donate labels are joined into one centred line
 * under the wrapped disclaimer. The dialog keeps every mouse and key event to itself: a mouse
 * release anywhere accepts and closes it, Esc rejects it, and the address label keeps its own
 * clicks, so clicking it opens the web page without closing the window.
 */
#include "frontend/main_window/about_window.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "frontend/main_window/main_window.h"
#include "frontend/main_window/program_icon.h"
#include "frontend/services/program_info.h"
#include "platform/hooks.h"

namespace karvel {

namespace {

QFont AboutFont(double points, bool bold, bool underline = false) {
  QFont font = QApplication::font();
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

// A label sized to its text, centred on the middle of the box the layout
// gives it, at the box's top.
void CentreOnBox(QLabel* label, const TwipScale& t, double left, double top, double width) {
  // The label must take its text's size first, because its width decides the offset. For example,
  // left 2310 and width 3165 put the middle at 3892.5 units, and a label 200 pixels wide then
  // starts 100 pixels left of that point.
  label->adjustSize();
  const int middle = t.Px(left + width / 2);
  label->move(middle - label->width() / 2, t.Px(top));
}

// The web address: opens the page on a click and keeps the click to itself.
class AddressLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Accepting both the press and the release keeps them from reaching the dialog, whose release
  // handler would close it.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // Only a left-button release still over the label opens the page, so dragging off the label
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      OpenWebPage(WebPageURL());
    }
  }
};

}  // namespace

QString AboutWindow::CopyrightLine() {
  // The year is read from the clock at each call, so it is never fixed in the text.
  return QStringLiteral("Copyright \u00A9 %1 the Karvel developers")
      .arg(QDate::currentDate().year());
}

QString AboutWindow::DisclaimerText() {
  return QStringLiteral(
             "THE SOFTWARE IS PROVIDED 'AS IS', WITHOUT WARRANTY OF ANY KIND, EXPRESS OR "
             "IMPLIED, ") +
         QStringLiteral(
             "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS "
             "FOR A PARTICULAR PURPOSE, ") +
         QStringLiteral(
             "TITLE AND NON-INFRINGEMENT.  IN NO EVENT SHALL THE COPYRIGHT HOLDERS OR "
             "ANYONE DISTRIBUTING THE ") +
         QStringLiteral(
             "SOFTWARE BE LIABLE FOR ANY DAMAGES OR OTHER LIABILITY, WHETHER IN "
             "CONTRACT, TORT OR OTHERWISE, ") +
         QStringLiteral(
             "ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OF OR "
             "OTHER DEALINGS IN THE SOFTWARE.");
}

AboutWindow::AboutWindow(MainWindow& owner)
    : QDialog(&owner, Qt::Dialog | Qt::FramelessWindowHint), owner_(owner) {
  const TwipScale& t = owner.Twips();
  setModal(true);
  // The fixed size must come before the edge frame copies rect() below.
  setFixedSize(t.Size(7785, 5100));
  setFont(AboutFont(8.25, true));
  // The window and its frame wear the colour of an active window's border,
  // as the classic desktop draws it; the labels are transparent over it.
  QPalette background = palette();
  background.setColor(QPalette::Window, kAboutBackground);
  setPalette(background);
  setAutoFillBackground(true);

  // A raised edge stands in for the dialog border the window system would
  // draw around a captionless window.
  auto* edge = new QFrame(this);
  edge->setFrameShape(QFrame::Panel);
  edge->setFrameShadow(QFrame::Raised);
  edge->setGeometry(rect());
  // The edge lets mouse events through, so clicks on it still reach the dialog and close it.
  edge->setAttribute(Qt::WA_TransparentForMouseEvents);

  Frame = new QFrame(this);
  Frame->setFrameShape(QFrame::Box);
  Frame->setFrameShadow(QFrame::Sunken);
  Frame->setGeometry(t.Rect(60, 30, 7695, 5025));
  Frame->setAutoFillBackground(true);

  ApplicationIcon = new QLabel(Frame);
  // The pixmap is scaled to the same 480-unit square its label is given.
  ApplicationIcon->setPixmap(owner.windowIcon().pixmap(t.Px(480), t.Px(480)));
  ApplicationIcon->setGeometry(t.Rect(180, 300, 480, 480));
  FlagIcon = new QLabel(Frame);
  FlagIcon->setPixmap(FlagPicture(t.Px(480)));
  FlagIcon->setGeometry(t.Rect(7020, 300, 480, 480));

  ApplicationName = MakeLabel(Frame, kProgramTitle, AboutFont(24, true), QColor(128, 0, 0));
  CentreOnBox(ApplicationName, t, 2310, 390, 3165);
  Version = MakeLabel(Frame, QStringLiteral("Version ") + VersionText(), AboutFont(13.5, true),
                      Qt::black);
  CentreOnBox(Version, t, 3345, 1170, 1125);
  Copyright = MakeLabel(Frame, CopyrightLine(), AboutFont(9.75, false), QColor(0, 0, 192));
  CentreOnBox(Copyright, t, 3195, 1560, 1395);
  Label1 = MakeLabel(Frame, QStringLiteral("With thanks to everyone who lent us their sessions"),
                     AboutFont(8.25, false), QColor(0, 0, 192));
  CentreOnBox(Label1, t, 2880, 1920, 2025);

  Disclaimer = MakeLabel(Frame, DisclaimerText(), AboutFont(8.25, false), Qt::black);
  Disclaimer->setWordWrap(true);
  Disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Disclaimer->setGeometry(t.Rect(135, 2670, 7485, 1605));

  // The two donate labels form one line, centred, directly under the
  // disclaimer.
  DonateLabel[0] = MakeLabel(Frame, QStringLiteral("Donation via our web site: "),
                             AboutFont(9.75, false), QColor(0, 64, 0));
  DonateLabel[1] = new AddressLabel(WebPageURL(), Frame);
  DonateLabel[1]->setFont(AboutFont(9.75, false, true));
  QPalette link = DonateLabel[1]->palette();
  link.setColor(QPalette::WindowText, QColor(0, 0, 255));
  DonateLabel[1]->setPalette(link);
  DonateLabel[1]->setCursor(Qt::PointingHandCursor);
  DonateLabel[0]->adjustSize();
  DonateLabel[1]->adjustSize();
  // QRect::bottom() is the last pixel row inside the disclaimer, so adding one starts the line
  // just below it.
  const int top = Disclaimer->geometry().bottom() + 1;
  const int w = DonateLabel[0]->width() + DonateLabel[1]->width();
  // Both labels are sized first so that their combined width can centre the pair. For example,
  // labels 180 and 120 pixels wide in a 500-pixel frame start at 100.
  DonateLabel[0]->move((Frame->width() - w) / 2, top);
  DonateLabel[1]->move(DonateLabel[0]->x() + DonateLabel[0]->width(), top);
}

void AboutWindow::showEvent(QShowEvent* event) {
  const QRect main = owner_.frameGeometry();
  // The window is centred on the owner's frame each time it is shown, before the base handler
  // runs.
  move(main.left() + (main.width() - width()) / 2, main.top() + (main.height() - height()) / 2);
  QDialog::showEvent(event);
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Any release that reaches the window closes it as accepted; releases kept by the address label
  // never get here.
  SetBusyPointer(false);
  accept();
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  // Every key is accepted and the base handler is never called, so Esc is the only key that closes
  // the window, and Enter does nothing.
  event->accept();
  if (event->key() == Qt::Key_Escape) reject();
}

}  // namespace karvel
