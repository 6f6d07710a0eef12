// What a conversion costs against what its own bytes cost: for the identify
// scan and for conversions of growing sessions, the time of the work, the
// time of reading the same input and writing an output of the same size (to
// the same folder, synced and renamed into place as the writer does), their
// ratio and the peak memory; the cases marked tmpfs work in /dev/shm instead,
// where the file work costs only the copying. Every case runs in a process of
// its own, from a session file written beforehand, so that its peak memory is
// its own and its first run is a conversion as the program's first one is:
// that run is shown beside the median of the runs after it (the warm ones),
// the r+w times are medians of all runs. The documents' keyframe elements are
// counted after the runs; where the session says how many it stores, a
// document that holds another number stops the figures. Last, names in the
// sets of three languages with re-encoding on, each against SHIFT-JIS.
//   cmake --build build --target conversion_figures && build/bin/conversion_figures [runs [name]]

#include <fcntl.h>
#include <linux/magic.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks/large_sessions.h"
#include "platform/freed_memory.h"
#include "platform/options.h"
#include "reader/import_ses.h"
#include "reader/model.h"
#include "testing/test_files.h"

extern char** environ;

namespace karvel::bench {
namespace {

constexpr int kScanFiles = 10000;
constexpr std::size_t kChunk = 1 << 20;

double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of the runs after the first, or -1 when there is none.
double warmMedian(const std::vector<double>& times) {
  if (times.size() < 2) return -1;
  return median(std::vector<double>(times.begin() + 1, times.end()));
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "conversion_figures: %s\n", what.c_str());
  std::exit(2);
}

// Reads the whole file in large pieces.
void readWhole(const std::string& path, std::vector<char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("cannot open " + path);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// Writes size bytes to a temporary file beside target, syncs it (when sync)
// and renames it over target: the file work of the writer, without the
// document.
void writeLike(const std::string& target, std::size_t size, const std::vector<char>& buffer,
               bool sync) {
  std::string temp = std::filesystem::path(target).parent_path().string() + "/.figures-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) die("cannot create a file beside " + target);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, buffer.data(), std::min(buffer.size(), size - done));
    if (n <= 0) die("write failed");
    done += static_cast<std::size_t>(n);
  }
  if ((sync && ::fsync(fd) != 0) || ::close(fd) != 0) die("sync failed");
  if (::rename(temp.c_str(), target.c_str()) != 0) die("rename failed");
}

// ---- The measuring process ---------------------------------------------------

// The peak resident memory of this process since it started, in KiB.
long peakKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(status);
  return kib;
}

// Identifies every file of the folder runs times; the file work is opening
// each file and reading its first 4 KiB.
int measureScan(const std::string& folder, int runs) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  SessionModel model;
  Options options;
  char head[4096];
  std::vector<double> times, baselines;
  for (int r = 0; r < runs; ++r) {
    times.push_back(seconds([&] {
      for (const std::string& file : files) {
        std::string version;
        ImportSESFileInto(model, options, file, version, "", -1);
        if (version.empty()) die("no version found in " + file);
      }
    }));
    baselines.push_back(seconds([&] {
      for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::read(fd, head, sizeof head) <= 0) die("cannot read " + file);
        ::close(fd);
      }
    }));
  }
  std::printf("%.6f %.6f %.6f %.6f 0 %ld -1\n", times.front(), warmMedian(times), median(baselines),
              median(baselines), peakKiB());
  return 0;
}

// The keyframe elements of a written document, read in pieces so that the
// count leaves the peak memory as the conversion left it.
long keyframeElements(const std::string& path, std::vector<char>& buffer) {
  const std::string_view element = "<parameterKeyframe ";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die("cannot open " + path);
  std::string text;  // a piece, after what the last one ended with
  long count = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(n));
    for (std::size_t at = text.find(element); at != std::string::npos;
         at = text.find(element, at + element.size())) {
      ++count;
    }
    // Too short to hold an element, but it may start one.
    text.erase(0, text.size() - std::min(text.size(), element.size() - 1));
  }
  ::close(fd);
  return count;
}

