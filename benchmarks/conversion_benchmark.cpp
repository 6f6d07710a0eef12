// How the reader and the writer scale with the size of a session: both must
// stay near linear in tracks, clips and automation points.
#include <benchmark/benchmark.h>

#include <string>

#include "benchmarks/large_sessions.h"
#include "reader/import_ses.h"
#include "testing/test_files.h"
#include "writer/write_sesx.h"

namespace karvel {
namespace {

void BM_ConvertSession(benchmark::State& state) {
  const int clips = static_cast<int>(state.range(0));
  testing::TempDir dir;
  testing::WriteWholeFile(dir.file("big.ses"), bench::NewestSession(64, clips));
  SessionModel model;
  Options options;
  for (auto _ : state) {
    std::string version;
    ImportSESFileInto(model, options, dir.file("big.ses"), version, dir.file("big.sesx"), 0);
    if (!options.LastDocumentWritten) state.SkipWithError(options.LastError.c_str());
  }
  state.SetComplexityN(clips);
}
BENCHMARK(BM_ConvertSession)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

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

}  // namespace
}  // namespace karvel

BENCHMARK_MAIN();
