// TBitmap as a holder of pictures: copies that stay pictures of their own while they
// share their pixels, and changes that are whole or not made at all when memory runs
// out (made real by the failing allocator, and by an address-space limit).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <vector>

#include "bmp/bitmap.h"
#include "testing/bmp_builder.h"
#include "testing/failing_allocator.h"
#include "testing/picture_file.h"
#include "testing/test_support.h"

namespace pixtile {
namespace {

// A picture whose every pixel tells its place.
TBitmap numbered(std::int32_t width, std::int32_t height) {
  TBitmap picture;
  picture.setSize(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      picture.setPixel(x, y,
                       Colour::fromRgb(static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF), 0x40));
    }
  }
  return picture;
}

// A picture as a value to compare: its size and every pixel.
struct Shown {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint32_t> pixels;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const TBitmap& picture) {
  Shown result{picture.width(), picture.height(), {}};
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    for (std::int32_t x = 0; x < picture.width(); ++x) {
      result.pixels.push_back(picture.pixel(x, y).value());
    }
  }
  return result;
}

void PrintTo(const Shown& picture, std::ostream* out) { *out << picture.width << " x " << picture.height; }

// A small picture file, 5 x 3, 24-bit.
std::string smallFile(const testing::TempDir& dir) {
  const std::string path = dir.file("small.bmp");
  testing::writeBmpFile(path, {.width = 5, .height = 3}, [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x * 0x30 + y * 0x3000);
  });
  return path;
}

struct Change {
  const char* name;
  std::function<void(TBitmap&)> make;
};

std::vector<Change> changes(const std::string& file) {
  return {
      {"setPixel", [](TBitmap& picture) { picture.setPixel(1, 2, Colour(0x010203)); }},
      {"setSize", [](TBitmap& picture) { picture.setSize(6, 2); }},
      {"loadFromFile", [file](TBitmap& picture) { testing::loadFromFile(picture, file); }},
      {"assignment", [other = numbered(2, 2)](TBitmap& picture) { picture = other; }},
  };
}

TEST(TBitmapTest, ACopyIsAPictureOfItsOwn) {
  const testing::TempDir dir;
  const std::string file = smallFile(dir);
  for (const Change& change : changes(file)) {
    SCOPED_TRACE(change.name);
    // Changing the copy leaves the original, and changing the original the copy.
    for (const bool changeTheCopy : {true, false}) {
      TBitmap original = numbered(3, 4);
      TBitmap copy = original;
      change.make(changeTheCopy ? copy : original);
      EXPECT_EQ(shown(changeTheCopy ? original : copy), shown(numbered(3, 4)));
      EXPECT_NE(shown(changeTheCopy ? copy : original), shown(numbered(3, 4)));
    }
  }
}

// A copy shares the pixels, so it costs no memory: copying and assigning a picture
// cannot run out of it, and never leave a picture half taken.
TEST(TBitmapTest, CopyingAllocatesNothing) {
  const TBitmap large = numbered(1000, 800);
  TBitmap small = numbered(2, 2);
  bool failed = false;
  std::size_t allocations = 0;
  {
    // The first allocation, if copying made one, fails.
    const testing::AllocationWatch watch(1);
    try {
      small = large;
      const TBitmap copy(large);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocations = watch.allocations();
  }
  EXPECT_FALSE(failed);
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(shown(small), shown(large));
}

// Each change, to a picture that shares its pixels with another, once with each of the
// allocations it makes failing in turn: a failed change leaves both pictures as they
// were, and the change that finally goes through is whole.
TEST(TBitmapTest, AChangeThatRunsOutOfMemoryLeavesThePictureAsItWas) {
  const testing::TempDir dir;
  const std::string file = smallFile(dir);
  const Shown before = shown(numbered(3, 4));
  for (const Change& change : changes(file)) {
    SCOPED_TRACE(change.name);
    TBitmap changed = numbered(3, 4);
    change.make(changed);
    std::size_t failing = 1;
    for (;; ++failing) {
      TBitmap picture = numbered(3, 4);
      const TBitmap sharer = picture;
      bool thrown = false;
      bool failed = false;
      {
        const testing::AllocationWatch watch(failing);
        try {
          change.make(picture);
        } catch (const std::bad_alloc&) {
          thrown = true;
        }
        failed = watch.failed();
      }
      EXPECT_EQ(shown(sharer), before) << "allocation " << failing << " failing";
      ASSERT_EQ(thrown, failed) << "allocation " << failing << " failing";
      if (!failed) {
        EXPECT_EQ(shown(picture), shown(changed));
        break;
      }
      EXPECT_EQ(shown(picture), before) << "allocation " << failing << " failing";
    }
    // Every change but the assignment needs memory, and so met a failure.
    EXPECT_EQ(failing > 1, std::string(change.name) != "assignment");
  }
}

// The address space a process may use, in bytes, as the system counts it.
std::uint64_t addressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string field;
  std::uint64_t kib = 0;
  while (status >> field) {
    if (field == "VmSize:" && status >> kib) {
      return kib * 1024;
    }
  }
  throw std::runtime_error("no VmSize in /proc/self/status");
}

// One allocator arena for the whole program. A thread of an earlier test (the text-file
// writer's, the spool's) otherwise leaves an arena behind whose reserved address space
// is counted already; a load that runs out under an address-space limit is then retried
// there, and finds room.
[[maybe_unused]] const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;

// Out of memory for real: a 4000 x 3000 picture (48 MB decoded, 12 MB in the file,
// sparse on disk) in a process with 16 MiB of address space to spare. The sanitizer's
// allocator reports running out of memory as a fault of its own instead of failing the
// allocation, so the test runs in the build as shipped only.
TEST(TBitmapTest, ALoadTheAddressSpaceCannotHoldKeepsThePicture) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator ends the process when memory runs out";
#endif
  const testing::TempDir dir;
  const std::string path = dir.file("large.bmp");
  const testing::BmpFormat format{.width = 4000, .height = 3000, .depth = 8, .palette = {0x123456}};
  const std::string headers = testing::bmpFile(format, "");
  testing::writeFile(path, headers);
  std::filesystem::resize_file(path, headers.size() + 4000 * 3000);

  const std::string result = testing::runInChild([&] {
    TBitmap picture = numbered(3, 4);
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    limit.rlim_cur = addressSpaceInUse() + (std::uint64_t{16} << 20);
    setrlimit(RLIMIT_AS, &limit);
    std::string said;
    try {
      testing::loadFromFile(picture, path);
      said = "loaded";
    } catch (const std::bad_alloc&) {
      said = "out of memory";
    }
    said += shown(picture) == shown(numbered(3, 4)) ? ", kept" : ", changed";
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_AS, &limit);
    testing::loadFromFile(picture, path);
    return said + "; then " + std::to_string(picture.width()) + " x " + std::to_string(picture.height()) + " " +
           std::to_string(picture.pixel(3999, 2999).value());
  });
  EXPECT_EQ(result, "out of memory, kept; then 4000 x 3000 " + std::to_string(0x123456));
}

}  // namespace
}  // namespace pixtile