// Converts the files one after the other, runs rounds in one process, as a
// batch of the window converts them (one file: a file converted again and
// again); prints the time of the first round and the median time of the
// others, the median times of the file work on the same bytes with and
// without the sync (reading each input and writing as many bytes as its
// output, beside it), the outputs' size, the peak memory and, for one file,
// the keyframe elements of its document (-1 for a batch, whose files share
// one output).
// With a character set, the conversions run with re-encoding on in that set.
int measureFiles(const std::vector<std::string>& files, int runs, const std::string& charset = {}) {
  std::vector<char> buffer(kChunk, 'x');
  SessionModel model;
  Options options;
  options.NonEnglishCheck = !charset.empty();
  options.Charset = charset;
  std::vector<double> times, baselines, unsynced;
  std::vector<std::uintmax_t> sizes(files.size());
  const auto beside = [](const std::string& file, const char* name) {
    return std::filesystem::path(file).parent_path().string() + "/" + name;
  };
  for (int r = 0; r < runs; ++r) {
    times.push_back(seconds([&] {
      for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string output = beside(files[i], "out.sesx");
        std::string version;
        ImportSESFileInto(model, options, files[i], version, output, 0);
        if (!options.LastDocumentWritten) die("no document written: " + options.LastError);
        sizes[i] = std::filesystem::file_size(output);
      }
    }));
    for (const bool sync : {true, false}) {
      (sync ? baselines : unsynced).push_back(seconds([&] {
        for (std::size_t i = 0; i < files.size(); ++i) {
          readWhole(files[i], buffer);
          writeLike(beside(files[i], "baseline.sesx"), sizes[i], buffer, sync);
        }
      }));
    }
    if (times.back() > 20) break;  // a slow case is measured once
  }
  std::uintmax_t total = 0;
  for (const std::uintmax_t size : sizes) total += size;
  const long peak = peakKiB();
  const long keyframes =
      files.size() == 1 ? keyframeElements(beside(files[0], "out.sesx"), buffer) : -1;
  std::printf("%.6f %.6f %.6f %.6f %ju %ld %ld\n", times.front(), warmMedian(times),
              median(baselines), median(unsynced), total, peak, keyframes);
  return 0;
}

// Every session of the folder, in name order.
std::vector<std::string> sessionsIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".ses") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// ---- The reporting process -----------------------------------------------------

struct Figures {
  double first = 0;     // the first run of the process
  double warm = 0;      // the median of the runs after it; -1: none
  double baseline = 0;  // the same file work, synced as the writer syncs
  double unsynced = 0;  // the same without the sync
  std::uintmax_t outputSize = 0;
  long peakKiB = 0;
  long keyframes = -1;  // in the document; -1: not counted
};

Figures runMeasurement(const std::string& mode, const std::string& path, int runs,
                       const std::string& charset = {}) {
  int out[2];
  if (::pipe(out) != 0) die("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string runText = std::to_string(runs);
  std::vector<std::string> args = {"conversion_figures", mode, path, runText};
  if (!charset.empty()) args.push_back(charset);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0) {
    die("cannot start the measuring process");
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    die("the measurement of " + path + " failed");
  }
  Figures f;
  if (std::sscanf(text.c_str(), "%lf %lf %lf %lf %ju %ld %ld", &f.first, &f.warm, &f.baseline,
                  &f.unsynced, &f.outputSize, &f.peakKiB, &f.keyframes) != 7) {
    die("unreadable figures: " + text);
  }
  return f;
}

double mib(double bytes) {
  return bytes / (1024.0 * 1024.0);
}

// A figure right-aligned in width, or "-" where it is missing (negative).
std::string cell(double value, int width, int decimals) {
  char text[64];
  if (value < 0) {
    std::snprintf(text, sizeof text, "%*s", width, "-");
  } else {
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  }
  return text;
}

double ratio(double time, double baseline) {
  return time < 0 || baseline <= 0 ? -1 : time / baseline;
}

// One line of the table; negative figures are missing. The time per clip is
// that of a warm run (of the first where there is none).
struct Row {
  std::string name;
  double inputMB = 0;
  double outputMB = -1;
  double goalMiB = -1;
  int clips = 0;         // 0: no time per clip
  bool unsynced = true;  // the unsynced pair is shown
};

