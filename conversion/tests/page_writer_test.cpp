#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "conversion/page_writer.h"
#include "core/error.h"
#include "conversion/tests/test_pictures.h"
#include "testing/expect_throw.h"
#include "testing/test_support.h"

namespace pixtile::conversion {
namespace {

using pixtile::testing::crlfLines;
using pixtile::testing::readFile;
using pixtile::testing::TempDir;

constexpr Colour kRed(0x000000FF);
constexpr Colour kBlue(0x00FF0000);
const std::string kShiftJisCircle = "\x81\x9C";  // "●"
// Line 1 names the character set, so that a browser reads the page as Shift_JIS
// wherever it comes from, a file on disk included.
const std::string kTableTitleLine =
    "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
    "<TITLE>BMP*TABLE*HTML</TITLE></HEAD>";
const std::string kTextTitleLine =
    "<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">"
    "<TITLE>BMP*TEXT*HTML</TITLE></HEAD>";

const TBitmap& redThenBlue() {
  static const TBitmap picture = pictureOf(2, 1, {kRed, kBlue});
  return picture;
}

// One conversion as the window makes it: the samples of a picture, the options, and
// the page beside the picture's file.
struct Conversion {
  std::string sourcePath;
  Samples samples;
  PageOptions options{};
};

Conversion inputFor(const std::string& path, const TBitmap& picture) {
  return {.sourcePath = path, .samples = Samples::fromBitmap(picture)};
}

void writeTable(const Conversion& input) {
  writePageFile(PageKind::table, input.samples, input.options, {.file = pagePathFor(input.sourcePath)});
}

void writeText(const Conversion& input) {
  writePageFile(PageKind::text, input.samples, input.options, {.file = pagePathFor(input.sourcePath)});
}

std::string writtenTable(const Conversion& input) {
  writeTable(input);
  return readFile(pagePathFor(input.sourcePath));
}

std::string writtenText(const Conversion& input) {
  writeText(input);
  return readFile(pagePathFor(input.sourcePath));
}

class PageWriterTest : public ::testing::Test {
protected:
  TempDir dir;
  const std::string source = dir.file("SAMPLE.BMP");
};

TEST_F(PageWriterTest, PageIsNamedAfterTheWholeSourceName) {
  EXPECT_EQ(pagePathFor("/pictures/SAMPLE.BMP"), "/pictures/SAMPLE.BMP.htm");
  writeTable(inputFor(source, redThenBlue()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("SAMPLE.BMP.htm")));
}

TEST_F(PageWriterTest, TablePageWithTheDefaults) {
  EXPECT_EQ(
      writtenTable(inputFor(source, redThenBlue())),
      crlfLines({kTableTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>",
                 "<TABLE CELLSPACING=2 CELLPADDING=0 BORDER=0>", "<TR>",
                 "<TD WIDTH=2 HEIGHT=2 BGCOLOR=\"#FF0000\"></TD>", "<TD WIDTH=2 HEIGHT=2 BGCOLOR=\"#0000FF\"></TD>",
                 "</TR>", "</TABLE>", "</CENTER></BODY></HTML>"}));
}

TEST_F(PageWriterTest, TextPageWithTheDefaults) {
  EXPECT_EQ(writtenText(inputFor(source, redThenBlue())),
            crlfLines({kTextTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>", "<FONT SIZE=1>",
                       "<FONT COLOR=\"#FF0000\">" + kShiftJisCircle + "</FONT><FONT COLOR=\"#0000FF\">" +
                           kShiftJisCircle + "</FONT><BR>",
                       "</FONT></CENTER></BODY></HTML>"}));
}

TEST_F(PageWriterTest, ScaledPictureWritesOneCellPerSampleInRowOrder) {
  const TBitmap picture = coordinates(160, 100);
  const Conversion input = inputFor(source, picture);
  const std::string table = writtenTable(input);
  // 3 head lines, 48 rows of 2 + 80 lines, 2 tail lines.
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3 + 48 * 82 + 2);
  // Row 2 samples y = 2 and column 2 samples x = 2: red 02, green 02.
  const std::string secondRow =
      "<TR>\r\n<TD WIDTH=2 HEIGHT=2 BGCOLOR=\"#00025A\"></TD>\r\n"
      "<TD WIDTH=2 HEIGHT=2 BGCOLOR=\"#02025A\"></TD>\r\n";
  EXPECT_NE(table.find("</TR>\r\n" + secondRow), std::string::npos);
  // The last row samples y = 97 (0x61), its last cell x = 158 (0x9E).
  EXPECT_NE(table.find("BGCOLOR=\"#9E615A\"></TD>\r\n</TR>\r\n</TABLE>"), std::string::npos);

  const std::string text = writtenText(input);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 48 + 1);
}

