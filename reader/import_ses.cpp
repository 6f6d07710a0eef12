#include "reader/import_ses.h"

#include <algorithm>
#include <cstring>

#include "platform/binary_reader.h"
#include "platform/hooks.h"
#include "platform/library_binder.h"
#include "reader/builds.h"
#include "reader/chunk_readers.h"
#include "reader/text_helpers.h"
#include "reader/version.h"
#include "writer/write_sesx.h"

namespace karvel {

namespace {

constexpr char kMagic[] = "COOLNESS";
constexpr char kUnsupportedTitle[] = "Importing Audition Session file";

// Sets the default pointer again on every way out of a read.
struct PointerReset {
  const RunHooks& run;
  ~PointerReset() { run.SetBusyPointer(false); }
};

void readHeaderChunk(BinaryReader& file, SessionModel& model, int64_t data, int32_t size,
                     int32_t containerSize) {
  // The three values of the first 36 bytes; one that lies beyond a shorter
  // chunk is not taken from the next chunk's bytes and keeps its reset value.
  SessionHeaderRecord& header = model.SessionHeader;
  const int64_t end = data + std::min(size, 36);
  if (data + 4 <= end) header.SampleRate = file.i32(data);
  if (data + 24 <= end) header.MasterVolume = file.f64(data + 16);
  if (data + 36 <= end) header.CTIPosition = file.i32(data + 32);
  if (containerSize > 324) header.TimeFormat = file.i16(321);
  double scale = 1.0;
  if (containerSize > 372) scale = file.f64(373);
  model.VolumeEnvelopeScale = scale == 2.0 ? 2.0 : 1.0;
}

int32_t importFile(SessionModel& model, Options& options, const std::string& sourcePath,
                   std::string& versionText, bool identifyOnly, const RunHooks& run) {
  // Identifying needs the chunks up to "vers", which lies within the first
  // few hundred bytes of a session: the head of the file is all it usually
  // reads.
  BinaryReader file(sourcePath,
                    identifyOnly ? BinaryReader::Scope::Head : BinaryReader::Scope::Whole);
  // Identifying resets only the version; a chunk reader that runs before the
  // version gets the fully reset model a read starts from.
  bool modelReset = !identifyOnly;
  if (!file.canRead(1, 8) || file.bytes(1, 8) != std::string(kMagic, 8)) {
    options.LastError = "the file is not a session file";
    return -1;
  }
  const int32_t containerSize = file.i32(9);
  bool versionSeen = false;
  HeldBackFileLists heldBack;

  int64_t pos = 13;
  while (pos < containerSize) {
    if (!file.canRead(pos, 8)) throw ReadError("the file ends inside a chunk header");
    const std::string id = file.bytes(pos, 4);
    int32_t size = file.i32(pos + 4);
    const int64_t data = pos + 8;
    const ChunkReader reader =
        (id == "hdr " || id == "vers") ? nullptr : FindChunkReader(id, model, options);
    // A negative size is read only by the readers that give it a forward move
    // of their own; anywhere else it would move the walk backwards.
    if (size < 0 && (reader == nullptr || !MovesOnFromNegativeSize(id))) {
      throw ChunkFault(id, "has a negative size");
    }
    int64_t next = data + size;
    // A saved file list holds "FILE" where the size stands: its reader
    // bounds the list's own length instead.
    const bool fileList = id == "LIST";
    if (size >= 0 && !fileList && !file.canRead(data, size))
      throw ChunkFault(id, "runs past the end of the file");

    if (id == "hdr ") {
      if (!identifyOnly) readHeaderChunk(file, model, data, size, containerSize);
    } else if (id == "vers") {
      Cursor vers(file, data, data + size);
      // The data bytes in order, zero bytes left out.
      model.SessionVersion = WithoutZeroBytes(vers.bytes(size));
      versionText = model.SessionVersion;
      options.LastSessionVersion = model.SessionVersion;
      versionSeen = true;
      if (identifyOnly) return 0;
      if (!IsSupportedVersion(model.SessionVersion)) {
        options.LastError = VisibleBytes(model.SessionVersion) + " is not currently supported";
        run.Show(kUnsupportedTitle, options.LastError, MessageIcon::Information);
        return 0;
      }
    } else if (fileList && identifyOnly) {
      // Finding the version needs only where the list ends, not its entries
      // (whose layout the version, not yet read, would give).
      ChunkContext ctx{file, model, options, id, &heldBack};
      next = FileListChunkEnd(ctx, data, size);
    } else if (reader != nullptr) {
      if (!modelReset) {
        ResetWholeModel(model);
        modelReset = true;
      }
      ChunkContext ctx{file, model, options, id, &heldBack};
      next = data;
      reader(ctx, next, size);
    }
    if (next <= pos) throw ChunkFault(id, "does not move the walk forward");
    pos = next;
  }

  if (identifyOnly) return 0;
  if (!versionSeen) {
    // Without a version nothing says how the chunks are laid out.
    options.LastError = "the file has no session version and is not currently supported";
    run.Show(kUnsupportedTitle, options.LastError, MessageIcon::Information);
    return 0;
  }
  // The lists held back for the Unicode names are read only now that the
  // whole file is known, when it held no "WLST" after all, each under the
  // version known where it stood.
  ChunkContext ctx{file, model, options, "LIST", &heldBack};
  ReadHeldBackFileLists(ctx, heldBack);
  return 1;  // go on with the builds
}

}  // namespace

namespace {

// From a reset model through the walk and the builds; the walk's result (1: the
// file was read in full). Identifying resets only the version.
int32_t readAndBuild(SessionModel& model, Options& options, const std::string& sourcePath,
                     std::string& versionText, int32_t identifyOnly, const RunHooks& run) {
  if (identifyOnly != 0) {
    model.SessionVersion.clear();
  } else {
    ResetWholeModel(model);
  }
  options.LastDocumentWritten = false;
  options.LastWriteResult = 0;
  options.LastWriteErrno = 0;
  options.LastError.clear();

  int32_t walk = 0;
  try {
    walk = importFile(model, options, sourcePath, versionText, identifyOnly != 0, run);
    if (walk == 1) {
      BuildFileMarkerTrackTables(model, options);
      BuildClipTables(model);
      // The clip table holds what the writer needs of the blocks: their raw
      // tables go now, and the memory they held serves what comes next.
      EmptyBlockTables(model);
      BuildClipEnvelopesAndOrder(model);
    }
  } catch (const ReadError& error) {
    EmptyRawTables(model, true);
    options.LastError = "\"" + sourcePath + "\": " + error.message();
    throw ReadError(options.LastError);
  } catch (const lib::LibraryError& error) {
    // Without its conversion library no file can be read; the caller sees the
    // same kind of failure as for a broken file.
    EmptyRawTables(model, true);
    options.LastError = "\"" + sourcePath + "\": " + error.message();
    throw ReadError(options.LastError);
  }
  return walk;
}

}  // namespace

int32_t ImportSESFileInto(SessionModel& model, Options& options, const std::string& sourcePath,
                          std::string& versionText, const std::string& targetPath,
                          int32_t identifyOnly, const RunHooks& run) {
  PointerReset pointer{run};
  const int32_t walk = readAndBuild(model, options, sourcePath, versionText, identifyOnly, run);
  if (walk != 1) return walk;

  PrepareTempoTexts(model);
  options.LastWriteResult = WriteSESXDocument(model, options, targetPath, run);
  options.LastDocumentWritten = options.LastWriteResult == 0;
  EmptyRawTables(model, false);
  return 0;
}

bool ReadSESFileInto(SessionModel& model, Options& options, const std::string& sourcePath) {
  const RunHooks run;
  PointerReset pointer{run};
  std::string versionText;
  if (readAndBuild(model, options, sourcePath, versionText, 0, run) != 1) return false;
  PrepareTempoTexts(model);
  return true;
}

int32_t ImportSESFile(const std::string& sourcePath, std::string& versionText,
                      const std::string& targetPath, int32_t identifyOnly, const RunHooks& run) {
  return ImportSESFileInto(Model(), GetOptions(), sourcePath, versionText, targetPath, identifyOnly,
                           run);
}

}  // namespace karvel
