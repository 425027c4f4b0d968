// pixtile-screenshot run as scripts/screenshots runs it, on Qt's offscreen platform, under
// a Japanese locale: the window drawn into a PNG once the picture named has been chosen,
// its preview showing the picture; a picture that does not load is said on standard
// error, and no PNG is written.
#include <gtest/gtest.h>

#include <QImage>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every pixel's colour tells its place: red x, green y, blue 0x80 (0x00BBGGRR).
std::uint32_t colourAt(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 8 | 0x800000u;
}

struct Shot {
  std::optional<int> status;
  std::string said;
};

Shot screenshot(const fs::path& folder, const std::vector<std::string>& arguments) {
  const testing::TempDir logs;
  const std::string log = logs.file("said.txt");
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::vector<std::string> argv = {PIXTILE_SCREENSHOT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  testing::ChildProcess child(argv, {.folder = folder,
                                     .variables = {{"QT_QPA_PLATFORM", "offscreen"},
                                                   {"LC_ALL", "ja_JP.UTF-8"},
                                                   {"LC_MESSAGES", ""},
                                                   {"LANG", "ja_JP.UTF-8"}},
                                     .outputFd = fd,
                                     .errorFd = fd});
  close(fd);
  Shot shot;
  shot.status = child.wait(60s);
  shot.said = testing::readFile(log);
  return shot;
}

// The 40 x 30 picture fills a 40 x 30 grid: the frame is 44 x 34, centred in the well
// at 26, 31, and the picture area lies inside its 2 pixels of bevels.
TEST(ScreenshotTest, DrawsTheWindowWithThePictureChosenAndPreviewed) {
  const testing::TempDir folder;
  testing::writeBmpFile(folder.path() / "picture.bmp", {.width = 40, .height = 30},
                        [](std::int32_t x, std::int32_t y) { return testing::bgrWord(colourAt(x, y)); });
  const Shot shot = screenshot(folder.path(), {"window.png", "picture.bmp"});
  ASSERT_EQ(shot.status, 0) << shot.said;
  const QImage drawn(QString::fromStdString((folder.path() / "window.png").string()));
  ASSERT_FALSE(drawn.isNull());
  const int menuBar = drawn.height() - 341;
  ASSERT_GT(menuBar, 0);
  const QPoint picture(168 + 26 + 2, menuBar + 160 + 31 + 2);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const QRgb rgb = drawn.pixel(picture + QPoint(x, y));
      ASSERT_EQ(static_cast<std::uint32_t>(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16), colourAt(x, y))
          << x << ", " << y;
    }
  }
}

TEST(ScreenshotTest, APictureThatDoesNotLoadIsSaidAndDrawsNothing) {
  const testing::TempDir folder;
  testing::writeFile(folder.path() / "letter.bmp", "Dear reader, this is no picture.\n");
  const Shot refused = screenshot(folder.path(), {"window.png", "letter.bmp"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.said.find("pixtile-screenshot: ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.\n"), std::string::npos) << refused.said;
  const Shot missing = screenshot(folder.path(), {"window.png", "missing.bmp"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.said.find("pixtile-screenshot: missing.bmp is not in the file list\n"), std::string::npos)
      << missing.said;
  EXPECT_FALSE(fs::exists(folder.path() / "window.png"));
}

}  // namespace
}  // namespace pixtile