TEST_F(PageWriterTest, GridWithoutRowsKeepsOnlyTheFixedLines) {
  const TBitmap picture = coordinates(200, 1);
  const Conversion input = inputFor(source, picture);
  EXPECT_EQ(writtenTable(input),
            crlfLines({kTableTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>",
                       "<TABLE CELLSPACING=2 CELLPADDING=0 BORDER=0>", "</TABLE>", "</CENTER></BODY></HTML>"}));
  EXPECT_EQ(writtenText(input), crlfLines({kTextTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>",
                                           "<FONT SIZE=1>", "</FONT></CENTER></BODY></HTML>"}));
}

TEST_F(PageWriterTest, GridWithoutColumnsWritesEmptyRows) {
  const TBitmap picture = coordinates(1, 200);
  const Conversion input = inputFor(source, picture);
  std::vector<std::string> table = {kTableTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>",
                                    "<TABLE CELLSPACING=2 CELLPADDING=0 BORDER=0>"};
  std::vector<std::string> text = {kTextTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>", "<FONT SIZE=1>"};
  for (int row = 0; row < 80; ++row) {
    table.insert(table.end(), {"<TR>", "</TR>"});
    text.push_back("<BR>");
  }
  table.insert(table.end(), {"</TABLE>", "</CENTER></BODY></HTML>"});
  text.push_back("</FONT></CENTER></BODY></HTML>");
  EXPECT_EQ(writtenTable(input), crlfLines(table));
  EXPECT_EQ(writtenText(input), crlfLines(text));
}

TEST_F(PageWriterTest, CharIsRepeatedAsItStandsInEveryCell) {
  struct Case {
    std::string character;
    std::string written;
  };
  const Case cases[] = {{"", ""}, {"ab", "ab"}, {"■●", "\x81\xA1\x81\x9C"}, {"ｱ", "\xB1"}};
  for (const auto& c : cases) {
    Conversion input = inputFor(source, redThenBlue());
    input.options.character = c.character;
    EXPECT_EQ(writtenText(input),
              crlfLines({kTextTitleLine, "<BODY TEXT=black BGCOLOR=BLACK><P><CENTER>", "<FONT SIZE=1>",
                         "<FONT COLOR=\"#FF0000\">" + c.written + "</FONT><FONT COLOR=\"#0000FF\">" + c.written +
                             "</FONT><BR>",
                         "</FONT></CENTER></BODY></HTML>"}))
        << "CHAR " << c.character;
  }
}

TEST_F(PageWriterTest, OptionTextsAreCopiedWithoutTrimmingOrEscaping) {
  const TBitmap red = pictureOf(1, 1, {kRed});
  Conversion input = inputFor(source, red);
  input.options.bgColor = " \"RED\" onload=x ";
  input.options.cellSpacing = "";
  input.options.cellSize = "<3 & 4>";
  input.options.fontSize = "+1 ";
  input.options.character = "<b>&amp;";
  EXPECT_EQ(writtenTable(input), crlfLines({kTableTitleLine, "<BODY TEXT=black BGCOLOR= \"RED\" onload=x ><P><CENTER>",
                                            "<TABLE CELLSPACING= CELLPADDING=0 BORDER=0>", "<TR>",
                                            "<TD WIDTH=<3 & 4> HEIGHT=<3 & 4> BGCOLOR=\"#FF0000\"></TD>", "</TR>",
                                            "</TABLE>", "</CENTER></BODY></HTML>"}));
  EXPECT_EQ(writtenText(input),
            crlfLines({kTextTitleLine, "<BODY TEXT=black BGCOLOR= \"RED\" onload=x ><P><CENTER>", "<FONT SIZE=+1 >",
                       "<FONT COLOR=\"#FF0000\"><b>&amp;</FONT><BR>", "</FONT></CENTER></BODY></HTML>"}));
}

TEST_F(PageWriterTest, SecondConversionReplacesTheFirst) {
  const Conversion input = inputFor(source, redThenBlue());
  testing::writeFile(pagePathFor(source), std::string(100000, '~'));
  writeTable(input);
  const std::string text = writtenText(input);
  EXPECT_EQ(text.rfind(kTextTitleLine + "\r\n", 0), 0u);
  EXPECT_EQ(text.find("TABLE"), std::string::npos);
  EXPECT_EQ(text.find('~'), std::string::npos);
}

TEST_F(PageWriterTest, TextThatShiftJisCannotHoldIsRefusedBeforeTheFileIsTouched) {
  const std::string page = pagePathFor(source);
  testing::writeFile(page, "previous page");
  Conversion input = inputFor(source, redThenBlue());
  input.options.character = "😀";
  EXPECT_THROW_MSG(writeText(input), Error, "CHAR の「😀」は Shift_JIS で書けない文字です");
  input.options.character = "●";
  input.options.cellSize = "\xFF";
  EXPECT_THROW_MSG(writeTable(input), Error, "TD HEIGHT/WIDTH の文字が正しい UTF-8 ではありません");
  EXPECT_EQ(readFile(page), "previous page");
}

// The sink is begun only once every option text is encoded, and finished after the
// last byte; a page in memory is the page a file gets.
TEST_F(PageWriterTest, TheSinkIsBegunOnlyForAPageItCanHold) {
  // A sink that keeps what it is told: "begin", the bytes, "finish".
  class RecordingSink final : public ByteSink {
  public:
    void begin() override { calls += "begin;"; }
    void write(std::string_view bytes) override { received.append(bytes); }
    void finish() override { calls += "finish;"; }
    std::string calls;
    std::string received;
  };
  Conversion input = inputFor(source, redThenBlue());
  input.options.bgColor = "😀";
  RecordingSink refused;
  EXPECT_THROW_MSG(writePage(PageKind::table, input.samples, input.options, refused), Error,
                   "BGCOLOR の「😀」は Shift_JIS で書けない文字です");
  EXPECT_EQ(refused.calls, "");
  input.options.bgColor = "BLACK";
  RecordingSink written;
  writePage(PageKind::table, input.samples, input.options, written);
  EXPECT_EQ(written.calls, "begin;finish;");
  EXPECT_EQ(written.received, writtenTable(input));
}

// A link at the page's name, symbolic or hard, to the picture or to any other file,
// is replaced by the page and never written through: what it led to keeps its bytes.
TEST_F(PageWriterTest, LinkAtThePagesNameIsReplacedNotFollowed) {
  const std::string page = pagePathFor(source);
  const std::string other = dir.file("other.txt");
  const std::string missing = dir.file("missing.txt");
  const Conversion input = inputFor(source, redThenBlue());
  const std::string expected = writtenTable(input);
  enum class Link { symbolic, hard };
  const std::pair<Link, std::string> cases[] = {
      {Link::symbolic, source}, {Link::hard, source},      {Link::symbolic, other},
      {Link::hard, other},      {Link::symbolic, missing},
  };
  for (const auto& [link, target] : cases) {
    const std::string shown = (link == Link::symbolic ? "symbolic link to " : "hard link to ") + target;
    testing::writeFile(source, "the picture's bytes");
    testing::writeFile(other, "another file's bytes");
    std::filesystem::remove(page);
    if (link == Link::symbolic) {
      std::filesystem::create_symlink(target, page);
    } else {
      std::filesystem::create_hard_link(target, page);
    }
    writeTable(input);
    EXPECT_FALSE(std::filesystem::is_symlink(page)) << shown;
    EXPECT_EQ(std::filesystem::hard_link_count(page), 1u) << shown;
    EXPECT_EQ(readFile(page), expected) << shown;
    EXPECT_EQ(readFile(source), "the picture's bytes") << shown;
    EXPECT_EQ(readFile(other), "another file's bytes") << shown;
    EXPECT_FALSE(std::filesystem::exists(missing)) << shown;
  }
}

// Two conversions of one picture at once, a table page and a text page, in two
// processes started together and again until the old create-and-truncate would have
// mixed them: the page is always one of the two, whole.
TEST_F(PageWriterTest, OfTwoWritersAtOnceOnePageStandsWhole) {
  const TBitmap picture = coordinates(80, 80);
  const Conversion input = inputFor(source, picture);
  const std::string table = writtenTable(input);
  const std::string text = writtenText(input);
  for (int attempt = 1; attempt <= 50; ++attempt) {
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t writers[2];
    for (int i = 0; i < 2; ++i) {
      writers[i] = fork();
      ASSERT_GE(writers[i], 0);
      if (writers[i] == 0) {
        close(start[1]);
        char none;
        const bool started = read(start[0], &none, 1) == 0;  // the parent's close starts both
        try {
          if (started) {
            i == 0 ? writeTable(input) : writeText(input);
          }
        } catch (const Error&) {
          _exit(2);
        }
        _exit(started ? 0 : 1);
      }
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t writer : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "attempt " << attempt;
    }
    const std::string written = readFile(pagePathFor(source));
    ASSERT_TRUE(written == table || written == text)
        << "attempt " << attempt << ": a page of " << written.size() << " bytes, neither page";
  }
  EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"SAMPLE.BMP.htm"});
}

