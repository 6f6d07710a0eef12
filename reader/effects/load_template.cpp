// Reading one effect template file and appending its records.
#include "platform/read_error.h"
#include "reader/effects/effect_templates.h"
#include "reader/effects/template_text.h"
#include "reader/text_helpers.h"

namespace karvel {

namespace {

[[noreturn]] void templateFault(const std::string& path, std::size_t line, const std::string& why) {
  throw ProgramDataError("the effect template " + path + " is faulty at line " +
                         std::to_string(line) + ": " + why);
}

}  // namespace

TemplateParameter ParseTemplateDescriptor(std::string_view line, TemplateKind kind,
                                          std::string_view charset) {
  const std::size_t fieldsBeforeFormula = kind == TemplateKind::Track30 ? 3 : 2;
  // The formula and the number format after it: the format runs to the end.
  const std::vector<std::string_view> fields =
      SplitAtCharacter(line, '|', charset, fieldsBeforeFormula + 2);
  if (fields.size() <= fieldsBeforeFormula) {
    throw ReadError("the descriptor \"" + VisibleBytes(line) + "\" lacks its \"|\" separators");
  }
  TemplateParameter p;
  p.SesxParamName = std::string(fields[0]);
  if (kind == TemplateKind::Track30) p.SesParamName = std::string(fields[1]);
  p.ParamNumber = LeadingWholeNumber(fields[fieldsBeforeFormula - 1]);
  p.Formula = std::string(fields[fieldsBeforeFormula]);
  p.NumberFormat = fields.size() > fieldsBeforeFormula + 1
                       ? std::string(TrimBlanks(fields[fieldsBeforeFormula + 1]))
                       : std::string(kDefaultNumberFormat);
  return p;
}

EffectTemplate ReadEffectTemplate(const std::string& localPath, TemplateKind kind,
                                  bool readEditorLines, std::string_view charset) {
  const std::vector<std::string> lines = ReadTemplateLines(localPath, charset);
  // A file that lost its contents would give its effect neither an id nor
  // parameters: it is damaged, like one cut short.
  if (AllBlank(lines)) throw ProgramDataError("the effect template " + localPath + " is empty");
  EffectTemplate t;
  // Line numbers from 1, as an editor of the file shows them.
  const auto need = [&](std::size_t number, const char* what) -> const std::string& {
    if (number > lines.size()) {
      templateFault(localPath, number, std::string("the file ends before ") + what);
    }
    return lines[number - 1];
  };
  t.Name = need(1, "the effect's name");
  // A blank name would reach the document as a slot without one.
  if (t.Name.empty()) templateFault(localPath, 1, "the effect's name is blank");
  // The document drops control characters: a name of them would be blank too.
  if (HoldsControlCharacter(t.Name)) {
    templateFault(localPath, 1, "the effect's name holds a control character");
  }
  t.ComponentId = need(2, "the component id");
  if (HoldsControlCharacter(t.ComponentId)) {
    templateFault(localPath, 2, "the component id holds a control character");
  }
  const std::string& countLine = need(3, "the number of parameters");
  // A count that is no number would read as 0 and drop the effect.
  if (!BeginsWithNumber(countLine)) {
    templateFault(localPath, 3,
                  "the number of parameters \"" + VisibleBytes(countLine) + "\" is not a number");
  }
  int32_t count = 0;
  try {
    count = LeadingWholeNumber(countLine);
  } catch (const ReadError& e) {
    templateFault(localPath, 3, e.message());
  }
  if (count < 0) templateFault(localPath, 3, "the number of parameters is negative");
  const auto n = static_cast<std::size_t>(count);
  // Every line the count announces must be there before anything is kept.
  need(3 + 2 * n, "the parameters' default values");
  if (readEditorLines) need(3 + 2 * n + 4, "the four editor numbers");
  t.Parameters.reserve(n);
  for (std::size_t j = 1; j <= n; ++j) {
    const std::size_t descriptor = 3 + j;
    const std::size_t value = 3 + n + j;
    try {
      TemplateParameter p = ParseTemplateDescriptor(lines[descriptor - 1], kind, charset);
      p.Value = LeadingNumber(lines[value - 1]);
      t.Parameters.push_back(std::move(p));
    } catch (const ReadError& e) {
      templateFault(localPath, descriptor, e.message());
    }
  }
  // A text longer than its field keeps whole characters of its set.
  t.EntryName.assign(t.Name, charset);
  t.EntryComponentId.assign(t.ComponentId, charset);
  t.Texts.reserve(n);
  for (const TemplateParameter& p : t.Parameters) {
    ParameterTexts& r = t.Texts.emplace_back();
    r.SesxParamName.assign(p.SesxParamName, charset);
    r.SesParamName.assign(p.SesParamName, charset);
    r.ParamNumber = p.ParamNumber;
    r.Formula = p.Formula;
    r.NumberFormat.assign(p.NumberFormat, charset);
    r.DefaultValue = p.Value;
  }
  if (readEditorLines) {
    t.HasEditor = true;
    for (std::size_t e = 0; e < 4; ++e) {
      const std::size_t number = 3 + 2 * n + 1 + e;
      try {
        t.Editor[e] = LeadingWholeNumber(lines[number - 1]);
      } catch (const ReadError& error) {
        templateFault(localPath, number, error.message());
      }
    }
  }
  return t;
}

EffectParamRecord* RecordOfEffect(SessionModel& model, const EffectRun& run, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > run.size()) return nullptr;
  return &model.EffectParams[run.start + static_cast<std::size_t>(n) - 1];
}

EffectRun LoadEffectTemplate(SessionModel& model, const std::string& localPath, TemplateKind kind,
                             RackEntry& entry, const TemplateOwner& owner, bool readEditorLines) {
  const EffectTemplate& t = CachedEffectTemplate(model, localPath, kind, readEditorLines);
  EffectRun run;
  run.start = model.EffectParams.count() + 1;
  run.end = run.start - 1;
  for (const ParameterTexts& texts : t.Texts) {
    EffectParamRecord& r = model.EffectParams.append();
    run.end = model.EffectParams.count();
    r.Texts = &texts;
    r.EffectName = t.EntryName;
    r.Value = texts.DefaultValue;
    r.Index = owner.IndexIsOwnRow ? static_cast<int32_t>(run.end) : owner.Index;
    r.TrackId = owner.TrackId;
    r.SlotIndex = owner.SlotIndex;
  }
  if (!t.Parameters.empty()) {
    entry.EffectName = t.EntryName;
    entry.ComponentId = t.EntryComponentId;
  }
  if (t.HasEditor) {
    entry.EditorHeight = t.Editor[0];
    entry.EditorLeft = t.Editor[1];
    entry.EditorTop = t.Editor[2];
    entry.EditorWidth = t.Editor[3];
  }
  return run;
}

}  // namespace karvel
