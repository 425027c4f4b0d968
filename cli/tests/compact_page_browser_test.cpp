// Whether a compact page shows today's pixels, decided where it counts: today's page
// and the compact page of every measured picture (testing/measured_pictures.h), at
// option sets that take each of the compact page's forms, opened from disk in Chromium
// and Firefox and compared pixel for pixel, and a few of them converted by LibreOffice
// Writer to PDF, rasterised and compared the same way (spans are for browsers only and
// are left out there).
//
// The pages go to each browser many at a time, for one start: one page on disk holds
// each pair side by side in two frames of one size, today's on the left, and a pair
// whose compact page has one colour off by one shows that the comparison sees it.
#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cli/tests/browser.h"
#include "cli/tests/office.h"
#include "conversion/page_writer.h"
#include "conversion/samples.h"
#include "testing/measured_pictures.h"
#include "testing/test_support.h"

namespace pixtile::cli {
namespace {

using conversion::PageKind;
using conversion::PageOptions;

// The pictures an option set is rendered with: all of them, or a few of different
// kinds, for the sets that differ from another only in a text that is no number.
enum class Pictures { all, few };

bool isOneOfTheFew(const std::string& picture) {
  return picture == "photo" || picture == "pixel art" || picture == "thin" || picture == "1 x 1";
}

struct OptionSet {
  std::string name;
  PageOptions options;
  Pictures pictures = Pictures::all;
};

// The table page's forms: with the cell size on the first row and column, at several
// spacings and cell sizes; with spans, at several cell sizes; around a colour name and
// #RRGGBB; with a spacing that is no number, an empty spacing (which takes CELLPADDING
// for its value) and an empty cell size (which goes on every cell).
const std::vector<OptionSet>& tableOptionSets() {
  static const std::vector<OptionSet> sets = {
      {"the defaults", {}},
      {"CELLSPACING 0", {.cellSpacing = "0"}},
      {"CELLSPACING 1, cell size 1, BGCOLOR navy", {.bgColor = "navy", .cellSpacing = "1", .cellSize = "1"}},
      {"CELLSPACING 5, cell size 4, BGCOLOR #336699", {.bgColor = "#336699", .cellSpacing = "5", .cellSize = "4"}},
      {"CELLSPACING 0, cell size 1, BGCOLOR #336699", {.bgColor = "#336699", .cellSpacing = "0", .cellSize = "1"}},
      {"CELLSPACING 0, cell size 4, BGCOLOR navy", {.bgColor = "navy", .cellSpacing = "0", .cellSize = "4"}},
      {"CELLSPACING abc, cell size 3", {.cellSpacing = "abc", .cellSize = "3"}, Pictures::few},
      {"empty CELLSPACING and BGCOLOR", {.bgColor = "", .cellSpacing = ""}, Pictures::few},
      {"empty cell size", {.cellSize = ""}, Pictures::few},
  };
  return sets;
}

const std::vector<OptionSet>& textOptionSets() {
  static const std::vector<OptionSet> sets = {
      {"the defaults", {}},
      {"FONT SIZE 3, BGCOLOR #336699, CHAR ■", {.bgColor = "#336699", .fontSize = "3", .character = "■"}},
      {"BGCOLOR navy, empty FONT SIZE, CHAR @#", {.bgColor = "navy", .fontSize = "", .character = "@#"}, Pictures::few},
  };
  return sets;
}

// What a pair of pages is expected to show.
struct Pair {
  std::string name;
  std::string today;    // the page's path
  std::string compact;  // the same
  QSize frame;          // large enough for the whole page
  bool showsPicture = true;
  bool differs = false;  // the check of the check: one colour is off
};

// The page of that form written to path; its path.
std::string pageAt(PageKind kind, const conversion::Samples& samples, const PageOptions& options,
                   conversion::PageForm form, const std::string& path) {
  MemorySink sink;
  conversion::writePage(kind, samples, options, sink, form);
  testing::writeFile(path, sink.bytes());
  return path;
}

std::string todaysPage(PageKind kind, const conversion::Samples& samples, const PageOptions& options,
                       const std::string& path) {
  return pageAt(kind, samples, options, conversion::PageForm::standard, path);
}

std::string compactPage(PageKind kind, const conversion::Samples& samples, const PageOptions& options,
                        const std::string& path) {
  return pageAt(kind, samples, options, conversion::PageForm::compact, path);
}

// A number an option text is, or otherwise what browsers take for it.
int pixelsOf(const std::string& text, int otherwise) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })
             ? std::stoi(text)
             : otherwise;
}

