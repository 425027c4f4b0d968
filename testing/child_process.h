// Running another program from a test: in a chosen folder, with chosen variables, its
// output sent where the test says, and never waited on for ever.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

namespace pixtile::testing {

struct ChildOptions {
  std::filesystem::path folder;                  // empty: the test's own
  std::map<std::string, std::string> variables;  // added to the test's environment
  // Where standard output and standard error go: a descriptor of the test's, or -1
  // for /dev/null.
  int outputFd = -1;
  int errorFd = -1;
  // Where standard input comes from: a descriptor of the test's, or -1 for /dev/null.
  int inputFd = -1;
};

class ChildProcess {
public:
  // Starts the program argv[0], found on PATH when it names no folder. Throws
  // std::runtime_error when it cannot be started.
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options);
  // A child still running is stopped as by terminate().
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits at most timeout for the child to end and returns its exit status (128 plus
  // the signal's number when a signal ended it); none if it is still running.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running() const { return !status_; }

  // Asks the child to end (SIGTERM), so that it can clean up after itself, and kills it
  // if it has not ended within a few seconds.
  void terminate();

  // Sends the child a signal, SIGKILL among them, while it runs.
  void sendSignal(int signal);

  // The ended child's resource use, its peak memory among them.
  const rusage& usage() const { return usage_; }

private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  rusage usage_{};
};

// Runs a program to its end, for at most timeout, and returns what it printed; none
// when it failed, could not start or ran too long.
std::optional<std::string> commandOutput(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(30));

}  // namespace pixtile::testing
