#include "reader/effects/parameter_conversions.h"

namespace karvel {

double Round7(double x) {
  return x;
}
ConvertedParameter ParameterConversions(std::string_view, std::string_view, double v, int32_t) {
  return {v, {}};
}
bool StoreTrackParameter(SessionModel&, const EffectRun&, std::size_t, std::string_view,
                         std::string_view, double) {
  return false;
}
bool GraphicEqualizerBandRule(SessionModel&, RackEntry&, EffectRun&, std::string_view,
                              std::string_view, double&) {
  return false;
}

}  // namespace karvel
