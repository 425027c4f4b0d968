/*
 * Starts a test's child program with fork and execve, its folder, environment and standard streams
 * set as ChildOptions says, then watches it to its end. The constructor looks the program up on
 * PATH and builds the argument and environment arrays before forking. It then learns through a
 * close-on-exec pipe whether the exec happened: end of file means it did, and an errno written by
 * the child means it did not. wait polls wait4 and keeps the exit status and resource use in
 * status_ and usage_, which running(), terminate() and the destructor read. commandOutput uses a
 * ChildProcess to collect a program's standard output through a pipe within a deadline.
 */
#include "testing/child_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test's own environment, copied into the child's with the chosen variables put over it.
extern char** environ;

namespace pixtile::testing {
namespace {

// The program to run: the name itself when it names a folder, else the first one of that
// name on PATH, found before the fork.
std::string programPath(const std::string& name) {
  // The child changes into options.folder before the exec, so a relative name with a slash is
  // found from that folder, while the PATH search below checks candidates from the test's own
  // folder.
  if (name.find('/') != std::string::npos) {
    return name;
  }
  const char* path = std::getenv("PATH");
  // With PATH unset, these two folders are searched.
  const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  // The loop goes on while start <= size, so a trailing colon gives one last empty entry: "a::b:"
  // yields "a", ".", "b", ".".
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) {
      end = folders.size();
    }
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  // When no candidate is executable, the bare name reaches execve, which does not search PATH; the
  // exec then fails and the constructor throws.
  return name;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  // A copy of argv, because execve wants non-const char pointers, and they must stay valid until
  // the exec.
  std::vector<std::string> words = argv;
  std::vector<char*> arguments;
  for (auto& word : words) {
    arguments.push_back(word.data());
  }
  arguments.push_back(nullptr);

  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An inherited variable is dropped when options sets one of the same name (the text before the
    // first '='), so each name appears once.
    if (options.variables.count(text.substr(0, text.find('='))) == 0) {
      entries.push_back(text);
    }
  }
  for (const auto& [name, value] : options.variables) {
    entries.push_back(name + "=" + value);
  }
  std::vector<char*> environment;
  for (auto& entry : entries) {
    environment.push_back(entry.data());
  }
  environment.push_back(nullptr);

  // fork and exec rather than posix_spawn: a spawned child shares the test's memory until
  // it execs, and its peak resident size would then be the test's own peak, not the
  // program's. Everything is made ready before the fork; the child only makes system
  // calls that are safe after a fork in a process with threads.
  const std::string program = programPath(words[0]);
  // Each pair maps the test's descriptor, or -1, to the child's standard stream it becomes, in the
  // order input, output, error.
  const std::pair<int, int> streams[] = {
      {options.inputFd, STDIN_FILENO}, {options.outputFd, STDOUT_FILENO}, {options.errorFd, STDERR_FILENO}};
  int failure[2];  // the child's errno when it cannot start the program
  // The pipe is close-on-exec, so a successful exec closes the child's write end and the parent's
  // read sees end of file.
  if (pipe2(failure, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  pid_ = fork();
  if (pid_ < 0) {
    close(failure[0]);
    close(failure[1]);
    throw std::runtime_error("cannot start " + words[0]);
  }
  if (pid_ == 0) {
    bool ready = options.folder.empty() || chdir(options.folder.c_str()) == 0;
    for (const auto& [from, to] : streams) {
      if (!ready) {
        break;
      }
      if (from < 0) {
        // With the target closed, open can return the target's own number; then nothing has to be
        // duplicated.
        const int null = open("/dev/null", to == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        ready = null >= 0 && (null == to || (dup2(null, to) == to && close(null) == 0));
      } else {
        // A descriptor already in place only has to stay open across the exec.
        ready = from == to ? fcntl(to, F_SETFD, 0) == 0 : dup2(from, to) == to;
      }
    }
    if (ready) {
      execve(program.c_str(), arguments.data(), environment.data());
    }
    // errno of whichever step failed: chdir, open, dup2, fcntl or execve.
    const int error = errno;
    static_cast<void>(write(failure[1], &error, sizeof error));
    // _exit skips the copied test's exit handlers and stream flushing; 127 is the status for a
    // program that could not be run.
    _exit(127);
  }
  // The parent must close its write end, or the read below would never see end of file.
  close(failure[1]);
  int error = 0;
  ssize_t got = 0;
  do {
    got = read(failure[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(failure[0]);
  // Bytes came only when the child reported a failure; it is reaped before throwing so no zombie
  // is left.
  if (got > 0) {
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("cannot start " + words[0]);
  }
}

ChildProcess::~ChildProcess() { terminate(); }

void ChildProcess::terminate() {
  if (running()) {
    kill(pid_, SIGTERM);
    // An empty result means the child outlived SIGTERM by five seconds.
    if (!wait(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      wait(std::chrono::seconds(10));
    }
  }
}

void ChildProcess::sendSignal(int signal) {
  if (running()) {
    kill(pid_, signal);
  }
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    int status = 0;
    // WNOHANG makes each check return at once; a check is made at least once even for a zero
    // timeout, and between checks the loop sleeps 20 ms.
    const pid_t ended = wait4(pid_, &status, WNOHANG, &usage_);
    if (ended == pid_) {
      // For example, a child killed by SIGKILL (9) gets 137. Once status_ is set, running() is
      // false and later calls just return it.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  return status_;
}

std::optional<std::string> commandOutput(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  std::optional<ChildProcess> child;
  try {
    // Standard input and error go to /dev/null. The write end is close-on-exec, so the child keeps
    // only its copy on standard output.
    child.emplace(argv, ChildOptions{.folder = {}, .variables = {}, .outputFd = fds[1], .errorFd = -1});
  } catch (const std::runtime_error&) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  // With the parent's write end closed, read returns 0 once the child closes its output or ends.
  close(fds[1]);
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd readable{fds[0], POLLIN, 0};
    // A deadline passed, a poll timeout or a poll error all end the reading with what has arrived.
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
      break;
    }
    char chunk[4096];
    const ssize_t got = read(fds[0], chunk, sizeof chunk);
    if (got <= 0) {
      break;
    }
    output.append(chunk, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // The child gets what is left of the same deadline to end, never a negative wait.
  const std::optional<int> status = child->wait(std::max(left, std::chrono::milliseconds(0)));
  // An empty status (still running) also differs from 0, so a child that ran too long gives none;
  // the destructor then terminates it.
  if (status != 0) {
    return std::nullopt;
  }
  return output;
}

}  // namespace pixtile::testing
