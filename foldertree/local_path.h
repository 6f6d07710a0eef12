#pragma once
// Local paths as Qt text, byte for byte. A path is the bytes the system gave;
// most are UTF-8, but names copied from old archives may hold bytes of an
// 8-bit code page ("caf\xe9.ses"). Such a byte is kept in the text as a lone
// low surrogate, U+DC80 to U+DCFF, which no valid UTF-8 ever decodes to, so
// the text gives the same bytes back. Texts of this kind are keys and paths
// only: show them through DisplayPath, and hand them to the system through
// LocalPathBytes, never through QFile or QFileInfo (which would turn such
// bytes into U+FFFD).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string>

namespace karvel {

// The text of a local path: valid UTF-8 decoded, every other byte escaped.
QString LocalPathText(QByteArrayView bytes);
inline QString LocalPathText(const std::string& bytes) {
  return LocalPathText(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// The bytes of a local path text (the inverse of LocalPathText).
QByteArray LocalPathBytes(const QString& text);
std::string LocalPathString(const QString& text);

// Whether the text holds an escaped byte, that is whether its path is not
// valid UTF-8.
bool HoldsEscapedBytes(const QString& text);

// Whether a local path text names a folder, or a regular file (links
// followed); false for an empty path.
bool IsLocalFolder(const QString& path);
bool IsLocalFile(const QString& path);

// The path as it is shown: each escaped byte as its windows-1252 character
// (0xE9 shows as "é"; the five bytes that code page leaves undefined as
// U+FFFD).
QString DisplayPath(const QString& text);

// A name or path as it is shown on one line (a tree node, a list cell, a text
// box): DisplayPath, with each control character written out, so that a line
// feed in a name neither breaks the line nor hides what follows it. Tab, line
// feed and carriage return show as "\t", "\n" and "\r" ("two\nlines.ses"),
// the other C0 controls, DEL and the C1 controls as "\x" and two hex digits
// ("\x1B"), the line and paragraph separators as "\u2028" and "\u2029", and
// the characters that reorder the text drawn around them (the marks U+200E,
// U+200F and U+061C, the embeddings and overrides U+202A to U+202E, the
// isolates U+2066 to U+2069) as "\u" and four hex digits, so that a name
// can neither pass for another nor turn the message around it. Letters of a
// right-to-left script show as they are. A backslash of the name stays as it
// is. (Plain characters, because the pictures of control characters are
// missing from many fonts.)
QString DisplayName(const QString& text);

// A message of several lines that may name paths, as it is shown: DisplayName,
// but its line feeds break its lines.
QString DisplayText(const QString& text);

}  // namespace karvel
