// The built pixtile in a real X server (Xvfb), driven by input from outside the process
// (xdotool, through the server) as a user drives it: started in a folder with a
// picture, the picture chosen and the create button pressed, the page it wrote
// checked; the keys while the About panel shows; the close box; the window's icon; and
// a drive chosen in the drive list, which moves the folder list, which moves the file
// list.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "pixtile/version.h"
#include "system/page_sink.h"
#include "widgets/drives.h"
#include "testing/bmp_builder.h"
#include "testing/child_process.h"
#include "testing/picture_file.h"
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
      server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-noreset", "-screen", "0", "1024x768x24",
                                               "-nolisten", "tcp"},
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

// The window's title, "Pixtile ver." and the project's version, as a pattern for
// xdotool's search that matches it whole.
std::string titlePattern() {
  std::string pattern = "^Pixtile ver\\.";
  for (const char c : std::string_view(PIXTILE_VERSION)) {
    pattern += c == '.' ? std::string("\\.") : std::string(1, c);
  }
  return pattern + "$";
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

void writePicture(const fs::path& path) {
  testing::writeBmpFile(path, {.width = 40, .height = 30},
                        [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 6 | y * 8 << 8); });
}

// The page that the tool must write for a picture: by default the text page with the
// default options.
std::string expectedPage(const fs::path& picture, conversion::PageKind kind = conversion::PageKind::text,
                         const conversion::PageOptions& options = {}) {
  TBitmap bitmap;
  testing::loadFromFile(bitmap, picture.string());
  const testing::TempDir elsewhere;
  const std::string page = elsewhere.file("picture.bmp.htm");
  PageSink sink({.file = page});
  conversion::writePage(kind, conversion::Samples::fromBitmap(bitmap), options, sink);
  return testing::readFile(page);
}

// Where the window's controls are, in its client area: the design's places.
constexpr QPoint kFirstFile{144 + 20, 16 + 6};
constexpr QPoint kCreateButton{160 + 56, 280 + 20};
constexpr QPoint kDriveList{16 + 60, 120 + 9};
constexpr QPoint kBackLink{128 + 11, 320 + 6};
constexpr QPoint kTableButton{8 + 10, 168 + 8};
constexpr QPoint kCellSpacingBox{104 + 10, 184 + 9};
constexpr QPoint kBgColorBox{80 + 20, 304 + 9};

class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (screen_.display().empty()) {
      GTEST_SKIP() << "Xvfb cannot start: " << screen_.failure();
    }
    if (!xdotool({"getdisplaygeometry"})) {
      GTEST_SKIP() << "xdotool cannot start";
    }
  }

  // Starts the tool in a folder, behind the given command words if any, and waits for
  // its window. What it says goes to a file of the test's, shown when something fails.
  void start(const fs::path& folder, std::vector<std::string> wrapper = {}) {
    const int log = open(logs_.file("pixtile.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    wrapper.push_back(PIXTILE_EXECUTABLE);
    const std::map<std::string, std::string> variables = {{"DISPLAY", screen_.display()}, {"QT_QPA_PLATFORM", "xcb"}};
    tool_.emplace(wrapper,
                  testing::ChildOptions{.folder = folder, .variables = variables, .outputFd = log, .errorFd = log});
    close(log);
    shown_.emplace(logs_.file("pixtile.log"));

    ASSERT_TRUE(waitUntil(
        [&] {
          const auto found = xdotool({"search", "--onlyvisible", "--name", titlePattern()});
          window_ = found ? found->substr(0, found->find('\n')) : "";
          return !window_.empty();
        },
        60s))
        << "the window did not appear";
    const auto geometry = xdotool({"getwindowgeometry", "--shell", window_});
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
    menuBar_ = height - 341;
    ASSERT_GT(menuBar_, 0) << *geometry;
  }

  // xdotool on the virtual screen; its output, or none when it failed.
  std::optional<std::string> xdotool(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"env", "DISPLAY=" + screen_.display(), "xdotool"});
    return testing::commandOutput(arguments, 20s);
  }

  // A click at a place in the client area.
  bool click(QPoint at) const {
    return xdotool({"mousemove", "--window", window_, std::to_string(at.x()), std::to_string(menuBar_ + at.y()),
                    "click", "1"})
        .has_value();
  }

  // Notches of the mouse wheel down (towards the user) with the pointer at a place in
  // the client area, as it passes over the control there.
  bool wheelDown(QPoint at, int notches) const {
    std::vector<std::string> arguments = {"mousemove", "--window", window_, std::to_string(at.x()),
                                          std::to_string(menuBar_ + at.y())};
    for (int i = 0; i < notches; ++i) {
      arguments.insert(arguments.end(), {"click", "5"});
    }
    return xdotool(arguments).has_value();
  }

  // Keys as xdotool names them ("Tab", "alt+h"), one after another, to the window.
  bool keys(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      if (!xdotool({"key", name})) {
        return false;
      }
      // Menus and popups open between keys.
      std::this_thread::sleep_for(150ms);
    }
    return true;
  }

  // Waits for the page to be written whole, then gives it.
  static std::string pageOnceWritten(const fs::path& page, std::size_t size) {
    waitUntil([&] { return fs::exists(page) && fs::file_size(page) >= size; }, 30s);
    return fs::exists(page) ? testing::readFile(page) : std::string("(no page)");
  }

  VirtualScreen screen_;
  testing::TempDir logs_;
  std::optional<testing::ChildProcess> tool_;
  std::optional<ShownOnFailure> shown_;
  std::string window_;
  int menuBar_ = 0;
};

