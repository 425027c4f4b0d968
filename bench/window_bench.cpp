// Choosing a large picture in the real window, against reading its file as cat does.
//
//   readLikeCat     the 24-bit 4000 x 3000 file's 36 MB read through one 128 KiB
//                   buffer used again and again, as cat reads, so that the baseline
//                   pays no page faults of its own
//   choosePicture   a click in the real TForm1's file list (offscreen) on the other of
//                   two files of the same picture, until the click has been handled and
//                   the preview's picture is built: the load, the fit rule and the
//                   preview, for the 24-bit and the 8-bit picture
//   choosingMemory  counters, in decoded pictures (four bytes a pixel): how far one
//                   choice grows the process's peak memory over what it used with the
//                   start-up picture, the first time (first_peak) and beyond the
//                   picture of the same size that the next one replaces
//                   (replacing_peak), and how many pictures the window then holds
//
// Goals: choosePicture within 3 x readLikeCat; replacing_peak at most 1.25.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/large_pictures.h"
#include "platform/widgets/application.h"
#include "platform/widgets/file_controls.h"
#include "platform/widgets/tests/qt_test_support.h"
#include "ui/pat01_p.h"

namespace pixtile {
namespace {

using bench::Depth;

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
  void choose(const std::string& name) { clickAt(placeOf(name)); }

  // The message of the last error the window showed; empty when there was none.
  const std::string& error() const { return error_; }

private:
  TFileListBox* files() { return form_.findChild<TFileListBox*>(QStringLiteral("FileListBox1")); }

  testing::CurrentFolder inFolder_;
  TForm1 form_;
  std::string error_;
};

void readLikeCat(benchmark::State& state) {
  const std::string path = bench::largePicture(Depth::rgb24);
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::vector<char> buffer(128 * 1024);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::int64_t done = 0;
    ssize_t got = 0;
    while ((got = read(fd, buffer.data(), buffer.size())) > 0) {
      done += got;
    }
    close(fd);
    if (done != size) {
      state.SkipWithError("the file could not be read");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void choosePicture(benchmark::State& state, Depth depth) {
  Window window;
  const QPoint places[] = {window.placeOf(bench::largePictureName(depth, 0)),
                           window.placeOf(bench::largePictureName(depth, 1))};
  std::size_t next = 0;
  for (auto _ : state) {
    window.clickAt(places[next]);
    next = 1 - next;
  }
  if (!window.error().empty()) {
    state.SkipWithError(window.error().c_str());
  }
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

void choosingMemory(benchmark::State& state, Depth depth) {
  constexpr auto kPicture = static_cast<double>(bench::kLargeDecodedBytes);
  for (auto _ : state) {
    Window window;
    const Memory start = memory();
    resetPeak();
    window.choose(bench::largePictureName(depth, 0));
    const Memory first = memory();
    resetPeak();
    window.choose(bench::largePictureName(depth, 1));
    const Memory second = memory();
    if (!window.error().empty()) {
      state.SkipWithError(window.error().c_str());
      break;
    }
    state.counters["first_peak"] = (first.peak - start.resident) / kPicture;
    state.counters["replacing_peak"] = (second.peak - start.resident - kPicture) / kPicture;
    state.counters["held"] = (second.resident - start.resident) / kPicture;
  }
}

// The memory benchmarks first, while nothing before them has left memory behind.
BENCHMARK_CAPTURE(choosingMemory, rgb24, Depth::rgb24)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosingMemory, palette8, Depth::palette8)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readLikeCat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosePicture, rgb24, Depth::rgb24)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(choosePicture, palette8, Depth::palette8)->Unit(benchmark::kMillisecond);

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
