#include "testing/bmp_load_check.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/core/bitmap.h"
#include "platform/core/bmp_reader.h"
#include "platform/core/error.h"

namespace pixtile::testing {
namespace {

void require(bool holds, const char* promise) {
  if (!holds) {
    throw std::logic_error(promise);
  }
}

// Rows come in file order: all top to bottom or all bottom to top, none twice.
void requireFileOrder(const std::vector<std::int32_t>& rows) {
  const bool downwards = rows.size() > 1 && rows[1] > rows[0];
  for (std::size_t i = 1; i < rows.size(); ++i) {
    require(downwards ? rows[i] > rows[i - 1] : rows[i] < rows[i - 1], "rows came out of order");
  }
}

// Reads the wanted rows and checks each against the picture the bitmap loaded.
void readAndCompare(const std::string& path, const TBitmap& loaded, std::int32_t every) {
  BmpReader reader(path);
  require(reader.width() == loaded.width() && reader.height() == loaded.height(), "the reader's size differs");
  const auto wanted = [every](std::int32_t y) { return y % every == every / 2; };
  std::vector<std::int32_t> taken;
  reader.readRows(wanted, [&](std::int32_t y, std::span<const std::uint32_t> row) {
    require(y >= 0 && y < loaded.height() && wanted(y), "a row nobody asked for was handed over");
    require(row.size() == static_cast<std::size_t>(loaded.width()), "a row of the wrong width was handed over");
    for (std::size_t x = 0; x < row.size(); ++x) {
      require(row[x] >> 24 == 0, "a colour has a non-zero top byte");
      require(row[x] == loaded.pixel(static_cast<std::int32_t>(x), y), "the reader's row differs from the bitmap's");
    }
    taken.push_back(y);
  });
  std::int32_t expected = 0;
  for (std::int32_t y = 0; y < loaded.height(); ++y) {
    expected += wanted(y) ? 1 : 0;
  }
  require(static_cast<std::int32_t>(taken.size()) == expected, "not every wanted row was handed over once");
  requireFileOrder(taken);
}

// The same through readRowsInto: wanted rows decoded in place, every other row left
// untouched.
void readIntoAndCompare(const std::string& path, const TBitmap& loaded, std::int32_t every) {
  BmpReader reader(path);
  const auto width = static_cast<std::size_t>(loaded.width());
  constexpr std::uint32_t kUntouched = 0xFFFFFFFF;
  std::vector<std::uint32_t> picture(width * static_cast<std::size_t>(loaded.height()), kUntouched);
  std::vector<std::int32_t> asked;
  reader.readRowsInto([&](std::int32_t y) -> std::uint32_t* {
    require(y >= 0 && y < loaded.height(), "a place was asked for a row outside the picture");
    asked.push_back(y);
    return y % every == every / 2 ? picture.data() + static_cast<std::size_t>(y) * width : nullptr;
  });
  require(static_cast<std::int32_t>(asked.size()) == loaded.height(), "not every row was asked for once");
  requireFileOrder(asked);
  for (std::int32_t y = 0; y < loaded.height(); ++y) {
    for (std::int32_t x = 0; x < loaded.width(); ++x) {
      const std::uint32_t colour = picture[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
      require(colour == (y % every == every / 2 ? loaded.pixel(x, y) : kUntouched),
              "readRowsInto put other colours than the bitmap's");
    }
  }
}

}  // namespace

std::string loadEveryWay(const std::string& path) {
  TBitmap bitmap;
  bitmap.setSize(1, 1);
  bitmap.setPixel(0, 0, 0x123456);
  try {
    bitmap.loadFromFile(path);
  } catch (const Error& error) {
    require(bitmap.width() == 1 && bitmap.height() == 1 && bitmap.pixel(0, 0) == 0x123456,
            "a failed load changed the bitmap");
    return error.what();
  }
  readAndCompare(path, bitmap, 1);
  readAndCompare(path, bitmap, 3);
  readIntoAndCompare(path, bitmap, 3);
  return "";
}

}  // namespace pixtile::testing
