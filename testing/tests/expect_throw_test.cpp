// EXPECT_THROW_MSG fails the test for every way a statement can miss what is expected
// of it, and passes only for the right type with the right text.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/expect_throw.h"

namespace pixtile::testing {
namespace {

void fail(const char* what) { throw std::invalid_argument(what); }

TEST(ExpectThrowTest, PassesForTheTypeAndTheText) {
  const auto error = EXPECT_THROW_MSG(fail("bad"), std::logic_error, "bad");
  ASSERT_TRUE(error);
  EXPECT_STREQ(error->what(), "bad");
}

TEST(ExpectThrowTest, FailsForAnythingElse) {
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(fail("bad"), std::logic_error, "good"), "what() is \"bad\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(fail("bad"), std::out_of_range, "bad"), "another exception");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG(throw 1, std::logic_error, "bad"), "other than a std::exception");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW_MSG((void)0, std::logic_error, "bad"), "nothing was thrown");
}

TEST(ExpectThrowTest, WhatThrownTellsTheTextOrNoError) {
  EXPECT_EQ(whatThrown<std::logic_error>([] { fail("bad"); }), "bad");
  EXPECT_EQ(whatThrown<std::logic_error>([] {}), "no error");
}

}  // namespace
}  // namespace pixtile::testing
