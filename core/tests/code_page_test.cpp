#include <gtest/gtest.h>

#include "core/code_page.h"
#include "core/error.h"
#include "testing/expect_throw.h"

namespace pixtile {
namespace {

TEST(CodePageTest, WritesShiftJisBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"BLACK 2 <>&\"", "BLACK 2 <>&\""},
      {"●", "\x81\x9C"},
      {"■", "\x81\xA1"},
      {"ｱｲ", "\xB1\xB2"},                    // half-width katakana: one byte each
      {"表示", "\x95\x5C\x8E\xA6"},          // second bytes that look like ASCII
  };
  for (const auto& [utf8, shiftJis] : cases) {
    EXPECT_EQ(toShiftJis(utf8, "CHAR"), shiftJis) << utf8;
  }
}

TEST(CodePageTest, RefusesWhatShiftJisCannotHoldNamingTheOption) {
  const std::pair<std::string, std::string> cases[] = {
      {"a😀b", "CHAR の「😀」は Shift_JIS で書けない文字です"},
      {"●한", "CHAR の「한」は Shift_JIS で書けない文字です"},
      {"\xFF", "CHAR の文字が正しい UTF-8 ではありません"},
      {"ab\xE2\x97", "CHAR の文字が正しい UTF-8 ではありません"},   // cut off at the end
      {"\xC0\x80", "CHAR の文字が正しい UTF-8 ではありません"},      // overlong NUL
      {"\xED\xA0\x80", "CHAR の文字が正しい UTF-8 ではありません"},  // a surrogate
  };
  for (const auto& [utf8, message] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_THROW_MSG(toShiftJis(utf8, "CHAR"), Error, message);
  }
}

}  // namespace
}  // namespace pixtile
