#include "writer/sections.h"

namespace karvel {

void WriteClipGroups(WriterState&) {}

}  // namespace karvel
