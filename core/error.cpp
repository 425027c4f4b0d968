#include "core/error.h"

#include <new>
#include <string_view>

#include "core/messages.h"

namespace pixtile {
namespace {

FailureText textOf(std::string_view message, std::string explanation = {}, std::string path = {}) {
  return {.message = std::string(message) + ".", .explanation = std::move(explanation), .path = std::move(path)};
}

}  // namespace

IoError::IoError(int osError, IoStep step, std::string name)
    : Error(ioErrorMessage(osError)), osError_(osError), step_(step), name_(std::move(name)) {}

std::string IoError::explanation() const {
  return ioErrorExplanation(osError_, step_, name_);
}

FailureText failureText(std::exception_ptr failure) {
  if (!failure) {
    return textOf(kUnknownErrorMessage);
  }
  try {
    std::rethrow_exception(failure);
  } catch (const Error& error) {
    return textOf(error.what(), error.explanation(), error.path());
  } catch (const std::bad_alloc&) {
    return textOf(kOutOfMemoryMessage);
  } catch (const std::exception& error) {
    return textOf(error.what());
  } catch (...) {
    return textOf(kUnknownErrorMessage);
  }
}

}  // namespace pixtile
