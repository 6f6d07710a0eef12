#include "foldertree/local_path.h"

#include <sys/stat.h>

#include <algorithm>

namespace karvel {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // a byte b >= 0x80 is U+DC00 + b

bool IsEscape(char16_t unit) {
  return unit >= 0xDC80 && unit <= 0xDCFF;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[i], or 0 when there is none
// (overlong forms, encoded surrogates and values above U+10FFFF are invalid).
qsizetype SequenceLength(QByteArrayView bytes, qsizetype i) {
  const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  const qsizetype left = bytes.size() - i;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && IsContinuation(at(i + 1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !IsContinuation(at(i + 1)) || !IsContinuation(at(i + 2))) return 0;
    if (lead == 0xE0 && at(i + 1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && at(i + 1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !IsContinuation(at(i + 1)) || !IsContinuation(at(i + 2)) ||
        !IsContinuation(at(i + 3)))
      return 0;
    if (lead == 0xF0 && at(i + 1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && at(i + 1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

// Windows-1252 characters of the bytes 0x80 to 0x9F; the rest of the upper
// half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

QString LocalPathText(QByteArrayView bytes) {
  qsizetype i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  if (i == bytes.size()) return QString::fromLatin1(bytes);  // the common case: ASCII
  QString text = QString::fromLatin1(bytes.first(i));
  while (i < bytes.size()) {
    qsizetype end = i;
    // The longest run of valid UTF-8 decodes in one piece.
    for (qsizetype n; end < bytes.size() && (n = SequenceLength(bytes, end)) > 0;) end += n;
    if (end > i) text += QString::fromUtf8(bytes.sliced(i, end - i));
    if (end < bytes.size()) {
      text += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[end])));
      ++end;
    }
    i = end;
  }
  return text;
}

QByteArray LocalPathBytes(const QString& text) {
  if (!HoldsEscapedBytes(text)) return text.toUtf8();
  QByteArray bytes;
  bytes.reserve(text.size() + 8);
  qsizetype from = 0;  // start of the run of plain text not yet converted
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // a pair is one character, even when its second half looks like an escape
      continue;
    }
    if (!IsEscape(unit)) continue;
    bytes += QStringView(text).sliced(from, i - from).toUtf8();
    bytes += char(unit - kEscapeBase);
    from = i + 1;
  }
  bytes += QStringView(text).sliced(from).toUtf8();
  return bytes;
}

std::string LocalPathString(const QString& text) {
  return LocalPathBytes(text).toStdString();
}

bool HoldsEscapedBytes(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (IsEscape(unit)) {
      return true;
    }
  }
  return false;
}

namespace {
bool IsKind(const QString& path, mode_t kind) {
  struct stat st {};
  return !path.isEmpty() && ::stat(LocalPathBytes(path).constData(), &st) == 0 &&
         (st.st_mode & S_IFMT) == kind;
}
}  // namespace

bool IsLocalFolder(const QString& path) {
  return IsKind(path, S_IFDIR);
}

bool IsLocalFile(const QString& path) {
  return IsKind(path, S_IFREG);
}

QString DisplayPath(const QString& text) {
  if (!HoldsEscapedBytes(text)) return text;
  QString shown = text;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const char16_t unit = shown[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) {
      ++i;
    } else if (IsEscape(unit)) {
      const char16_t byte = unit - kEscapeBase;
      shown[i] = QChar(byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
    }
  }
  return shown;
}

namespace {

// The marks, embeddings, overrides and isolates that change the order in
// which the text around them is drawn: in a name they would turn the
// program's own text around it ("Invoice" U+202E "drow.ses" shows as
// "Invoiceses.word"), so they are written out like the controls.
bool IsDirectionControl(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

bool IsControl(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         IsDirectionControl(c);
}

QString Escape(char16_t c) {
  switch (c) {
    case u'\t':
      return QStringLiteral("\\t");
    case u'\n':
      return QStringLiteral("\\n");
    case u'\r':
      return QStringLiteral("\\r");
    default:
      return (c <= 0xFF ? QStringLiteral("\\x") : QStringLiteral("\\u")) +
             QString::number(unsigned(c), 16).toUpper().rightJustified(c <= 0xFF ? 2 : 4, u'0');
  }
}

// DisplayPath with the characters for which written(c) holds written out.
template <class Written>
QString WrittenOut(const QString& text, Written written) {
  const QString shown = DisplayPath(text);
  if (std::none_of(shown.cbegin(), shown.cend(), [&](QChar c) { return written(c.unicode()); }))
    return shown;
  QString escaped;
  escaped.reserve(shown.size() + 8);
  for (const QChar c : shown) {
    if (written(c.unicode()))
      escaped += Escape(c.unicode());
    else
      escaped += c;
  }
  return escaped;
}

}  // namespace

QString DisplayName(const QString& text) {
  return WrittenOut(text, IsControl);
}

QString DisplayText(const QString& text) {
  return WrittenOut(text, [](char16_t c) { return c != u'\n' && IsControl(c); });
}

}  // namespace karvel