// The page cannot be written: each real fault gives its own message. The tests run as
// root in CI, so permissions cannot be the fault.
const std::string kEarlierPage = "an earlier page, which a failed conversion must leave as it is";

// What a failed conversion left in dir: its message, whether the earlier page is as it
// was, and every name in the folder (a temporary file left behind would show).
std::string afterFailure(const TempDir& dir, const std::string& page, const std::function<void()>& convert) {
  std::string outcome = testing::whatThrown<IoError>(convert);
  outcome += readFile(page) == kEarlierPage ? "; earlier page kept;" : "; earlier page changed;";
  for (const auto& name : testing::namesIn(dir.path())) {
    outcome += " " + name;
  }
  return outcome;
}

TEST_F(PageWriterTest, MissingFolderIsAnInvalidFileName) {
  const Conversion input = inputFor(dir.file("missing/SAMPLE.BMP"), redThenBlue());
  EXPECT_EQ(testing::whatThrown<IoError>([&] { writeTable(input); }), "不正なﾌｧｲﾙ名です");
}

TEST_F(PageWriterTest, FolderWhereThePageWouldGoIsAccessDenied) {
  std::filesystem::create_directory(pagePathFor(source));
  const Conversion input = inputFor(source, redThenBlue());
  EXPECT_EQ(testing::whatThrown<IoError>([&] { writeText(input); }), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
}

// A real full disk: a small file system of the test's own (tmpfs, mounted in a private
// mount namespace of a child process) over the test's folder, filled but for room.
TEST_F(PageWriterTest, FullDiskKeepsTheEarlierPage) {
  struct Case {
    const char* what;
    std::int32_t side;  // of a square picture
    std::size_t room;   // bytes left free
  };
  const Case cases[] = {
      {"a small page, written out only at close", 2, 0},
      {"a large page, which fills the disk part way", 80, 100 * 1024},
  };
  for (const auto& c : cases) {
    const TBitmap picture = coordinates(c.side, c.side);
    const std::string page = pagePathFor(source);
    const std::string outcome = testing::runInChild([&]() -> std::string {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("pixtile-test", dir.path().c_str(), "tmpfs", 0, "size=512k") != 0) {
        return std::string("skip: ") + std::strerror(errno);
      }
      testing::writeFile(page, kEarlierPage);
      const std::string room = dir.file("room");
      testing::writeFile(room, std::string(c.room, 'r'));
      const int filler = open(dir.file("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      const std::string chunk(64 * 1024, 'f');
      while (write(filler, chunk.data(), chunk.size()) > 0) {
      }
      if (errno != ENOSPC) {
        return std::string("cannot fill the disk: ") + std::strerror(errno);
      }
      close(filler);
      std::filesystem::remove(room);
      return afterFailure(dir, page, [&] { writeTable(inputFor(source, picture)); });
    });
    if (outcome.rfind("skip: ", 0) == 0) {
      GTEST_SKIP() << "a small file system of the test's own needs a private mount namespace "
                      "(root, or CAP_SYS_ADMIN): "
                   << outcome.substr(6);
    }
    EXPECT_EQ(outcome, "ﾃﾞｨｽｸがいっぱいです; earlier page kept; SAMPLE.BMP.htm filler") << c.what;
  }
}

TEST_F(PageWriterTest, TooManyOpenFiles) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer runtime checks memory through a pipe of its own, which it cannot
  // make once every descriptor is taken, and then reports valid objects as invalid.
  GTEST_SKIP() << "needs free file descriptors for the sanitizer runtime";
#endif
  const std::string message = testing::runInChild([&] {
    // A page written first, as a running tool would have, so that the page's own file
    // is the one that cannot be opened.
    writeTable(inputFor(source, redThenBlue()));
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
    return testing::whatThrown<IoError>([&] { writeTable(inputFor(source, redThenBlue())); });
  });
  EXPECT_EQ(message, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます");
}

// Nothing a conversion needs is opened on its first use, so the first page of a run
// with no descriptor left fails for its own file, in the same words as any later one.
// ctest runs each test in a process of its own: the child's is its run's first page.
TEST_F(PageWriterTest, TooManyOpenFilesAtTheFirstConversion) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "needs free file descriptors for the sanitizer runtime";
#endif
  const std::string message = testing::runInChild([&] {
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_NOFILE, &limit);
    while (dup(0) >= 0) {
    }
    try {
      writeTable(inputFor(source, redThenBlue()));
    } catch (...) {
      return failureText().message;
    }
    return std::string("no error");
  });
  EXPECT_EQ(message, "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます.");
}

// A file-size limit ends the page part way: the disk takes no more (EFBIG).
TEST_F(PageWriterTest, FileSizeLimitIsAFullDiskAndKeepsTheEarlierPage) {
  const TBitmap picture = coordinates(80, 80);
  const std::string page = pagePathFor(source);
  testing::writeFile(page, kEarlierPage);
  const std::string outcome = testing::runInChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    return afterFailure(dir, page, [&] { writeTable(inputFor(source, picture)); });
  });
  EXPECT_EQ(outcome, "ﾃﾞｨｽｸがいっぱいです; earlier page kept; SAMPLE.BMP.htm");
}

}  // namespace
}  // namespace pixtile::conversion
