#include "cli/tests/browser.h"

#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kFirefox = "/usr/bin/firefox-esr";
constexpr int kBrowserSeconds = 120;

std::string& lastFailure() {
  static std::string reason;
  return reason;
}

// The command line that makes the browser write the screenshot of url into shot, with
// folder (new and empty) for its profile.
std::vector<std::string> screenshotCommand(Browser browser, const std::string& url, int width, int height,
                                           const testing::TempDir& folder, const std::string& shot) {
  const std::string size = std::to_string(width) + "," + std::to_string(height);
  if (browser == Browser::chromium) {
    // --run-all-compositor-stages-before-draw: every frame is drawn in full before the
    // screenshot is taken, the frames of a page's iframes too. --virtual-time-budget: the
    // screenshot waits until the page has loaded and painted its text on a loaded machine,
    // where it is otherwise taken before the fonts' glyphs are drawn.
    std::vector<std::string> command = {kChromium,
                                        "--headless",
                                        "--disable-gpu",
                                        "--disable-quic",
                                        "--no-first-run",
                                        "--disable-background-networking",
                                        "--disable-component-update",
                                        "--disable-sync",
                                        "--user-data-dir=" + folder.file("profile"),
                                        "--force-device-scale-factor=1",
                                        "--force-color-profile=srgb",
                                        "--hide-scrollbars",
                                        "--run-all-compositor-stages-before-draw",
                                        "--virtual-time-budget=10000",
                                        "--window-size=" + size,
                                        "--screenshot=" + shot,
                                        url};
    // Chromium's sandbox cannot run as root, and only there is it left out.
    if (geteuid() == 0) {
      command.insert(command.begin() + 2, "--no-sandbox");
    }
    return command;
  }
  std::filesystem::create_directory(folder.file("profile"));
  return {kFirefox,
          "--headless",
          "--no-remote",
          "--profile",
          folder.file("profile"),
          "--window-size=" + size,
          "--screenshot",
          shot,
          url};
}

}  // namespace

std::string nameOf(Browser browser) { return browser == Browser::chromium ? "Chromium" : "Firefox"; }

namespace {

// One run of the browser: the screenshot, nothing where the browser cannot run here
// (lastFailure says why), and an exception where it ran and failed; timedOut where it
// did not finish in time.
std::optional<QImage> screenshotOnce(Browser browser, const std::string& url, int width, int height, bool& timedOut) {
  const testing::TempDir folder;
  const std::string shot = folder.file("screenshot.png");
  std::optional<int> status;
  try {
    // Its home in the new folder too, so that nothing of the user's is read or written.
    testing::ChildProcess child(
        screenshotCommand(browser, url, width, height, folder, shot),
        {.folder = {}, .variables = {{"HOME", folder.path().string()}}, .outputFd = -1, .errorFd = -1});
    status = child.wait(std::chrono::seconds(kBrowserSeconds));
  } catch (const std::runtime_error& error) {
    lastFailure() = error.what();
    return std::nullopt;
  }
  timedOut = !status;
  if (timedOut) {
    return std::nullopt;
  }
  if (!std::filesystem::exists(shot)) {
    if (*status == 0) {
      throw std::runtime_error(nameOf(browser) + " ended without writing the screenshot");
    }
    lastFailure() = nameOf(browser) + " could not start (exit status " + std::to_string(*status) + ")";
    return std::nullopt;
  }
  QImage image;
  if (!image.load(QString::fromStdString(shot), "PNG")) {
    throw std::runtime_error("the screenshot is not a PNG");
  }
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

std::optional<QImage> screenshot(Browser browser, const std::string& url, int width, int height) {
  const char* program = browser == Browser::chromium ? kChromium : kFirefox;
  if (access(program, X_OK) != 0) {
    lastFailure() = std::string(program) + " is not installed";
    return std::nullopt;
  }
  // Now and then, on a loaded machine, a headless browser never ends its run (Chromium
  // waits for a frame that does not come): that run is ended and the page taken once
  // more, in a new profile; a page that hangs the browser twice fails the test.
  for (int run = 0; run < 2; ++run) {
    bool timedOut = false;
    std::optional<QImage> image = screenshotOnce(browser, url, width, height, timedOut);
    if (!timedOut) {
      return image;
    }
  }
  throw std::runtime_error(nameOf(browser) + " did not finish within two minutes, twice");
}

std::string browserUnavailableReason() { return lastFailure(); }

}  // namespace pixtile::cli