TEST_F(DesktopTest, ChoosesAPictureAndWritesItsPageFromRealInput) {
  const testing::TempDir folder;
  const fs::path picture = folder.path() / "picture.bmp";
  writePicture(picture);
  start(folder.path());
  ASSERT_TRUE(click(kFirstFile));
  ASSERT_TRUE(click(kCreateButton));
  const std::string expected = expectedPage(picture);
  EXPECT_EQ(pageOnceWritten(conversion::pagePathFor(picture.string()), expected.size()), expected);

  // File, Exit by the menu's keys.
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window_}));
  ASSERT_TRUE(keys({"alt+f", "x"}));
  EXPECT_EQ(tool_->wait(30s), 0) << "the tool did not end after File, Exit";
}

// Keys typed while the About panel shows stay with it; Esc closes it and gives the
// focus back to the create button, where Space then presses it. Had the keys reached
// the controls under the panel, Tab would have moved on from the button and the
// digits would stand in the option boxes' texts.
TEST_F(DesktopTest, AboutPanelKeepsTheKeysFromTheControlsUnderIt) {
  const testing::TempDir folder;
  const fs::path picture = folder.path() / "picture.bmp";
  writePicture(picture);
  start(folder.path());
  const fs::path page = conversion::pagePathFor(picture.string());
  const std::string expected = expectedPage(picture);
  ASSERT_TRUE(click(kFirstFile));
  ASSERT_TRUE(click(kCreateButton));
  ASSERT_EQ(pageOnceWritten(page, expected.size()), expected);
  fs::remove(page);

  ASSERT_TRUE(xdotool({"windowfocus", "--sync", window_}));
  ASSERT_TRUE(keys({"alt+h", "a", "Tab", "5", "space", "Tab", "7", "BackSpace", "Escape", "space"}));
  EXPECT_EQ(pageOnceWritten(page, expected.size()), expected);
}

