#include "writer/sections.h"

namespace karvel {

void WriteCueMarkers(WriterState&) {}

}  // namespace karvel
