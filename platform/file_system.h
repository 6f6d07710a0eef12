#pragma once
// File-system operations. Local paths are native; session paths (media files
// named inside a session, like C:\media\take.wav) are text, split on "\" and
// "/", and never handed to the operating system.

#include <string>
#include <string_view>

namespace karvel {

// True when a regular file exists at the local path; never throws.
bool FileExists(const std::string& localPath);

// Session-path text: the folder part without the last component ("C:\media"
// for "C:\media\take.wav", "C:\" for a file in a root, "" for a bare name).
// A separator is a whole character of the text's character set: the second
// byte of a double-byte character is never one (see ByteGrouping).
std::string GetParentFolderName(std::string_view path, std::string_view charset = {});

// Session-path text: the last component ("take.wav"; the whole text when it
// holds no separator). Separators as for GetParentFolderName.
std::string GetFileName(std::string_view path, std::string_view charset = {});

// Which bytes of a session path are separators ("\" or "/" standing as a
// character of its own in the character set): one flag per byte.
std::string SeparatorFlags(std::string_view path, std::string_view charset);

}  // namespace karvel
