#pragma once
// Effect templates: the data files beside the program that turn an old
// session's effect into the newer effect's name, component id and parameter
// records, and the operations every effect rack reader goes through.
//
// The files:
//   <effect>30.Zebfx        templates of the track racks of "TRKS"
//   <effect>15.Zebfx        templates of the bus racks and of "tkfx"
//   EverythingElse30.Zebfx  the fallback list: name, component id, geometry
//
// A template (lines as SplitTemplateLines gives them; N is line 3):
//   1 the new effect's name, 2 its component id, 3 N,
//   4 .. N+3 one descriptor per parameter:
//       15.Zebfx  SesxParamName|ParamNumber|Formula[|NumberFormat]
//       30.Zebfx  SesxParamName|SesParamName|ParamNumber|Formula[|NumberFormat]
//   N+4 .. 2N+3 one default value per parameter,
//   2N+4 .. 2N+7 editor height, left, top, width.
// A fallback line: unused|name|component id[|height|left|top|width], each
// field without the blanks around it.
// A file that begins with the UTF-8 byte-order mark, or is valid UTF-8 beyond
// ASCII without it (in a double-byte set: of that set's characters alone), is
// UTF-8, read in the character set of the session's texts (ReadTemplateLines). Fields are cut at the "|" characters of that set,
// never at a byte inside a double-byte character.
//
// How a rack reader uses them, per effect:
//   1. Build the template's file name and look it up: FindTemplateFile.
//   2. Found: append a RackEntry to TrackEffects (owner fields, SlotIndex
//      where the reader sets one, EffectName = the session's effect name,
//      PresetChunk), then LoadEffectTemplate into it. Then apply the
//      session's values: ApplyTemplateValues (15.Zebfx), or per parameter
//      record the search of parameter_conversions.h (30.Zebfx).
//   3. Not found: FindFallbackEffect(key). Found: append a RackEntry with the
//      session's effect name and the line's component id and geometry; it
//      has no parameter records. Not found: the effect is dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"
#include "reader/model.h"

