#include "writer/sections.h"

namespace karvel {

void WriteTrackFaderMutePan(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
