/*
 * Tests the About window and the program-information helpers against a real main window. Open
 * starts the main window and shows a freshly built AboutWindow over it. TearDown destroys that
 * window before the fixture's own teardown runs. While a UrlCatcher lives, it takes over http and
 * https, so it records the addresses the program would hand to the browser.
 */
#include "frontend/main_window/about_window.h"

#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "frontend/main_window/tests/window_fixture.h"
#include "frontend/services/program_info.h"

namespace karvel {
namespace {

using testing::WindowTest;

// Catches the addresses the program hands to the desktop's browser.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Qt invokes the slot named Open with the QUrl, so it must stay a slot that takes one QUrl.
  UrlCatcher() {
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open");
  }
  // Removing both handlers stops later addresses from reaching this object once it is gone.
  ~UrlCatcher() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  }
  QStringList opened;

 public slots:
  void Open(const QUrl& url) { opened << url.toString(); }
};

class AboutTest : public WindowTest {
 protected:
  // Each call gives a newly built window, so a test can open it again after a click has closed it.
  AboutWindow& Open() {
    about.reset();  // before its owner goes
    Start();
    about = std::make_unique<AboutWindow>(*window);
    about->show();
    return *about;
  }
  void TearDown() override {
    about.reset();  // before its owner
    WindowTest::TearDown();
  }
  std::unique_ptr<AboutWindow> about;
};

TEST_F(AboutTest, ShowsTheProgramAndTheYear) {
  AboutWindow& a = Open();
  EXPECT_EQ(a.ApplicationName->text(), QStringLiteral("Karvel"));
  EXPECT_EQ(a.Version->text(), QStringLiteral("Version 1.5.00"));
  EXPECT_TRUE(a.Copyright->text().contains(QString::number(QDate::currentDate().year())));
  EXPECT_TRUE(a.Disclaimer->text().contains(
      QStringLiteral("TITLE AND NON-INFRINGEMENT.  IN NO EVENT SHALL THE COPYRIGHT HOLDERS")));
  EXPECT_TRUE(a.Disclaimer->text().endsWith(QStringLiteral("OTHER DEALINGS IN THE SOFTWARE.")));
  EXPECT_EQ(a.DonateLabel[1]->text(), WebPageURL());
  // The two donate labels: one line, centred, right under the disclaimer.
  EXPECT_EQ(a.DonateLabel[0]->y(), a.Disclaimer->geometry().bottom() + 1);
  EXPECT_EQ(a.DonateLabel[1]->y(), a.DonateLabel[0]->y());
  EXPECT_EQ(a.DonateLabel[1]->x(), a.DonateLabel[0]->geometry().right() + 1);
  const int left = a.DonateLabel[0]->x();
  // right is the gap from the second label to the frame's right edge; centring may leave the two
  // margins one pixel apart.
  const int right = a.Frame->width() - a.DonateLabel[1]->geometry().right() - 1;
  EXPECT_LE(std::abs(left - right), 1);
  // Holds when the window has no title bar: either it has no title hint, or it is frameless.
  EXPECT_FALSE(a.windowFlags() & Qt::WindowTitleHint &&
               !(a.windowFlags() & Qt::FramelessWindowHint));
}

// A click on the address opens the page and keeps the window; a click
// anywhere else, the words before the address included, closes it, and so
// does Esc.
TEST_F(AboutTest, ClicksAndEsc) {
  UrlCatcher catcher;
  {
    AboutWindow& a = Open();
    QTest::mouseClick(a.DonateLabel[1], Qt::LeftButton);
    EXPECT_EQ(catcher.opened, QStringList{WebPageURL()});
    EXPECT_TRUE(a.isVisible());
    QTest::mouseClick(a.DonateLabel[0], Qt::LeftButton);
    EXPECT_FALSE(a.isVisible());
  }
  // The unary plus turns each capture-less lambda into a function pointer, so one loop opens a
  // fresh window for each click target.
  for (QWidget* (*where)(AboutWindow&) : {+[](AboutWindow& a) -> QWidget* { return a.Disclaimer; },
                                          +[](AboutWindow& a) -> QWidget* { return &a; }}) {
    AboutWindow& a = Open();
    QTest::mouseClick(where(a), Qt::LeftButton);
    EXPECT_FALSE(a.isVisible());
  }
  AboutWindow& a = Open();
  QTest::keyClick(&a, Qt::Key_Return);
  EXPECT_TRUE(a.isVisible());
  QTest::keyClick(&a, Qt::Key_Escape);
  EXPECT_FALSE(a.isVisible());
}

// The window and its frame show the background colour where no label lies:
// between the icon and the title, and below the donate line.
TEST_F(AboutTest, TheBackgroundIsPainted) {
  AboutWindow& a = Open();
  // grab renders the window into a pixmap, so the colour is read from what was actually painted.
  const QImage picture = a.grab().toImage();
  const TwipScale& t = window->Twips();
  for (const QPoint at :
       {QPoint(t.Px(60 + 1000), t.Px(30 + 300)), QPoint(a.width() / 2, a.height() - t.Px(200))}) {
    EXPECT_EQ(picture.pixelColor(at), kAboutBackground) << at.x() << "," << at.y();
  }
}

TEST_F(AboutTest, DonateOpensTheWebPage) {
  UrlCatcher catcher;
  Start().mnuHelpDonate->trigger();
  EXPECT_EQ(catcher.opened, QStringList{WebPageURL()});
}

TEST(ProgramInfo, VersionTextAndWebPage) {
  EXPECT_EQ(VersionText(), QStringLiteral("1.5.00"));
  // The expected texts show the rule: a zero major is left out (0, 5, 3 gives .5.03), and the
  // revision keeps two digits, padded with a zero or cut to its last two (123 gives 23).
  const struct {
    int major, minor, revision;
    const char* text;
  } cases[] = {
      {1, 5, 0, "1.5.00"}, {0, 5, 3, ".5.03"}, {12, 0, 7, "12.0.07"}, {2, 1, 123, "2.1.23"}};
  for (const auto& c : cases) {
    EXPECT_EQ(VersionText(c.major, c.minor, c.revision), QString::fromLatin1(c.text));
  }
  EXPECT_TRUE(WebPageURL().startsWith(QStringLiteral("https://")));
  EXPECT_TRUE(WebPageURL().endsWith(QStringLiteral("/karvel.html")));
}

TEST(ProgramInfo, OnlyHttpsAddressesAreOpened) {
  UrlCatcher catcher;
  // Only the https address with a host is handed on; each refused one must return false and never
  // reach the catcher.
  EXPECT_TRUE(OpenWebPage(QStringLiteral("https://karvel.example.org/karvel.html")));
  for (const char* refused : {"http://karvel.example.org/karvel.html", "file:///etc/passwd",
                              "javascript:alert(1)", "https:///nohost", ""}) {
    EXPECT_FALSE(OpenWebPage(QString::fromLatin1(refused))) << refused;
  }
  EXPECT_EQ(catcher.opened, QStringList{QStringLiteral("https://karvel.example.org/karvel.html")});
}

}  // namespace
}  // namespace karvel

#include "about_window_test.moc"
