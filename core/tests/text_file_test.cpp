#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "core/error.h"
#include "core/text_file.h"
#include "testing/expect_throw.h"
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
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);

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
    char chunk[1024];
    ssize_t got;
    usleep(50000);
    while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) {
      received.append(chunk, static_cast<std::size_t>(got));
      usleep(100);
    }
  });
  pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);

  const itimerval every2ms{{0, 2000}, {0, 2000}};
  setitimer(ITIMER_REAL, &every2ms, nullptr);
  std::string expected;
  {
    TextFileWriter file(TextFileWriter::Descriptor{pipeFds[1]});
    for (int line = 0; line < 2000; ++line) {
      const std::string text = "line " + std::to_string(line) + std::string(200, '.');
      file.writeLine(text);
      expected += text + "\r\n";
    }
    file.close();
  }
  const itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  close(pipeFds[1]);
  reader.join();
  close(pipeFds[0]);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(received, expected);
}

// The file at the name changes only at close(): until then, and for good when the
// writer is given up (an error on its way out), it stays exactly as it was, and the
// temporary file is gone in the end.
TEST(TextFileWriterTest, FileIsReplacedOnlyOnceClosed) {
  const std::string page(200000, 'p');  // past the buffer: most of it is written before close()
  for (const bool closed : {true, false}) {
    testing::TempDir dir;
    const std::string path = dir.file("page.htm");
    testing::writeFile(path, "earlier page");
    {
      TextFileWriter file(path);
      file.write(page);
      EXPECT_EQ(testing::readFile(path), "earlier page");
      EXPECT_EQ(testing::namesIn(dir.path()).size(), 2u) << "the page and its new file side by side";
      if (closed) {
        file.close();
      }
    }
    EXPECT_EQ(testing::readFile(path), closed ? page : "earlier page") << (closed ? "closed" : "given up");
    EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"}) << (closed ? "closed" : "given up");
  }
}

void replaceWith(const std::string& path, std::string_view bytes) {
  TextFileWriter file(path);
  file.write(bytes);
  file.close();
}

constexpr uid_t kNobody = 65534;

// The new file keeps the permission bits of the file it replaces, and (where the
// system allows: root here) its owner and group; a file that replaces none gets those
// of any new file.
TEST(TextFileWriterTest, KeepsThePermissionsOfTheFileItReplaces) {
  testing::TempDir dir;
  const mode_t previousMask = umask(022);
  const std::string kept = dir.file("kept.htm");
  testing::writeFile(kept, "earlier page");
  ASSERT_EQ(chmod(kept.c_str(), 0604), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(kept.c_str(), kNobody, kNobody), 0);
  }
  replaceWith(kept, "new page");
  const std::string created = dir.file("new.htm");
  replaceWith(created, "new page");
  umask(previousMask);

  struct stat seen {};
  ASSERT_EQ(stat(kept.c_str(), &seen), 0);
  EXPECT_EQ(testing::readFile(kept), "new page");
  EXPECT_EQ(seen.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(seen.st_uid, kNobody);
    EXPECT_EQ(seen.st_gid, kNobody);
  }
  ASSERT_EQ(stat(created.c_str(), &seen), 0);
  EXPECT_EQ(seen.st_mode & 07777, 0644u);
  EXPECT_EQ(seen.st_uid, geteuid());
}

// Renaming over a file asks only the folder's permission; a file the user may not
// write is refused all the same, and stays as it was. As root the writer runs as
// nobody, in a folder of nobody's.
TEST(TextFileWriterTest, FileTheUserMayNotWriteIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.file("page.htm");
  testing::writeFile(path, "earlier page");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  }
  const std::string message = testing::runInChild([&] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      return std::string("cannot become nobody");
    }
    return testing::whatThrown<IoError>([&] { replaceWith(path, "new page"); });
  });
  EXPECT_EQ(message, "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
  EXPECT_EQ(testing::readFile(path), "earlier page");
  EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"});
}

// A FIFO, a socket or a device at the name is refused without being opened: a FIFO
// without a reader would block the writer for ever, a device would swallow the page.
// The writer runs in a child that an alarm ends, should it block all the same.
TEST(TextFileWriterTest, NothingButAFileOrALinkIsOpened) {
  const std::pair<const char*, std::function<bool(const std::string&)>> kinds[] = {
      {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }},
      {"socket",
       [](const std::string& path) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         close(fd);
         return bound;
       }},
      // Only root may make a device: elsewhere this kind is left out.
      {"character device", [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
  };
  for (const auto& [kind, make] : kinds) {
    testing::TempDir dir;
    const std::string path = dir.file("page.htm");
    if (!make(path)) {
      ASSERT_STREQ(kind, "character device") << "cannot make a " << kind;
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    const std::string message = testing::runInChild([&] {
      alarm(10);
      return testing::whatThrown<IoError>([&] { replaceWith(path, "new page"); });
    });
    EXPECT_EQ(message, "ﾌｧｲﾙへのｱｸｾｽが拒否されました") << kind;
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << kind;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << kind;
    EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"}) << kind;
  }
}

}  // namespace
}  // namespace pixtile