void printRow(const Row& row, const Figures& f) {
  const double unsynced = row.unsynced ? f.unsynced : -1;
  const double perClip = row.clips == 0 ? -1 : 1e6 * (f.warm < 0 ? f.first : f.warm) / row.clips;
  std::printf("%-34s %s %s %s %s %s %s %s %s %s %s %s %s %s\n", row.name.c_str(),
              cell(row.inputMB, 8, 2).c_str(), cell(row.outputMB, 9, 2).c_str(),
              cell(f.first, 8, 4).c_str(), cell(f.warm, 8, 4).c_str(),
              cell(f.baseline, 8, 4).c_str(), cell(ratio(f.first, f.baseline), 6, 2).c_str(),
              cell(ratio(f.warm, f.baseline), 6, 2).c_str(), cell(unsynced, 8, 4).c_str(),
              cell(ratio(f.warm, unsynced), 6, 2).c_str(), cell(f.peakKiB / 1024.0, 8, 1).c_str(),
              cell(row.goalMiB, 8, 1).c_str(), cell(perClip, 7, 2).c_str(),
              cell(static_cast<double>(f.keyframes), 9, 0).c_str());
  std::fflush(stdout);
}

struct Case {
  std::string name;
  int clips;  // 0: not a conversion of clips
  std::function<std::string()> build;
  bool inMemory = false;  // on tmpfs rather than on the disk of the temporary folder
  long keyframes = -1;    // the keyframes the session stores; -1: not checked
};

