#pragma once
// One level of a local folder, for the folder tree.

#include <QList>
#include <QString>

namespace karvel {

// Attribute bits of a listed entry.
enum EntryAttribute {
  kAttributeHidden = 2,      // the name begins with "." (this platform's hidden entries)
  kAttributeDirectory = 16,  // a folder, or a link to one
};

struct FolderEntry {
  QString name;  // the name's bytes as local path text (foldertree/local_path.h)
  int attributes = 0;
  bool symlink = false;
};

// Folders are local path texts (foldertree/local_path.h).
// The entries of folder whose names match pattern ("*.*" and "*" match every
// name; otherwise "*" and "?" wildcards, case-sensitive), sorted by name.
// False when the folder cannot be listed (missing, no access, a link).
bool ListFolder(const QString& folder, const QString& pattern, QList<FolderEntry>& entries);

// True when folder holds an entry that matches pattern, does not begin with
// "." and carries every bit of attribs; stops at the first one. False also
// when the folder cannot be listed.
bool HasMatchingEntry(const QString& folder, const QString& pattern, int attribs);

}  // namespace karvel
