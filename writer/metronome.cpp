#include "writer/sections.h"

namespace karvel {

void WriteMetronome(WriterState&) {}

}  // namespace karvel
