/*
 * Escapes 8-bit session texts byte by byte for element text, attributes, CDATA sections and
 * comments, and builds the closing conversion comment. XmlEscaped is the base that the attribute
 * and comment forms run first, so their extra steps see the entities already in place.
 * CutOutsideEntity works on such escaped output when it must fit a fixed-width field.
 */
#include "writer/escape.h"

#include <cstdio>

#include "platform/codepage.h"

namespace karvel {

namespace {
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 5;
constexpr int kVersionRevision = 0;

// Uppercase hexadecimal without padding: 10 gives "A" and 200 gives "C8".
std::string hex(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", value);
  return buf;
}
}  // namespace

std::string XmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Breaking here drops the byte, so "a\x01b" comes out as "ab".
        if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        out.push_back(c);
    }
  }
  return out;
}

std::string XmlAttributeEscaped(std::string_view text) {
  std::string out;
  // Escaping first means the references added here are not escaped a second time, and XmlEscaped
  // leaves tab, line feed and carriage return in place for this loop to turn into references.
  for (const char c : XmlEscaped(text)) {
    switch (c) {
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string EscapeXMLText(std::string& text) {
  text = XmlEscaped(text);
  return text;
}

std::string CutOutsideEntity(const std::string& escaped, std::size_t width,
                             std::string_view charset) {
  const std::size_t keep = CharacterPrefixSize(escaped, width, charset);
  if (keep >= escaped.size()) return escaped;
  std::string cut = escaped.substr(0, keep);
  const std::size_t amp = cut.rfind('&');
  // An "&" with no ";" after it in the cut begins an entity that the cut split, so the text ends
  // before it: "a&amp;b" cut after "a&am" becomes "a".
  if (amp != std::string::npos && cut.find(';', amp) == std::string::npos) cut.resize(amp);
  return cut;
}

std::string CdataSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && c != '\t' && c != '\n' && c != '\r') continue;
    out.push_back(c);
    // Once the output ends in "]]>", the text that ends one section and opens the next goes before
    // its ">", so "a]]>b" becomes "a]]]]><![CDATA[>b".
    if (c == '>' && out.size() >= 3 && out.compare(out.size() - 3, 3, "]]>") == 0) {
      out.insert(out.size() - 1, "]]><![CDATA[");
    }
  }
  return out;
}

std::string CommentSafeText(std::string_view text) {
  std::string out = XmlEscaped(text);
  for (std::size_t i = out.find("--"); i != std::string::npos; i = out.find("--", i)) {
    // The next search starts at i again, where there is now "- ", so a run of three dashes becomes
    // "- - -".
    out.insert(i + 1, " ");
  }
  return out;
}

std::string EncodeNonEnglishName(std::string_view text, bool nonEnglish) {
  if (!nonEnglish) return std::string(text);
  // Every code is single-byte in the 8-bit code page in use here, so the
  // characters can be taken front to back.
  std::string out;
  for (const char ch : text) {
    const int c = static_cast<unsigned char>(ch);
    if (c == 63) {
      out.push_back('@');
    } else if (c >= 38 && c <= 126) {
      out.push_back(ch);
    } else if (c == 32 || c == 33 || c == 35 || c == 36) {
      out += "%" + hex(c);
    } else if (c <= 31 || c == 34 || c == 37) {
      out += "%" + hex(130 - c);
    } else {
      out += "%" + hex(c);
    }
  }
  return out;
}

std::string GetConversionComment(int32_t kind, std::string_view text,
                                 std::string_view lastSessionVersion) {
  if (kind == 1) {
    return "<!-- Converted " + CommentSafeText(text) + " (" + CommentSafeText(lastSessionVersion) +
           ") --> \n";
  }
  std::string major = kVersionMajor == 0 ? "" : std::to_string(kVersionMajor);
  char revision[8];
  // The revision always has two digits: 0 gives "00", so the line reads "Version 1.5.00".
  std::snprintf(revision, sizeof revision, "%02d", kVersionRevision % 100);
  return "<!-- Converted by Karvel - Version " + major + "." + std::to_string(kVersionMinor) + "." +
         revision + " --> \n";
}

}  // namespace karvel
