// The file list's mask and the lists' order without Qt, as the web page has them; the
// desktop's tests hold both against Qt's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/case_fold.h"
#include "core/name_mask.h"
#include "core/name_order.h"

namespace pixtile {
namespace {

// The cases cover a star that matches an empty stem (".bmp"), case folding beyond ASCII (ä and Ä),
// full-width letters that stay distinct from ASCII, both ';' and space as separators, a negated
// class, and an unclosed '[' that fails even its own literal text.
TEST(NameMaskTest, MatchesThePatternsWithoutRegardToCase) {
  const struct {
    std::string mask;
    std::string name;
    bool matches;
  } cases[] = {
      {"*.bmp", "a.bmp", true},
      {"*.bmp", "B.BMP", true},
      {"*.bmp", "写真.Bmp", true},
      {"*.bmp", "a.bmp.txt", false},
      {"*.bmp", "ＢＭＰ", false},
      {"*.bmp", ".bmp", true},
      {"*.bmp;*.dib", "x.DIB", true},
      {"*.bmp *.dib", "x.dib", true},
      {"a?c", "aXc", true},
      {"[a-c].bmp", "B.bmp", true},
      {"[!ab]*", "a", false},
      {"x[y", "x[y", false},
      {"", "", true},
      {"", "a", false},
      {"*.ä", "X.Ä", true},
  };
  for (const auto& c : cases) {
    const NameMask mask(c.mask);
    EXPECT_EQ(mask.matches(utf16Of(c.name)), c.matches) << c.mask << " " << c.name;
    // matchesLatin1 is tried only on all-ASCII names: the bytes of a UTF-8 name at 0x80 and above
    // would be read there as separate Latin-1 characters.
    if (std::all_of(c.name.begin(), c.name.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
      EXPECT_EQ(mask.matchesLatin1(c.name), c.matches) << c.mask << " " << c.name;
    }
  }
}

TEST(NameMaskTest, Utf16OfKeepsEveryCharacterAndMarksWhatIsNoUtf8) {
  EXPECT_EQ(utf16Of("a写😀"), u"a写😀");
  // Each bad byte becomes its own U+FFFD: "\xE5\x86" starts a three-byte sequence that ends early,
  // so it gives two.
  EXPECT_EQ(utf16Of("a\xFF"
                    "b\xE5\x86"),
            u"a\uFFFDb\uFFFD\uFFFD");
  EXPECT_EQ(utf16Of("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate
  EXPECT_EQ(utf16Of("\xC0\x80"), u"\uFFFD\uFFFD");            // overlong
}

TEST(NameOrderTest, WithoutCaseThenWithIt) {
  std::vector<std::u16string> names = {u"b.bmp", u"B.BMP", u"a.bmp", u"A.bmp", u"Ä.bmp", u"ab", u"a", u"_x", u"写真"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return compareNames(a, b) < 0; });
  // Names compare without case first, with case only breaking ties, capitals first ("A.bmp" before
  // "a.bmp"); '_' sorts before letters, and Ä after every ASCII letter.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"_x", u"a", u"A.bmp", u"a.bmp", u"ab", u"B.BMP", u"b.bmp", u"Ä.bmp",
                                                u"写真"}));
  EXPECT_EQ(compareNames(u"a", u"a"), 0);
}

TEST(CaseFoldTest, FoldsCapitalsOfEveryScriptToSmallLetters) {
  // A Kelvin sign folds to ASCII k and a final sigma to σ; the lone surrogate 0xD801 comes back
  // unchanged.
  const std::pair<char32_t, char32_t> cases[] = {{U'A', U'a'},    {U'z', U'z'},   {U'Ä', U'ä'},
                                                 {U'Σ', U'σ'},    {U'ς', U'σ'},   {U'\u212A', U'k'},
                                                 {U'Ａ', U'ａ'},  {U'あ', U'あ'}, {U'\U00010400', U'\U00010428'},
                                                 {0xD801, 0xD801}};
  for (const auto& [c, folded] : cases) {
    EXPECT_EQ(foldCase(c), folded) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace pixtile
