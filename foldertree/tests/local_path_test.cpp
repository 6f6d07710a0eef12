#include "foldertree/local_path.h"

#include <gtest/gtest.h>

#include <QFile>

namespace karvel {
namespace {

// Every byte string comes back as it went in, and valid UTF-8 reads as the
// same text QString would make of it.
TEST(LocalPath, BytesComeBackAsTheyWentIn) {
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"/home/ann/take.ses", "/home/ann/take.ses"},
      {"caf\xc3\xa9.ses", QString::fromUtf8("caf\xc3\xa9.ses")},  // UTF-8
      {"caf\xe9.ses", QString::fromUtf8("caf\xc3\xa9.ses")},      // Latin-1 0xE9
      {"/Lat\xe9in/", QString::fromUtf8("/Lat\xc3\xa9in/")},
      {"\x80\x9f\xff", QString::fromUtf8("\xe2\x82\xac\xc5\xb8\xc3\xbf")},  // windows-1252
      {"\x81x", QString::fromUtf8("\xef\xbf\xbdx")},                        // undefined there
      {"\xc3", QString::fromUtf8("\xc3\x83")},                              // cut sequence
      {"\xc0\xaf", QString::fromUtf8("\xc3\x80\xc2\xaf")},                  // overlong "/"
      {"\xed\xb2\x80", QString::fromUtf8("\xc3\xad\xc2\xb2\xe2\x82\xac")},  // encoded surrogate
      {"\xf4\x90\x80\x80", QString::fromUtf8("\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac")},
      {"\xf0\x90\x82\x80\xe9", QString::fromUtf8("\xf0\x90\x82\x80\xc3\xa9")},  // U+10080, 0xE9
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    const QString text = LocalPathText(c.bytes);
    EXPECT_EQ(LocalPathBytes(text), c.bytes);
    EXPECT_EQ(DisplayPath(text), c.shown);
    const bool valid = QString::fromUtf8(c.bytes).toUtf8() == c.bytes;
    EXPECT_EQ(HoldsEscapedBytes(text), !valid);
    if (valid) {
      EXPECT_EQ(text, QString::fromUtf8(c.bytes));
    }
  }
}

// Control characters are written out; everything else shows as DisplayPath
// shows it.
TEST(LocalPath, NamesWriteControlCharactersOut) {
  const struct {
    QByteArray bytes;
    QString shown;
  } cases[] = {
      {"two\nlines.ses", "two\\nlines.ses"},
      {QByteArray("a\0\t\r\x1b\x7f", 6), "a\\x00\\t\\r\\x1B\\x7F"},
      {"c1\xc2\x85\xe2\x80\xa8", "c1\\x85\\u2028"},        // NEL and the line separator in UTF-8
      {"caf\xe9\n", QString::fromUtf8("caf\xc3\xa9\\n")},  // Latin-1 and a line feed
      {"\x85", QString::fromUtf8("\xe2\x80\xa6")},         // a Latin-1 byte, not a control: "…"
      {"C:\\plain /folder/", "C:\\plain /folder/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toHex().toStdString());
    EXPECT_EQ(DisplayName(LocalPathText(c.bytes)), c.shown);
  }
}

// The characters that reorder the text around them are written out, each of
// them; letters of a right-to-left script are not, nor are other format
// characters such as the zero-width joiner.
TEST(LocalPath, NamesWriteDirectionControlsOut) {
  const char16_t written[] = {0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066,
                              0x2067, 0x2068, 0x2069, 0x200E, 0x200F, 0x061C};
  for (const char16_t c : written) {
    const QString name = QStringLiteral("Invoice") + QChar(c) + QStringLiteral("drow.ses");
    const QString hex = QString::number(unsigned(c), 16).toUpper().rightJustified(4, u'0');
    EXPECT_EQ(DisplayName(name), QStringLiteral("Invoice\\u") + hex + QStringLiteral("drow.ses"));
    EXPECT_EQ(DisplayText(name + u'\n' + name), DisplayName(name) + u'\n' + DisplayName(name));
  }
  const QString asTheyAre[] = {
      QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.ses"),    // Hebrew
      QString::fromUtf8("/\xd9\x85\xd9\x84\xd9\x81/\xd8\xa7.ses"),  // Arabic
      QString::fromUtf8("a\xe2\x80\x8d"
                        "b\xe2\x80\x8b"
                        "c.ses"),  // ZWJ, zero-width space
  };
  for (const QString& name : asTheyAre) {
    EXPECT_EQ(DisplayName(name), name);
    EXPECT_EQ(DisplayText(name), name);
  }
  // A message keeps its line feeds and writes out every other control.
  EXPECT_EQ(DisplayText(QStringLiteral("one\ntwo\tthree\r")), "one\ntwo\\tthree\\r");
}

// Two names that differ only in how é is stored stay two paths.
TEST(LocalPath, LatinAndUtf8NamesStayApart) {
  EXPECT_NE(LocalPathText(QByteArray("caf\xe9")), LocalPathText(QByteArray("caf\xc3\xa9")));
}

}  // namespace
}  // namespace karvel
