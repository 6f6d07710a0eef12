#pragma once
// The program-wide options and texts the core reads. The front end sets them
// from its widgets and leaves them alone while a batch runs.

#include <string>

namespace karvel {

struct Options {
  bool NonEnglishCheck = false;      // re-encode names by the chosen language
  bool DontUseSESPathNames = false;  // file list with bare names
  std::string CurrentSESFile;        // source path of the file being converted
  std::string LastSessionVersion;    // version text of the last "vers" chunk read
  std::string Charset;               // character set of the chosen language
  // Where the effect templates lie; empty: the folder of the running program.
  std::string TemplateFolder;

  // How the last full read ended, for a batch to count written documents.
  bool LastDocumentWritten = false;
  int LastWriteResult = 0;  // the writer's result; 0 when written
  std::string LastError;    // what stopped the last read or write, empty when none
};

Options& GetOptions();

}  // namespace karvel
