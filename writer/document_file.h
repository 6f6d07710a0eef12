#pragma once
// Putting a finished document on disk without ever leaving a partial one in
// place of the target.

#include <string>
#include <string_view>

namespace karvel {

// Throws WriteError when the target cannot be replaced: an empty path, a
// folder that does not exist, a target that is a folder or read-only.
void CheckTargetWritable(const std::string& targetPath);

// Writes bytes to a temporary file in the target's folder and renames it over
// the target once complete. Throws WriteError; on failure the target is
// untouched and the temporary file removed.
void ReplaceFileAtomically(const std::string& targetPath, std::string_view bytes);

// The assembled 8-bit document (windows-1252) as UTF-8.
std::string DocumentAsUtf8(std::string_view document);

}  // namespace karvel
