#pragma once
// Text and path helpers shared by the reader, the writer and the front end.
// Paths here are session-path text (see platform/file_system.h).

#include <string>
#include <string_view>

namespace karvel {

// Every occurrence of find in text replaced by replacement; also stored back
// into text.
std::string ReplaceString(std::string_view find, std::string& text, std::string_view replacement);

// The path of toPath relative to the folder fromFolder, as Windows'
// relative-path function gives it ("..\b\x.wav", ".\x.wav"); "" when the two
// have no common root or fromFolder is empty. Session-path text, compared
// case-insensitively.
std::string GetRelativePath(std::string_view fromFolder, std::string_view toPath);

// The part after the last "\" when there is one and it is not empty; else the
// last component as GetFileName gives it; "" for an empty path.
std::string GetFileNameFromPath(std::string_view path);

}  // namespace karvel
