#include "writer/write_sesx.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "platform/read_error.h"
#include "writer/document_file.h"
#include "writer/escape.h"
#include "writer/number_text.h"
#include "writer/sections.h"

namespace karvel {

bool PrepareModelForWriting(SessionModel& model) {
  // Master track last: every other row in table order, then the first master
  // row. Of the video rows only the first stays, where it stands: the video
  // track writes every clip on its id, so each further row would write all
  // of them again.
  model.ReorderedTracks.clear();
  const SessionTrackRecord* master = nullptr;
  bool videoRowKept = false;
  for (const SessionTrackRecord& row : model.SessionTracks) {
    if (row.Id == kMasterTrackId) {
      if (master == nullptr) master = &row;
    } else if (row.Id != kVideoTrackId) {
      model.ReorderedTracks.append(row);
    } else if (!videoRowKept) {
      videoRowKept = true;
      model.ReorderedTracks.append(row);
    }
  }
  if (master != nullptr) model.ReorderedTracks.append(*master);
  model.SessionTracks = model.ReorderedTracks;

  if (model.SessionHeader.BitDepth == 0) model.SessionHeader.BitDepth = 32;

  // By track number, then start. Element 0 stays where it is; clips with the
  // same track and start keep their order. The reader's own order mostly is
  // this one already, which a linear check finds.
  auto& clips = model.SessionClips.elements();
  const auto before = [](const SessionClipRecord& a, const SessionClipRecord& b) {
    if (a.TrackNumber != b.TrackNumber) return a.TrackNumber < b.TrackNumber;
    return a.Start < b.Start;
  };
  // A start that is not a number compares with nothing; the sort decides
  // where such a clip goes.
  const auto inOrder = [&] {
    for (std::size_t i = 1; i < clips.size(); ++i) {
      if (std::isnan(clips[i].Start) || (i > 1 && before(clips[i], clips[i - 1]))) return false;
    }
    return true;
  };
  if (!inOrder()) std::stable_sort(clips.begin() + 1, clips.end(), before);
  return master != nullptr;
}

std::string DocumentNameText(const std::string& targetPath, bool nonEnglish) {
  // A local path: its last component as the operating system names it.
  const std::string name(TrimBlanks(std::filesystem::path(targetPath).filename().string()));
  // Re-read later in the chosen language's character set, the name must be
  // plain ASCII to read the same.
  return nonEnglish ? Utf8ToAsciiWithReferences(XmlEscaped(name))
                    : Utf8ToCp1252(XmlEscaped(name), true);
}

namespace {

void writeDocument(WriterState& state) {
  SessionModel& model = state.model;
  state.line(R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>)");
  state.line("<!DOCTYPE sesx>");
  state.line(R"(<sesx appVersion="5.0" version="1.0">)");
  state.line("");
  const double sessionDuration = 0;  // nothing in a session gives its duration
  state.line(R"(<session audioChannelType="stereo" bitDepth=")" +
             IntegerText(model.SessionHeader.BitDepth) + R"(" duration=")" +
             IntegerText(sessionDuration) + R"(" sampleRate=")" +
             IntegerText(model.SessionHeader.SampleRate) + R"(">)");
  state.line("<name>" + DocumentNameText(state.targetPath, state.options.NonEnglishCheck) +
             "</name>");
  state.line("<tracks>");
  WriteTrackElements(state);
  if (!state.masterTrackFound) WriteDefaultMasterTrack(state);
  state.line("</tracks>");
  WriteSessionState(state);
  if (!model.SessionMarkers.empty()) WriteCueMarkers(state);
  if (!model.GroupList.empty()) WriteClipGroups(state);
  WriteMetronome(state);
  state.line("</session>");
  WriteFileList(state);
  state.line("</sesx>");

  // The source is a local path (UTF-8); the comment takes it in the
  // document's code page, encoded when the language option is on.
  Options& options = state.options;
  const std::string source(TrimBlanks(options.CurrentSESFile));
  const std::string sourceText =
      EncodeNonEnglishName(Utf8ToCp1252(source, false), options.NonEnglishCheck);
  options.CurrentSESFile = options.NonEnglishCheck ? sourceText : source;
  state.write(GetConversionComment(1, sourceText, options.LastSessionVersion));
  state.write(GetConversionComment(2, sourceText, options.LastSessionVersion));
}

void reportPermissionDenied(const RunHooks& run, const std::string& targetPath,
                            const WriteError& error) {
  run.Show("Error " + std::to_string(error.number()),
           "Error Writing to File '" + targetPath + "'.  \n" + error.message() +
               "\n\nFile may be in use",
           MessageIcon::Critical);
}

}  // namespace

int32_t WriteSESXDocument(SessionModel& model, Options& options, const std::string& targetPath,
                          const RunHooks& run) {
  run.SetBusyPointer(true);
  WriterState state{model, options, targetPath, {}};
  state.masterTrackFound = PrepareModelForWriting(model);
  int32_t result = 0;
  options.LastError.clear();
  options.LastWriteErrno = 0;
  try {
    CheckTargetWritable(targetPath);
    // The document streams through a buffer of fixed size into a temporary
    // file, converted to UTF-8 on the way (from the chosen language's
    // character set with the re-encoding option); the file replaces the
    // target once complete.
    DocumentFile file(targetPath, options);
    state.sink = [&file](std::string_view bytes) { file.append(bytes); };
    state.out.reserve(WriterState::kFlushSize + 64 * 1024);
    writeDocument(state);
    state.flush();
    file.commit();
  } catch (const WriteError& error) {
    result = error.number();
    options.LastError = error.message();
    options.LastWriteErrno = error.systemError();
    if (result == kErrorPermissionDenied) reportPermissionDenied(run, targetPath, error);
  } catch (const lib::LibraryError& error) {
    result = error.missingExport() ? kErrorEntryPointNotFound : kErrorFileNotFound;
    options.LastError = error.message();
  } catch (const ReadError& error) {
    // A helper that refuses its arguments (a range with equal ends, say).
    result = kErrorInvalidArgument;
    options.LastError = error.message();
  }
  run.SetBusyPointer(false);
  return result;
}

int32_t WriteSESXFile(const std::string& targetPath) {
  return WriteSESXDocument(Model(), GetOptions(), targetPath);
}

}  // namespace karvel
