// pixtile-convert's standard streams as a user's shell hands them over: closed, a
// pipe that never ends or has more than the picture, a non-blocking pipe, a file, a
// folder; the temporary folder a pipe's picture is kept in; and names that could drive
// the terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "cli/tests/converter_run.h"
#include "core/quoted_name.h"
#include "testing/bmp_builder.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

using testing::readFile;

// What the converter says of a stream that begins no kind of picture it reads.
const std::string kNotPicture =
    "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です. BMP、PNG、JPEG、GIF、WebP のどの画像でもありません "
    "(先頭のバイトがどの形式とも合いません)。このどれかで保存し直してください (例: convert in.tif out.png)。";

// A pipe whose writing end a thread fills: with bytes, then (when endless) with more of
// the same until the pipe refuses them; a pause first and between halves when slow.
// finished() closes the reading end and tells how many bytes the pipe took.
class Feeder {
public:
  Feeder(std::string bytes, bool endless, bool slow = false) {
    if (pipe2(fds_, O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot make a pipe");
    }
    writer_ = std::thread([this, bytes = std::move(bytes), endless, slow] {
      const auto put = [&](std::string_view piece) {
        while (!piece.empty()) {
          const ssize_t done = write(fds_[1], piece.data(), piece.size());
          if (done <= 0) {
            return false;
          }
          taken_ += static_cast<std::size_t>(done);
          piece.remove_prefix(static_cast<std::size_t>(done));
        }
        return true;
      };
      const std::string_view all(bytes);
      if (slow) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        put(all.substr(0, all.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        put(all.substr(all.size() / 2));
      } else if (put(all) && endless) {
        const std::string more(64 * 1024, 'y');
        while (taken_ < kEndlessBytes && put(more)) {
        }
      }
      close(fds_[1]);
    });
  }
  ~Feeder() { finished(); }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  int readingEnd() const { return fds_[0]; }
  void makeNonBlocking() const { fcntl(fds_[0], F_SETFL, fcntl(fds_[0], F_GETFL) | O_NONBLOCK); }

  std::size_t finished() {
    if (writer_.joinable()) {
      close(fds_[0]);
      writer_.join();
    }
    return taken_;
  }

  // How far an endless feeder goes before it gives up on a reader that reads it all.
  static constexpr std::size_t kEndlessBytes = 32 << 20;

private:
  int fds_[2] = {-1, -1};
  std::thread writer_;
  std::atomic<std::size_t> taken_ = 0;
};

class StandardStreamsTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);  // the feeder's writes past the converter's end
    testing::writeBmpFile(dir.path() / "a.bmp", {.width = 2, .height = 1},
                          testing::pixelList(2, {testing::bgrWord(0x0000FF), testing::bgrWord(0xFF0000)}));
    picture = readFile(dir.path() / "a.bmp");
    const ConverterRun reference = runConverterOn(dir.path(), {"a.bmp", "-o", "-"}, -1);
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    page = reference.out;
  }

  testing::TempDir dir;
  std::string picture;
  std::string page;  // a.bmp's text page
};

// A stream closed by the caller's shell is found at start and said; the page that was
// there stays as it was, and no file the converter opens takes the stream's place.
TEST_F(StandardStreamsTest, AClosedStandardStreamIsSaidAndTakesNothingsPlace) {
  struct Case {
    std::string command;  // run by sh, "$0" the converter
    int exitStatus;
    std::string err;
  };
  const Case cases[] = {
      {"exec \"$0\" -o old.htm - <&-", 1, "pixtile-convert: -: ﾌｧｲﾙ - は開けません. 標準入力が閉じています。\n"},
      {"exec \"$0\" - < a.bmp >&-", 1, "pixtile-convert: 標準出力が閉じています.\n"},
      {"exec \"$0\" --help >&-", 1, "pixtile-convert: 標準出力が閉じています.\n"},
      {"exec \"$0\" -o old.htm - < a.bmp 2>&-", 0, ""},
  };
  for (const auto& c : cases) {
    testing::writeFile(dir.path() / "old.htm", "an earlier page");
    const ConverterRun result =
        runCommand(dir.path(), {"sh", "-c", c.command, PIXTILE_CONVERT}, -1, {}, ErrorOutput::pipe);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.command;
    EXPECT_EQ(result.err, c.err) << c.command;
    EXPECT_EQ(result.out, "") << c.command;
    EXPECT_EQ(readFile(dir.path() / "old.htm"), c.exitStatus == 0 ? page : "an earlier page") << c.command;
  }
}

