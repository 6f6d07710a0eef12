// The effect rack of an ordinary track object.
#include "reader/chunks/track_objects.h"

namespace karvel {

// The rack's effects are not read yet: the object walk goes on at the object's
// end, which its own size gives.
void ReadTrackEffectRack(TrackObject&, TrackListState&, int64_t) {}

}  // namespace karvel
