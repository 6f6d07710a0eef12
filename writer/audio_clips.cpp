#include "writer/sections.h"

namespace karvel {

void WriteAudioClips(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
