#pragma once
// The reader's entry point.

#include <cstdint>
#include <string>

#include "platform/hooks.h"
#include "platform/options.h"
#include "reader/model.h"

namespace karvel {

// Reads the session at sourcePath. identifyOnly non-zero: stops at the first
// "vers" chunk, whose text goes into versionText. Zero: reads the whole file
// into the model and writes it as a document at targetPath.
//
// Returns -1 when the file does not start with "COOLNESS", else 0. A file
// that cannot be read throws ReadError naming the file and the fault; no
// document is written then. After a full read, options.LastDocumentWritten
// tells whether a document was written. run: where the messages of the
// reader and the writer go and whether they set the pointer.
int32_t ImportSESFile(const std::string& sourcePath, std::string& versionText,
                      const std::string& targetPath, int32_t identifyOnly,
                      const RunHooks& run = {});

// The same on a given model and options.
int32_t ImportSESFileInto(SessionModel& model, Options& options, const std::string& sourcePath,
                          std::string& versionText, const std::string& targetPath,
                          int32_t identifyOnly, const RunHooks& run = {});

// A full read up to the writer: the model reset, the file walked and the
// tables built, raw and normalised, as the writer would see them; nothing is
// written and nothing emptied. False for a file without "COOLNESS" or of a
// version that is not supported. Throws ReadError as ImportSESFile does.
bool ReadSESFileInto(SessionModel& model, Options& options, const std::string& sourcePath);

}  // namespace karvel
