#pragma once
// Window tests that look at the message window as it is shown: the batch's
// final count and the scan's note come up in the real window, and the test
// reads what its label and details show.

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <functional>
#include <string>
#include <vector>

#include "frontend/dialogs/message_window.h"
#include "frontend/main_window/tests/window_fixture.h"
#include "testing/session_fixtures.h"

namespace karvel::testing {

class MessageWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Services().showList = DefaultServices().showList;  // the real window
    Services().askYesNo = [](QWidget*, const QString&, const QString&, MessageIcon, bool) {
      return true;  // "Are you sure you wish to proceed?"
    };
  }

  // Sessions under the given names that are listed and then fail: each ends
  // after its version chunk.
  static void WriteDamagedSessions(const std::string& folder,
                                   const std::vector<std::string>& names) {
    static const std::string good = RichSessionBytes("Audition 3.0");
    for (const std::string& name : names)
      WriteWholeFile(folder + "/" + name, good.substr(0, good.size() / 2));
  }

  // Does act and hands the message window that comes up to look; closes it
  // when look did not. Fails when none came.
  static void WithMessage(const std::function<void()>& act,
                          const std::function<void(MessageWindow&)>& look) {
    EXPECT_TRUE(WhenShown<MessageWindow>(act, [&](MessageWindow& window) {
      look(window);
      if (window.isVisible()) window.done(0);
    })) << "no message window";
  }

  // The lines of the text as the user reads them: without the marks that
  // make a line read from the left.
  static QStringList ShownLines(const MessageWindow& window) {
    return window.MessageLabel->text().remove(QChar(0x200E)).split(u'\n');
  }

  // The window within its screen's available area; its text drawn whole in
  // its label, every line no wider than the label; its buttons inside it
  // below the text; its details, when open, inside it below the buttons.
  static void ExpectFits(MessageWindow& window) {
    QApplication::processEvents();
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " at "
        << window.frameGeometry().x() << "," << window.frameGeometry().y() << " on "
        << screen.width() << "x" << screen.height() << " at " << screen.x() << "," << screen.y();
    const QLabel* label = window.MessageLabel;
    const QRect text(label->mapTo(&window, label->contentsRect().topLeft()),
                     label->contentsRect().size());
    EXPECT_TRUE(window.rect().contains(text));
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line), text.width()) << line.toStdString();
    EXPECT_LE((lines.size() - 1) * metrics.lineSpacing() + metrics.height(), text.height());
    for (QAbstractButton* button : window.Buttons->buttons()) {
      const QRect place(button->mapTo(&window, QPoint(0, 0)), button->size());
      EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
      EXPECT_TRUE(window.rect().contains(place)) << button->text().toStdString();
      EXPECT_GT(place.top(), text.bottom()) << button->text().toStdString();
    }
    if (window.DetailsText && window.DetailsText->isVisible()) {
      const QWidget* details = window.DetailsText;
      const QRect place(details->mapTo(&window, QPoint(0, 0)), details->size());
      EXPECT_TRUE(window.rect().contains(place));
      EXPECT_GT(place.top(), window.OkButton->mapTo(&window, QPoint(0, 0)).y());
    }
  }

  // How many lines of the details show whole without scrolling.
  static int DetailLinesInView(const QPlainTextEdit& details) {
    int lines = 0;
    for (QTextBlock block = details.document()->firstBlock(); block.isValid();
         block = block.next()) {
      QTextCursor at(block);
      at.movePosition(QTextCursor::EndOfBlock);
      if (details.cursorRect(at).bottom() >= details.viewport()->height()) break;
      lines += block.layout()->lineCount();
    }
    return lines;
  }

  // Puts the window on the screen of the given size (one of those the test
  // program has), with the pointer over it, as a user who works there.
  [[nodiscard]] static ::testing::AssertionResult OnScreen(QWidget& w, int width, int height) {
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->size() != QSize(width, height)) continue;
      w.setScreen(screen);
      w.move(screen->availableGeometry().topLeft() + QPoint(10, 10));
      const ::testing::AssertionResult shown = ShowActive(w);
      if (!shown) return shown;
      QCursor::setPos(w.frameGeometry().center());
      if (w.screen() != screen)
        return ::testing::AssertionFailure() << "the window left its screen";
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no screen of " << width << "x" << height;
  }
};

}  // namespace karvel::testing
