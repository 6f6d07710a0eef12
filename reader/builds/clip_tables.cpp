#include "reader/builds.h"

namespace karvel {

void BuildClipTables(SessionModel&) {}

}  // namespace karvel
