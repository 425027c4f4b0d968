#include <gtest/gtest.h>

#include <iconv.h>
#include <optional>

#include "core/code_page.h"
#include "core/error.h"
#include "core/messages.h"
#include "testing/expect_throw.h"

namespace pixtile {
namespace {

TEST(CodePageTest, WritesShiftJisBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"BLACK 2 <>&\"", "BLACK 2 <>&\""},
      {"●", "\x81\x9C"},
      {"■", "\x81\xA1"},
      {"ｱｲ", "\xB1\xB2"},            // half-width katakana: one byte each
      {"表示", "\x95\x5C\x8E\xA6"},  // second bytes that look like ASCII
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
      {"ab\xE2\x97", "CHAR の文字が正しい UTF-8 ではありません"},    // cut off at the end
      {"\xC0\x80", "CHAR の文字が正しい UTF-8 ではありません"},      // overlong NUL
      {"\xED\xA0\x80", "CHAR の文字が正しい UTF-8 ではありません"},  // a surrogate
  };
  for (const auto& [utf8, message] : cases) {
    SCOPED_TRACE(utf8);
    EXPECT_THROW_MSG(toShiftJis(utf8, "CHAR"), Error, message);
  }
}

// The UTF-8 bytes of a code point.
std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The bytes the C library's iconv writes for a text, or none when it refuses it.
std::optional<std::string> glibcShiftJis(iconv_t converter, const std::string& utf8) {
  char out[16];
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* outPos = out;
  std::size_t outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(converter, nullptr, nullptr, &outPos, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(out, outPos);
}

// The table is the C library's CP932, the pages' code page: every
// code point but the surrogates gives the same bytes, or both refuse it, and a refused
// one is named as a character Shift_JIS cannot hold.
TEST(CodePageTest, AgreesWithTheCLibraryOnEveryCodePoint) {
  const iconv_t converter = iconv_open("CP932", "UTF-8");
  ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
  int disagreements = 0;
  int written = 0;
  for (char32_t c = 0; c <= 0x10FFFF && disagreements < 10; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    const std::string utf8 = utf8Of(c);
    const std::optional<std::string> expected = glibcShiftJis(converter, utf8);
    std::optional<std::string> actual;
    try {
      actual = toShiftJis(utf8, "CHAR");
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), notInCodePageMessage("CHAR", utf8)) << "U+" << std::hex << static_cast<std::uint32_t>(c);
    }
    if (actual != expected) {
      ++disagreements;
      ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(c) << ": "
                    << (expected ? "iconv writes " + ::testing::PrintToString(*expected) : "iconv refuses") << ", "
                    << (actual ? "the table " + ::testing::PrintToString(*actual) : "the table refuses");
    }
    written += expected.has_value();
  }
  iconv_close(converter);
  // The whole of JIS X 0208 with NEC's and IBM's extensions, and more, not a handful.
  EXPECT_GT(written, 9000);
}

}  // namespace
}  // namespace pixtile
