#pragma once
// The .sesx document writer.

#include <cstdint>
#include <string>

#include "platform/options.h"
#include "reader/model.h"

namespace karvel {

// Writes the process-wide model as a .sesx document at targetPath. Returns 0
// when the document was written, otherwise the number of the failure that
// stopped it; a failed write leaves an existing target untouched.
int32_t WriteSESXFile(const std::string& targetPath);

// The same for a given model and options (tests, and any caller with its own).
int32_t WriteSESXDocument(SessionModel& model, Options& options, const std::string& targetPath);

// The writer's preparation of the model: the first master row moved last
// (further master rows dropped), video rows after the first dropped, BitDepth
// 0 made 32, clips sorted by track number and start. Returns whether a master
// row was found.
bool PrepareModelForWriting(SessionModel& model);

// The text of the document's name element: the target's file name (a local,
// UTF-8 path), escaped, in the document's 8-bit text.
std::string DocumentNameText(const std::string& targetPath, bool nonEnglish);

}  // namespace karvel
