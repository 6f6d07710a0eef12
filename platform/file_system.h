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
std::string GetParentFolderName(std::string_view path);

// Session-path text: the last component ("take.wav"; the whole text when it
// holds no separator).
std::string GetFileName(std::string_view path);

}  // namespace karvel