// A frame the page fits in with room to spare: the body's margins, the paragraph's
// and the table's spacing around the grid's cells, or the lines of characters at
// their FONT SIZE.
QSize frameFor(PageKind kind, const conversion::Grid& grid, const PageOptions& options) {
  if (kind == PageKind::table) {
    const int spacing = pixelsOf(options.cellSpacing, 2);
    const int cell = pixelsOf(options.cellSize, 0) + spacing;
    return {grid.columns * cell + spacing + 48, grid.rows * cell + spacing + 72};
  }
  static const std::vector<int> fontPixels = {10, 13, 16, 18, 24, 32, 48};
  const int size = pixelsOf(options.fontSize, 3);
  const int em = fontPixels[static_cast<std::size_t>(std::clamp(size, 1, 7) - 1)];
  // No character is wider than an em: the Japanese fonts' are one em, ASCII's less.
  const int characterWidth =
      em * static_cast<int>(std::count_if(options.character.begin(), options.character.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  return {grid.columns * characterWidth + 48, grid.rows * em * 5 / 4 + 72};
}

// The compact page at from with its first colour code's last digit changed, at to.
void writeOffByOne(PageKind kind, const std::string& from, const std::string& to) {
  std::string bytes = testing::readFile(from);
  const std::size_t code = bytes.find(kind == PageKind::table ? "<TD" : "<FONT COLOR=");
  const std::size_t digit = bytes.find('>', bytes.find("COLOR=", code)) - 1;
  bytes[digit] = bytes[digit] == '0' ? '1' : '0';
  testing::writeFile(to, bytes);
}

// Every measured picture at every option set, and one pair whose compact page has the
// first colour code off by one.
std::vector<Pair> pairsOf(PageKind kind, const std::vector<OptionSet>& sets, const testing::TempDir& dir) {
  std::vector<Pair> pairs;
  const std::vector<testing::MeasuredPicture> pictures = testing::measuredPictures();
  for (const OptionSet& set : sets) {
    for (const auto& [name, picture] : pictures) {
      if (set.pictures == Pictures::few && !isOneOfTheFew(name)) {
        continue;
      }
      const conversion::Samples samples = conversion::Samples::fromBitmap(picture);
      const std::string stem = dir.file(std::to_string(pairs.size()));
      const bool sized =
          kind == PageKind::text ? !set.options.character.empty() : pixelsOf(set.options.cellSize, 0) > 0;
      pairs.push_back({.name = name + " at " + set.name,
                       .today = todaysPage(kind, samples, set.options, stem + "-today.htm"),
                       .compact = compactPage(kind, samples, set.options, stem + "-compact.htm"),
                       .frame = frameFor(kind, samples.grid(), set.options),
                       .showsPicture = sized && samples.grid().columns > 0 && samples.grid().rows > 0});
    }
  }
  Pair offByOne = pairs.front();
  offByOne.name = "the check of the check: " + offByOne.name + " with its first colour off by one";
  offByOne.compact = dir.file("off-by-one.htm");
  offByOne.differs = true;
  writeOffByOne(kind, pairs.front().compact, offByOne.compact);
  pairs.push_back(offByOne);
  return pairs;
}

// Where a pair's frames stand on a sheet, the sheet's own page and its size.
struct Sheet {
  std::string path;
  QSize size;
  std::vector<std::pair<std::size_t, QPoint>> places;  // a pair's index, its today's frame's corner
};

constexpr int kSheetWidth = 3200;
constexpr int kSheetHeight = 6000;

// Shelves of pairs, each pair's two frames side by side, on as few sheets as hold them.
std::vector<Sheet> sheetsOf(const std::vector<Pair>& pairs, const testing::TempDir& dir) {
  std::vector<Sheet> sheets(1);
  QPoint at(0, 0);
  int shelf = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const QSize frame = pairs[i].frame;
    if (at.x() + 2 * frame.width() > kSheetWidth && at.x() > 0) {
      at = QPoint(0, at.y() + shelf);
      shelf = 0;
    }
    if (at.y() + frame.height() > kSheetHeight && !sheets.back().places.empty()) {
      sheets.emplace_back();
      at = QPoint(0, 0);
      shelf = 0;
    }
    sheets.back().places.emplace_back(i, at);
    sheets.back().size = sheets.back().size.expandedTo(QSize(at.x() + 2 * frame.width(), at.y() + frame.height()));
    at.rx() += 2 * frame.width();
    shelf = std::max(shelf, frame.height());
  }
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    Sheet& sheet = sheets[s];
    sheet.path = dir.file("sheet-" + std::to_string(s) + ".htm");
    std::string page = "<!DOCTYPE html><html><body style=\"margin:0\">\n";
    for (const auto& [index, corner] : sheet.places) {
      const Pair& pair = pairs[index];
      for (const auto& [file, left] :
           {std::pair{pair.today, corner.x()}, {pair.compact, corner.x() + pair.frame.width()}}) {
        page += "<iframe src=\"" + std::filesystem::path(file).filename().string() +
                "\" scrolling=no style=\"position:absolute;border:0;left:" + std::to_string(left) +
                "px;top:" + std::to_string(corner.y()) + "px;width:" + std::to_string(pair.frame.width()) +
                "px;height:" + std::to_string(pair.frame.height()) + "px\"></iframe>\n";
      }
    }
    testing::writeFile(sheet.path, page + "</body></html>\n");
  }
  return sheets;
}

