// What a test expects a failing statement to throw: an exception of a given type whose
// what() is a given text.
//
//   EXPECT_THROW_MSG(statement, Exception, text)  a non-fatal failure of the test unless
//       statement throws an Exception whose what() is text; gives the exception caught,
//       for the test to look further into it:
//         if (const auto error = EXPECT_THROW_MSG(reader.read(), BmpError, kCutShort)) {
//           EXPECT_EQ(error->reason(), BmpReason::rowsCut);
//         }
//   whatThrown<Exception>(body)  what body's Exception says, as a text, for a test that
//       runs body where no expectation can be checked (a forked child)
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace pixtile::testing {

// The exception body throws, copied, when it is an Exception (whatever its what() says);
// none when body throws nothing or something else. Every way but the one expected is a
// failure of the test at file:line.
template <typename Exception, typename Body>
std::optional<Exception> expectThrown(const Body& body, std::string_view text, const char* file, int line) {
  try {
    body();
  } catch (const Exception& error) {
    if (std::string_view(error.what()) != text) {
      ADD_FAILURE_AT(file, line) << "what() is \"" << error.what() << "\"\n  instead of \"" << text << "\"";
    }
    return error;
  } catch (const std::exception& error) {
    ADD_FAILURE_AT(file, line) << "another exception was thrown, saying \"" << error.what() << "\"";
    return std::nullopt;
  } catch (...) {
    ADD_FAILURE_AT(file, line) << "something other than a std::exception was thrown";
    return std::nullopt;
  }
  ADD_FAILURE_AT(file, line) << "nothing was thrown";
  return std::nullopt;
}

// The what() of the Exception that body throws; "no error" when it throws nothing.
// Anything else it throws goes on.
template <typename Exception, typename Body>
std::string whatThrown(const Body& body) {
  try {
    body();
  } catch (const Exception& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace pixtile::testing

#define EXPECT_THROW_MSG(statement, Exception, text) \
  ::pixtile::testing::expectThrown<Exception>([&] { statement; }, text, __FILE__, __LINE__)
