// Errors raised by the core and everything above it, and the one place where
// a failure becomes what its user is told.
//
//   a failure --throw Error (IoError, BmpError, ...)--> ... --> the window's handler
//   guard or the converter catches whatever escapes --failureText()--> the message
//   with its "." appended, and the explanation the converter prints after it
//
// Every failure a user can meet is an exception derived from pixtile::Error whose
// what() is the UTF-8 message, with its words from the catalogue (messages.h).
// Anything else that escapes (std::bad_alloc, an exception that says nothing) gets the
// catalogue's words for it there.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace pixtile {

class Error : public std::runtime_error {
public:
  // path: the file the message names, as it stands in the message (the file system's
  // own bytes), for a window that shows a path as its file list does.
  explicit Error(const std::string& message, std::string path = {})
      : std::runtime_error(message), path_(std::move(path)) {}

  // Empty when the message names no file.
  const std::string& path() const noexcept { return path_; }

  // Why, in more words than the message, for the converter to print after it; empty
  // where the message says it all.
  virtual std::string explanation() const { return {}; }

private:
  std::string path_;
};

// A failed create, write, close or rename of an output file.
class IoError : public Error {
public:
  // osError is the errno value that the system call reported.
  explicit IoError(int osError);

  int osError() const noexcept { return osError_; }

private:
  int osError_;
};

// What a user is told of a failure.
struct FailureText {
  // The message with "." appended, as the window's error box ends it: even a message
  // that ends with one gets another. In English both texts are sentences, with a
  // capital first letter, and the explanation ends with "." too.
  std::string message{};
  // Why, after the message; empty for most.
  std::string explanation{};
  // The file the message names, as it stands in it; empty when it names none.
  std::string path{};
};

// The text of a caught failure, by default the one being handled (none, outside a
// handler, reads as an error that says nothing). Throws nothing but std::bad_alloc,
// when not even the text can be made.
FailureText failureText(std::exception_ptr failure = std::current_exception());

}  // namespace pixtile