// How two renderings of the same size differ: the pixels, the largest difference in one
// channel, and where the first one is.
struct Difference {
  int pixels = 0;
  int largest = 0;
  QPoint first;
};

Difference differenceOf(const QImage& today, QPoint todayAt, const QImage& compact, QPoint compactAt, QSize size) {
  Difference difference;
  for (int y = 0; y < size.height(); ++y) {
    const auto* left = reinterpret_cast<const QRgb*>(today.constScanLine(todayAt.y() + y)) + todayAt.x();
    const auto* right = reinterpret_cast<const QRgb*>(compact.constScanLine(compactAt.y() + y)) + compactAt.x();
    if (std::memcmp(left, right, static_cast<std::size_t>(size.width()) * sizeof(QRgb)) == 0) {
      continue;
    }
    for (int x = 0; x < size.width(); ++x) {
      if ((left[x] & 0xFFFFFF) == (right[x] & 0xFFFFFF)) {
        continue;
      }
      if (difference.pixels++ == 0) {
        difference.first = QPoint(x, y);
      }
      difference.largest =
          std::max({difference.largest, std::abs(qRed(left[x]) - qRed(right[x])),
                    std::abs(qGreen(left[x]) - qGreen(right[x])), std::abs(qBlue(left[x]) - qBlue(right[x]))});
    }
  }
  return difference;
}

// Pixels of a frame unlike its top-left corner, the page's background: all of them, and
// those on its right and bottom edges, where a page too large for its frame would be cut.
std::pair<int, int> drawnAndCut(const QImage& shot, QPoint at, QSize size) {
  const QRgb background = shot.pixel(at) & 0xFFFFFF;
  int drawn = 0;
  int cut = 0;
  for (int y = 0; y < size.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(at.y() + y)) + at.x();
    for (int x = 0; x < size.width(); ++x) {
      if ((line[x] & 0xFFFFFF) != background) {
        ++drawn;
        cut += x == size.width() - 1 || y == size.height() - 1 ? 1 : 0;
      }
    }
  }
  return {drawn, cut};
}

std::string shown(const Difference& difference) {
  return std::to_string(difference.pixels) + " pixels differ, by up to " + std::to_string(difference.largest) +
         ", the first at " + std::to_string(difference.first.x()) + ", " + std::to_string(difference.first.y());
}

// Checks each pair as shot: today's frame shows its whole page, and the compact frame
// the very same pixels (or, for the check of the check, not).
void expectSamePixels(const std::vector<Pair>& pairs, const Sheet& sheet, const QImage& shot) {
  ASSERT_GE(shot.width(), sheet.size.width());
  ASSERT_GE(shot.height(), sheet.size.height());
  for (const auto& [index, corner] : sheet.places) {
    const Pair& pair = pairs[index];
    const QPoint compactCorner = corner + QPoint(pair.frame.width(), 0);
    const auto [drawn, cut] = drawnAndCut(shot, corner, pair.frame);
    EXPECT_EQ(cut, 0) << pair.name << ": the page is cut by its frame";
    if (pair.showsPicture) {
      EXPECT_GT(drawn, 0) << pair.name << ": today's page shows nothing";
    }
    const Difference difference = differenceOf(shot, corner, shot, compactCorner, pair.frame);
    if (pair.differs) {
      EXPECT_GT(difference.pixels, 0) << pair.name << ": the colour off by one does not show";
    } else {
      EXPECT_EQ(difference.pixels, 0) << pair.name << ": " << shown(difference);
    }
  }
}

