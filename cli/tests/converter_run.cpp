/*
 * Starts the converter, or any command, as a child process whose standard output goes to a pipe
 * and whose standard error goes to a pipe or a pseudo-terminal, reads both to their ends, then
 * waits for it to exit. runConverter and runConverterOn put PIXTILE_CONVERT before the arguments
 * and hand the list to runCommand. runConverter can also start cat to feed a file into the child's
 * standard input through a pipe. runCommand lays the caller's variables over kJapanese. A run that
 * is silent for a minute, or does not exit within a minute, throws runtime_error.
 */
#include "cli/tests/converter_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>

#include "testing/child_process.h"

namespace pixtile::cli {
namespace {

// Reads both outputs to their ends; a pseudo-terminal's end shows as EIO.
void readAll(int outFd, int errFd, ConverterRun& run) {
  // A stream that has reached its end gets fd -1, which poll skips, and open counts down, so the
  // loop ends once both streams are done.
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* targets[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    // 60000 ms; a return of 0 means the time ran out, and a negative return is a poll error, which
    // is also thrown.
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

Locale localeOf(const std::string& lang, const std::string& lcAll) {
  return {{"LANG", lang}, {"LC_ALL", lcAll}, {"LC_MESSAGES", ""}, {"LC_CTYPE", ""}, {"LANGUAGE", ""}};
}

ConverterRun runCommand(const std::filesystem::path& folder, const std::vector<std::string>& argv, int inputFd,
                        const std::map<std::string, std::string>& variables, ErrorOutput errorOutput) {
  int outPipe[2];
  int errFds[2];  // reading end, writing end
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  if (errorOutput == ErrorOutput::terminal) {
    if (openpty(&errFds[0], &errFds[1], nullptr, nullptr, nullptr) != 0) {
      throw std::runtime_error("cannot open a pseudo-terminal");
    }
    // openpty takes no flags, so close-on-exec is set here to match the pipes' O_CLOEXEC.
    fcntl(errFds[0], F_SETFD, FD_CLOEXEC);
    fcntl(errFds[1], F_SETFD, FD_CLOEXEC);
  } else if (pipe2(errFds, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }

  Locale environment = kJapanese;
  for (const auto& [name, value] : variables) {
    environment[name] = value;
  }
  testing::ChildProcess child(
      argv,
      {.folder = folder, .variables = environment, .outputFd = outPipe[1], .errorFd = errFds[1], .inputFd = inputFd});
  // Without closing the parent's own writing ends, readAll would never see an end of stream, since
  // a writer would still be open.
  close(outPipe[1]);
  close(errFds[1]);

  ConverterRun run;
  readAll(outPipe[0], errFds[0], run);
  // The wait comes after reading, because a child blocked on a full pipe could not end while
  // nobody read.
  const std::optional<int> status = child.wait(std::chrono::seconds(60));
  if (!status) {
    throw std::runtime_error("pixtile-convert did not end within a minute");
  }
  run.exitStatus = *status;
  // On Linux, ru_maxrss is counted in kilobytes.
  run.peakKib = child.usage().ru_maxrss;
  return run;
}

ConverterRun runConverterOn(const std::filesystem::path& folder, const std::vector<std::string>& arguments, int inputFd,
                            const std::map<std::string, std::string>& variables, ErrorOutput errorOutput) {
  std::vector<std::string> argv = {PIXTILE_CONVERT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runCommand(folder, argv, inputFd, variables, errorOutput);
}

ConverterRun runConverter(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                          ErrorOutput errorOutput, const std::optional<std::filesystem::path>& standardInput,
                          const Locale& locale) {
  // cat feeds the pipe, so that the converter reads a stream of unknown length that
  // ends when the writer closes it. The reading end stays open here until the converter
  // has ended; closing it then stops a cat the converter did not read to its end.
  int inPipe[2] = {-1, -1};
  std::optional<testing::ChildProcess> feeder;
  if (standardInput) {
    if (pipe2(inPipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("cannot make a pipe");
    }
    feeder.emplace(std::vector<std::string>{"cat", standardInput->string()},
                   testing::ChildOptions{.folder = {}, .variables = {}, .outputFd = inPipe[1], .errorFd = -1});
    close(inPipe[1]);
  }

  std::vector<std::string> argv = {PIXTILE_CONVERT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  ConverterRun run = runCommand(folder, argv, inPipe[0], locale, errorOutput);
  if (standardInput) {
    close(inPipe[0]);
  }
  return run;
}

}  // namespace pixtile::cli
