#include "reader/builds.h"

namespace karvel {

void BuildFileMarkerTrackTables(SessionModel&, const Options&) {}

}  // namespace karvel