namespace karvel {

// ---- The template store ----------------------------------------------------------

inline constexpr std::string_view kTrackTemplateSuffix = "30.Zebfx";
inline constexpr std::string_view kBusTemplateSuffix = "15.Zebfx";
inline constexpr std::string_view kFallbackListName = "EverythingElse30.Zebfx";

// Where an install puts the templates, from the prefix (the parent of the
// folder that holds the program).
inline constexpr std::string_view kInstalledTemplateFolder = "share/karvel";

// The folder the templates are read from: options.TemplateFolder; when that
// is empty, the program's folder (options.ProgramFolder, or that of the
// running program) when it holds an entry named as the fallback list (sound
// or not), else <program's folder>/../share/karvel when that exists, else the
// program's folder. A ProgramDataError when the program's folder cannot be
// found.
std::string TemplateFolder(const Options& options);

// Why the templates cannot be found: every folder TemplateFolder looks in,
// each with what it lacks ("there is no folder …", "there is no
// EverythingElse30.Zebfx in the folder …"). The text of the refusal when the
// chosen folder is missing or holds no fallback list.
std::string MissingTemplatesReason(const Options& options);

// Whether a file name can name a template at all: not empty, and holding no
// "/", no "..", no NUL and no other control character. Names come from
// session text and are never used as a path before this test.
bool IsTemplateFileName(std::string_view fileName);

// The local path of the template file of that name in the template folder, or
// nothing. The name is looked up among the folder's entries, exactly first
// and otherwise ignoring ASCII case, a regular file before any other entry
// (the files were found that way on the system the sessions come from); a
// name that fails IsTemplateFileName finds nothing. An entry found that is no
// readable regular file (a folder, a link to nothing, a loop of links, a
// named pipe) is a ProgramDataError naming it and why, as is a template
// folder that is missing (MissingTemplatesReason) or cannot be listed (the
// folder and the system's reason).
std::optional<std::string> FindTemplateFile(const Options& options, std::string_view fileName);

// ---- Reading a template ------------------------------------------------------------

enum class TemplateKind {
  Bus15,    // 15.Zebfx: bus racks and "tkfx" track effects
  Track30,  // 30.Zebfx: "TRKS" track racks; descriptors carry SesParamName
};

inline constexpr std::string_view kDefaultNumberFormat = "0.000000000000";

struct TemplateParameter {
  std::string SesxParamName;  // as it stands in the descriptor
  std::string SesParamName;   // 30.Zebfx only; blank otherwise
  int32_t ParamNumber = 0;
  std::string Formula;
  std::string NumberFormat;  // kDefaultNumberFormat when the descriptor names none
  double Value = 0;          // the default line
};

// One template file as read, before anything reaches the model.
struct EffectTemplate {
  std::string Name;
  std::string ComponentId;
  std::vector<TemplateParameter> Parameters;
  bool HasEditor = false;           // the editor lines were asked for (and read)
  std::array<int32_t, 4> Editor{};  // height, left, top, width
  // The parameters' texts as the model's records show them, one per
  // parameter, and the name and component id as the rack entry holds them:
  // every record that loads the template points at these, and every entry
  // shares them, so no effect makes texts of its own.
  std::vector<ParameterTexts> Texts;
  FixedText<256> EntryName;
  FixedText<256> EntryComponentId;
};

// Reads a template file whole. A file that holds nothing but blank lines is
// a ProgramDataError naming the file; one that ends before the lines its count
// announces, a blank name, a count that is no number or is negative, a
// component id holding a control character or a descriptor without its
// separators is one naming the file and the line. A count is the line's
// leading number rounded, halves to even ("2.5" reads as 2). The texts are in
// charset, the character set of the session's texts (ReadTemplateLines).
EffectTemplate ReadEffectTemplate(const std::string& localPath, TemplateKind kind,
                                  bool readEditorLines, std::string_view charset);

// Cuts one descriptor line, in the character set of the session's texts, at
// its "|" characters (a ReadError when a separator is missing).
TemplateParameter ParseTemplateDescriptor(std::string_view line, TemplateKind kind,
                                          std::string_view charset);

// The run of EffectParams rows that one effect's template appended: rows
// start to end. An empty run has end = start - 1.
struct EffectRun {
  std::size_t start = 1;
  std::size_t end = 0;
  bool empty() const { return end < start; }
  std::size_t size() const { return empty() ? 0 : end - start + 1; }
  bool contains(std::size_t row) const { return row >= start && row <= end; }
};

// The effect's n-th record (from 1), or null when the run has no such record.
EffectParamRecord* RecordOfEffect(SessionModel& model, const EffectRun& run, int n);

// The owner values the parameter records receive.
struct TemplateOwner {
  int32_t Index = 0;
  int32_t TrackId = 0;
  int32_t SlotIndex = 0;
  bool IndexIsOwnRow = false;  // "TRKS": each record's Index is its own row
};

// Reads the template at localPath (found with FindTemplateFile) into the
// RackEntry that the caller has just appended to model.TrackEffects, and
// appends one EffectParamRecord per parameter to model.EffectParams.
// Before: the caller appended the entry with its owner fields, SlotIndex and
// EffectName = the session's effect name. After: the entry carries the
// template's name and component id (only when it declares a parameter) and,
// when readEditorLines, its editor geometry. The caller then applies the
// session's values to the returned run. A faulty or empty template is a
// ProgramDataError and changes nothing in the model.
EffectRun LoadEffectTemplate(SessionModel& model, const std::string& localPath, TemplateKind kind,
                             RackEntry& entry, const TemplateOwner& owner, bool readEditorLines);

// ---- The fallback list -------------------------------------------------------------

struct FallbackEffect {
  std::string Name;                 // field 2
  std::string ComponentId;          // field 3
  std::array<int32_t, 4> Editor{};  // height, left, top, width; 0 when the line has none
};

// The fields of one fallback line, cut at the "|" characters of the session
// texts' character set (charset as TextCharset gives it) and trimmed of
// blanks: at most seven, the last running to the line's end. The one cut of
// a line, for the lookup and for what it gives.
std::vector<std::string_view> FallbackFields(std::string_view line, std::string_view charset);

// Cuts one fallback line (FallbackFields); nothing when it has no field 2.
std::optional<FallbackEffect> ParseFallbackLine(std::string_view line, std::string_view charset);

// The first line of the fallback list whose field 2 equals key, both trimmed
// of blanks, exactly (case counts). Nothing when no line matches: the caller then drops the effect.
// A list that does not exist is a ProgramDataError naming every folder looked in; one that cannot
// be read, holds nothing but blank lines, names no effect (no line gives both a name and a
// component id), or has a line whose component id holds a control character is one naming the file
// (and the line). In a list that names an effect, a line without a component id names no effect a
// document can hold (the caller drops its effect), and a line without a "|" is passed over. After a
// match the caller appends a RackEntry with the session's effect name, ComponentId and the four
// editor numbers, and no parameter records.
std::optional<FallbackEffect> FindFallbackEffect(const Options& options, std::string_view key);

// ---- The lookups of one conversion ---------------------------------------------------

// What the rack readers use: FindTemplateFile, FindFallbackEffect and the
// template reads of LoadEffectTemplate, through model.Templates. The folder is
// found and listed, each template file read and the fallback list read at most
// once per conversion (the model, and the cache with it, is reset for every
// file), so an effect costs no file-system call. Faults are not kept: a faulty
// file fails every time it is asked for. Files saved as UTF-8 are read in the
// character set of options' session texts (TextCharset); CachedEffectTemplate
// takes it from the lookups of the same model that found the file.
std::optional<std::string> FindTemplateFile(SessionModel& model, const Options& options,
                                            std::string_view fileName);
std::optional<FallbackEffect> FindFallbackEffect(SessionModel& model, const Options& options,
                                                 std::string_view key);
const EffectTemplate& CachedEffectTemplate(SessionModel& model, const std::string& localPath,
                                           TemplateKind kind, bool readEditorLines);

// ---- Formulas and values -------------------------------------------------------------

// A record's formula applied to a value: every "value#" replaced by the
// value's text, or, without "value#", the value's text (with its leading
// blank) followed by the formula ("/100" turns 50 into " 50/100"). The result
// of the evaluator, rounded to nine decimals (halves away from zero) when
// roundPlain and the formula has no "value#". A formula the evaluator rejects,
// a division by zero or a non-finite value or result is an EvaluationError.
double EvaluateTemplateFormula(std::string_view formula, double value, bool roundPlain);

// What a value step of ApplyTemplateValues hands to the caller's effect rules.
struct TemplateValueStep {
  SessionModel& model;
  RackEntry& entry;
  EffectRun& run;
  std::string_view sessionEffectName;  // the name that chose the template
  std::string_view effectName;         // the template's name (its line 1)
  double nyq = 0;                      // SampleRate / 2
  int k = 0;                           // the value's position, from 1
  double v = 0;                        // the value; a rule may change it
  bool bandRuleApplied = false;        // the Graphic Equalizer band count took it
};

enum class ValueSeparators {
  CommaOrLastByte,  // bus racks: "," ends a value, the text's last byte ends
                    // the last one (and is not part of it) when it holds a
                    // character; zero bytes skipped
  CommaOrZeroByte,  // "tkfx": "," and zero bytes end a value; characters after
                    // the last separator form no value
};

// The number of values a parameter text holds, as those separators cut it.
std::size_t CountTemplateValues(std::string_view parameterText, ValueSeparators separators);

struct TemplateValueRules {
  ValueSeparators separators = ValueSeparators::CommaOrLastByte;
  bool roundPlainFormulas = false;  // nine-decimal rounding after a formula without "value#"
  // The caller's effect rules that run before the band count; may change v.
  std::function<void(TemplateValueStep&)> beforeBandCount;
  // The caller's effect rules that run after the master value; returning true
  // means the rule stored the value itself, and no record lookup, formula or
  // store follows for it.
  std::function<bool(TemplateValueStep&)> afterMasterValue;
};

// Applies an effect's parameter text (the session's bytes) to the records of a
// 15.Zebfx template: each value goes to the first record of the run whose
// ParamNumber is its position, through the record's formula, with the
// Graphic Equalizer band count (position 33) and master value (34) and the
// Parametric Equalizer translation. May rename the effect (entry and records)
// and shorten the run from its end; touches no other effect's records.
// Before: LoadEffectTemplate gave entry and run. A value step that cannot be
// computed (a formula the evaluator rejects, a division by zero) changes
// nothing and the next value follows; the read goes on. Reads
// model.SessionHeader.SampleRate. Returns the number of value steps that failed.
int ApplyTemplateValues(SessionModel& model, std::string_view parameterText,
                        std::string_view sessionEffectName, RackEntry& entry, EffectRun& run,
                        const TemplateValueRules& rules);

}  // namespace karvel