// A folder on tmpfs for the cases in memory; empty when the machine has none.
std::string memoryFolder() {
  struct statfs fs {};
  if (::statfs("/dev/shm", &fs) != 0 || fs.f_type != TMPFS_MAGIC) return {};
  std::string pattern = "/dev/shm/karvel-figures-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

std::vector<Case> Cases() {
  return {
      {"newest version, 10k clips", 10000, [] { return NewestSession(64, 10000); }},
      {"newest version, 50k clips", 50000, [] { return NewestSession(64, 50000); }},
      {"newest version, 100k clips", 100000, [] { return NewestSession(64, 100000); }},
      {"oldest layout \"blk \", 10k clips", 10000, [] { return OldestLayoutSession(64, 10000); }},
      {"oldest layout \"blk \", 50k clips", 50000, [] { return OldestLayoutSession(64, 50000); }},
      {"oldest layout \"blk \", 100k clips", 100000,
       [] { return OldestLayoutSession(64, 100000); }},
      {"1,000 blocks of one id, 10k points", 1000,
       [] { return SharedIdEnvelopeSession(1000, 10000); }},
      {"16,000 blocks of one id with fades", 16000, [] { return SharedIdFadeSession(16000); }},
      // The clip path, on the disk and in memory: clips with fades, and the
      // same with two volume and two pan points each.
      {"newest, 100k clips, tmpfs", 100000, [] { return NewestSession(64, 100000); }, true},
      {"newest, 100k clips + points", 100000, [] { return NewestEnvelopeSession(64, 100000); }},
      {"newest, 100k clips + points, tmpfs", 100000,
       [] { return NewestEnvelopeSession(64, 100000); }, true},
      {"oldest \"blk \", 100k clips, tmpfs", 100000, [] { return OldestLayoutSession(64, 100000); },
       true},
      // Effect racks (per clip column: per effect).
      {"1,000 tracks x 8 effects x 40 x 4", 8000, [] { return EffectRackSession(1000, 8, 40, 4); },
       false, EffectRackKeyframes(1000, 8, 40, 4)},
      {"\"tkfx\": 10,000 empty equalisers", 10000, [] { return HugeTrackEffectsSession(10000); }},
      {"\"tkfx\": 20,000 empty equalisers", 20000, [] { return HugeTrackEffectsSession(20000); }},
      {"\"tkfx\": 100,000 empty equalisers", 100000,
       [] { return HugeTrackEffectsSession(100000); }},
      {"1,000 tracks x 8 effects x 40 x 4, tmpfs", 8000,
       [] { return EffectRackSession(1000, 8, 40, 4); }, true, EffectRackKeyframes(1000, 8, 40, 4)},
      {"\"tkfx\": 10,000 equalisers, tmpfs", 10000, [] { return HugeTrackEffectsSession(10000); },
       true},
      {"\"tkfx\": 100,000 equalisers, tmpfs", 100000,
       [] { return HugeTrackEffectsSession(100000); }, true},
      // Video clips on 100,000 tracks that are not there, and on 40,000
      // tracks that hold audio clips too.
      {"100k video clips, no such tracks", 100000,
       [] { return VideoClipSession(100000, 100000, false); }},
      {"40k tracks: a video and an audio clip", 80000,
       [] { return VideoClipSession(40000, 40000, true); }},
  };
}

// Names in the sets of three languages, with re-encoding on: the same case
// in each, its time against that of SHIFT-JIS.
struct Language {
  const char* name;
  const char* charset;
  std::u16string folder;  // "music"
  std::u16string stem;    // "song"
};

const std::vector<Language>& SetLanguages() {
  static const std::vector<Language> languages = {
      {"Japanese 1", "SHIFT-JIS", u"\u97F3\u697D", u"\u66F2"},
      {"Simple Chinese", "GB2312", u"\u97F3\u4E50", u"\u6B4C"},
      {"Korean", "EUC-KR", u"\uC74C\uC545", u"\uB178\uB798"},
  };
  return languages;
}

struct SetCase {
  std::string name;
  std::function<std::string(const Language&)> build;
};

std::vector<SetCase> SetCases() {
  return {
      {"Audition 1.5, 10,000 file names",
       [](const Language& l) { return ManyFileNamesSession(10000, l.folder, l.stem, l.charset); }},
      {"\"TRKS\" of 10,000 tracks", [](const Language&) { return ManyTracksSession(10000); }},
      {"a file name of 10,000 zero units",
       [](const Language& l) {
         return ZeroUnitsNameSession(10000, l.folder, l.stem[0], l.charset);
       }},
  };
}

void reportSets(const testing::TempDir& dir, int runs, const std::string& only) {
  bool headed = false;
  for (const SetCase& c : SetCases()) {
    if (c.name.find(only) == std::string::npos) continue;
    if (!headed) {
      std::printf(
          "\nNames in a language's set, converted with re-encoding on; the ratios: the time\n"
          "against that of the same case in SHIFT-JIS (Japanese 1), first run and warm.\n\n");
      std::printf("%-34s %-15s %8s %8s %8s %8s\n", "case", "language", "first s", "warm s", "first",
                  "warm");
      headed = true;
    }
    Figures japanese;
    for (const Language& language : SetLanguages()) {
      const std::string folder = dir.file("set");
      std::filesystem::create_directory(folder);
      const std::string input = folder + "/in.ses";
      testing::WriteWholeFile(input, c.build(language));
      ::sync();
      const Figures f = runMeasurement("--convert-in", input, runs, language.charset);
      if (&language == &SetLanguages().front()) japanese = f;
      std::printf("%-34s %-15s %s %s %s %s\n", c.name.c_str(), language.name,
                  cell(f.first, 8, 4).c_str(), cell(f.warm, 8, 4).c_str(),
                  cell(ratio(f.first, japanese.first), 8, 2).c_str(),
                  cell(ratio(f.warm, japanese.warm), 8, 2).c_str());
      std::fflush(stdout);
      std::filesystem::remove_all(folder);
    }
  }
}

int writeInput(const std::string& name, const std::string& path) {
  for (const Case& c : Cases()) {
    if (c.name.find(name) == std::string::npos) continue;
    testing::WriteWholeFile(path, c.build());
    return 0;
  }
  die("no case named " + name);
}

int report(int runs, const std::string& only) {
  testing::TempDir dir;
  std::printf(
      "%d runs per case, in a process of its own, from a session file written beforehand.\n"
      "first: the process's first run, as the program's first conversion; warm: the median\n"
      "of the runs after it. r+w: reading the input and writing as many bytes as the output,\n"
      "synced and renamed as the writer does (unsynced in the second pair), the median of all\n"
      "runs; the scan's r+w opens each file and reads its first 4 KiB. The ratios: first and\n"
      "warm to r+w, warm to unsynced. Peak: resident memory of the measuring process; goal: 4\n"
      "times the input plus 16 MiB. us/clip: of a warm run. keyframes: the keyframe elements\n"
      "of the document (checked against what the session stores where it says; an effect\n"
      "stores at most 40 parameters, the ones of its template, with 4 keyframes where the\n"
      "document writes the parameter).\n\n",
      runs);
  std::printf("%-34s %8s %9s %8s %8s %8s %6s %6s %8s %6s %8s %8s %7s %9s\n", "case", "input MB",
              "output MB", "first s", "warm s", "r+w s", "first", "warm", "unsync s", "warm",
              "peak MiB", "goal MiB", "us/clip", "keyframes");

  // The scan: small sessions, identified one after the other.
  if (std::string("identify 10,000 files").find(only) != std::string::npos) {
    const std::string folder = dir.file("scan");
    std::filesystem::create_directory(folder);
    std::uintmax_t total = 0;
    for (int i = 0; i < kScanFiles; ++i) {
      const std::string bytes = SmallSession(i);
      total += bytes.size();
      testing::WriteWholeFile(folder + "/s" + std::to_string(i) + ".ses", bytes);
    }
    ::sync();  // so that no case waits on another's writes when it syncs
    const Figures f = runMeasurement("--scan", folder, runs);
    printRow({"identify 10,000 files", total / 1e6, -1, -1, 0, false}, f);
    std::filesystem::remove_all(folder);
  }

  const std::vector<Case> cases = Cases();
  const std::string memory = memoryFolder();
  for (const Case& c : cases) {
    if (c.name.find(only) == std::string::npos) continue;
    if (c.inMemory && memory.empty()) {
      std::printf("%-34s (no tmpfs at /dev/shm)\n", c.name.c_str());
      continue;
    }
    const std::string folder = c.inMemory ? memory + "/case" : dir.file("case");
    std::filesystem::create_directory(folder);
    const std::string input = folder + "/in.ses";
    const std::string bytes = c.build();
    testing::WriteWholeFile(input, bytes);
    ::sync();
    const Figures f = runMeasurement("--convert", input, runs);
    const double goal = 4 * mib(static_cast<double>(bytes.size())) + 16;
    printRow({c.name, bytes.size() / 1e6, f.outputSize / 1e6, goal, c.clips, true}, f);
    std::filesystem::remove_all(folder);
    if (c.keyframes >= 0 && f.keyframes != c.keyframes) {
      die("the document of \"" + c.name + "\" holds " + std::to_string(f.keyframes) +
          " keyframes; the session stores " + std::to_string(c.keyframes));
    }
  }
  // A batch in memory: five large sessions of different kinds converted one
  // after the other, three times, in one process, with the program's
  // allocator setting and without it.
  const char* const batchName = "batch of 5 sessions x 3, tmpfs";
  if (!memory.empty() && std::string(batchName).find(only) != std::string::npos) {
    const std::string folder = memory + "/batch";
    std::filesystem::create_directory(folder);
    const std::vector<std::pair<const char*, std::function<std::string()>>> sessions = {
        {"1", [] { return EffectRackSession(1000, 8, 40, 4); }},
        {"2", [] { return NewestSession(64, 100000); }},
        {"3", [] { return HugeTrackEffectsSession(20000); }},
        {"4", [] { return OldestLayoutSession(64, 100000); }},
        {"5", [] { return NewestEnvelopeSession(64, 100000); }},
    };
    std::uintmax_t input = 0;
    for (const auto& [name, build] : sessions) {
      const std::string bytes = build();
      input += bytes.size();
      testing::WriteWholeFile(folder + "/s" + name + ".ses", bytes);
    }
    ::sync();
    for (const bool kept : {true, false}) {
      const Figures f = runMeasurement(kept ? "--batch-kept" : "--batch-plain", folder, 3);
      const std::string name = std::string(batchName) + (kept ? ", kept" : ", not kept");
      printRow({name, input / 1e6, f.outputSize / 1e6, -1, 0, true}, f);
    }
    std::filesystem::remove_all(folder);
  }
  if (!memory.empty()) std::filesystem::remove_all(memory);
  reportSets(dir, runs, only);
  return 0;
}

}  // namespace
}  // namespace karvel::bench

