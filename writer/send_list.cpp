#include "writer/sections.h"

namespace karvel {

void WriteSendList(WriterState&, SessionTrackRecord&) {}

}  // namespace karvel