class CompactPageBrowserTest : public ::testing::TestWithParam<Browser> {
protected:
  void expectTodaysPixels(PageKind kind, const std::vector<OptionSet>& sets) {
    const std::vector<Pair> pairs = pairsOf(kind, sets, dir);
    for (const Sheet& sheet : sheetsOf(pairs, dir)) {
      const auto shot = screenshot(GetParam(), "file://" + sheet.path, sheet.size.width(), sheet.size.height());
      if (!shot) {
        GTEST_SKIP() << nameOf(GetParam()) << " cannot start: " << browserUnavailableReason();
      }
      expectSamePixels(pairs, sheet, *shot);
    }
  }

  testing::TempDir dir;
};

TEST_P(CompactPageBrowserTest, TablePagesShowTodaysPixels) { expectTodaysPixels(PageKind::table, tableOptionSets()); }

TEST_P(CompactPageBrowserTest, TextPagesShowTodaysPixels) { expectTodaysPixels(PageKind::text, textOptionSets()); }

INSTANTIATE_TEST_SUITE_P(, CompactPageBrowserTest, ::testing::Values(Browser::chromium, Browser::firefox),
                         [](const ::testing::TestParamInfo<Browser>& test) { return nameOf(test.param); });

// LibreOffice Writer, which opens a page as a document: the compact pages that have no
// spans are laid out as today's, page for page and pixel for pixel.
TEST(CompactPageDocumentTest, LibreOfficeLaysOutTodaysPixels) {
  const testing::TempDir dir;
  const std::vector<testing::MeasuredPicture> pictures = testing::measuredPictures();
  struct Document {
    std::string name;
    PageKind kind;
    PageOptions options;
  };
  std::vector<Document> documents;
  for (const std::string picture : {"photo", "pixel art", "thin", "1 x 1"}) {
    documents.push_back({picture + " as a table", PageKind::table, {}});
    documents.push_back({picture + " as a table at CELLSPACING 5, cell size 4",
                         PageKind::table,
                         {.bgColor = "#336699", .cellSpacing = "5", .cellSize = "4"}});
    documents.push_back({picture + " as text", PageKind::text, {}});
  }
  documents.push_back({"photo as a table with an empty CELLSPACING", PageKind::table, {.cellSpacing = ""}});
  documents.push_back({"photo as a table with an empty cell size", PageKind::table, {.cellSize = ""}});
  documents.push_back({"logo as text at FONT SIZE 3", PageKind::text, {.bgColor = "navy", .fontSize = "3"}});

  std::vector<std::string> files;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const Document& document = documents[i];
    const std::string pictureName = document.name.substr(0, document.name.find(" as "));
    const auto picture = std::find_if(pictures.begin(), pictures.end(), [&](const testing::MeasuredPicture& measured) {
      return measured.name == pictureName;
    });
    ASSERT_NE(picture, pictures.end()) << pictureName;
    const conversion::Samples samples = conversion::Samples::fromBitmap(picture->picture);
    files.push_back(todaysPage(document.kind, samples, document.options, dir.file(std::to_string(i) + "-today.htm")));
    files.push_back(
        compactPage(document.kind, samples, document.options, dir.file(std::to_string(i) + "-compact.htm")));
  }
  // The check of the check: the first document with one colour off by one.
  files.push_back(dir.file("off-by-one.htm"));
  writeOffByOne(documents.front().kind, files[1], files.back());
  const auto rendered = documentPages(files);
  if (!rendered) {
    GTEST_SKIP() << "LibreOffice cannot convert: " << officeUnavailableReason();
  }
  const std::vector<QImage>& offByOne = rendered->back();
  ASSERT_EQ(offByOne.size(), (*rendered)[0].size());
  EXPECT_GT(differenceOf((*rendered)[0].front(), {0, 0}, offByOne.front(), {0, 0}, offByOne.front().size()).pixels, 0)
      << "the colour off by one does not show";
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const std::vector<QImage>& today = (*rendered)[2 * i];
    const std::vector<QImage>& compact = (*rendered)[2 * i + 1];
    ASSERT_FALSE(today.empty()) << documents[i].name;
    ASSERT_EQ(compact.size(), today.size()) << documents[i].name << ": another number of pages";
    const auto [drawn, cut] = drawnAndCut(today.front(), {0, 0}, today.front().size());
    EXPECT_GT(drawn, 0) << documents[i].name << ": today's document shows nothing";
    for (std::size_t page = 0; page < today.size(); ++page) {
      ASSERT_EQ(compact[page].size(), today[page].size()) << documents[i].name;
      const Difference difference = differenceOf(today[page], {0, 0}, compact[page], {0, 0}, today[page].size());
      EXPECT_EQ(difference.pixels, 0) << documents[i].name << ", page " << page + 1 << ": " << shown(difference);
    }
  }
}

}  // namespace
}  // namespace pixtile::cli
