#include <string>

#include "platform/file_system.h"
#include "reader/text_helpers.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

namespace {

constexpr int32_t kVideoFile = 3;

}  // namespace

void WriteFileList(WriterState& state) {
  state.line("<files>");
  Table<SessionFileRecord>& files = state.model.SessionFiles;
  for (std::size_t f = 1; f <= files.count(); ++f) {
    SessionFileRecord& file = files[f];
    // Paths are worked on as stored and escaped as they are written: an
    // escaped path can be longer than the model's field, and a cut there
    // could split an entity.
    const std::string path = file.Path.str();
    const std::string escapedPath = XmlAttributeEscaped(path);
    const std::string id = IntegerText(static_cast<double>(f - 1));  // files count from 0
    StoreEscaped(file.Path, escapedPath);
    // Separators are whole characters of the text's character set.
    const std::string_view charset = TextCharset(state.options);

    if (state.options.DontUseSESPathNames) {
      state.line("<file absolutePath=\"" + XmlAttributeEscaped(GetFileName(path, charset)) +
                 "\" id=\"" + id + "\"/>");
      continue;
    }
    if (file.Kind == kVideoFile) {
      state.line("<file absolutePath=\"" + escapedPath + "\" id=\"" + id + "\"/>");
      continue;
    }
    std::string text = "<file absolutePath=\"" + escapedPath + "\" id=\"" + id + "\"";
    // Relative to the file's own folder, not to the document's: "./" and the
    // file name for a path with a folder, nothing for a bare name.
    std::string relative(
        TrimBlanks(GetRelativePath(GetParentFolderName(path, charset), path, charset)));
    if (!relative.empty()) {
      ReplaceString("\\", relative, "/", charset);
      text += " relativePath=\"" + XmlAttributeEscaped(relative) + "\"";
    }
    text += "/>";
    state.line(text);
  }
  state.line("</files>");
}

}  // namespace karvel
