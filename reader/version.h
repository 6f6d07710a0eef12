#pragma once
// Version tests. Each rule compares the first 12, 17 or 18 characters of the
// session's version text with one version name, case-sensitively; the length
// of the name is the number of characters compared. One predicate per rule, so
// that a rule's reach (1.2 with or without 1.2a, 2.0 or 2.00) stays visible.

#include <string_view>

namespace karvel {

// True when the first name.size() characters of version equal name.
inline bool VersionStartsWith(std::string_view version, std::string_view name) {
  return version.substr(0, name.size()) == name;
}

inline bool IsCoolEdit2000(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit 2000 1.0");
}
inline bool IsCoolEditPro10(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 1.0");
}
// Cool Edit Pro 1.2 and 1.2a.
inline bool IsCoolEditPro12(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 1.2");
}
inline bool IsCoolEditPro12a(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 1.2a");
}
// Any text that begins with "Cool Edit Pro 2.0".
inline bool IsCoolEditPro20(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 2.0");
}
inline bool IsCoolEditPro200(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 2.00");
}
inline bool IsCoolEditPro21(std::string_view v) {
  return VersionStartsWith(v, "Cool Edit Pro 2.1");
}
inline bool IsAudition10(std::string_view v) {
  return VersionStartsWith(v, "Audition 1.0");
}
inline bool IsAudition15(std::string_view v) {
  return VersionStartsWith(v, "Audition 1.5");
}
inline bool IsAudition20(std::string_view v) {
  return VersionStartsWith(v, "Audition 2.0");
}
inline bool IsAudition30(std::string_view v) {
  return VersionStartsWith(v, "Audition 3.0");
}

// The version check of a full read.
inline bool IsSupportedVersion(std::string_view v) {
  return IsAudition30(v) || IsAudition20(v) || IsAudition15(v) || IsAudition10(v) ||
         IsCoolEditPro200(v) || IsCoolEditPro12a(v) || IsCoolEdit2000(v) || IsCoolEditPro21(v) ||
         IsCoolEditPro12(v);
}

}  // namespace karvel
