/*
 * Runs a full conversion of built session bytes inside a temporary folder and returns the written
 * document's bytes; success is read from options.LastDocumentWritten.
 */
#include "testing/converted_document.h"

#include <gtest/gtest.h>

#include "platform/options.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/test_files.h"

namespace karvel::testing {

std::string ConvertedDocument(const std::string& sessionBytes) {
  TempDir dir;
  WriteWholeFile(dir.file("in.ses"), sessionBytes);
  SessionModel model;
  Options options;
  std::string version;
  ImportSESFileInto(model, options, dir.file("in.ses"), version, dir.file("out.sesx"), 0);
  if (!options.LastDocumentWritten) {
    ADD_FAILURE() << "no document: " << options.LastError;
    return {};
  }
  return ReadWholeFile(dir.file("out.sesx"));
}

void ExpectDocumentGrowsLinearly(const std::function<std::string(int)>& session, int n) {
  const std::size_t single = ConvertedDocument(session(n)).size();
  const std::size_t twice = ConvertedDocument(session(2 * n)).size();
  // Example: a 1000-byte document at n lets the one at 2n reach 2199 bytes, while a size growing
  // with the square would give about 4000.
  EXPECT_LT(static_cast<double>(twice), 2.2 * static_cast<double>(single))
      << "size " << n << ": " << single << " bytes, size " << 2 * n << ": " << twice << " bytes";
}

}  // namespace karvel::testing
