#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include "core/error.h"
#include "system/page_file.h"
#include "system/page_sink.h"
#include "system/stream_sink.h"
#include "testing/child_process.h"
#include "testing/expect_throw.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

// A signal that arrives while a write is blocked must not end the page: the write is
// taken up again where it stopped. A slow reader on a pipe keeps the writes blocked
// while a timer interrupts them again and again.
TEST(PageFileTest, InterruptedWritesAreRetried) {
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
    StreamSink file(pipeFds[1], "pipe");
    for (int line = 0; line < 2000; ++line) {
      const std::string text = "line " + std::to_string(line) + std::string(200, '.');
      file.write(text + "\r\n");
      expected += text + "\r\n";
    }
    file.finish();
  }
  const itimerval stop{};
  setitimer(ITIMER_REAL, &stop, nullptr);
  close(pipeFds[1]);
  reader.join();
  close(pipeFds[0]);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_EQ(received, expected);
}

// The file at the name changes only at finish(): until then, and for good when the
// writer is given up (an error on its way out), it stays exactly as it was. The
// unfinished file has no name at all, so nothing is ever left behind.
TEST(PageFileTest, FileIsReplacedOnlyOnceClosed) {
  const std::string page(200000, 'p');  // written before finish()
  for (const bool closed : {true, false}) {
    testing::TempDir dir;
    const std::string path = dir.file("page.htm");
    testing::writeFile(path, "earlier page");
    {
      PageFile file(path);
      file.begin();
      file.write(page);
      EXPECT_EQ(testing::readFile(path), "earlier page");
      EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"}) << "the new file has no name";
      if (closed) {
        file.finish();
      }
    }
    EXPECT_EQ(testing::readFile(path), closed ? page : "earlier page") << (closed ? "closed" : "given up");
    EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"}) << (closed ? "closed" : "given up");
  }
}

// The page at path replaced with bytes: as beside its picture, or named by the user
// (its links followed, a stream written into).
void replaceWith(const std::string& path, std::string_view bytes, bool named = false) {
  PageSink file({.file = path, .named = named});
  file.begin();
  file.write(bytes);
  file.finish();
}

constexpr uid_t kNobody = 65534;

