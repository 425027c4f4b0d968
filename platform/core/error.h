// Errors raised by the platform layer and everything above it.
//
// Every failure a user can meet is an exception derived from pixtile::Error whose
// what() is the UTF-8 message shown to the user as it stands: the window's error box
// adds the final "." and the command-line converter prints it after the file name.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pixtile {

class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A failed create, write or close of an output file.
class IoError : public Error {
public:
  // osError is the errno value that the system call reported.
  explicit IoError(int osError);

  int osError() const noexcept { return osError_; }

private:
  int osError_;
};

// The message for a failed file operation, chosen by the operating system's error.
std::string ioErrorMessage(int osError);

// The message for a picture too large to be held in memory.
std::string pictureTooLargeMessage(std::int64_t width, std::int64_t height);

}  // namespace pixtile
