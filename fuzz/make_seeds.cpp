// Writes the fuzzer's seed corpus into the folder given: sessions of each of
// the nine versions made by the test builders, rich and minimal, as saved
// ("LISTFILE" and S the file's length - 12), and the rich one also with a
// sized file list.
#include <cstdio>
#include <string>

#include "testing/session_builder.h"
#include "testing/session_fixtures.h"
#include "testing/test_files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  int n = 0;
  for (const std::string& version : karvel::testing::SessionVersions()) {
    const std::string stem = folder + "/seed-" + std::to_string(++n);
    karvel::testing::WriteWholeFile(stem + "-rich.ses",
                                    karvel::testing::RichSessionBytes(version));
    karvel::testing::WriteWholeFile(
        stem + "-rich-sized.ses",
        karvel::testing::RichSessionBytes(version, karvel::testing::SessionForm::Sized));
    karvel::testing::WriteWholeFile(
        stem + "-minimal.ses",
        karvel::testing::SessionBuilder().header().version(version).bytes());
  }
  return 0;
}
