#include "writer/sections.h"

namespace karvel {

void WriteVideoTrack(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