// A pipe is read only as far as the picture its headers describe, and one whose headers
// are refused is not read past them: the pipe takes no more than that and what it holds
// itself (64 KiB), however much more the writer has.
TEST_F(StandardStreamsTest, APipeIsReadOnlyAsFarAsThePictureNeeds) {
  const std::string huge =
      testing::bmpFile({.width = 16385, .height = 16385, .depth = 1, .palette = {0, 0xFFFFFF}}, "");
  struct Case {
    std::string name;
    std::string start;  // then endless 'y's
    int exitStatus;
    std::string err;
  };
  const Case cases[] = {
      {"yes", "y\n", 1, "pixtile-convert: -: " + kNotPicture + "\n"},
      {"a picture", picture, 0, ""},
      {"too large", huge, 1,
       "pixtile-convert: -: 画像が大きすぎます (16385 × 16385). "
       "画素に 1073872900 バイト要り、ウィンドウが持てる 1073741824 バイトを超えます。\n"},
  };
  for (const auto& c : cases) {
    Feeder feeder(c.start, true);
    const ConverterRun result = runConverterOn(dir.path(), {"-"}, feeder.readingEnd());
    const std::size_t taken = feeder.finished();
    EXPECT_EQ(result.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
    EXPECT_EQ(result.out, c.exitStatus == 0 ? page : "") << c.name;
    EXPECT_LE(taken, c.start.size() + 3 * 64 * 1024) << c.name;
  }
}

// Standard input that is a file is read where it is, from its offset on: no temporary
// file is needed. A non-blocking pipe that has nothing yet is waited for.
TEST_F(StandardStreamsTest, AFileIsReadInPlaceAndANonBlockingPipeIsWaitedFor) {
  const std::map<std::string, std::string> noTemporaryFolder = {{"TMPDIR", dir.file("missing")}};
  testing::writeFile(dir.path() / "after.bin", "junk" + picture);
  for (const auto& [file, offset] : {std::pair<std::string, off_t>{"a.bmp", 0}, {"after.bin", 4}}) {
    const int fd = open(dir.file(file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    lseek(fd, offset, SEEK_SET);
    const ConverterRun result = runConverterOn(dir.path(), {"-"}, fd, noTemporaryFolder);
    close(fd);
    EXPECT_EQ(result.exitStatus, 0) << file << ": " << result.err;
    EXPECT_EQ(result.out, page) << file;
  }

  Feeder slow(picture, false, true);
  slow.makeNonBlocking();
  const ConverterRun result = runConverterOn(dir.path(), {"-"}, slow.readingEnd());
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, page);
}

// A standard input or a temporary folder that cannot serve says so in words of its own,
// naming the folder.
TEST_F(StandardStreamsTest, AFolderAsInputOrAnUnusableTemporaryFolderIsSaid) {
  std::filesystem::create_directory(dir.path() / "sub");
  testing::writeFile(dir.path() / "file", "");
  const std::string keep = " 標準入力の絵は一時ファイルにして読みます (";
  const std::string setTmpdir = ")。TMPDIR に書き込めるフォルダーを指定してください。\n";
  struct Case {
    std::string input;   // a.bmp through a pipe, or this folder itself
    std::string tmpdir;  // in dir
    std::string err;
    std::string lang = "ja_JP.UTF-8";
  };
  const Case cases[] = {
      {"sub", "",
       "pixtile-convert: -: 標準入力がフォルダー " + quotedName(dir.file("sub")) +
           " です. FILE の - は標準入力から絵を読みます。絵のファイルを < でつないでください。\n"},
      {"", "missing",
       "pixtile-convert: -: 一時フォルダー " + quotedName(dir.file("missing")) + " がありません." + keep +
           "No such file or directory" + setTmpdir},
      {"", "file",
       "pixtile-convert: -: 一時フォルダー " + quotedName(dir.file("file")) + " はフォルダーではありません." + keep +
           "Not a directory" + setTmpdir},
      {"sub", "",
       "pixtile-convert: -: standard input is the folder " + quotedName(dir.file("sub")) +
           "; a FILE of - reads a picture from standard input: redirect a picture file to it with <\n",
       "C.UTF-8"},
      {"", "missing",
       "pixtile-convert: -: temporary folder " + quotedName(dir.file("missing")) +
           " does not exist (No such file or directory), where a picture on standard input is kept to "
           "be read; set TMPDIR to a folder you may write in\n",
       "C.UTF-8"},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> variables = {{"LANG", c.lang}};
    if (!c.tmpdir.empty()) {
      variables["TMPDIR"] = dir.file(c.tmpdir);
    }
    ConverterRun result;
    if (c.input.empty()) {
      Feeder feeder(picture, false);
      result = runConverterOn(dir.path(), {"-"}, feeder.readingEnd(), variables);
    } else {
      const int fd = open(dir.file(c.input).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      result = runConverterOn(dir.path(), {"-"}, fd, variables);
      close(fd);
    }
    EXPECT_EQ(result.exitStatus, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
}

// A page's folder whose temporary names are all taken (left by killed runs of the same
// process number) says so, naming the folder, and keeps the earlier page.
TEST_F(StandardStreamsTest, AFolderWithNoFreeTemporaryNameIsSaid) {
  std::filesystem::create_directory(dir.path() / "out");
  testing::writeFile(dir.path() / "out" / "a.htm", "an earlier page");
  // exec keeps the shell's process number, which the names are made of.
  // Both kinds of temporary name: the unfinished page's, and the name a finished one
  // is linked under before it is renamed over the earlier page.
  const std::string taken =
      "for i in $(seq 0 99); do : > \"out/.pixtile-$$-$i.tmp\"; : > \"out/.pixtile-$$-l$i.tmp\"; done; "
      "exec \"$0\" -o out/a.htm a.bmp";
  const ConverterRun result = runCommand(dir.path(), {"sh", "-c", taken, PIXTILE_CONVERT}, -1, {}, ErrorOutput::pipe);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "pixtile-convert: out/a.htm: フォルダー out に空いている一時ファイル名がありません.\n");
  EXPECT_EQ(readFile(dir.path() / "out" / "a.htm"), "an earlier page");
}

// Names are quoted as the GNU tools quote them, in the line's name, in the message and
// in the progress line; the page's own name on disk is the picture's bytes.
TEST_F(StandardStreamsTest, NamesThatCouldDriveTheTerminalAreQuoted) {
  const std::string evil = "evil\033]0;owned\a.bmp";
  const std::string forged = "x.bmp\npixtile-convert: all done";
  testing::writeFile(dir.path() / forged, "This is a letter, not a picture.\n");
  std::filesystem::copy_file(dir.path() / "a.bmp", dir.path() / "new\nline.bmp");
  const ConverterRun result = runConverterOn(dir.path(), {evil, forged, "new\nline.bmp"}, -1);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(
      result.err,
      "pixtile-convert: 'evil'$'\\033'']0;owned'$'\\a''.bmp': ﾌｧｲﾙ 'evil'$'\\033'']0;owned'$'\\a''.bmp' は開けません. "
      "ファイルがありません。\n"
      "pixtile-convert: 'x.bmp'$'\\n''pixtile-convert: all done': " +
          kNotPicture + "\n");
  EXPECT_EQ(readFile(dir.path() / "new\nline.bmp.htm"), page);

  const ConverterRun shown =
      runConverterOn(dir.path(), {"a.bmp", "a.bmp", "a.bmp", "new\nline.bmp"}, -1, {}, ErrorOutput::terminal);
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown.err, "\r\033[K0/4 a.bmp\r\033[K1/4 a.bmp\r\033[K2/4 a.bmp\r\033[K3/4 'new'$'\\n''line.bmp'\r\033[K");
}

}  // namespace
}  // namespace pixtile::cli
