/*
 * Converts each file to PDF with one headless LibreOffice run, then rasterises each PDF with
 * pdftoppm and loads the PNGs in page order. The run uses a profile and HOME inside a temporary
 * folder. If a program is missing, fails to start or exits nonzero without a PDF, the reason is
 * stored in lastFailure() and the result is empty. Failures after a successful start throw
 * instead, so they fail the test rather than skip it.
 */
#include "cli/tests/office.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "testing/child_process.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

constexpr const char* kOffice = "/usr/bin/soffice";
constexpr const char* kRasteriser = "/usr/bin/pdftoppm";
constexpr int kOfficeSeconds = 300;

// Shared by documentPages() and officeUnavailableReason(); a later success does not clear it.
std::string& lastFailure() {
  static std::string reason;
  return reason;
}

}  // namespace

std::optional<std::vector<std::vector<QImage>>> documentPages(const std::vector<std::string>& files) {
  for (const char* program : {kOffice, kRasteriser}) {
    if (access(program, X_OK) != 0) {
      lastFailure() = std::string(program) + " is not installed (scripts/setup test)";
      return std::nullopt;
    }
  }
  const testing::TempDir folder;
  const std::filesystem::path pdfs = folder.path() / "pdf";
  std::vector<std::string> command = {kOffice,      "-env:UserInstallation=file://" + folder.file("profile"),
                                      "--headless", "--convert-to",
                                      "pdf",        "--outdir",
                                      pdfs.string()};
  command.insert(command.end(), files.begin(), files.end());
  std::optional<int> status;
  try {
    // Its home in the new folder too, so that nothing of the user's is read or written.
    testing::ChildProcess child(command, {.folder = {}, .variables = {{"HOME", folder.path().string()}}});
    // Empty when the 300-second limit passes first, which the check below treats as an error.
    status = child.wait(std::chrono::seconds(kOfficeSeconds));
  } catch (const std::runtime_error& error) {
    lastFailure() = error.what();
    return std::nullopt;
  }
  if (!status) {
    throw std::runtime_error("LibreOffice did not finish within five minutes");
  }
  std::vector<std::vector<QImage>> documents;
  for (const std::string& file : files) {
    const std::string stem = std::filesystem::path(file).stem().string();
    const std::filesystem::path pdf = pdfs / (stem + ".pdf");
    if (!std::filesystem::exists(pdf)) {
      // A PDF missing after exit status 0 means conversion failed and throws; a nonzero status
      // means LibreOffice itself could not run.
      if (*status == 0) {
        throw std::runtime_error("LibreOffice made no PDF of " + file);
      }
      lastFailure() = "LibreOffice could not start (exit status " + std::to_string(*status) + ")";
      return std::nullopt;
    }
    // Each file's pages get their own folder, so the listing below holds only that PDF's PNGs.
    const std::filesystem::path images = folder.path() / "png" / stem;
    std::filesystem::create_directories(images);
    if (!testing::commandOutput({kRasteriser, "-r", "96", "-png", pdf.string(), (images / "page").string()},
                                std::chrono::seconds(60))) {
      throw std::runtime_error("pdftoppm could not rasterise " + pdf.string());
    }
    // page-1.png, page-2.png, ... (page-01.png where there are ten or more): in order
    // by name, as they are numbered alike.
    std::vector<std::filesystem::path> names(std::filesystem::directory_iterator(images), {});
    std::sort(names.begin(), names.end());
    std::vector<QImage> pages;
    for (const std::filesystem::path& name : names) {
      QImage page;
      if (!page.load(QString::fromStdString(name.string()), "PNG")) {
        throw std::runtime_error(name.string() + " is not a PNG");
      }
      // RGB32 gives every page one pixel format, whatever the PNG held.
      pages.push_back(page.convertToFormat(QImage::Format_RGB32));
    }
    documents.push_back(std::move(pages));
  }
  return documents;
}

std::string officeUnavailableReason() { return lastFailure(); }

}  // namespace pixtile::cli
