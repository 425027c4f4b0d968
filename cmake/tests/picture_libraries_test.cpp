// The web page's picture libraries against the converter's: the versions
// scripts/web-libraries built for WebAssembly are those of the -dev packages installed
// here, and the same files decode to the same pixels, or are refused in the same words,
// through picture_probe built both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace pixtile {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(WebPictureLibraries, AreTheVersionsOfTheInstalledDevPackages) {
  std::ifstream versions(PIXTILE_WEB_VERSIONS);
  if (!versions) {
    GTEST_SKIP() << "no web build of the picture libraries: " << PIXTILE_WEB_VERSIONS
                 << " is missing (scripts/web-libraries makes it)";
  }
  std::set<std::string> packages;
  for (std::string line; std::getline(versions, line);) {
    std::istringstream fields(line);
    std::string source, version, package;
    ASSERT_TRUE(fields >> source >> version >> package) << "not SOURCE VERSION PACKAGE: " << line;
    packages.insert(package);
    // The source package and version the installed -dev package was built from.
    const auto native = testing::commandOutput({"dpkg-query", "-W", "-f=${source:Package} ${source:Version}", package});
    ASSERT_TRUE(native) << package << " is not installed";
    EXPECT_EQ(source + " " + version, *native)
        << "the web build has " << package << "'s library in another version than the native build: run "
        << "scripts/web-libraries";
  }
  EXPECT_EQ(packages,
            (std::set<std::string>{"libjpeg62-turbo-dev", "libspng-dev", "zlib1g-dev", "libgif-dev", "libwebp-dev"}));
}

TEST(WebPictureLibraries, DecodeEveryFileAsTheNativeOnesDo) {
  if (!fs::exists(PIXTILE_WEB_PROBE)) {
    GTEST_SKIP() << "no web build: " << PIXTILE_WEB_PROBE << " is missing (scripts/web builds it)";
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(PIXTILE_PROBE_FILES)) {
    if (entry.path().has_extension()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 20u);

  std::vector<std::string> native{PIXTILE_NATIVE_PROBE};
  std::vector<std::string> web{"node", PIXTILE_WEB_PROBE};
  native.insert(native.end(), files.begin(), files.end());
  web.insert(web.end(), files.begin(), files.end());
  const auto nativeOutput = testing::commandOutput(native);
  const auto webOutput = testing::commandOutput(web);
  ASSERT_TRUE(nativeOutput) << "the native probe failed";
  ASSERT_TRUE(webOutput) << "the web probe failed under node";
  const auto nativeLines = linesOf(*nativeOutput);
  const auto webLines = linesOf(*webOutput);
  ASSERT_EQ(nativeLines.size(), files.size() + 1) << *nativeOutput;
  ASSERT_EQ(webLines.size(), nativeLines.size()) << *webOutput;
  for (std::size_t i = 0; i < nativeLines.size(); ++i) {
    EXPECT_EQ(webLines[i], nativeLines[i]);
    // Each whole file decodes, each cut one is refused or warned about; not a line
    // that both builds got wrong alike.
    if (i == 0) continue;
    const std::string name = fs::path(files[i - 1]).filename().string();
    const bool refused =
        nativeLines[i].find("refused") != std::string::npos || nativeLines[i].find("warnings") != std::string::npos;
    EXPECT_EQ(refused, name.starts_with("cut.")) << nativeLines[i];
  }
}

}  // namespace
}  // namespace pixtile
