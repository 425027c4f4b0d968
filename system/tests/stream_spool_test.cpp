// A picture on a stream is spooled to an unnamed temporary file as far as the reader
// asks, and read there as a file with the same bytes; when that cannot be done, the
// message says what failed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include <limits>

#include "bmp/bmp_error.h"
#include "bmp/bmp_reader.h"
#include "system/source_error.h"
#include "system/stream_spool.h"
#include "testing/bmp_builder.h"
#include "testing/expect_throw.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

// A pipe whose writing end a thread fills with bytes and closes.
class FilledPipe {
public:
  explicit FilledPipe(std::string bytes) {
    if (pipe(fds_) != 0) {
      throw std::runtime_error("cannot make a pipe");
    }
    writer_ = std::thread([this, bytes = std::move(bytes)] {
      testing::writeAll(fds_[1], bytes);
      close(fds_[1]);
    });
  }
  ~FilledPipe() {
    close(fds_[0]);
    writer_.join();
  }
  FilledPipe(const FilledPipe&) = delete;
  FilledPipe& operator=(const FilledPipe&) = delete;

  int readingEnd() const { return fds_[0]; }

private:
  int fds_[2] = {-1, -1};
  std::thread writer_;
};

constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();

// What is left to read on fd, to its end.
std::string rest(int fd) {
  std::string bytes;
  char piece[4096];
  for (ssize_t got; (got = read(fd, piece, sizeof piece)) > 0;) {
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string bytesOf(StreamSpool& spool) {
  std::string bytes(spool.spooled(), '\0');
  spool.readAt(0, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

// More than a pipe holds at once and more than one piece of the spool, in a length
// that is no multiple of either.
TEST(StreamSpoolTest, AStreamIsSpooledWhole) {
  std::string bytes;
  for (std::size_t i = 0; i < 300001; ++i) {
    bytes += static_cast<char>(i * 7 % 251);
  }
  const FilledPipe pipe(bytes);
  StreamSpool spool(pipe.readingEnd(), "-");
  EXPECT_EQ(spool.lengthUpTo(kAll), bytes.size());
  EXPECT_EQ(bytesOf(spool), bytes);
}

// The reason and its message for a stream that cannot be read, and for a temporary
// file that cannot be made or written (in a child, whose environment and limits the
// test may change).
TEST(StreamSpoolTest, ASpoolThatFailsSaysWhat) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The writing end cannot be read.
  if (const auto error =
          EXPECT_THROW_MSG(StreamSpool(fds[1], "-").lengthUpTo(kAll), SourceError, "ﾌｧｲﾙ - は開けません")) {
    EXPECT_EQ(error->reason(), SourceReason::cannotOpen);
  }
  close(fds[0]);
  close(fds[1]);

  const testing::TempDir dir;
  const auto spoolIn = [&](const std::function<void()>& prepare) {
    return testing::runInChild([&] {
      prepare();
      // A spool that fails before reading leaves the writer with no reader.
      std::signal(SIGPIPE, SIG_IGN);
      const FilledPipe pipe(std::string(100000, 'B'));
      try {
        StreamSpool(pipe.readingEnd(), "-").lengthUpTo(kAll);
      } catch (const SpoolError& error) {
        const SpoolReason reason = error.reason();
        return std::string(reason == SpoolReason::spoolFailed               ? "spool: "
                           : reason == SpoolReason::temporaryFolderUnusable ? "folder: "
                                                                            : "other: ") +
               error.what();
      }
      return std::string("spooled");
    });
  };
  const std::string missing = dir.file("missing");
  EXPECT_EQ(spoolIn([&] { setenv("TMPDIR", missing.c_str(), 1); }),
            "folder: 一時フォルダー " + missing + " がありません");
  EXPECT_EQ(spoolIn([] {
              // The write beyond the limit fails with EFBIG instead of ending the process:
              // a disk that takes no more.
              std::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{50000, 50000};
              setrlimit(RLIMIT_FSIZE, &limit);
            }),
            "spool: ﾃﾞｨｽｸがいっぱいです");
}

// A picture on a pipe is read as far as the reader asks and no further, whatever
// follows it: up to the end of its uncompressed rows, or to the end-of-picture code of
// its RLE stream; headers that are refused are refused before anything more is read.
TEST(StreamSpoolTest, AStreamIsReadAsFarAsThePictureGoes) {
  std::signal(SIGPIPE, SIG_IGN);  // the writer's bytes past what is read
  const testing::BmpFormat rgb{.width = 3, .height = 2};
  const std::string uncompressed = testing::bmpFile(
      rgb, testing::bmpRows(rgb, [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + 4 * y); }));
  // An RLE8 picture of 4 x 3 that ends with its end-of-picture code.
  const std::string rle =
      testing::bmpFile({.width = 4, .height = 3, .depth = 8, .compression = testing::kBmpRle8, .palette = {0, 1}},
                       std::string("\x04\x01\x00\x00\x04\x01\x00\x01", 8));
  const std::string trailer(200000, 'x');
  struct Case {
    std::string name;
    std::string stream;
    std::uint64_t kept;
  };
  const Case cases[] = {
      {"uncompressed", uncompressed + trailer, uncompressed.size()},
      {"RLE8", rle + trailer, rle.size()},
      {"RLE8 that ends early", rle, rle.size()},
      {"empty", "", 0},
  };
  const std::vector<std::int32_t> first = {0};
  for (const auto& c : cases) {
    const FilledPipe pipe(c.stream);
    {
      StreamSpool spool(pipe.readingEnd(), "-");
      BmpReader reader(spool);
      if (reader.height() > 0) {
        reader.readSamples(first, first);
      }
      EXPECT_EQ(spool.spooled(), c.kept) << c.name;
    }
    // What follows the picture is still in the pipe, every byte of it.
    EXPECT_EQ(rest(pipe.readingEnd()), c.stream.substr(c.kept)) << c.name;
  }
  const FilledPipe letter("Dear reader" + trailer);
  StreamSpool spool(letter.readingEnd(), "-");
  if (const auto error = EXPECT_THROW_MSG(BmpReader{spool}, BmpError, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です")) {
    EXPECT_EQ(error->reason(), BmpReason::notBitmap);
  }
  EXPECT_EQ(spool.spooled(), 14u);

  // A picture the limits refuse: its headers and no more.
  const FilledPipe huge(testing::bmpFile({.width = 30000, .height = 30000}, "") + trailer);
  StreamSpool hugeSpool(huge.readingEnd(), "-");
  if (const auto error = EXPECT_THROW_MSG(BmpReader{hugeSpool}, BmpError, "画像が大きすぎます (30000 × 30000)")) {
    EXPECT_EQ(error->reason(), BmpReason::pictureTooLarge);
  }
  EXPECT_EQ(hugeSpool.spooled(), 54u);
}

}  // namespace
}  // namespace pixtile
