#include "cli/tests/converter_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pixtile::cli {
namespace {

// Reads both outputs to their ends; a pseudo-terminal's end shows as EIO.
void readAll(int outFd, int errFd, ConverterRun& run) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* targets[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, 60000) <= 0) {
      throw std::runtime_error("pixtile-convert said nothing for a minute");
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        targets[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ConverterRun runConverter(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                          ErrorOutput errorOutput) {
  int outPipe[2];
  int errFds[2];  // reading end, writing end
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  if (errorOutput == ErrorOutput::terminal) {
    if (openpty(&errFds[0], &errFds[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal");
    }
    fcntl(errFds[0], F_SETFD, FD_CLOEXEC);
    fcntl(errFds[1], F_SETFD, FD_CLOEXEC);
  } else if (pipe2(errFds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }

  std::vector<std::string> words = {PIXTILE_CONVERT};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errFds[1], STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, PIXTILE_CONVERT, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(outPipe[1]);
  close(errFds[1]);
  if (spawned != 0) {
    throw std::runtime_error("cannot start " PIXTILE_CONVERT);
  }

  ConverterRun run;
  readAll(outPipe[0], errFds[0], run);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peakKib = usage.ru_maxrss;
  return run;
}

}  // namespace pixtile::cli
