#pragma once
// Converting built session bytes to a document, and checking that a growth
// series of sessions gives documents that grow linearly with it.

#include <functional>
#include <string>

namespace karvel::testing {

// The document a full conversion writes for the session; a test failure
// (and what was written, if anything) when none is written.
std::string ConvertedDocument(const std::string& sessionBytes);

// The session of size 2n gives at most about twice the document of size n
// (2.2 times), not four times: counts the bytes, times nothing.
void ExpectDocumentGrowsLinearly(const std::function<std::string(int)>& session, int n);

}  // namespace karvel::testing
