#include "writer/sections.h"

namespace karvel {

void WriteSessionState(WriterState&) {}

}  // namespace karvel