// The wheel turned while the pointer passes over an option box changes nothing: one
// notch over CELLSPACING and two over BGCOLOR leave the table page as the defaults
// write it. Clicked into, the box has the focus, and the wheel then picks its next
// item.
TEST_F(DesktopTest, OptionBoxesTakeTheWheelOnlyOnceClickedInto) {
  const testing::TempDir folder;
  const fs::path picture = folder.path() / "picture.bmp";
  writePicture(picture);
  start(folder.path());
  const fs::path page = conversion::pagePathFor(picture.string());
  ASSERT_TRUE(click(kTableButton));
  ASSERT_TRUE(wheelDown(kCellSpacingBox, 1));
  ASSERT_TRUE(wheelDown(kBgColorBox, 2));
  ASSERT_TRUE(click(kFirstFile));
  ASSERT_TRUE(click(kCreateButton));
  const std::string defaults = expectedPage(picture, conversion::PageKind::table);
  EXPECT_EQ(pageOnceWritten(page, defaults.size()), defaults);
  fs::remove(page);

  ASSERT_TRUE(click(kCellSpacingBox));
  ASSERT_TRUE(wheelDown(kCellSpacingBox, 1));
  ASSERT_TRUE(click(kCreateButton));
  const std::string spaced = expectedPage(picture, conversion::PageKind::table, {.cellSpacing = "3"});
  EXPECT_EQ(pageOnceWritten(page, spaced.size()), spaced);
}

// A connection to the virtual screen of the test's own, beside the tool's, for what a
// window manager would ask of the tool's window.
class XConnection {
public:
  explicit XConnection(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {}
  ~XConnection() { xcb_disconnect(connection_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool open() const { return xcb_connection_has_error(connection_) == 0; }
  xcb_connection_t* get() const { return connection_; }

  xcb_atom_t atom(const char* name) const {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
    return found;
  }

  // A window's property as 32-bit values; empty when it has none.
  std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* name) const {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom(name), XCB_ATOM_CARDINAL, 0, 1 << 20), nullptr);
    if (reply != nullptr && reply->format == 32) {
      const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
  }

private:
  xcb_connection_t* connection_;
};

// What a window manager sends when its close box is clicked: WM_DELETE_WINDOW, one of
// the WM_PROTOCOLS the window takes part in. Without a window manager on the virtual
// screen, the test sends it.
bool askToClose(const std::string& display, xcb_window_t window) {
  const XConnection connection(display);
  if (!connection.open()) {
    return false;
  }
  const auto atom = [&](const char* name) { return connection.atom(name); };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  bool sent = message.type != XCB_ATOM_NONE && message.data.data32[0] != XCB_ATOM_NONE;
  if (sent) {
    // Checked, so that the server has taken the event before this connection closes: an
    // event only flushed may be lost with it.
    xcb_generic_error_t* error =
        xcb_request_check(connection.get(), xcb_send_event_checked(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                                   reinterpret_cast<const char*>(&message)));
    sent = error == nullptr;
    free(error);
  }
  return sent;
}

TEST_F(DesktopTest, ClosesFromItsCloseBox) {
  const testing::TempDir folder;
  start(folder.path());
  ASSERT_TRUE(askToClose(screen_.display(), static_cast<xcb_window_t>(std::stoul(window_))));
  EXPECT_EQ(tool_->wait(30s), 0) << "the tool did not end when its window was closed";
}

// The window carries the project's icon for the title bar and the task bar
// (_NET_WM_ICON: width, height and that many ARGB pixels, for each size), drawn from
// the icon's own PNGs: at 32 x 32 every pixel is that of the 32-pixel PNG.
TEST_F(DesktopTest, WindowCarriesTheProjectsIcon) {
  const testing::TempDir folder;
  start(folder.path());
  const XConnection connection(screen_.display());
  ASSERT_TRUE(connection.open());
  const std::vector<std::uint32_t> icons =
      connection.cardinals(static_cast<xcb_window_t>(std::stoul(window_)), "_NET_WM_ICON");
  const QImage expected = QImage(QStringLiteral(PIXTILE_SOURCE_DIR "/desktop/icons/hicolor/32x32/apps/pixtile.png"))
                              .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(expected.size(), QSize(32, 32));
  std::size_t sizes = 0;
  bool matched = false;
  for (std::size_t at = 0; at + 2 <= icons.size();) {
    const QSize size(static_cast<int>(icons[at]), static_cast<int>(icons[at + 1]));
    const std::size_t pixels = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    ASSERT_LE(at + 2 + pixels, icons.size());
    ++sizes;
    if (size == expected.size()) {
      matched = true;
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          // Compared as drawn, premultiplied: the faint edge pixels come back from Qt's
          // premultiplied icon with their colour rounded.
          ASSERT_EQ(qPremultiply(icons[at + 2 + static_cast<std::size_t>(y * 32 + x)]),
                    qPremultiply(expected.pixel(x, y)))
              << x << ", " << y;
        }
      }
    }
    at += 2 + pixels;
  }
  EXPECT_TRUE(matched) << sizes << " icon sizes, none of 32 x 32";
}

