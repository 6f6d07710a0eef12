/*
 * Picks the reader function for each chunk id and supplies the helpers the readers share: a fault
 * message naming the chunk, a cursor bounded by the chunk's size and the file's end, and the list
 * of ids whose readers accept a negative size. The version already read and the options decide
 * some choices, so chunks read earlier change how later ones are read.
 */
#include <algorithm>

#include "reader/chunk_readers.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

ReadError ChunkFault(const std::string& id, const std::string& fault) {
  return ReadError("chunk \"" + VisibleBytes(id) + "\" " + fault);
}

Cursor ChunkData(ChunkContext& ctx, int64_t pos, int32_t size) {
  if (size < 0) throw ChunkFault(ctx.id, "has a negative size");
  // Positions are 1-based, so one past the last byte is size + 1: with a 100-byte file, pos 95 and
  // size 10, the cursor ends at 101, not 105.
  const int64_t fileEnd = ctx.file.size() + 1;
  return Cursor(ctx.file, pos, std::min<int64_t>(pos + size, fileEnd));
}

bool MovesOnFromNegativeSize(const std::string& id) {
  static const char* const kIds[] = {"LIST", "WLST", "cues", "ep20", "envp",
                                     "blk ", "bk20", "bk25", "blk2"};
  return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

ChunkReader FindChunkReader(const std::string& id, const SessionModel& model,
                            const Options& options) {
  const std::string& v = model.SessionVersion;
  if (id == "stat") return ReadStatChunk;
  if (id == "tmpo") return ReadTempoChunk;
  if (id == "BUSS") return ReadBusChunkUnicode;
  if (id == "buss") return ReadBusChunkAnsi;
  if (id == "trks" || id == "TRKS") return ReadTracksChunk;
  if (id == "WLST") return options.NonEnglishCheck ? ReadWideFileListChunk : nullptr;
  if (id == "LIST") return ReadFileListChunk;
  if (id == "grps" || id == "grp2") return ReadGroupsChunk;
  if (id == "bk25") return ReadBlock25Chunk;
  if (id == "bk20") {
    // Other versions get the "bk25" reader for their "bk20" chunks.
    return (IsCoolEditPro20(v) || IsCoolEditPro21(v) || IsAudition10(v)) ? ReadBlock20Chunk
                                                                         : ReadBlock25Chunk;
  }
  if (id == "blk2") return IsCoolEdit2000(v) ? ReadBlock2Chunk : nullptr;
  if (id == "tkeq") return ReadTrackEQChunk;
  if (id == "TKFX") return SkipTrackFXChunk;
  if (id == "tkfx") return ReadTrackEffectsChunk;
  if (id == "blk ") return IsCoolEditPro200(v) ? ReadBlockGroupsChunk : ReadBlockChunk;
  if (id == "ep20") return ReadEnvelope20Chunk;
  // Once the envelope point list holds any point, a later "envp" chunk is skipped.
  if (id == "envp") return model.EnvelopePointList.empty() ? ReadEnvelopeChunk : nullptr;
  if (id == "loop") return ReadLoopChunk;
  if (id == "cues") return ReadCuesChunk;
  if (id == "mtro") return ReadMetronomeChunk;
  return nullptr;
}

}  // namespace karvel
