#include "reader/effects/effect_shape.h"

namespace karvel {

void RemoveLastRecords(SessionModel&, EffectRun&, std::size_t) {}
void RenameEffect(SessionModel&, RackEntry&, const EffectRun&, std::string_view, std::string_view) {
}

}  // namespace karvel
