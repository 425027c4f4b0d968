// LibreOffice Writer for the page tests: Debian's soffice, headless, in a new, empty
// profile, opens pages as documents and exports them as PDF, as a user's "open, export
// as PDF" does, and pdftoppm (poppler-utils) rasterises each PDF's pages.
#pragma once

#include <QImage>
#include <optional>
#include <string>
#include <vector>

namespace pixtile::cli {

// The pages of each file as LibreOffice lays it out, rasterised at 96 dots an inch, in
// the order of files; none when LibreOffice or pdftoppm is not installed or cannot
// start. One start of LibreOffice converts them all, within five minutes.
std::optional<std::vector<std::vector<QImage>>> documentPages(const std::vector<std::string>& files);

// The reason documentPages() gave none, for the test's skip message.
std::string officeUnavailableReason();

}  // namespace pixtile::cli
