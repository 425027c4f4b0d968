// Names quoted as the GNU tools quote them in their messages: each case against the
// line coreutils' own cat prints for a file of that name that does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/quoted_name.h"
#include "testing/child_process.h"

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

}  // namespace
}  // namespace pixtile