// The tool in a mount namespace of its own with a second drive: a small ext2 file
// system on a loop device, as a USB stick would be. Choosing that drive shows its root
// folder and its picture; choosing the first drive again goes back to the folder the
// tool started in, since that is the drive's current folder.
TEST_F(DesktopTest, ChosenDriveMovesTheFolderListWhichMovesTheFileList) {
  const testing::TempDir folder;
  const fs::path startFolder = folder.path() / "start";
  const fs::path driveContents = folder.path() / "contents";
  const fs::path drive = folder.path() / "drive";
  const fs::path image = folder.path() / "drive.img";
  for (const fs::path& made : {startFolder, driveContents, drive}) {
    fs::create_directory(made);
  }
  writePicture(startFolder / "start.bmp");
  writePicture(driveContents / "picture.bmp");
  if (!testing::commandOutput(
          {"mke2fs", "-q", "-F", "-t", "ext2", "-d", driveContents.string(), image.string(), "1024"})) {
    GTEST_SKIP() << "mke2fs cannot make a file system";
  }
  const std::vector<std::string> withDrive = {"unshare",
                                              "--mount",
                                              "--propagation",
                                              "private",
                                              "sh",
                                              "-c",
                                              "mount -o loop \"$0\" \"$1\" && shift && exec \"$@\"",
                                              image.string(),
                                              drive.string()};
  std::vector<std::string> tryIt = withDrive;
  tryIt.push_back("true");
  if (!testing::commandOutput(tryIt)) {
    GTEST_SKIP() << "cannot mount a loop device in a mount namespace here (not root, or no loop devices)";
  }

  // The drives as the tool lists them: this machine's, and the one it mounted.
  QList<MountedFileSystem> mounts = mountedFileSystems();
  mounts.append({.root = QString::fromStdString(drive.string()), .device = "/dev/loop", .type = "ext2"});
  const QStringList roots = driveRoots(mounts);
  const auto indexOf = [&](const QString& root) { return static_cast<int>(roots.indexOf(root)); };
  const int home = indexOf(driveHolding(QString::fromStdString(startFolder.string()), roots));
  const int stick = indexOf(QString::fromStdString(drive.string()));
  ASSERT_GE(home, 0);
  ASSERT_GT(stick, home);

  start(startFolder, withDrive);
  // Reads the second drive as the tool sees it, through its mount namespace.
  const auto pid = xdotool({"getwindowpid", window_});
  ASSERT_TRUE(pid);
  const fs::path toolsRoot = fs::path("/proc") / pid->substr(0, pid->find('\n')) / "root";
  const auto chooseDrive = [&](const std::string& direction, int steps) {
    ASSERT_TRUE(click(kDriveList));
    std::this_thread::sleep_for(300ms);
    std::vector<std::string> presses(static_cast<std::size_t>(steps), direction);
    presses.push_back("Return");
    ASSERT_TRUE(keys(presses));
  };

  chooseDrive("Down", stick - home);
  ASSERT_TRUE(click(kFirstFile));
  ASSERT_TRUE(click(kCreateButton));
  const std::string expected = expectedPage(driveContents / "picture.bmp");
  EXPECT_EQ(pageOnceWritten(toolsRoot / drive.relative_path() / "picture.bmp.htm", expected.size()), expected);

  chooseDrive("Up", stick - home);
  ASSERT_TRUE(click(kFirstFile));
  ASSERT_TRUE(click(kCreateButton));
  EXPECT_EQ(pageOnceWritten(startFolder / "start.bmp.htm", expected.size()), expected);
}

}  // namespace
}  // namespace pixtile
