#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"

namespace karvel {

EffectTemplate ReadEffectTemplate(const std::string& localPath, TemplateKind, bool) {
  throw ReadError("not built yet: " + localPath);
}
TemplateParameter ParseTemplateDescriptor(std::string_view, TemplateKind) {
  return {};
}
EffectParamRecord* RecordOfEffect(SessionModel&, const EffectRun&, int) {
  return nullptr;
}
EffectRun LoadEffectTemplate(SessionModel&, const std::string&, TemplateKind, RackEntry&,
                             const TemplateOwner&, bool) {
  return {};
}

}  // namespace karvel
