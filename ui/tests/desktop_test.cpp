// The built pixtile in a real X server (Xvfb): started in a folder with a picture, the
// picture chosen and the create button pressed by input from outside the process
// (xdotool, through the server), the page it wrote checked, then File, Exit.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "conversion/page_writer.h"
#include "conversion/picture_sources.h"
#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An X server of its own on a free display, which it names on its output. It must not
// reset when its last client leaves: a client connecting during the reset is refused.
class VirtualScreen {
public:
  VirtualScreen() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      failure_ = "cannot make a pipe";
      return;
    }
    try {
      server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
                                               "tcp"},
                      testing::ChildOptions{.folder = {}, .variables = {}, .outputFd = fds[1], .errorFd = -1});
    } catch (const std::runtime_error& error) {
      failure_ = error.what();
    }
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char chunk[64];
    ssize_t got = 0;
    while (server_ && number.find('\n') == std::string::npos && poll(&readable, 1, 20000) > 0 &&
           (got = read(fds[0], chunk, sizeof chunk)) > 0) {
      number.append(chunk, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    if (server_ && number.find('\n') != std::string::npos) {
      display_ = ":" + number.substr(0, number.find('\n'));
    } else if (failure_.empty()) {
      failure_ = "Xvfb named no display";
    }
  }

  // Empty when the server could not start; failure() then says why.
  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }

private:
  std::optional<testing::ChildProcess> server_;
  std::string display_;
  std::string failure_;
};

// xdotool on the virtual screen; its output, or none when it failed.
std::optional<std::string> xdotool(const std::string& display, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"env", "DISPLAY=" + display, "xdotool"});
  return testing::commandOutput(arguments, 20s);
}

// Polls until ready() or the time is up.
template <typename Ready>
bool waitUntil(Ready ready, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(100ms);
  }
  return true;
}

// Prints a file when the test has failed by the time it goes out of scope.
class ShownOnFailure {
public:
  explicit ShownOnFailure(std::string path) : path_(std::move(path)) {}
  ~ShownOnFailure() {
    if (::testing::Test::HasFailure()) {
      std::cerr << "what pixtile said:\n" << testing::readFile(path_);
    }
  }

private:
  std::string path_;
};

TEST(DesktopTest, ChoosesAPictureAndWritesItsPageFromRealInput) {
  const VirtualScreen screen;
  if (screen.display().empty()) {
    GTEST_SKIP() << "Xvfb cannot start: " << screen.failure();
  }
  if (!xdotool(screen.display(), {"getdisplaygeometry"})) {
    GTEST_SKIP() << "xdotool cannot start";
  }

  const testing::TempDir folder;
  const fs::path picture = folder.path() / "picture.bmp";
  testing::writeBmpFile(picture, {.width = 40, .height = 30},
                        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 6 | y * 8 << 8); });
  // What the tool says goes to a file of the test's, shown when something fails.
  const testing::TempDir logs;
  const int log = open(logs.file("pixtile.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(log, 0);
  testing::ChildProcess tool({PIXTILE_EXECUTABLE},
                             {.folder = folder.path(),
                              .variables = {{"DISPLAY", screen.display()}, {"QT_QPA_PLATFORM", "xcb"}},
                              .outputFd = log,
                              .errorFd = log});
  close(log);
  const ShownOnFailure shown(logs.file("pixtile.log"));

  std::string window;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto found = xdotool(screen.display(), {"search", "--onlyvisible", "--name", "^Pixtile ver\\.1\\.0$"});
        window = found ? found->substr(0, found->find('\n')) : "";
        return !window.empty();
      },
      60s))
      << "the window did not appear";
  const auto geometry = xdotool(screen.display(), {"getwindowgeometry", "--shell", window});
  ASSERT_TRUE(geometry);
  std::istringstream lines(*geometry);
  int height = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("HEIGHT=", 0) == 0) {
      height = std::stoi(line.substr(7));
    }
  }
  // The window is the menu bar over the 280 x 341 client area; without a window
  // manager there is no frame around it.
  const int menuBar = height - 341;
  ASSERT_GT(menuBar, 0) << *geometry;
  const auto click = [&](int x, int y) {
    return xdotool(screen.display(),
                   {"mousemove", "--window", window, std::to_string(x), std::to_string(menuBar + y), "click", "1"});
  };
  ASSERT_TRUE(click(144 + 20, 16 + 6)) << "the file list's first item";
  ASSERT_TRUE(click(160 + 56, 280 + 20)) << "the create button";

  TBitmap bitmap;
  bitmap.loadFromFile(picture.string());
  const conversion::BitmapPicture source(bitmap);
  const testing::TempDir elsewhere;
  const conversion::ConversionInput expected{.sourcePath = elsewhere.file("picture.bmp"),
                                             .picture = source,
                                             .grid = conversion::gridOf(conversion::fitFrame(40, 30)),
                                             .options = {}};
  conversion::writeTextPage(expected);
  const std::string expectedPage = testing::readFile(conversion::pagePathFor(expected.sourcePath));
  const fs::path page = conversion::pagePathFor(picture.string());
  const bool written = waitUntil(
      [&] { return fs::exists(page) && fs::file_size(page) == expectedPage.size(); }, 30s);
  ASSERT_TRUE(written) << "no page was written";
  EXPECT_EQ(testing::readFile(page), expectedPage);

  // File, Exit by the menu's keys.
  ASSERT_TRUE(xdotool(screen.display(), {"windowfocus", "--sync", window}));
  ASSERT_TRUE(xdotool(screen.display(), {"key", "alt+f"}));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(xdotool(screen.display(), {"key", "x"}));
  EXPECT_EQ(tool.wait(30s), 0) << "the tool did not end after File, Exit";
}

}  // namespace
}  // namespace pixtile
