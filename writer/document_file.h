#pragma once
// Putting a finished document on disk without ever leaving a partial one in
// place of the target.

#include <string>
#include <string_view>

#include "platform/options.h"

namespace karvel {

// Throws WriteError when the target cannot be replaced: an empty path, a
// folder that does not exist, a target that is a folder or read-only.
void CheckTargetWritable(const std::string& targetPath);

// Writes bytes to a temporary file in the target's folder and renames it over
// the target once complete. Throws WriteError; on failure the target is
// untouched and the temporary file removed.
void ReplaceFileAtomically(const std::string& targetPath, std::string_view bytes);

// The assembled 8-bit document as the UTF-8 bytes that go to disk: read as
// windows-1252, or with the language option in the chosen language's
// character set (options.Charset). Throws WriteError when that character set
// cannot be used; nothing has been written then.
std::string DocumentAsUtf8(std::string_view document, const Options& options);

}  // namespace karvel
