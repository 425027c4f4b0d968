// The window's matcher and order (the core's, which the web page shares) are Qt's: the
// mask matches what QDir::match matches, without its regular expressions, the names
// are ordered as QString::compare orders them, and each character folds as QChar does.
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include "core/case_fold.h"
#include "core/name_mask.h"
#include "core/name_order.h"

namespace pixtile {
namespace {

std::u16string_view utf16(const QString& text) {
  return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

int sign(int value) { return (value > 0) - (value < 0); }

// A text of these UTF-16 units, lone halves of pairs among them.
QString units(std::initializer_list<char16_t> units) {
  QString text;
  for (const char16_t unit : units) {
    text.append(QChar(unit));
  }
  return text;
}

TEST(NameMaskTest, MatchesAsQDirMatchDoes) {
  const QString masks[] = {"*.bmp",     "*",           "*.bmp;*.dib", "*.bmp *.txt", "a?c", "[ab]*", "[!ab]*",
                           "[a-c].bmp", "*a*b*",       "[",           "x[y",         "*.",  "",      "写真*",
                           "*.BMP",     "*.bmp\u3000", "*.ÄBC",       "[]a]*",       "*.Σ"};
  const QString names[] = {"a.bmp", "B.BMP", "c.Bmp", "e.bmp.txt", "bmp",   "abc",      "aXc",    "ac",
                           "d.bmp", "x[y",   "[",     "aab",       "ba",    "写真.bmp", "ＢＭＰ", "a.bmp.",
                           ".bmp",  "",      "b.dib", "notes.txt", "x.äbc", "]x",       "x.ς",    "x.σ"};
  for (const QString& mask : masks) {
    const NameMask nameMask(utf16(mask));
    for (const QString& name : names) {
      EXPECT_EQ(nameMask.matches(utf16(name)), QDir::match(mask, name))
          << mask.toStdString() << " " << name.toStdString();
    }
  }
}

TEST(NameOrderTest, OrdersAsQStringCompareDoesWithoutCaseThenWithIt) {
  // Capitals and small letters, letters that fold to others (the Kelvin sign, the long
  // s, final sigma), a character outside the first plane and its small form, a lone
  // half of a pair, a name that starts another, and Japanese.
  const QString names[] = {"a.bmp",
                           "A.bmp",
                           "B.BMP",
                           "b.bmp",
                           "ab",
                           "Ab",
                           "a",
                           "",
                           "Ä.bmp",
                           "ä.bmp",
                           "\u212A",
                           "k",
                           "K",
                           "\u017F",
                           "s",
                           "ς",
                           "σ",
                           "Σ",
                           "_x",
                           "写真",
                           "ｼｬｼﾝ",
                           "\U00010400",
                           "\U00010428",
                           "\U00010400b",
                           units({0xD801}),
                           units({0xDC00}),
                           "\uFFFF",
                           units({0xD801, 0xFFFF})};
  for (const QString& a : names) {
    for (const QString& b : names) {
      const int folded = sign(QString::compare(a, b, Qt::CaseInsensitive));
      const int qt = folded != 0 ? folded : sign(QString::compare(a, b, Qt::CaseSensitive));
      EXPECT_EQ(compareNames(utf16(a), utf16(b)), qt) << a.toStdString() << " " << b.toStdString();
    }
  }
}

// The committed table (scripts/case-fold-table) is this Qt's.
TEST(CaseFoldTest, EveryCodePointFoldsAsQCharFoldsIt) {
  int differ = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (foldCase(c) != QChar::toCaseFolded(c) && ++differ <= 10) {
      ADD_FAILURE() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c) << " folds to U+"
                    << static_cast<unsigned>(foldCase(c)) << ", Qt's to U+"
                    << static_cast<unsigned>(QChar::toCaseFolded(c));
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace pixtile
