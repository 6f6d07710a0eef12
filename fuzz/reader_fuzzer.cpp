// Feeds one input to the reader the way a batch does: identify, then a full
// conversion into a target that already exists. A refusal is fine; anything
// else (another exception, a sanitizer report, a hang, a leak, a damaged
// target, a temporary file left behind) is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/options.h"
#include "platform/read_error.h"
#include "reader/import_ses.h"
#include "reader/model.h"

namespace fs = std::filesystem;

namespace {

constexpr char kTargetText[] = "<?xml version=\"1.0\"?>\n<kept/>\n";

struct Workspace {
  fs::path folder;
  std::string source;
  std::string target;

  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "karvel-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    source = (folder / "input.ses").string();
    target = (folder / "input.sesx").string();
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void writeFile(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "reader_fuzzer: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Workspace& w = workspace();
  writeFile(w.source, data, size);
  writeFile(w.target, kTargetText, sizeof kTargetText - 1);

  karvel::SessionModel model;
  karvel::Options options;
  // The two options change which chunks are read; the input's length picks
  // them so that the input's bytes stay a plain session file.
  options.NonEnglishCheck = (size & 1) != 0;
  options.Charset = options.NonEnglishCheck ? "CP932" : "";
  options.DontUseSESPathNames = (size & 2) != 0;

  std::string version;
  try {
    karvel::ImportSESFileInto(model, options, w.source, version, "", 1);
  } catch (const karvel::ReadError&) {
  }

  bool refused = false;
  try {
    karvel::ImportSESFileInto(model, options, w.source, version, w.target, 0);
  } catch (const karvel::ReadError&) {
    refused = true;
  }
  if ((refused || !options.LastDocumentWritten) && readFile(w.target) != kTargetText)
    finding("a conversion that wrote no document changed the existing target");

  for (const auto& entry : fs::directory_iterator(w.folder)) {
    const fs::path p = entry.path();
    if (p != fs::path(w.source) && p != fs::path(w.target))
      finding(("a file was left in the target folder: " + p.filename().string()).c_str());
  }
  return 0;
}
