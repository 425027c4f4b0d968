// Real browsers for the page tests: Debian's Chromium and Firefox ESR, headless, each
// opening a page as a user would (file://) in a new, empty profile and taking a
// screenshot of it.
#pragma once

#include <QImage>
#include <optional>
#include <ostream>
#include <string>

namespace pixtile::cli {

enum class Browser { chromium, firefox };

std::string nameOf(Browser browser);

// How a test names the browser it runs in.
inline void PrintTo(Browser browser, std::ostream* out) { *out << nameOf(browser); }

// Renders url at width x height CSS pixels (one device pixel each) and returns the
// screenshot; none when the browser is not installed or cannot start. A browser is
// given at most two minutes, so a broken one fails rather than hangs.
std::optional<QImage> screenshot(Browser browser, const std::string& url, int width, int height);

// The reason screenshot() gave none, for the test's skip message.
std::string browserUnavailableReason();

}  // namespace pixtile::cli
