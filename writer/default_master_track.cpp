#include "writer/sections.h"

namespace karvel {

void WriteDefaultMasterTrack(WriterState&) {}

}  // namespace karvel
