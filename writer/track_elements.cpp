#include "writer/sections.h"

namespace karvel {

void WriteTrackElements(WriterState&) {}

}  // namespace karvel
