// Choosing a large picture in the real window, against reading its file as cat does.
//
//   readLikeCat     a file read through one 128 KiB buffer used again and again, as
//                   cat reads, so that the baseline pays no page faults of its own
//   choosePicture   a click in the real TForm1's file list (offscreen) on the other of
//                   two files of the same picture, until the click has been handled
//                   and the window has painted the preview: the read, the fit rule and
//                   the preview, for the 4000 x 3000 pictures (24-bit, 8-bit, RLE8).
//                   Each click follows a read of the same file as readLikeCat's,
//                   timed apart, and vs_cat is the clicks' time over the reads': the
//                   two measured side by side, under the same load of a shared machine
//   choosingMemory  counters in MB: how far one choice grows the process's peak memory
//                   over what it held just before, the first time (growth_MB) and when
//                   it replaces a picture of the same size (again_MB), and how much
//                   more the window then holds than with the start-up picture (held_MB);
//                   also for 12000 x 8000 and for the largest picture read
//
// Goals: choosePicture's vs_cat at most 1 for the 24-bit picture; every growth at most
// 5 MB, whatever the picture's size. scripts/bench window runs this beside another
// build's and prints both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/large_pictures.h"
#include "widgets/application.h"
#include "widgets/file_controls.h"
#include "testing/qt_test_support.h"
#include "ui/pat01_p.h"

namespace pixtile {
namespace {

using bench::Picture;

// The window in the pictures' folder, shown, with its error box replaced by a note of
// the last message.
class Window {
public:
  Window() : inFolder_(bench::largePictureFolder()) {
    form_.show();
    QApplication::processEvents();
    TApplication::instance().setErrorSink([this](const QString& message) { error_ = message.toStdString(); });
  }
  ~Window() { TApplication::instance().setErrorSink({}); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Where a click chooses the file of that name.
  QPoint placeOf(const std::string& name) {
    const auto found = files()->findItems(QString::fromStdString(name), Qt::MatchExactly);
    return found.isEmpty() ? QPoint(-1, -1) : files()->visualItemRect(found.first()).center();
  }

  void clickAt(QPoint place) { QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, place); }
  // Whatever the last event left to paint, painted.
  static void paint() { QApplication::processEvents(); }
  void choose(const std::string& name) { clickAt(placeOf(name)); }

  // The message of the last error the window showed; empty when there was none.
  const std::string& error() const { return error_; }

private:
  TFileListBox* files() { return form_.findChild<TFileListBox*>(QStringLiteral("FileListBox1")); }

  testing::CurrentFolder inFolder_;
  TForm1 form_;
  std::string error_;
};

// A file read as cat reads it, through one small buffer used again and again; whether
// all of it was read.
class CatRead {
public:
  explicit CatRead(Picture picture) : path_(bench::largePicture(picture)) {}

  bool operator()() {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t done = 0;
    ssize_t got = 0;
    while ((got = read(fd, buffer_.data(), buffer_.size())) > 0) {
      done += got;
    }
    close(fd);
    benchmark::DoNotOptimize(buffer_.data());
    return done == size_;
  }

  std::int64_t size() const { return size_; }

private:
  std::string path_;
  std::int64_t size_ = static_cast<std::int64_t>(std::filesystem::file_size(path_));
  std::vector<char> buffer_ = std::vector<char>(128 * 1024);
};

void readLikeCat(benchmark::State& state, Picture picture) {
  CatRead catRead(picture);
  for (auto _ : state) {
    if (!catRead()) {
      state.SkipWithError("the file could not be read");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * catRead.size());
}

void choosePicture(benchmark::State& state, Picture picture) {
  using Clock = std::chrono::steady_clock;
  CatRead catRead(picture);
  bench::largePicture(picture, 1);
  Window window;
  const QPoint places[] = {window.placeOf(bench::largePictureName(picture, 0)),
                           window.placeOf(bench::largePictureName(picture, 1))};
  std::size_t next = 0;
  Clock::duration reading{};
  Clock::duration choosing{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!catRead()) {
      state.SkipWithError("the file could not be read");
      break;
    }
    const Clock::time_point read = Clock::now();
    window.clickAt(places[next]);
    window.paint();
    const Clock::time_point chosen = Clock::now();
    next = 1 - next;
    reading += read - start;
    choosing += chosen - read;
    state.SetIterationTime(std::chrono::duration<double>(chosen - read).count());
  }
  if (!window.error().empty()) {
    state.SkipWithError(window.error().c_str());
  }
  state.counters["vs_cat"] = std::chrono::duration<double>(choosing) / std::chrono::duration<double>(reading);
}

// The process's resident memory now and its peak since the last resetPeak, in bytes.
struct Memory {
  double resident = 0;
  double peak = 0;
};

Memory memory() {
  std::ifstream status("/proc/self/status");
  Memory memory;
  std::string field;
  double kib = 0;
  while (status >> field) {
    if (field == "VmRSS:" && status >> kib) {
      memory.resident = kib * 1024;
    } else if (field == "VmHWM:" && status >> kib) {
      memory.peak = kib * 1024;
    }
  }
  return memory;
}

// Starts the peak over from the memory resident now.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void choosingMemory(benchmark::State& state, Picture picture) {
  constexpr double kMB = 1e6;
  bench::largePicture(picture, 1);
  for (auto _ : state) {
    Window window;
    const Memory start = memory();
    resetPeak();
    window.choose(bench::largePictureName(picture, 0));
    window.paint();
    const Memory first = memory();
    resetPeak();
    window.choose(bench::largePictureName(picture, 1));
    window.paint();
    const Memory second = memory();
    if (!window.error().empty()) {
      state.SkipWithError(window.error().c_str());
      break;
    }
    state.counters["growth_MB"] = (first.peak - start.resident) / kMB;
    state.counters["again_MB"] = (second.peak - first.resident) / kMB;
    state.counters["held_MB"] = (second.resident - start.resident) / kMB;
  }
}

// The memory benchmarks first, while nothing before them has left memory behind.
BENCHMARK_CAPTURE(choosingMemory, rgb24, Picture::rgb24)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosingMemory, palette8, Picture::palette8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosingMemory, rle8, Picture::rle8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosingMemory, rgb24_12000x8000, Picture::rgb24Huge)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosingMemory, palette8_16384x16384, Picture::palette8AtLimit)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readLikeCat, rgb24, Picture::rgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosePicture, rgb24, Picture::rgb24)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosePicture, palette8, Picture::palette8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosePicture, rle8, Picture::rle8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pixtile

// The window needs the application object, made once for the run as the tool makes it.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  pixtile::TApplication application(argc, argv);
  application.setTitle(QStringLiteral("Pixtile"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
