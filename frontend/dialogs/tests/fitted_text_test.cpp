// Texts fitted into a box: wrapping and shortening at the edges.
#include "frontend/dialogs/fitted_text.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace karvel {
namespace {

class FittedTextTest : public ::testing::Test {
 protected:
  QFontMetrics metrics{QApplication::font()};
  int Widest(const QStringList& lines) const {
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
  }
};

TEST_F(FittedTextTest, ShortTextStaysAsItIs) {
  const FittedText fitted = FitText(QStringLiteral("a\n\nb c"), metrics, 500, 10);
  EXPECT_EQ(fitted.lines, QStringList({"a", "", "b c"}));
  EXPECT_FALSE(fitted.shortened);
}

// A long path wraps after its "/"; a name without one wraps anywhere, but
// never inside a character (an accent stays with its letter).
TEST_F(FittedTextTest, LinesWrapAtSlashesOrBetweenCharacters) {
  const int width = metrics.horizontalAdvance(QStringLiteral("/folder/another/")) + 2;
  FittedText fitted = FitText(QStringLiteral("/folder/another/name"), metrics, width, 10);
  EXPECT_EQ(fitted.lines, QStringList({"/folder/another/", "name"}));

  const QString accented = QString::fromUtf8("e\xcc\x81").repeated(40);  // e and a combining acute
  fitted = FitText(accented, metrics, metrics.horizontalAdvance(accented) / 5, 20);
  EXPECT_GE(fitted.lines.size(), 5);
  EXPECT_EQ(fitted.lines.join(QString()), accented);
  for (const QString& line : fitted.lines) EXPECT_TRUE(line.startsWith(u'e')) << line.toStdString();
  EXPECT_LE(Widest(fitted.lines), metrics.horizontalAdvance(accented) / 5);
  // However narrow the box, each line holds a character.
  fitted = FitText(QStringLiteral("abc"), metrics, 1, 5);
  EXPECT_EQ(fitted.lines, QStringList({"a", "b", "c"}));
}

// Too many lines: the longest paragraph loses its middle, the last name of
// a path and the other paragraphs stay whole.
TEST_F(FittedTextTest, TheLongestParagraphIsShortenedInTheMiddle) {
  const QString path = QStringLiteral("File '/") + QStringLiteral("abcdefghij/").repeated(100) +
                       QStringLiteral("take.sesx' Already Exists.");
  const int width = metrics.horizontalAdvance(QStringLiteral("x").repeated(60));
  const FittedText fitted =
      FitText(path + QStringLiteral("\nOverwrite Existing File?"), metrics, width, 5);
  EXPECT_TRUE(fitted.shortened);
  ASSERT_EQ(fitted.lines.size(), 5);
  EXPECT_LE(Widest(fitted.lines), width);
  EXPECT_TRUE(fitted.lines.first().startsWith(QStringLiteral("File '/abcdefghij/")));
  EXPECT_TRUE(fitted.lines.join(QString()).contains(QChar(0x2026)));
  EXPECT_EQ(fitted.lines.filter(QStringLiteral("/take.sesx' Already")).size(), 1);
  EXPECT_EQ(fitted.lines.last(), QStringLiteral("Overwrite Existing File?"));
  // A paragraph without a "/" is cut in its middle as a whole.
  const QString plain =
      QStringLiteral("start ") + QStringLiteral("x").repeated(2000) + QStringLiteral(" end");
  const FittedText cut = FitText(plain, metrics, width, 3);
  ASSERT_EQ(cut.lines.size(), 3);
  EXPECT_TRUE(cut.lines.first().startsWith(QStringLiteral("start ")));
  EXPECT_TRUE(cut.lines.last().endsWith(QStringLiteral(" end")));
  // One line for two paragraphs: the first one's start is what is left.
  EXPECT_EQ(FitText(QStringLiteral("one\ntwo"), metrics, 500, 1).lines, QStringList({"one"}));
}

// The Overwrite question cut to a few lines: its sentences stay whole and
// the path is what is shortened, the file's name kept where it fits; the
// empty line between the sentences goes.
TEST_F(FittedTextTest, AQuestionKeepsItsSentencesAndShortensItsPath) {
  const QString folders = QStringLiteral("/") + QStringLiteral("abcdefghij/").repeated(100);
  for (const QString& name : {QStringLiteral("take.sesx"), QString(200, u'n') + ".sesx"}) {
    for (const QString& gap : {QStringLiteral("\n"), QStringLiteral("\n\n")}) {
      const QString question = QStringLiteral("File '") + folders + name +
                               QStringLiteral("' Already Exists.") + gap +
                               QStringLiteral("Overwrite Existing File?");
      for (int width : {200, 400, 700}) {
        for (int lines : {2, 3, 4, 6}) {
          SCOPED_TRACE(QStringLiteral("name %1, gap %2, width %3, lines %4")
                           .arg(name.size())
                           .arg(gap.size())
                           .arg(width)
                           .arg(lines)
                           .toStdString());
          const FittedText fitted = FitText(question, metrics, width, lines);
          EXPECT_TRUE(fitted.shortened);
          ASSERT_LE(fitted.lines.size(), lines);
          EXPECT_LE(Widest(fitted.lines), width);
          const QString shown = fitted.lines.join(QString());
          EXPECT_TRUE(shown.startsWith(QStringLiteral("File '"))) << shown.toStdString();
          EXPECT_TRUE(shown.contains(QChar(0x2026)));
          EXPECT_TRUE(shown.contains(QStringLiteral("' Already Exists."))) << shown.toStdString();
          EXPECT_EQ(fitted.lines.last(), QStringLiteral("Overwrite Existing File?"));
          EXPECT_FALSE(fitted.lines.contains(QString()));
          // A name that fits stays whole.
          if (name.size() < 20) {
            EXPECT_TRUE(shown.contains(u'/' + name + QStringLiteral("' Already Exists.")))
                << shown.toStdString();
          }
        }
      }
    }
  }
}

// A path on one line, at every width from the least that holds "…/name"
// on: the name stays whole after "/" and the folder before it is cut with
// "…", never dropped without a mark; nor is a text ever cut to nothing,
// however narrow the width.
TEST_F(FittedTextTest, ACutIsAlwaysMarked) {
  const QString name = QStringLiteral("damaged take 0000.ses");
  const QString path =
      QStringLiteral("/tmp/sessions/") + QStringLiteral("folder/").repeated(10) + name;
  const int least = metrics.horizontalAdvance(QChar(0x2026) + u'/' + name);
  for (int width = least; width < least + 80; ++width) {
    SCOPED_TRACE(width);
    const FittedText fitted = FitText(path, metrics, width, 1);
    ASSERT_EQ(fitted.lines.size(), 1);
    EXPECT_LE(Widest(fitted.lines), width);
    EXPECT_TRUE(fitted.lines[0].endsWith(u'/' + name)) << fitted.lines[0].toStdString();
    EXPECT_TRUE(fitted.lines[0].contains(QChar(0x2026))) << fitted.lines[0].toStdString();
  }
  for (int width : {0, 1, 5, metrics.horizontalAdvance(QChar(0x2026))}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(FitText(path, metrics, width, 1).lines, QStringList{QString(QChar(0x2026))});
    EXPECT_EQ(ElidedMiddle(path, metrics, width), QString(QChar(0x2026)));
  }
  EXPECT_EQ(ElidedMiddle(QStringLiteral("W"), metrics, 1), QString(QChar(0x2026)));
}

// A line that begins with a Hebrew letter gets a left-to-right mark, so that
// it is drawn from the left; the others stay as they are.
TEST_F(FittedTextTest, LinesThatBeginRightToLeftAreMarkedToReadFromTheLeft) {
  const QString hebrew = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
  const QString lrm(QChar(0x200E));
  EXPECT_EQ(LeftToRightText({QStringLiteral("File '/a/") + hebrew + u'/', hebrew + "/b' Exists.",
                             u'/' + hebrew, QString(), QStringLiteral("Overwrite?")}),
            QStringLiteral("File '/a/") + hebrew + QStringLiteral("/\n") + lrm + hebrew +
                QStringLiteral("/b' Exists.\n") + lrm + u'/' + hebrew +
                QStringLiteral("\n\nOverwrite?"));
}

}  // namespace
}  // namespace karvel
