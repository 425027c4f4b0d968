#include "core/error.h"

#include <new>
#include <string_view>

#include "core/messages.h"
#include "core/quoted_name.h"

namespace pixtile {
namespace {

FailureText textOf(std::string_view message, std::string explanation = {}, std::string path = {},
                   std::string_view quotedMessage = {}) {
  return {.message = std::string(message) + ".",
          .explanation = std::move(explanation),
          .path = std::move(path),
          .quotedMessage = std::string(quotedMessage.empty() ? message : quotedMessage) + "."};
}

}  // namespace

IoError::IoError(int osError) : Error(ioErrorMessage(osError)), osError_(osError) {}

FailureText failureText(std::exception_ptr failure) {
  if (!failure) {
    return textOf(kUnknownErrorMessage);
  }
  try {
    std::rethrow_exception(failure);
  } catch (const Error& error) {
    return textOf(error.what(), error.explanation(), error.path(),
                  error.path().empty() ? std::string() : error.messageNaming(quotedName(error.path())));
  } catch (const std::bad_alloc&) {
    return textOf(kOutOfMemoryMessage);
  } catch (const std::exception& error) {
    return textOf(error.what());
  } catch (...) {
    return textOf(kUnknownErrorMessage);
  }
}

}  // namespace pixtile
