#include <string>
#include <unordered_map>

#include "platform/file_system.h"
#include "reader/text_helpers.h"
#include "writer/escape.h"
#include "writer/media_lookup.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

struct MediaLookup {
  std::unordered_map<int32_t, std::size_t> firstRowByFileId;
};

std::size_t FileRowOf(WriterState& state, int32_t fileId) {
  if (!state.mediaLookup) {
    auto lookup = std::make_shared<MediaLookup>();
    const auto& files = state.model.SessionFiles;
    for (std::size_t i = 1; i <= files.count(); ++i) {
      lookup->firstRowByFileId.try_emplace(files[i].Id, i);
    }
    state.mediaLookup = std::move(lookup);
  }
  const auto& rows = state.mediaLookup->firstRowByFileId;
  const auto it = rows.find(fileId);
  return it == rows.end() ? 0 : it->second;
}

namespace {

void writeVideoClip(WriterState& state, const SessionClipRecord& clip, std::size_t fileRow) {
  // Paths are still as the session stores them here; the file list escapes
  // them later.
  const std::string path(state.model.SessionFiles[fileRow].Path.str());
  // A path the local file system does not know (a Windows path, a moved file)
  // keeps its clip, with an open end.
  const std::string sourceOut =
      FileExists(path) ? IntegerText(clip.SourceIn + clip.Length) : std::string("-1");
  state.line(R"(<videoClip endPoint="-1" fileID=")" +
             IntegerText(static_cast<double>(fileRow) - 1) + R"(" hue="-1" id="0" lockedInTime=")" +
             (clip.Locked == 1 ? "true" : "false") + R"(" name=")" +
             XmlAttributeEscaped(GetFileNameFromPath(path, TextCharset(state.options))) +
             R"(" offline="false" select="false" )" + R"(sourceInPoint=")" +
             IntegerText(clip.SourceIn) + R"(" sourceOutPoint=")" + sourceOut +
             R"(" startPoint=")" + IntegerText(clip.Start) + R"(" zOrder="0">)");
  state.line("<videoFormat />");
  state.line("</videoClip>");
}

}  // namespace

void WriteVideoTrack(WriterState& state, SessionTrackRecord& track,
                     const std::string& escapedName) {
  state.line(R"(<videoTrack id="0" select="false">)");
  state.line(R"(<trackParameters trackHeight=")" + PlainNumberText(track.TrackHeight) + R"(">)");
  state.line("<name>" + escapedName + "</name>");
  state.line("</trackParameters>");
  for (const SessionClipRecord& clip : state.model.SessionClips) {
    if (clip.TrackId != track.Id) continue;
    const std::size_t fileRow = FileRowOf(state, clip.FileId);
    if (fileRow == 0) continue;  // a clip without its file is left out
    writeVideoClip(state, clip, fileRow);
  }
  state.line("</videoTrack>");
}

}  // namespace karvel
