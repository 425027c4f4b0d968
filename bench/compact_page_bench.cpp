// The compact page beside today's, over the pictures it is measured on
// (testing/measured_pictures.h): first a table of their bytes, today's and compact,
// with the goals, then the time each takes to be written into a file, both in this one
// run, and the compact page's time over today's.
//   bytes  the table page at the defaults at most 0.45 of today's; at CELLSPACING 0,
//          pixel art at most 0.03 and the screenshot and the logo at most 0.15; the
//          text page at the defaults at most 0.92
//   time   writing a compact page at most 1.2 times writing today's page
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "system/page_sink.h"
#include "testing/measured_pictures.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

// Both pages are timed as they are written into /dev/null, as `-o /dev/null` writes
// them: the same checked, buffered output, without the disk's own time, which would
// weigh on whichever runs later.
constexpr const char* kNowhere = "/dev/null";

std::size_t bytesOf(PageKind kind, const Samples& samples, const PageOptions& options, PageForm form) {
  MemorySink sink;
  writePage(kind, samples, options, sink, form);
  return sink.bytes().size();
}

std::size_t todaysBytes(PageKind kind, const Samples& samples, const PageOptions& options) {
  return bytesOf(kind, samples, options, PageForm::standard);
}

std::size_t compactBytes(PageKind kind, const Samples& samples, const PageOptions& options) {
  return bytesOf(kind, samples, options, PageForm::compact);
}

struct Measure {
  const char* title;
  PageKind kind;
  PageOptions options;
  // The goal for a picture of that name; none where there is none.
  std::optional<double> (*goal)(const std::string& picture);
};

const std::vector<Measure>& measures() {
  static const std::vector<Measure> all = {
      {"table", PageKind::table, {}, [](const std::string&) { return std::optional(0.45); }},
      {"table at CELLSPACING 0",
       PageKind::table,
       {.cellSpacing = "0"},
       [](const std::string& picture) {
         return picture == "pixel art"                         ? std::optional(0.03)
                : picture == "screenshot" || picture == "logo" ? std::optional(0.15)
                                                               : std::nullopt;
       }},
      {"text", PageKind::text, {}, [](const std::string&) { return std::optional(0.92); }},
  };
  return all;
}

// Prints the bytes table; returns how many ratios are over their goal.
int printBytes(const std::vector<testing::MeasuredPicture>& pictures) {
  int over = 0;
  std::printf("%-11s", "bytes");
  for (const Measure& measure : measures()) {
    std::printf(" | %-30s", measure.title);
  }
  std::printf("\n%-11s", "");
  for (std::size_t i = 0; i < measures().size(); ++i) {
    std::printf(" | %8s %8s %6s %5s", "today", "compact", "ratio", "goal");
  }
  std::printf("\n");
  for (const auto& [name, picture] : pictures) {
    const Samples samples = Samples::fromBitmap(picture);
    std::printf("%-11s", name.c_str());
    for (const Measure& measure : measures()) {
      const std::size_t today = todaysBytes(measure.kind, samples, measure.options);
      const std::size_t compact = compactBytes(measure.kind, samples, measure.options);
      const double ratio = static_cast<double>(compact) / static_cast<double>(today);
      const std::optional<double> goal = measure.goal(name);
      const bool missed = goal && ratio > *goal;
      over += missed ? 1 : 0;
      std::printf(" | %8zu %8zu %6.3f %5s", today, compact, ratio, !goal ? "" : missed ? "OVER" : "met");
    }
    std::printf("\n");
  }
  return over;
}

const Samples& samplesOf(const std::string& name) {
  static const std::map<std::string, Samples> samples = [] {
    std::map<std::string, Samples> all;
    for (const auto& [pictureName, picture] : testing::measuredPictures()) {
      all.emplace(pictureName, Samples::fromBitmap(picture));
    }
    return all;
  }();
  return samples.at(name);
}

void writeInForm(benchmark::State& state, const char* picture, PageKind kind, const PageOptions& options,
                 PageForm form) {
  const Samples& samples = samplesOf(picture);
  for (auto _ : state) {
    PageSink page({.file = kNowhere, .named = true});
    writePage(kind, samples, options, page, form);
  }
}

void writeToday(benchmark::State& state, const char* picture, PageKind kind, PageOptions options) {
  writeInForm(state, picture, kind, options, PageForm::standard);
}

void writeCompact(benchmark::State& state, const char* picture, PageKind kind, PageOptions options) {
  writeInForm(state, picture, kind, options, PageForm::compact);
}

// Each case today's page first, then the compact one, named alike but for the first
// word, so that their times pair up.
#define SIDE_BY_SIDE(name, picture, kind, options)             \
  BENCHMARK_CAPTURE(writeToday, name, picture, kind, options); \
  BENCHMARK_CAPTURE(writeCompact, name, picture, kind, options)

SIDE_BY_SIDE(table_noise, "noise", PageKind::table, PageOptions{});
SIDE_BY_SIDE(table_photo, "photo", PageKind::table, PageOptions{});
SIDE_BY_SIDE(table_noise_spacing0, "noise", PageKind::table, PageOptions{.cellSpacing = "0"});
SIDE_BY_SIDE(table_pixel_art_spacing0, "pixel art", PageKind::table, PageOptions{.cellSpacing = "0"});
SIDE_BY_SIDE(table_screenshot_spacing0, "screenshot", PageKind::table, PageOptions{.cellSpacing = "0"});
SIDE_BY_SIDE(text_noise, "noise", PageKind::text, PageOptions{});

// Keeps each case's time to print the compact page's over today's after the run.
class PairingReporter final : public benchmark::ConsoleReporter {
public:
  // A run's own time, or with repetitions their median.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.repetitions <= 1) {
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Returns how many ratios are over the goal.
  int printRatios() const {
    int over = 0;
    std::printf("\ncompact page's time over today's (goal: at most 1.2)\n");
    for (const auto& [name, time] : times_) {
      if (!name.starts_with("writeCompact/")) {
        continue;
      }
      const auto today = times_.find("writeToday/" + name.substr(std::string("writeCompact/").size()));
      if (today == times_.end()) {
        continue;
      }
      const double ratio = time / today->second;
      over += ratio > 1.2 ? 1 : 0;
      std::printf("  %-40s %6.3f %s\n", name.c_str() + std::string("writeCompact/").size(), ratio,
                  ratio > 1.2 ? "OVER" : "met");
    }
    return over;
  }

private:
  std::map<std::string, double> times_;
};

}  // namespace
}  // namespace pixtile::conversion

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const int bytesOver = pixtile::conversion::printBytes(pixtile::testing::measuredPictures());
  std::printf("\n");
  pixtile::conversion::PairingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int timesOver = reporter.printRatios();
  std::printf("\n%d of the byte goals and %d of the time goals missed\n", bytesOver, timesOver);
  benchmark::Shutdown();
  return 0;
}