int main(int argc, char** argv) {
  using namespace karvel::bench;
  // Conversions run as the program runs them, with the allocator's own
  // setting; the batch with freed memory kept shows what keeping it is worth
  // (faster, but a higher peak, so the program does not keep it).
  if (argc == 4 && std::string(argv[1]) == "--batch-kept") {
    karvel::KeepFreedMemoryForTheNextFile();
  }
  // A conversion with re-encoding on in a set: --convert-in PATH RUNS SET.
  if (argc == 5 && std::string(argv[1]) == "--convert-in") {
    return measureFiles({argv[2]}, std::max(1, std::atoi(argv[3])), argv[4]);
  }
  if (argc == 4) {
    const std::string mode = argv[1];
    const int runs = std::max(1, std::atoi(argv[3]));
    if (mode == "--batch-plain" || mode == "--batch-kept") {
      return measureFiles(sessionsIn(argv[2]), runs);
    }
    if (mode == "--convert") return measureFiles({argv[2]}, runs);
    if (mode == "--scan") return measureScan(argv[2], runs);
    // The input of the first case whose name holds NAME, for a profiler:
    //   conversion_figures --input NAME PATH, then --convert PATH 1 under it.
    if (mode == "--input") return writeInput(argv[2], argv[3]);
  }
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
  // An optional second argument keeps only the cases whose name holds it.
  return report(runs, argc >= 3 ? argv[2] : "");
}
