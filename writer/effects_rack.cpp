#include "writer/sections.h"

namespace karvel {

void WriteEffectsRack(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
