#include "writer/sections.h"

namespace karvel {

void WriteFileList(WriterState&) {}

}  // namespace karvel
