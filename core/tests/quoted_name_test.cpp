// Names quoted as the GNU tools quote them in their messages and as cp -v names its
// files, each against coreutils' own; texts that are no name made printable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/quoted_name.h"
#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

TEST(QuotedNameTest, QuotesAsCoreutilsDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.bmp", "plain.bmp"},
      {"写真.bmp", "写真.bmp"},
      {"a b.bmp", "'a b.bmp'"},
      {"evil\033]0;x\a.bmp", "'evil'$'\\033'']0;x'$'\\a''.bmp'"},
      {"new\nline", "'new'$'\\n''line'"},
      {"a\r\nb", "'a'$'\\r\\n''b'"},
      {"\033", "''$'\\033'"},
      {"it's", "\"it's\""},
      {"a'b\"c", "'a'\\''b\"c'"},
      {"a'\nb", "'a'\\'''$'\\n''b'"},
      {"caf\xE9.bmp", "'caf'$'\\351''.bmp'"},
      {"\xC2\x80", "''$'\\302\\200'"},
      {"\x82\xB3\x82\xAD\x82\xE7.bmp", "''$'\\202\\263\\202\\255\\202\\347''.bmp'"},  // Shift_JIS
      {"~home", "'~home'"},
      {"a~b", "a~b"},
      {"#x", "'#x'"},
      {"x=y", "'x=y'"},
      {"a:b", "'a:b'"},
      {"-a", "-a"},
      {"{a}", "{a}"},
      {"a$b", "'a$b'"},
      {"", "''"},
  };
  for (const auto& [name, quoted] : cases) {
    EXPECT_EQ(quotedName(name), quoted) << name;
    const auto said = testing::commandOutput({"sh", "-c", "LC_ALL=C.UTF-8 cat -- \"$1\" 2>&1; true", "sh", name});
    ASSERT_TRUE(said) << name;
    EXPECT_EQ(*said, "cat: " + quoted + ": No such file or directory\n") << name;
  }
}

// Always quoted, as cp -v names the files it copies: each case against the line
// coreutils' own cp -v prints for a file of that name, copied to "copy".
TEST(QuotedNameTest, AlwaysQuotesAsCpVerboseDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.bmp", "'plain.bmp'"},
      {"写真.bmp", "'写真.bmp'"},
      {"a b.bmp", "'a b.bmp'"},
      {"it's", "\"it's\""},
      {"a'b\"c", "'a'\\''b\"c'"},
      {"evil\033[2J.bmp", "'evil'$'\\033''[2J.bmp'"},
      {"caf\xE9.bmp", "'caf'$'\\351''.bmp'"},
      {"-a", "'-a'"},
  };
  const testing::TempDir folder;
  for (const auto& [name, quoted] : cases) {
    EXPECT_EQ(quotedName(name, Quoting::always), quoted) << name;
    testing::writeFile(folder.path() / name, "");
    const auto said = testing::commandOutput({"sh", "-c", "cd \"$1\" && LC_ALL=C.UTF-8 cp -v -- \"$2\" copy 2>&1; true",
                                              "sh", folder.path().string(), name});
    ASSERT_TRUE(said) << name;
    EXPECT_EQ(*said, quoted + " -> 'copy'\n") << name;
  }
  EXPECT_EQ(quotedName("", Quoting::always), "''");
}

// A text that is no name keeps what prints, Japanese among it, and shows '?' for what
// would not: C0 and C1 controls, DEL, and bytes that are not UTF-8, one each.
TEST(PrintableTextTest, WhatWouldNotPrintShowsAsQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"知らないオプションです: --colour", "知らないオプションです: --colour"},
      {"--x\033[2J\a\r\n\x7F", "--x?[2J????"},
      {"\xC2\x9B"
       "1m",
       "?1m"},
      {"caf\xE9 \xFF\xFE", "caf? ??"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) {
    EXPECT_EQ(printableText(text), shown) << text;
  }
}

}  // namespace
}  // namespace pixtile
