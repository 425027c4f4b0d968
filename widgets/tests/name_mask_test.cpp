// A file list's mask matches what QDir::match matches, without its regular expressions.
#include <gtest/gtest.h>

#include <QDir>

#include "widgets/name_mask.h"

namespace pixtile {
namespace {

TEST(NameMaskTest, MatchesAsQDirMatchDoes) {
  const QString masks[] = {"*.bmp", "*", "*.bmp;*.dib", "*.bmp *.txt", "a?c", "[ab]*", "[!ab]*", "[a-c].bmp",
                           "*a*b*", "[", "x[y",         "*.",          "",    "写真*", "*.BMP"};
  const QString names[] = {"a.bmp",  "B.BMP",  "c.Bmp", "e.bmp.txt", "bmp",   "abc",      "aXc",
                           "ac",     "d.bmp",  "x[y",   "[",         "aab",   "ba",       "写真.bmp",
                           "ＢＭＰ", "a.bmp.", ".bmp",  "",          "b.dib", "notes.txt"};
  for (const QString& mask : masks) {
    const NameMask nameMask(mask);
    for (const QString& name : names) {
      EXPECT_EQ(nameMask.matches(name), QDir::match(mask, name)) << mask.toStdString() << " " << name.toStdString();
    }
  }
}

}  // namespace
}  // namespace pixtile