// The new file keeps the permission bits of the file it replaces, and (where the
// system allows: root here) its owner and group; a file that replaces none gets those
// of any new file.
TEST(PageFileTest, KeepsThePermissionsOfTheFileItReplaces) {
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
TEST(PageFileTest, FileTheUserMayNotWriteIsRefused) {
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
TEST(PageFileTest, NothingButAFileOrALinkIsOpened) {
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
      {"character device",
       [](const std::string& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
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

// A file with no write bit for anyone is refused even to root, and stays as it was; a
// file its owner may write is replaced, by root too.
TEST(PageFileTest, ReadOnlyFileIsRefusedEvenToRoot) {
  const std::pair<mode_t, bool> cases[] = {{0444, false}, {0400, false}, {0200, true}, {0644, true}};
  for (const auto& [mode, replaced] : cases) {
    testing::TempDir dir;
    const std::string path = dir.file("page.htm");
    testing::writeFile(path, "earlier page");
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    const std::string message = testing::whatThrown<IoError>([&] { replaceWith(path, "new page"); });
    EXPECT_EQ(message, replaced ? "no error" : "ﾌｧｲﾙへのｱｸｾｽが拒否されました") << std::oct << mode;
    EXPECT_EQ(testing::readFile(path), replaced ? "new page" : "earlier page") << std::oct << mode;
    EXPECT_EQ(testing::namesIn(dir.path()), std::set<std::string>{"page.htm"}) << std::oct << mode;
  }
}

std::string aclOf(const std::string& path) {
  return testing::commandOutput({"getfacl", "--omit-header", path}).value_or("getfacl failed");
}

// As `cp --preserve=all`: the new file gets the ACL, the permission bits (whose group
// bits an ACL's mask holds) and the extended attributes of the file it replaces; a
// new file gets the folder's default ACL, as any file made there would.
TEST(PageFileTest, CarriesTheAclAndTheAttributesOver) {
  testing::TempDir dir;
  const std::string kept = dir.file("kept.htm");
  testing::writeFile(kept, "earlier page");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  ASSERT_TRUE(testing::commandOutput({"setfacl", "-m", "u:nobody:rw", kept}));
  ASSERT_TRUE(testing::commandOutput({"setfattr", "-n", "user.origin", "-v", "camera", kept}));
  const std::string aclBefore = aclOf(kept);
  struct stat before {};
  ASSERT_EQ(stat(kept.c_str(), &before), 0);
  replaceWith(kept, "new page");
  EXPECT_EQ(testing::readFile(kept), "new page");
  EXPECT_EQ(aclOf(kept), aclBefore);
  struct stat after {};
  ASSERT_EQ(stat(kept.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  char origin[16] = {};
  EXPECT_EQ(getxattr(kept.c_str(), "user.origin", origin, sizeof origin - 1), 6);
  EXPECT_STREQ(origin, "camera");

  const std::string folder = dir.file("shared");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_TRUE(testing::commandOutput({"setfacl", "-d", "-m", "u:nobody:rwx,g::rx,o::-", folder}));
  const std::string made = folder + "/made.htm";
  const int fd = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string created = folder + "/new.htm";
  replaceWith(created, "new page");
  EXPECT_EQ(aclOf(created), aclOf(made));
  EXPECT_NE(aclOf(created).find("user:nobody:rw"), std::string::npos) << aclOf(created);
  // Replaced by a file that has none, the page loses the ACL the folder would give.
  const std::string plain = folder + "/plain.htm";
  testing::writeFile(plain, "earlier page");
  ASSERT_TRUE(testing::commandOutput({"setfacl", "-b", plain}));
  ASSERT_EQ(chmod(plain.c_str(), 0604), 0);
  const std::string plainAcl = aclOf(plain);
  replaceWith(plain, "new page");
  EXPECT_EQ(aclOf(plain), plainAcl);
}

// A private page being replaced is never readable by another user, not for an
// instant: the new file has no name while it is written. Another user (nobody, by
// setpriv) reads whatever appears in the folder for as long as the replacements last.
TEST(PageFileTest, PrivatePageIsNeverSeenByAnotherUser) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a second user needs root";
  }
  testing::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string path = dir.file("private.htm");
  testing::writeFile(path, "secret");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  int seen[2];
  ASSERT_EQ(pipe2(seen, O_CLOEXEC), 0);
  const std::string watch = "cd '" + dir.path().string() +
                            "' && echo ready && while :; do for f in .pixtile-*; do "
                            "cat \"$f\" >/dev/null 2>&1 && echo read; done; done";
  testing::ChildProcess watcher({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "sh", "-c", watch},
                                {.folder = {}, .variables = {}, .outputFd = seen[1], .errorFd = -1});
  close(seen[1]);
  char ready[6] = {};
  ASSERT_EQ(read(seen[0], ready, 6), 6);
  const std::string page(300000, 's');
  for (int i = 0; i < 200; ++i) {
    replaceWith(path, page);
  }
  watcher.terminate();
  std::string said;
  char chunk[256];
  for (ssize_t got; (got = read(seen[0], chunk, sizeof chunk)) > 0;) {
    said.append(chunk, static_cast<std::size_t>(got));
  }
  close(seen[0]);
  EXPECT_EQ(said, "") << "the other user read an unfinished page";
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
}

// Reads a FIFO or accepts on a socket until the writer is done.
std::string drain(int fd) {
  std::string received;
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) != 0;) {
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      break;
    }
    received.append(chunk, static_cast<std::size_t>(got));
  }
  close(fd);
  return received;
}

// A name the user chose is followed: a FIFO, a socket or a device it leads to, itself
// or through a link, is written into in order, and nothing at the name is replaced; a
// link to a file replaces the file, and the link stays.
TEST(PageFileTest, NamedStreamIsWrittenIntoInOrder) {
  std::string page;
  for (int line = 0; page.size() < 300000; ++line) {
    page += "line " + std::to_string(line) + "\r\n";
  }
  enum class Kind { fifo, socket, device };
  const struct {
    const char* name;
    Kind kind;
    bool byLink;  // named through a link to it
  } cases[] = {
      {"FIFO", Kind::fifo, false},
      {"FIFO by a link", Kind::fifo, true},
      {"socket", Kind::socket, false},
      {"device by a link", Kind::device, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const std::string stream = dir.file("stream");
    std::string received;
    std::thread reader;
    int listening = -1;
    switch (c.kind) {
      case Kind::fifo:
        ASSERT_EQ(mkfifo(stream.c_str(), 0600), 0);
        reader = std::thread([&] { received = drain(open(stream.c_str(), O_RDONLY | O_CLOEXEC)); });
        break;
      case Kind::socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        stream.copy(address.sun_path, sizeof address.sun_path - 1);
        listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listening, 1), 0);
        reader = std::thread([&] { received = drain(accept4(listening, nullptr, nullptr, SOCK_CLOEXEC)); });
        break;
      }
      case Kind::device: break;
    }
    const std::string named = c.byLink ? dir.file("page.htm") : stream;
    if (c.byLink) {
      ASSERT_EQ(symlink(c.kind == Kind::device ? "/dev/null" : "stream", named.c_str()), 0);
    }
    struct stat before {};
    ASSERT_EQ(lstat(named.c_str(), &before), 0);
    const std::string message = testing::whatThrown<IoError>([&] { replaceWith(named, page, true); });
    if (reader.joinable()) {
      reader.join();
    }
    if (listening >= 0) {
      close(listening);
    }
    EXPECT_EQ(message, "no error");
    EXPECT_TRUE(c.kind == Kind::device || received == page) << received.size() << " bytes received";
    struct stat after {};
    ASSERT_EQ(lstat(named.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }

  testing::TempDir dir;
  const std::string file = dir.file("file.htm");
  const std::string link = dir.file("link.htm");
  testing::writeFile(file, "earlier page");
  ASSERT_EQ(symlink("file.htm", link.c_str()), 0);
  replaceWith(link, page, true);
  EXPECT_EQ(testing::readFile(file), page);
  struct stat seen {};
  ASSERT_EQ(lstat(link.c_str(), &seen), 0);
  EXPECT_TRUE(S_ISLNK(seen.st_mode));
  EXPECT_EQ(testing::namesIn(dir.path()), (std::set<std::string>{"file.htm", "link.htm"}));
}

// Makes this process's file system look like one without unnamed files: a seccomp
// filter fails every openat() that asks for O_TMPFILE with EOPNOTSUPP, as such a file
// system does. For a forked child only; it lasts as long as the process.
bool withoutUnnamedFiles() {
  constexpr std::uint32_t kTmpfileBit = O_TMPFILE & ~O_DIRECTORY;
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileBit, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Where the file system has no unnamed files, the page is written under a temporary
// name readable by its owner alone, and once complete gets what a new file would
// have (the folder's default ACL, or 0666 less the umask) or what the page it
// replaces had; a failure removes it.
TEST(PageFileTest, WithoutUnnamedFilesTheTemporaryFileIsPrivate) {
  testing::TempDir dir;
  const std::string shared = dir.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_TRUE(testing::commandOutput({"setfacl", "-d", "-m", "u:nobody:rwx,g::rx,o::-", shared}));
  const int fd = open((shared + "/made.htm").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string kept = dir.file("kept.htm");
  testing::writeFile(kept, "earlier page");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  ASSERT_TRUE(testing::commandOutput({"setfacl", "-m", "u:nobody:r", kept}));
  const std::string keptAcl = aclOf(kept);
  const std::string said = testing::runInChild([&] {
    if (!withoutUnnamedFiles()) {
      return std::string("cannot install the filter");
    }
    umask(027);
    std::string seen;
    {
      PageFile file(dir.file("new.htm"));
      file.begin();
      file.write("new page");
      for (const std::string& name : testing::namesIn(dir.path())) {
        struct stat unfinished {};
        if (name.rfind(".pixtile-", 0) == 0 && stat(dir.file(name).c_str(), &unfinished) == 0) {
          seen += "unfinished " + std::to_string(unfinished.st_mode & 0777) + ";";
        }
      }
      file.finish();
    }
    replaceWith(shared + "/new.htm", "new page");
    replaceWith(kept, "new page");
    testing::whatThrown<IoError>([&] {
      PageFile file(dir.file("given-up.htm"));
      file.begin();
      file.write("half a page");
      throw IoError(EIO);
    });
    return seen;
  });
  EXPECT_EQ(said, "unfinished " + std::to_string(0600) + ";");
  struct stat created {};
  ASSERT_EQ(stat(dir.file("new.htm").c_str(), &created), 0);
  EXPECT_EQ(created.st_mode & 0777, 0640u);
  EXPECT_EQ(testing::readFile(dir.file("new.htm")), "new page");
  EXPECT_EQ(aclOf(shared + "/new.htm"), aclOf(shared + "/made.htm"));
  EXPECT_EQ(aclOf(kept), keptAcl);
  EXPECT_EQ(testing::readFile(kept), "new page");
  EXPECT_EQ(testing::namesIn(dir.path()), (std::set<std::string>{"kept.htm", "new.htm", "shared"}));
}

// A descriptor another program made non-blocking (a real pipe, its reader slow to
// start) makes a write wait, not fail: the whole page arrives, in order.
TEST(PageFileTest, NonBlockingDescriptorWaitsAndGoesOn) {
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(pipeFds[1], F_SETFL, O_NONBLOCK), 0);
  std::string received;
  std::thread reader([&] {
    usleep(100000);
    received = drain(pipeFds[0]);
  });
  std::string page;
  {
    StreamSink file(pipeFds[1], "pipe");
    for (int line = 0; line < 20000; ++line) {
      const std::string text = "line " + std::to_string(line);
      file.write(text + "\r\n");
      page += text + "\r\n";
    }
    file.finish();
  }
  close(pipeFds[1]);
  reader.join();
  EXPECT_EQ(received, page);
}

}  // namespace
}  // namespace pixtile
