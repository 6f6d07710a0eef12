#include "writer/sections.h"

namespace karvel {

void WriteTrackEQ(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
