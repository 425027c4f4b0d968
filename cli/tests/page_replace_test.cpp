// The page's replace as the converter does it, under a folder swapped for a link while a
// step is held, and under another converter writing the same page at the same time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <vector>

#include "cli/tests/converter_run.h"
#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder with a picture, its page as the converter writes it, and nothing else.
class PageReplaceTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::writeBmpFile(dir.path() / "picture.bmp", {.width = 80, .height = 60},
                          [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 3 | y << 10); });
    ASSERT_EQ(runConverter(dir.path(), {"--table", "picture.bmp"}).exitStatus, 0);
    expected = testing::readFile(dir.path() / "picture.bmp.htm");
    fs::remove(dir.path() / "picture.bmp.htm");
  }

  testing::TempDir dir;
  std::string expected;
};

// The system call the process pid is stopped in, as /proc shows it: its number, or
// none while it runs.
std::optional<long> heldCall(const std::string& pid) {
  std::ifstream syscall("/proc/" + pid + "/syscall");
  long number = -1;
  if (!(syscall >> number)) {
    return std::nullopt;
  }
  return number;
}

// Every step of the replace works in the folder the converter opened, so a folder
// swapped for a link to another one, while strace holds that step for two seconds,
// neither puts the page into the other folder nor leaves a temporary name behind: the
// page is written whole into the folder it was begun in, wherever that now stands.
TEST_F(PageReplaceTest, AFolderSwappedForALinkWhileAStepIsHeldMovesNothing) {
  const struct {
    const char* name;
    const char* held;  // strace's names of the calls held
    std::vector<long> numbers;
    bool replacing;  // an earlier page stands at the name
  } cases[] = {
      {"a new page named", "linkat", {SYS_linkat}, false},
      {"an earlier page replaced, under its temporary name", "linkat", {SYS_linkat}, true},
      {"an earlier page replaced, renamed over it",
       "rename,renameat,renameat2",
       {SYS_rename, SYS_renameat, SYS_renameat2},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir work;
    const fs::path pages = work.path() / "pages";
    const fs::path other = work.path() / "other";
    fs::create_directories(pages);
    fs::create_directories(other);
    fs::copy_file(dir.path() / "picture.bmp", pages / "picture.bmp");
    if (c.replacing) {
      testing::writeFile(pages / "picture.bmp.htm", "earlier page");
    }
    const std::string script = "echo $$ > converter.pid && exec \"$0\" --table pages/picture.bmp";
    // A sanitizer build's leak check at exit traces the process itself, which it cannot
    // while strace does.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakCheck =
        (sanitizerOptions != nullptr ? std::string(sanitizerOptions) + ":" : std::string()) + "detect_leaks=0";
    testing::ChildProcess traced(
        {"strace", "-f", "-o", "/dev/null", "-e", std::string("inject=") + c.held + ":delay_enter=2000000", "sh", "-c",
         script, PIXTILE_CONVERT},
        {.folder = work.path(), .variables = {{"ASAN_OPTIONS", withoutLeakCheck}}, .outputFd = -1, .errorFd = -1});
    // Until the converter stands in the held call.
    bool held = false;
    for (auto waited = 0ms; !held && waited < 20s; waited += 5ms) {
      std::this_thread::sleep_for(5ms);
      std::string pid;
      std::ifstream(work.path() / "converter.pid") >> pid;
      if (const auto call = pid.empty() ? std::nullopt : heldCall(pid)) {
        held = std::find(c.numbers.begin(), c.numbers.end(), *call) != c.numbers.end();
      }
    }
    ASSERT_TRUE(held);
    fs::rename(pages, work.path() / "moved");
    fs::create_directory_symlink("other", pages);
    EXPECT_EQ(traced.wait(60s), 0);
    EXPECT_EQ(testing::namesIn(other), std::set<std::string>{});
    EXPECT_EQ(testing::namesIn(work.path() / "moved"), (std::set<std::string>{"picture.bmp", "picture.bmp.htm"}));
    EXPECT_EQ(testing::readFile(work.path() / "moved" / "picture.bmp.htm"), expected);
  }
}

// Two converters writing one page at once, again and again, named with -o and beside
// the picture: each ends with status 0 and the page whole, with nothing left behind.
TEST_F(PageReplaceTest, TwoWritersOfOnePageBothEndWithTheWholePage) {
  const std::vector<std::string> ways[] = {
      {PIXTILE_CONVERT, "--table", "-o", "p.htm", "picture.bmp"},
      {PIXTILE_CONVERT, "--table", "picture.bmp"},
  };
  for (const auto& argv : ways) {
    const std::string page = argv.size() == 5 ? "p.htm" : "picture.bmp.htm";
    SCOPED_TRACE(page);
    for (int round = 0; round < 50; ++round) {
      std::optional<int> first;
      std::optional<int> second;
      {
        testing::ChildProcess one(argv, {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
        testing::ChildProcess two(argv, {.folder = dir.path(), .variables = {}, .outputFd = -1, .errorFd = -1});
        first = one.wait(60s);
        second = two.wait(60s);
      }
      ASSERT_EQ(first, 0) << "round " << round;
      ASSERT_EQ(second, 0) << "round " << round;
      ASSERT_EQ(testing::readFile(dir.path() / page), expected) << "round " << round;
    }
    EXPECT_EQ(testing::namesIn(dir.path()), (std::set<std::string>{"picture.bmp", page}));
    fs::remove(dir.path() / page);
  }
}

}  // namespace
}  // namespace pixtile::cli
