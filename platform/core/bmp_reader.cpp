#include "platform/core/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/error.h"

namespace pixtile {
namespace {

constexpr const char* kCutShortMessage = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
constexpr const char* kInvalidMessage = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";

[[noreturn]] void failCutShort() { throw Error(kCutShortMessage); }
[[noreturn]] void failInvalid() { throw Error(kInvalidMessage); }

constexpr std::uint64_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint64_t kMaskBytes = 12;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

// Reads are gathered into pieces of about this size: large enough that a picture of
// narrow rows is not read a few bytes per system call, small enough that memory stays
// at about one row of a wide picture.
constexpr std::size_t kReadPieceBytes = 64 * 1024;

// A run covers at most 255 pixels with 2 bytes of stream. A compressed picture with
// more pixels than 128 per byte of its stream could only be made of jumps and early
// ends; such a tiny file claiming a huge picture is refused before a row is allocated.
constexpr std::uint64_t kMaxRlePixelsPerByte = 128;

std::uint16_t u16At(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t u32At(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint32_t colourOf(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}

// The open file, read at given offsets so that rows can be fetched in any order.
class File {
public:
  explicit File(const std::string& path) {
    // O_NONBLOCK keeps a FIFO from blocking the open; anything but a regular file (a
    // folder, a device) is refused as a file that cannot be opened.
    do {
      fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd_ < 0 && errno == EINTR);
    struct stat status {};
    if (fd_ >= 0 && (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0) {
      throw Error("ﾌｧｲﾙ " + path + " は開けません");
    }
    length_ = static_cast<std::uint64_t>(status.st_size);
  }
  ~File() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::uint64_t length() const { return length_; }

  // Fills into from offset on. Bytes missing because the file shrank since it was
  // opened, or a failed read, are data that ends early.
  void readAt(std::uint64_t offset, std::uint8_t* into, std::size_t count) const {
    while (count > 0) {
      const ssize_t got = ::pread(fd_, into, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (got <= 0) {
        failCutShort();
      }
      into += got;
      count -= static_cast<std::size_t>(got);
      offset += static_cast<std::uint64_t>(got);
    }
  }

private:
  int fd_ = -1;
  std::uint64_t length_ = 0;
};

// One colour component of a masked pixel: the bits under the mask, moved down and
// brought to 8 bits. A narrower component repeats its top bits (5-bit 31 gives 255);
// a wider one keeps its top 8 bits. An empty mask gives 0.
class Component {
public:
  Component() = default;
  explicit Component(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) {
      return;
    }
    shift_ = std::countr_zero(mask);
    const int bits = static_cast<int>(std::bit_width(mask)) - shift_;
    drop_ = std::max(bits - 8, 0);
    const int kept = bits - drop_;
    for (std::uint32_t value = 0; value < (1u << kept); ++value) {
      std::uint32_t widened = value << (8 - kept);
      for (int filled = kept; filled < 8; filled *= 2) {
        widened |= widened >> filled;
      }
      widen_[value] = static_cast<std::uint8_t>(widened);
    }
  }

  std::uint32_t of(std::uint32_t pixel) const { return widen_[((pixel & mask_) >> shift_) >> drop_]; }

private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int drop_ = 0;
  std::array<std::uint8_t, 256> widen_{};
};

}  // namespace

struct BmpReader::State {
  explicit State(const std::string& path) : file(path) {}

  File file;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool topDown = false;
  std::uint16_t depth = 0;
  std::uint32_t compression = kBiRgb;
  bool masked = false;
  // Entries past the file's palette stay black, so any index can be looked up.
  std::array<std::uint32_t, 256> palette{};
  std::array<Component, 3> components;  // red, green, blue, for masked pixels
  std::uint64_t pixelOffset = 0;
  std::uint64_t rowBytes = 0;  // uncompressed rows, padded to 4 bytes

  std::int32_t yOf(std::int32_t fileRow) const { return topDown ? fileRow : height - 1 - fileRow; }

  void readHeaders();
  void decodeRow(const std::uint8_t* raw, std::uint32_t* out) const;
  // placeOf(y) gives where row y is to be decoded, or nullptr when nobody wants it; it
  // is asked in file order, at most a piece's worth of rows before they are decoded.
  // done(y) follows as soon as row y is in its place.
  using RowDone = std::function<void(std::int32_t y)>;
  void decode(const RowPlace& placeOf, const RowDone& done) const;
  void readUncompressed(const RowPlace& placeOf, const RowDone& done) const;
  void readRunLengths(const RowPlace& placeOf, const RowDone& done) const;
};

// Each piece is read only once it is known to be in the file, so a short file fails
// with "data ends early" at the piece it cuts, and nothing is sized from a header's
// word before that word has been checked against the file's length.
void BmpReader::State::readHeaders() {
  const std::uint64_t length = file.length();
  if (length == 0) {
    return;
  }
  std::array<std::uint8_t, kFileHeaderBytes + kInfoHeaderBytes + kMaskBytes> header{};
  if (length < kFileHeaderBytes) {
    failCutShort();
  }
  file.readAt(0, header.data(), kFileHeaderBytes);
  if (header[0] != 'B' || header[1] != 'M') {
    failInvalid();
  }
  pixelOffset = u32At(&header[10]);
  if (length < kFileHeaderBytes + 4) {
    failCutShort();
  }
  file.readAt(kFileHeaderBytes, &header[kFileHeaderBytes], 4);
  const std::uint32_t headerBytes = u32At(&header[kFileHeaderBytes]);
  if (headerBytes != kCoreHeaderBytes && headerBytes != kInfoHeaderBytes) {
    failInvalid();
  }
  if (length < kFileHeaderBytes + headerBytes) {
    failCutShort();
  }
  file.readAt(kFileHeaderBytes + 4, &header[kFileHeaderBytes + 4], headerBytes - 4);

  const std::uint8_t* info = &header[kFileHeaderBytes];
  const bool core = headerBytes == kCoreHeaderBytes;
  std::int64_t signedHeight = 0;
  std::uint16_t planes = 0;
  std::uint32_t colourCount = 0;
  if (core) {
    // The OS/2 header: unsigned 16-bit sizes, always bottom-up, never compressed.
    width = u16At(info + 4);
    signedHeight = u16At(info + 6);
    planes = u16At(info + 8);
    depth = u16At(info + 10);
  } else {
    width = static_cast<std::int32_t>(u32At(info + 4));
    signedHeight = static_cast<std::int32_t>(u32At(info + 8));
    planes = u16At(info + 12);
    depth = u16At(info + 14);
    compression = u32At(info + 16);
    colourCount = u32At(info + 32);
  }
  topDown = signedHeight < 0;
  // The magnitude of INT32_MIN is no int32 and no picture.
  if (planes != 1 || width <= 0 || signedHeight == 0 || signedHeight == std::numeric_limits<std::int32_t>::min()) {
    failInvalid();
  }
  height = static_cast<std::int32_t>(topDown ? -signedHeight : signedHeight);

  bool depthFits = false;
  switch (compression) {
    case kBiRgb:
      // The OS/2 header knows no 16- or 32-bit pixels.
      depthFits = depth == 1 || depth == 4 || depth == 8 || depth == 24 || (!core && (depth == 16 || depth == 32));
      break;
    case kBiRle8:
      depthFits = depth == 8;
      break;
    case kBiRle4:
      depthFits = depth == 4;
      break;
    case kBiBitfields:
      depthFits = depth == 16 || depth == 32;
      break;
    default:
      break;
  }
  const bool runLengths = compression == kBiRle8 || compression == kBiRle4;
  // Compressed pictures are stored bottom-up only; a negative height there is no
  // picture the format defines.
  if (!depthFits || (runLengths && topDown)) {
    failInvalid();
  }

  std::uint64_t headersEnd = kFileHeaderBytes + headerBytes;
  if (compression == kBiBitfields) {
    if (length < headersEnd + kMaskBytes) {
      failCutShort();
    }
    file.readAt(headersEnd, &header[headersEnd], kMaskBytes);
    masked = true;
    for (std::size_t i = 0; i < 3; ++i) {
      components[i] = Component(u32At(&header[headersEnd + 4 * i]));
    }
    headersEnd += kMaskBytes;
  } else if (depth == 16) {
    masked = true;
    components = {Component(0x7C00), Component(0x03E0), Component(0x001F)};
  }

  if (depth <= 8) {
    // A count of zero means a full palette; entries past 2^depth could never be
    // indexed, so a larger count reads as a full palette too.
    const std::uint32_t fullCount = 1u << depth;
    const std::uint32_t count = colourCount == 0 || colourCount > fullCount ? fullCount : colourCount;
    const std::uint64_t entryBytes = core ? 3 : 4;
    const std::uint64_t paletteBytes = count * entryBytes;
    if (length - headersEnd < paletteBytes) {
      failCutShort();
    }
    std::array<std::uint8_t, 256 * 4> entries{};
    file.readAt(headersEnd, entries.data(), static_cast<std::size_t>(paletteBytes));
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* entry = &entries[i * entryBytes];
      palette[i] = colourOf(entry[2], entry[1], entry[0]);
    }
    headersEnd += paletteBytes;
  }

  // Pixel data that would overlap the headers or the palette is no picture.
  if (pixelOffset < headersEnd) {
    failInvalid();
  }
  if (pixelOffset > length) {
    failCutShort();
  }
  const std::uint64_t dataBytes = length - pixelOffset;
  if (runLengths) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if ((pixels + kMaxRlePixelsPerByte - 1) / kMaxRlePixelsPerByte > dataBytes) {
      failCutShort();
    }
  } else {
    // width * depth stays below 2^37 and the row count is compared by division, so
    // neither product can overflow.
    rowBytes = (static_cast<std::uint64_t>(width) * depth + 31) / 32 * 4;
    if (dataBytes / rowBytes < static_cast<std::uint64_t>(height)) {
      failCutShort();
    }
  }
  // The file holds the picture it claims. A row is always decoded whole, 4 bytes a
  // pixel whatever the depth: one wider than the largest picture a bitmap may hold is
  // refused before it is allocated.
  if (static_cast<std::uint64_t>(width) * sizeof(std::uint32_t) > kMaxRowBytes) {
    throw Error(pictureTooLargeMessage(width, height));
  }
}

void BmpReader::State::decodeRow(const std::uint8_t* raw, std::uint32_t* out) const {
  const auto count = static_cast<std::size_t>(width);
  const auto masks = [&](std::uint32_t pixel) {
    return colourOf(components[0].of(pixel), components[1].of(pixel), components[2].of(pixel));
  };
  if (masked && depth == 16) {
    for (std::size_t x = 0; x < count; ++x) {
      out[x] = masks(u16At(raw + 2 * x));
    }
    return;
  }
  if (masked) {
    for (std::size_t x = 0; x < count; ++x) {
      out[x] = masks(u32At(raw + 4 * x));
    }
    return;
  }
  switch (depth) {
    case 1:
      for (std::size_t x = 0; x < count; ++x) {
        out[x] = palette[(raw[x / 8] >> (7 - x % 8)) & 1];
      }
      break;
    case 4:
      for (std::size_t x = 0; x < count; ++x) {
        out[x] = palette[(raw[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15];
      }
      break;
    case 8:
      for (std::size_t x = 0; x < count; ++x) {
        out[x] = palette[raw[x]];
      }
      break;
    case 24:
      // Every pixel but the last is followed by another one's byte, so it can be read
      // as one word instead of three single bytes; reversing the word's bytes then
      // puts blue, green and red in place (compilers make that one instruction).
      for (std::size_t x = 0; x + 1 < count; ++x, raw += 3) {
        const std::uint32_t word = u32At(raw);
        out[x] = (word << 24 | (word & 0xFF00) << 8 | (word >> 8 & 0xFF00) | word >> 24) >> 8;
      }
      out[count - 1] = colourOf(raw[2], raw[1], raw[0]);
      break;
    default:  // 32 bits without masks: blue, green, red and a byte that is ignored
      for (std::size_t x = 0; x < count; ++x, raw += 4) {
        out[x] = colourOf(raw[2], raw[1], raw[0]);
      }
      break;
  }
}

// Consecutive wanted rows are read together, a piece at a time; rows nobody wants are
// never read.
void BmpReader::State::readUncompressed(const RowPlace& placeOf, const RowDone& done) const {
  const auto rowSize = static_cast<std::size_t>(rowBytes);
  const std::size_t rowsPerPiece = std::max<std::size_t>(kReadPieceBytes / rowSize, 1);
  std::vector<std::uint8_t> raw;
  std::vector<std::uint32_t*> places(rowsPerPiece);
  std::int32_t fileRow = 0;
  while (fileRow < height) {
    places[0] = placeOf(yOf(fileRow));
    if (places[0] == nullptr) {
      ++fileRow;
      continue;
    }
    const std::int32_t first = fileRow++;
    std::size_t count = 1;
    while (count < rowsPerPiece && fileRow < height) {
      places[count] = placeOf(yOf(fileRow++));
      if (places[count] == nullptr) {
        break;
      }
      ++count;
    }
    raw.resize(count * rowSize);
    file.readAt(pixelOffset + static_cast<std::uint64_t>(first) * rowBytes, raw.data(), raw.size());
    for (std::size_t i = 0; i < count; ++i) {
      decodeRow(raw.data() + i * rowSize, places[i]);
      done(yOf(first + static_cast<std::int32_t>(i)));
    }
  }
}

namespace {

// The compressed stream, from the pixel data to the end of the file, read a piece at
// a time.
class Stream {
public:
  Stream(const File& file, std::uint64_t offset) : file_(file), offset_(offset) {}

  std::uint8_t next() {
    if (position_ == filled_) {
      refill();
    }
    return buffer_[position_++];
  }

private:
  void refill() {
    const std::uint64_t left = file_.length() - offset_;
    if (left == 0) {
      failCutShort();
    }
    filled_ = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer_.size()));
    file_.readAt(offset_, buffer_.data(), filled_);
    offset_ += filled_;
    position_ = 0;
  }

  const File& file_;
  std::uint64_t offset_;
  std::array<std::uint8_t, kReadPieceBytes> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace

// RLE8 and RLE4. The row being decoded starts out as palette entry 0, so whatever a
// jump or an early end skips has that colour; a run or an absolute stretch that goes
// past the end of the row is cut there. Rows nobody wants are decoded without being
// filled in, only to find where the stream goes on.
void BmpReader::State::readRunLengths(const RowPlace& placeOf, const RowDone& done) const {
  const bool fourBits = compression == kBiRle4;
  const auto rowWidth = static_cast<std::size_t>(width);
  auto stream = std::make_unique<Stream>(file, pixelOffset);
  std::int32_t fileRow = 0;
  std::size_t x = 0;
  std::uint32_t* row = nullptr;
  const auto startRow = [&] {
    row = placeOf(yOf(fileRow));
    if (row != nullptr) {
      std::fill(row, row + rowWidth, palette[0]);
    }
    x = 0;
  };
  // Hands the row over and starts the next one; false once the picture is complete.
  const auto endRow = [&] {
    if (row != nullptr) {
      done(yOf(fileRow));
    }
    if (++fileRow == height) {
      return false;
    }
    startRow();
    return true;
  };
  const auto put = [&](std::uint8_t index) {
    if (x < rowWidth) {
      if (row != nullptr) {
        row[x] = palette[index];
      }
      ++x;
    }
  };

  startRow();
  bool padPending = false;
  for (;;) {
    // A full last row completes the picture; no end marker has to follow.
    if (fileRow == height - 1 && x == rowWidth) {
      endRow();
      return;
    }
    // The byte that brings an absolute stretch to an even length is skipped only
    // when more of the stream is needed.
    if (padPending) {
      stream->next();
      padPending = false;
    }
    const std::uint8_t count = stream->next();
    const std::uint8_t code = stream->next();
    if (count > 0) {
      const std::size_t run = std::min<std::size_t>(count, rowWidth - x);
      if (row != nullptr) {
        const std::uint32_t first = palette[fourBits ? code >> 4 : code];
        const std::uint32_t second = fourBits ? palette[code & 15] : first;
        for (std::size_t i = 0; i < run; ++i) {
          row[x + i] = i % 2 == 0 ? first : second;
        }
      }
      x += run;
      continue;
    }
    switch (code) {
      case 0:  // end of line
        if (!endRow()) {
          return;
        }
        break;
      case 1:  // end of picture
        while (endRow()) {
        }
        return;
      case 2: {  // jump right and on to later rows
        const std::size_t right = stream->next();
        const std::uint8_t down = stream->next();
        const std::size_t column = x;
        for (int i = 0; i < down; ++i) {
          if (!endRow()) {
            return;
          }
        }
        x = std::min(column + right, rowWidth);
        break;
      }
      default:  // an absolute stretch of code pixels
        if (fourBits) {
          for (int i = 0; i < code; i += 2) {
            const std::uint8_t pair = stream->next();
            put(pair >> 4);
            if (i + 1 < code) {
              put(pair & 15);
            }
          }
          padPending = (code + 1) / 2 % 2 == 1;
        } else {
          for (int i = 0; i < code; ++i) {
            put(stream->next());
          }
          padPending = code % 2 == 1;
        }
        break;
    }
  }
}

BmpReader::BmpReader(const std::string& path) : state_(std::make_unique<State>(path)) { state_->readHeaders(); }

BmpReader::~BmpReader() = default;

std::int32_t BmpReader::width() const { return state_->width; }
std::int32_t BmpReader::height() const { return state_->height; }

void BmpReader::State::decode(const RowPlace& placeOf, const RowDone& done) const {
  if (height == 0) {
    return;
  }
  if (compression == kBiRle8 || compression == kBiRle4) {
    readRunLengths(placeOf, done);
  } else {
    readUncompressed(placeOf, done);
  }
}

void BmpReader::readRows(const RowWanted& wanted, const RowTaker& take) {
  std::vector<std::uint32_t> row(static_cast<std::size_t>(state_->width));
  state_->decode([&](std::int32_t y) { return wanted(y) ? row.data() : nullptr; },
                 [&](std::int32_t y) { take(y, row); });
}

void BmpReader::readRowsInto(const RowPlace& placeOf) {
  state_->decode(placeOf, [](std::int32_t) {});
}

}  // namespace pixtile
