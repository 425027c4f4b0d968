#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "platform/core/text_file.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

TEST(TextFileWriterTest, LinesEndWithCrLfAndLongTextsPassTheBuffer) {
  testing::TempDir dir;
  const std::string path = dir.file("page.htm");
  const std::string longLine(200000, 'a');
  {
    TextFileWriter file(path);
    file.writeLine("first");
    file.write("second, ");
    file.writeLine("continued");
    file.writeLine(longLine);
    file.close();
  }
  EXPECT_EQ(testing::readFile(path), "first\r\nsecond, continued\r\n" + longLine + "\r\n");
}

// A signal that arrives while a write is blocked must not end the page: the write is
// taken up again where it stopped. A slow reader on a pipe keeps the writes blocked
// while a timer interrupts them again and again.
TEST(TextFileWriterTest, InterruptedWritesAreRetried) {
  testing::TempDir dir;
  const std::string path = dir.file("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);

  struct sigaction action {};
  action.sa_handler = [](int) {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocked calls fail with EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);

  // The reader thread must not take the signals itself.
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
  std::string received;
  std::thread reader([&] {
    const int fd = open(path.c_str(), O_RDONLY);
    char chunk[1024];
    ssize_t got;
    usleep(50000);
    while ((got = read(fd, chunk, sizeof chunk)) > 0) {
      received.append(chunk, static_cast<std::size_t>(got));
      usleep(100);
    }
    close(fd);
  });
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

  const itimerval every2ms{{0, 2000}, {0, 2000}};
  setitimer(ITIMER_REAL, &every2ms, nullptr);
  std::string expected;
  {
    TextFileWriter file(path);
    for (int line = 0; line < 2000; ++line) {
      const std::string text = "line " + std::to_string(line) + std::string(200, '.');
      file.writeLine(text);
      expected += text + "\r\n";
    }
    file.close();
  }
  const itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  reader.join();
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(received, expected);
}

}  // namespace
}  // namespace pixtile
