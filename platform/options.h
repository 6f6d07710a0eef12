#pragma once
// The program-wide options and texts the core reads. The front end sets them
// from its widgets and leaves them alone while a batch runs.

#include <string>
#include <string_view>

namespace karvel {

struct Options {
  bool NonEnglishCheck = false;      // re-encode names by the chosen language
  bool DontUseSESPathNames = false;  // file list with bare names
  std::string CurrentSESFile;        // source path of the file being converted
  std::string LastSessionVersion;    // version text of the last "vers" chunk read
  std::string Charset;               // character set of the chosen language
  // Where the effect templates lie; empty: beside the program, or in the data
  // folder of the prefix the program is installed in.
  std::string TemplateFolder;
  // The folder of the program whose templates are looked up; empty: that of
  // the running program.
  std::string ProgramFolder;

  // How the last full read ended, for a batch to count written documents.
  bool LastDocumentWritten = false;
  int LastWriteResult = 0;  // the writer's result; 0 when written
  int LastWriteErrno = 0;   // the system's error behind a failed write (errno), else 0
  std::string LastError;    // what stopped the last read or write, empty when none
};

Options& GetOptions();

// The character set of the document's 8-bit texts, and so of every session
// text: the chosen language's with re-encoding on, else windows-1252 ("").
inline std::string_view TextCharset(const Options& options) {
  return options.NonEnglishCheck ? std::string_view(options.Charset) : std::string_view();
}

}  // namespace karvel
