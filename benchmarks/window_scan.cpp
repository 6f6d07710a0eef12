// What the window's scan of a folder of 10,000 sessions costs against opening
// each file and reading its first 4 KiB, in one run: the scan as Refresh Now
// starts it (the walk, the identify calls, the rows of the file list), on the
// offscreen platform. Beside it: the same reads with the one statx a row's
// size and time need (the least a scan that shows them can ask of the
// system), and the walk with its identify calls and statx but no window.
// Times are medians of several runs on a warm cache; each round starts with
// another case, and the last line gives what the window adds to the walk,
// round by round.
//   cmake --build build --target window_scan_figures && build/bin/window_scan_figures [runs]

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "benchmarks/large_sessions.h"
#include "frontend/main_window/file_list_view.h"
#include "frontend/main_window/main_window.h"
#include "frontend/main_window/scan_run.h"
#include "frontend/scan/folder_walk.h"
#include "frontend/services/qt_hooks.h"
#include "reader/import_ses.h"
#include "testing/test_files.h"

namespace {

constexpr int kFiles = 10000;

double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The wall time of work and the processor time of this thread in it (user
// and system), which other load on the machine disturbs much less.
struct Times {
  double wall, cpu;
};
Times Measure(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = ThreadSeconds();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          ThreadSeconds() - cpu};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
  karvel::InstallQtHooks();

  karvel::testing::TempDir temp;
  const std::string folder = temp.file("scan");
  std::filesystem::create_directory(folder);
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(folder + "/s" + std::to_string(i) + ".ses");
    karvel::testing::WriteWholeFile(files.back(), karvel::bench::SmallSession(i));
  }

  karvel::MainWindowSetup setup;
  setup.settingsFile = QString::fromStdString(temp.file("Karvel.ini"));
  setup.programFolder = QString::fromStdString(temp.path());
  setup.presentAbout = [](QDialog&) {};
  karvel::MainWindow window(std::move(setup));
  window.Startup();
  window.show();
  window.LastDir = QString::fromStdString(folder);

  char head[4096];
  struct Case {
    const char* name;
    std::function<void()> work;
    std::vector<double> wall{}, cpu{};  // filled by the rounds
  };
  Case cases[] = {
      {"open and read the first 4 KiB",
       [&] {
         for (const std::string& file : files) {
           const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
           if (fd < 0 || ::read(fd, head, sizeof head) <= 0) std::abort();
           ::close(fd);
         }
       }},
      // The same with the one statx a row's size and time need: the least any
      // scan that lists sizes and times asks of the system.
      {"the same and one statx per file",
       [&] {
         for (const std::string& file : files) {
           const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
           if (fd < 0 || ::read(fd, head, sizeof head) <= 0) std::abort();
           ::close(fd);
           struct statx st {};
           ::statx(AT_FDCWD, file.c_str(), 0, STATX_SIZE | STATX_BTIME | STATX_MTIME, &st);
         }
       }},
      {"walk, identify, statx (no window)",
       [&] {
         karvel::FolderWalk w;
         w.identify = [](const std::string& path, std::string& version) {
           return karvel::ImportSESFile(path, version, "", -1);
         };
         w.listed = [](const std::string&) { return true; };
         w.found = [](const std::string&, const std::string&, const karvel::FileFacts&) {};
         karvel::WalkFolder(folder, w);
       }},
      {"window scan (Refresh Now)", [&] { karvel::ScanLastDir(window); }},
  };
  constexpr int kCases = int(std::size(cases));
  // The first round warms the cache and is not counted. Each round starts
  // with another case, so that none is always the first after a pause.
  for (int r = 0; r <= runs; ++r) {
    for (int k = 0; k < kCases; ++k) {
      Case& c = cases[(r + k) % kCases];
      const bool scan = &c == &cases[kCases - 1];
      if (scan) window.FileList->RemoveAllRows();  // as a click on another folder leaves it
      const Times times = Measure(c.work);
      if (r > 0) c.wall.push_back(times.wall), c.cpu.push_back(times.cpu);
      if (scan && window.FileList->topLevelItemCount() != kFiles) {
        std::fprintf(stderr, "the scan listed %d files of %d\n",
                     window.FileList->topLevelItemCount(), kFiles);
        return 1;
      }
    }
  }
  const double wallBase = Median(cases[0].wall), cpuBase = Median(cases[0].cpu);
  std::printf("%d files, %d runs (medians; processor time of the thread beside wall time)\n",
              kFiles, runs);
  std::printf("%-40s %9s %7s %9s %7s\n", "case", "wall s", "ratio", "cpu s", "ratio");
  for (const Case& c : cases)
    std::printf("%-40s %9.4f %7.2f %9.4f %7.2f\n", c.name, Median(c.wall),
                Median(c.wall) / wallBase, Median(c.cpu), Median(c.cpu) / cpuBase);
  // What the window adds to the walk, round by round.
  std::vector<double> wallAdded, cpuAdded;
  const Case &scan = cases[kCases - 1], &walk = cases[kCases - 2];
  for (int r = 0; r < runs; ++r) {
    wallAdded.push_back((scan.wall[r] - walk.wall[r]) / wallBase);
    cpuAdded.push_back((scan.cpu[r] - walk.cpu[r]) / cpuBase);
  }
  std::printf("%-40s %9s %7.2f %9s %7.2f\n", "the window's part (scan - walk)", "",
              Median(wallAdded), "", Median(cpuAdded));
  return 0;
}
