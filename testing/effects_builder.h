#pragma once
// Builds effect racks for tests: the effect records of a "TRKS" track rack,
// "BUSS" and "buss" bus chunks, "tkfx" track effects chunks, and template
// folders holding effect templates and a fallback list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testing/bytes.h"
#include "testing/test_files.h"
#include "testing/tracks_builder.h"

namespace karvel::testing {

// ---- "TRKS" track racks ----------------------------------------------------------

// One parameter record of an effect.
struct EffectParamLayout {
  std::string name;  // UTF-16, ending with a zero unit
  std::vector<KeyframeLayout> keyframes;
  double value = 0;                            // the record's last 8 bytes
  std::optional<int32_t> storedKeyframeCount;  // instead of keyframes.size()
};

struct EffectRecordLayout {
  std::string path;   // the path text P, as stored (UTF-16)
  std::string state;  // the plug-in state text (UTF-16)
  std::vector<EffectParamLayout> params;
  std::optional<int32_t> storedSize;  // instead of the size of the record's rest
};

Bytes EffectRecordBytes(const EffectRecordLayout& effect);
// The rack block: the effect count (or storedCount), then the records.
Bytes EffectRackBytes(const std::vector<EffectRecordLayout>& effects,
                      std::optional<int32_t> storedCount = std::nullopt);

// ---- Bus chunks --------------------------------------------------------------------

struct BusEffectLayout {
  std::string path;        // as stored
  std::string parameters;  // the parameter text, as stored
};

struct BusLayout {
  std::string name = "Bus";
  double gainA = 1.0;
  double gainB = 1.0;
  std::vector<BusEffectLayout> effects;
  std::optional<int32_t> storedEffectCount;  // instead of effects.size()
};

// "BUSS" data: UTF-16 texts, a rack with its size.
Bytes UnicodeBusChunkData(const std::vector<BusLayout>& busses);
// "buss" data: 8-bit texts, the entries after the rack text.
Bytes AnsiBusChunkData(const std::vector<BusLayout>& busses);

// ---- "tkfx" --------------------------------------------------------------------

struct TrackEffectsEntryLayout {
  int32_t trackIndex = 1;
  std::vector<BusEffectLayout> effects;  // path and parameter texts, 8-bit
  std::string tail;                      // bytes after the effects, inside the entry
};

Bytes TrackEffectsChunkData(const std::vector<TrackEffectsEntryLayout>& entries);

// ---- Template folders --------------------------------------------------------------

// A folder of effect templates for one test: files written with CR LF line
// ends, removed with the folder.
class TemplateFolder {
 public:
  // A folder with a fallback list that names no effect a test uses, which a
  // test may write over.
  TemplateFolder();
  const std::string& path() const { return dir_.path(); }
  // Writes the lines of a file, each ended by CR LF.
  void write(const std::string& fileName, const std::vector<std::string>& lines) const;
  // A template: name, component id, the descriptors with their defaults, and
  // the four editor numbers.
  void writeTemplate(const std::string& fileName, const std::string& name,
                     const std::string& componentId, const std::vector<std::string>& descriptors,
                     const std::vector<std::string>& defaults,
                     const std::vector<std::string>& editor = {"100", "10", "20", "300"}) const;

 private:
  TempDir dir_;
};

}  // namespace karvel::testing
