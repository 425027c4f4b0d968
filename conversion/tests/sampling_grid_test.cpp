/*
 * Tests the sampling rules of sampling_grid.h: how a picture's width and height choose a frame and
 * a grid of columns and rows (fitFor, gridFor), which pixel each grid cell reads (sampleX,
 * sampleY), and how a Colour becomes its six-digit code. Each table case is checked through both
 * fitFor and gridFor, so the two must agree on the grid. The expected values cover pictures below,
 * at and above 80 pixels, pictures with a zero dimension, and sizes whose products pass 32 bits.
 */
#include <gtest/gtest.h>

#include "conversion/sampling_grid.h"

namespace pixtile::conversion {
namespace {

// One row of the table: the picture's size and the whole Fit it should get.
struct FitCase {
  std::int32_t width;
  std::int32_t height;
  Fit fit;
};

class FitRuleTest : public ::testing::TestWithParam<FitCase> {};

// gridFor must give the same grid that fitFor holds, so neither can drift from the other.
TEST_P(FitRuleTest, SizesTheFrameAndGivesTheGrid) {
  const FitCase& c = GetParam();
  EXPECT_EQ(fitFor(c.width, c.height), c.fit);
  EXPECT_EQ(gridFor(c.width, c.height), c.fit.grid);
}

// Fits are {frame width, frame height, {columns, rows}}. Where the window puts each
// frame in its well: ui/tests/behaviour_test.cpp.
INSTANTIATE_TEST_SUITE_P(Pictures, FitRuleTest,
                         ::testing::Values(FitCase{1, 1, {5, 5, {1, 1}}}, FitCase{79, 79, {83, 83, {79, 79}}},
                                           FitCase{80, 80, {84, 84, {80, 80}}},  // 80 is not below 80: scaled
                                           FitCase{160, 100, {84, 52, {80, 48}}}, FitCase{50, 80, {52, 84, {48, 80}}},
                                           FitCase{200, 1, {84, 0, {80, 0}}},  // no rows
                                           FitCase{1, 200, {0, 84, {0, 80}}},  // rows without cells
                                           FitCase{100, 100, {84, 84, {80, 80}}}, FitCase{40, 30, {44, 34, {40, 30}}},
                                           FitCase{0, 0, {4, 4, {0, 0}}},  // the empty picture of an empty file
                                           // Sizes whose products overflow 32 bits.
                                           FitCase{2147483647, 1000000000, {84, 39, {80, 35}}},
                                           FitCase{1000000000, 2147483647, {39, 84, {35, 80}}}),
                         [](const ::testing::TestParamInfo<FitCase>& test) {
                           // Names each case by its size, for example "160x100", so a failing row
                           // is named by the picture it tests.
                           return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

// 160x100 gets an 80x48 grid, so each column steps two pixels and rows step 100/48. For example,
// row 48 reads (100 * 47) div 48 = 4700 div 48 = 97, and column 80 reads 2 * 79 = 158.
TEST(SamplePointTest, ScaledPictureTakesTheTopLeftPixelOfEachSpan) {
  const Grid grid = gridFor(160, 100);
  ASSERT_EQ(grid, (Grid{80, 48}));
  // Every second column; rows at (100 * (r - 1)) div 48.
  const std::pair<std::int32_t, std::int32_t> columns[] = {{1, 0}, {2, 2}, {3, 4}, {80, 158}};
  const std::pair<std::int32_t, std::int32_t> rows[] = {{1, 0}, {2, 2}, {3, 4}, {25, 50}, {48, 97}};
  for (const auto& [column, x] : columns) {
    EXPECT_EQ(sampleX(column, grid, 160), x) << "column " << column;
  }
  for (const auto& [row, y] : rows) {
    EXPECT_EQ(sampleY(row, grid, 100), y) << "row " << row;
  }
}

// Where the grid is as large as the picture, cell n reads pixel n - 1, so no pixel is skipped or
// read twice.
TEST(SamplePointTest, GridEqualToThePictureReadsEveryPixelInOrder) {
  const Grid grid = gridFor(40, 30);
  for (std::int32_t column = 1; column <= grid.columns; ++column) {
    EXPECT_EQ(sampleX(column, grid, 40), column - 1);
  }
  for (std::int32_t row = 1; row <= grid.rows; ++row) {
    EXPECT_EQ(sampleY(row, grid, 30), row - 1);
  }
}

// The product (2^31 - 1) * 79 is about 1.7e11 and does not fit in 32 bits, so the expected value
// holds only if the sample arithmetic is done wider.
TEST(SamplePointTest, HugePictureStaysInsideIt) {
  const std::int32_t side = 2147483647;
  const Grid grid = gridFor(side, side);
  EXPECT_EQ(sampleX(grid.columns, grid, side), 2120640101);  // (2^31 - 1) * 79 div 80
  EXPECT_EQ(sampleY(grid.rows, grid, side), 2120640101);
}

// Colour holds 0x00BBGGRR but the code is written RRGGBB, so 0x000080FF has red FF, green 80 and
// blue 00, and gives "FF8000".
TEST(ColourCodeTest, WritesRedGreenBlueInUpperCaseHex) {
  EXPECT_EQ(colourCode(Colour(0x000080FF)), "FF8000");
  EXPECT_EQ(colourCode(Colour(0x00000000)), "000000");
  EXPECT_EQ(colourCode(Colour(0x00ABCDEF)), "EFCDAB");
  // Colour's constructor drops the top byte, so 0xFF leaves no trace in the code.
  EXPECT_EQ(colourCode(Colour(0xFF123456)), "563412");  // the top byte is not a component
}

}  // namespace
}  // namespace pixtile::conversion
