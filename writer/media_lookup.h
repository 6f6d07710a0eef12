#pragma once
// The media files of the session by their ids, built once per document at its
// first use, so that no clip scans the whole file table.

#include <cstddef>
#include <cstdint>

#include "writer/writer_state.h"

namespace karvel {

// The first row of SessionFiles whose Id is fileId; 0 when there is none.
std::size_t FileRowOf(WriterState& state, int32_t fileId);

}  // namespace karvel
