#include "reader/builds.h"

namespace karvel {

void BuildClipEnvelopesAndOrder(SessionModel&) {}

}  // namespace karvel
