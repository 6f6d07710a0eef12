// How the reader and the writer scale with the size of a session: both must
// stay near linear in tracks, clips and automation points.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmarks/large_sessions.h"
#include "platform/codepage.h"
#include "reader/import_ses.h"
#include "reader/text_helpers.h"
#include "testing/test_files.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

// Converts the session the builder makes for state.range(0) clips, again and
// again into one target.
void ConvertRepeatedly(benchmark::State& state, std::string (*build)(int, int)) {
  const int clips = static_cast<int>(state.range(0));
  testing::TempDir dir;
  testing::WriteWholeFile(dir.file("big.ses"), build(64, clips));
  SessionModel model;
  Options options;
  for (auto _ : state) {
    std::string version;
    ImportSESFileInto(model, options, dir.file("big.ses"), version, dir.file("big.sesx"), 0);
    if (!options.LastDocumentWritten) state.SkipWithError(options.LastError.c_str());
  }
  state.SetComplexityN(clips);
}

void BM_ConvertSession(benchmark::State& state) {
  ConvertRepeatedly(state, bench::NewestSession);
}
BENCHMARK(BM_ConvertSession)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// The clip path with envelopes: two volume and two pan points on every clip,
// joined to their clips by id in the reader and in the writer.
void BM_ConvertEnvelopeSession(benchmark::State& state) {
  ConvertRepeatedly(state, bench::NewestEnvelopeSession);
}
BENCHMARK(BM_ConvertEnvelopeSession)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// A model with effect racks as the readers leave it: every track has eight
// effects of forty parameters, and every fourth parameter three keyframes.
SessionModel rackModel(int tracks, int effects, int params) {
  SessionModel model;
  model.SessionHeader.SampleRate = 44100;
  model.BeatsPerBarText = "4";
  model.TempoText = "120";
  model.SubdivisionsText = "16";
  model.NoteLengthText = "4";
  // One template's texts, which every effect's records share as loaded ones do.
  static std::vector<ParameterTexts> texts;
  texts.resize(static_cast<std::size_t>(params));
  for (int p = 0; p < params; ++p) {
    ParameterTexts& t = texts[static_cast<std::size_t>(p)];
    t.SesxParamName = "Parameter " + std::to_string(p);
    t.SesParamName = t.SesxParamName;
    t.NumberFormat = p % 2 == 0 ? "0.000000000000" : "0.00";
  }
  for (int t = 1; t <= tracks; ++t) {
    SessionTrackRecord& track = model.SessionTracks.append();
    track.Id = 10000 + t;
    track.TrackNumber = t;
    track.GainA = 1;
    track.TrackHeight = 118;
    track.Name = "Track " + std::to_string(t);
    for (int e = 0; e < effects; ++e) {
      RackEntry& effect = model.TrackEffects.append();
      effect.TrackId = track.Id;
      effect.SlotIndex = e;
      effect.EffectName = "Effect " + std::to_string(e);
      effect.ComponentId = "00000000-0000-0000-0000-000000000001";
      effect.PresetChunk = std::string(64, 'Q');
      const auto entry = static_cast<int32_t>(model.TrackEffects.count());
      for (int p = 0; p < params; ++p) {
        EffectParamRecord& param = model.EffectParams.append();
        param.TrackId = track.Id;
        param.SlotIndex = e;
        param.EffectName = effect.EffectName;
        param.Texts = &texts[static_cast<std::size_t>(p)];
        param.Value = p / 40.0;
        if (p % 4 != 0) continue;
        for (int k = 0; k < 3; ++k) {
          model.EffectParamPoints.append(
              {track.Id, k * 1000, k / 3.0, e, entry, param.texts().SesParamName.str()});
        }
      }
    }
  }
  return model;
}

// The writer alone on 1,000 tracks x 8 effects x 40 parameters.
void BM_WriteEffectRacks(benchmark::State& state) {
  testing::TempDir dir;
  SessionModel model = rackModel(1000, 8, 40);
  Options options;
  for (auto _ : state) {
    if (WriteSESXDocument(model, options, dir.file("racks.sesx")) != 0) {
      state.SkipWithError("document not written");
    }
  }
}
BENCHMARK(BM_WriteEffectRacks)->Unit(benchmark::kMillisecond);

void BM_IdentifySession(benchmark::State& state) {
  testing::TempDir dir;
  testing::WriteWholeFile(dir.file("big.ses"), bench::NewestSession(64, 1 << 14));
  SessionModel model;
  Options options;
  for (auto _ : state) {
    std::string version;
    benchmark::DoNotOptimize(
        ImportSESFileInto(model, options, dir.file("big.ses"), version, "", -1));
  }
}
BENCHMARK(BM_IdentifySession);

// A template key loses its "\\" in the session's set: "DirectX" followed by
// state.range(0) of them, in a double-byte set ("Japanese 1"). The time must
// grow with the name, not with its square.
void BM_RemoveBackslashes(benchmark::State& state) {
  const std::string name = "DirectX" + std::string(static_cast<std::size_t>(state.range(0)), '\\');
  for (auto _ : state) {
    std::string key = name;
    benchmark::DoNotOptimize(ReplaceString("\\", key, "", "SHIFT-JIS"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveBackslashes)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A session's UTF-16 name into the set of a language with re-encoding on:
// "Japanese 1", "Simple Chinese" and "Korean" (arguments 0, 1, 2) must cost
// about alike, one name as a file list or a track list converts it.
constexpr const char* kNameSets[] = {"SHIFT-JIS", "GB2312", "EUC-KR"};

std::string utf16le(const std::u16string& text) {
  std::string units;
  for (const char16_t u : text) {
    units.push_back(static_cast<char>(u & 0xFF));
    units.push_back(static_cast<char>(u >> 8));
  }
  return units;
}

void BM_NameIntoASet(benchmark::State& state) {
  const char* charset = kNameSets[state.range(0)];
  state.SetLabel(charset);
  // C:\音乐\歌 1234.wav
  const std::string name = utf16le(u"C:\\\u97F3\u4E50\\\u6B4C 1234.wav");
  for (auto _ : state) benchmark::DoNotOptimize(Utf16leToCharset(name, charset));
}
BENCHMARK(BM_NameIntoASet)->DenseRange(0, 2);

// A file name of 10,000 zero units between its characters.
void BM_ZeroUnitsNameIntoASet(benchmark::State& state) {
  const char* charset = kNameSets[state.range(0)];
  state.SetLabel(charset);
  std::u16string text;
  for (int k = 0; k < 10000; ++k) {
    text.push_back(u'\u6B4C');
    text.push_back(u'\0');
  }
  const std::string name = utf16le(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Utf16leToCharset(name, charset, ZeroUnits::Kept));
  }
}
BENCHMARK(BM_ZeroUnitsNameIntoASet)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A document's bytes in the set back to UTF-8, as the re-encoding reads a
// written document: 100 names.
void BM_NamesFromASet(benchmark::State& state) {
  const char* charset = kNameSets[state.range(0)];
  state.SetLabel(charset);
  const std::string name = Utf16leToCharset(utf16le(u"C:\\\u97F3\u4E50\\\u6B4C.wav "), charset);
  std::string text;
  for (int k = 0; k < 100; ++k) text += name;
  for (auto _ : state) benchmark::DoNotOptimize(CharsetToUtf8(text, charset));
}
BENCHMARK(BM_NamesFromASet)->DenseRange(0, 2);

}  // namespace
}  // namespace karvel

// Conversions run as the program runs them.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
