// The media file lists: "LIST" with 8-bit names, "WLST" with UTF-16 names.

#include <cstdint>
#include <string>

#include "platform/codepage.h"
#include "reader/chunk_readers.h"
#include "reader/chunks/chunk_counts.h"
#include "reader/text_helpers.h"
#include "reader/version.h"

namespace karvel {

namespace {

// Cool Edit 2000 and Cool Edit Pro 1.0, 1.2 and 1.2a: entries without the two
// trailing values, whose length counts the name plus 9.
bool usesOlderEntryLayout(const std::string& v) {
  return IsCoolEdit2000(v) || IsCoolEditPro10(v) || IsCoolEditPro12(v);
}

// Where the walk goes on after a "LIST" chunk with no data: these versions
// leave 16 bytes behind it, the others 28.
int64_t afterEmptyFileList(const std::string& v) {
  const bool shortTail = IsCoolEditPro200(v) || IsCoolEditPro12a(v) || IsCoolEditPro21(v) ||
                         IsCoolEditPro12(v) || IsAudition10(v);
  return shortTail ? 16 : 28;
}

// The versions whose "LIST" names are read while the Unicode list is chosen;
// the others take their names from "WLST" then.
bool fileListReadWithUnicodeNames(const std::string& v) {
  return IsCoolEdit2000(v) || IsCoolEditPro20(v) || IsCoolEditPro21(v) || IsCoolEditPro12(v) ||
         IsAudition10(v);
}

// UTF-16 code units to the document's 8-bit character set (the chosen
// language's, since this list is read only with re-encoding on); zero units
// stay in the text (the file build removes them with the other zeros).
std::string wideName(std::string_view pairs, std::string_view charset) {
  return Utf16leToCharset(pairs, charset, ZeroUnits::Kept);
}

}  // namespace

namespace {

// The entries of one list, L bytes from entriesStart (which the file holds),
// appended to SourceFileList in the layout of the version.
void readFileListEntries(ChunkContext& ctx, int64_t entriesStart, int32_t listLength,
                         const std::string& version) {
  const bool older = usesOlderEntryLayout(version);
  const bool storesLength = IsAudition15(version) || IsAudition20(version) || IsAudition30(version);
  Cursor entries(ctx.file, entriesStart, entriesStart + listLength);
  int64_t consumed = 0;
  while (consumed < listLength) {
    const int64_t entry = entries.pos();
    const std::string kind = entries.bytes(4);
    const int32_t entryLength = entries.i32();
    if (kind == "LIST" && entryLength == FourCharCode("FILE")) break;
    const int32_t id = entries.i32();
    entries.skip(4);
    // The entry length counts the name with its zero byte plus 8 (older
    // layout) or 16.
    const int64_t nameBytes = static_cast<int64_t>(entryLength) - (older ? 8 : 16);
    if (nameBytes < 1 || nameBytes > entries.remaining()) {
      throw ReadError("file list entry " + std::to_string(id) + " has a length of " +
                      std::to_string(entryLength) + " that does not fit its name");
    }
    const std::string name = WithoutZeroBytes(entries.bytes(nameBytes));
    // The walk moves on by the name's bytes, not by the entry length.
    const int64_t n = static_cast<int64_t>(name.size());

    SourceFileRecord& file = ctx.model.SourceFileList.append();
    file.Id = id;
    file.Name = name;
    file.Kind = kind;
    if (!older && storesLength) {
      entries.seek(entry + n + 21);
      file.Length = entries.i32();
    }
    const int64_t advance = n + (older ? 17 : 25);
    consumed += advance;
    if (consumed < listLength) entries.seek(entry + advance);
  }
}

}  // namespace

int64_t FileListChunkEnd(ChunkContext& ctx, int64_t pos, int32_t& size) {
  if (size <= 0) return pos + afterEmptyFileList(ctx.model.SessionVersion);
  // The list's own length, not the size field, tells where it ends: a saved
  // list holds "FILE" there, so the length is what is checked against the file.
  const int32_t listLength = Cursor(ctx.file, pos, ctx.file.size() + 1).i32();
  if (listLength < 0 || !ctx.file.canRead(pos + 4, listLength)) {
    throw ReadError("the file list runs past the end of the file");
  }
  size = listLength;
  return pos + 4 + listLength;
}

void ReadFileListChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const int64_t data = pos;
  const bool empty = size <= 0;
  pos = FileListChunkEnd(ctx, data, size);
  if (empty || size == 0) return;
  if (ctx.options.NonEnglishCheck && !fileListReadWithUnicodeNames(ctx.model.SessionVersion)) {
    // The names come from "WLST"; this list gives them only when the file
    // turns out to hold none.
    if (ctx.heldBack) ctx.heldBack->lists.push_back({data, ctx.model.SessionVersion});
    return;
  }
  readFileListEntries(ctx, data + 4, size, ctx.model.SessionVersion);
}

void ReadHeldBackFileLists(ChunkContext& ctx, const HeldBackFileLists& heldBack) {
  if (heldBack.wideListRead) return;
  // Each as it would have been read where it stands, under the version known
  // there.
  for (const HeldBackFileLists::List& list : heldBack.lists) {
    int32_t size = 1;  // not empty: the list's length is read again
    FileListChunkEnd(ctx, list.data, size);
    readFileListEntries(ctx, list.data + 4, size, list.version);
  }
}

void ReadWideFileListChunk(ChunkContext& ctx, int64_t& pos, int32_t& size) {
  const int64_t data = pos;
  if (ctx.heldBack) ctx.heldBack->wideListRead = true;
  if (size <= 0) {
    pos = data + 28;
    return;
  }
  Cursor entries = ChunkData(ctx, data, size);
  const int64_t chunkEnd = data + size;
  int64_t entry = data;
  do {
    entries.seek(entry);
    const std::string tag = entries.bytes(4);
    const int32_t entryLength = entries.i32();
    const int32_t id = entries.i32();
    entries.skip(12);
    // The length counts the 16 bytes after it and the name; anything shorter
    // would not move the walk past this entry.
    const int64_t nameBytes = static_cast<int64_t>(entryLength) - 16;
    if (nameBytes < 0 || nameBytes > entries.remaining()) {
      throw ReadError("wide file list entry " + std::to_string(id) + " has a length of " +
                      std::to_string(entryLength) + " that does not fit its chunk");
    }
    if (nameBytes % 2 != 0) {
      throw ReadError("wide file list entry " + std::to_string(id) +
                      " has a name of an odd number of bytes");
    }

    SourceFileRecord& file = ctx.model.SourceFileList.append();
    file.Id = id;
    file.Name = wideName(entries.bytes(nameBytes), ctx.options.Charset);
    file.Kind = tag == "wav " ? "wav " : "    ";
    entry += 8 + static_cast<int64_t>(entryLength);
  } while (entry < chunkEnd);
  pos = chunkEnd;
}

}  // namespace karvel
