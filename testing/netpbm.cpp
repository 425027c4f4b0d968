/*
 * Reads and writes the Netpbm pictures the tests compare decoders with. Reader is a cursor over
 * the bytes: word() takes header words past white space and comments, line() takes PAM header
 * lines, and sample() reads binary samples of one or two bytes. Each read throws
 * std::runtime_error when the bytes run out. parseNetpbm reads the header by magic word and
 * converts every sample to eight bits through eightBits; P4 masks take a separate path. ppm, pam
 * and netpbm16 write pictures back out with binary samples.
 */
#include "testing/netpbm.h"

#include <cctype>
#include <map>
#include <stdexcept>

namespace pixtile::testing {
namespace {

class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // The next word of a header, past white space and comments.
  std::string word() {
    for (;;) {
      // A comment runs to the end of its line; the newline is skipped as white space on the next
      // pass, so several comment lines in a row are all passed over.
      while (at_ < bytes_.size() && std::isspace(static_cast<unsigned char>(bytes_[at_]))) {
        ++at_;
      }
      if (at_ < bytes_.size() && bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') {
          ++at_;
        }
        continue;
      }
      break;
    }
    const std::size_t start = at_;
    while (at_ < bytes_.size() && !std::isspace(static_cast<unsigned char>(bytes_[at_]))) {
      ++at_;
    }
    // An empty word, e.g. at the end of the bytes, means the header stopped before all its fields.
    if (start == at_) {
      throw std::runtime_error("a Netpbm header ends early");
    }
    return std::string(bytes_.substr(start, at_ - start));
  }
  // The one white-space byte that ends a header.
  void endOfHeader() { ++at_; }
  // The text of a PAM header line without its newline; at_ moves past the newline.
  std::string line() {
    const std::size_t end = bytes_.find('\n', at_);
    if (end == std::string_view::npos) {
      throw std::runtime_error("a PAM header ends early");
    }
    std::string text(bytes_.substr(at_, end - at_));
    at_ = end + 1;
    return text;
  }
  unsigned sample(unsigned maxval) {
    // Samples of maxvals above 255 take two bytes, high byte first: 0x12 0x34 reads as 0x1234.
    const std::size_t width = maxval > 255 ? 2 : 1;
    if (at_ + width > bytes_.size()) {
      throw std::runtime_error("Netpbm pixels end early");
    }
    unsigned value = static_cast<unsigned char>(bytes_[at_]);
    if (width == 2) {
      value = value << 8 | static_cast<unsigned char>(bytes_[at_ + 1]);
    }
    at_ += width;
    return value;
  }

private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::uint8_t eightBits(unsigned value, unsigned maxval) {
  if (maxval == 65535) {
    return static_cast<std::uint8_t>(value >> 8);
  }
  // Rounded scaling: at maxval 15, the value 7 gives (1785 + 7) / 15 = 119.
  return static_cast<std::uint8_t>(maxval == 255 ? value : (value * 255 + maxval / 2) / maxval);
}

NetpbmPicture maskOf(Reader& reader, NetpbmPicture& picture) {
  // Mask rows are padded to whole bytes: a width of 10 takes 2 bytes a row.
  const auto rowBytes = static_cast<std::size_t>((picture.width + 7) / 8);
  for (std::int32_t y = 0; y < picture.height; ++y) {
    std::vector<unsigned> row;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      row.push_back(reader.sample(255));
    }
    for (std::int32_t x = 0; x < picture.width; ++x) {
      // Bits run from the high bit of each byte: x = 9 is bit 6 of byte 1.
      const bool set = (row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8) & 1) != 0;
      const std::uint8_t grey = set ? 0 : 255;
      picture.colours.push_back(Colour::fromRgb(grey, grey, grey));
      // The mask's pixels are all opaque; the mask shows only in the colours, black for set bits.
      picture.alphas.push_back(255);
    }
  }
  return picture;
}

}  // namespace

NetpbmPicture parseNetpbm(std::string_view bytes) {
  Reader reader(bytes);
  const std::string magic = reader.word();
  NetpbmPicture picture;
  unsigned maxval = 0;
  unsigned depth = 0;
  bool alpha = false;
  if (magic == "P4") {
    // A mask, as giftopnm writes a frame's transparency: a set bit (black) is transparent.
    picture.width = std::stoi(reader.word());
    picture.height = std::stoi(reader.word());
    // Exactly one byte follows the last header word; the binary data starts right after it.
    reader.endOfHeader();
    return maskOf(reader, picture);
  }
  if (magic == "P5" || magic == "P6") {
    picture.width = std::stoi(reader.word());
    picture.height = std::stoi(reader.word());
    maxval = static_cast<unsigned>(std::stoul(reader.word()));
    reader.endOfHeader();
    depth = magic == "P5" ? 1 : 3;
  } else if (magic == "P7") {
    std::map<std::string, std::string> fields;
    // Skips the newline after "P7" so the field lines start at the next byte.
    reader.endOfHeader();
    for (std::string line = reader.line(); line != "ENDHDR"; line = reader.line()) {
      const std::size_t space = line.find(' ');
      // A line without a space stores an empty value; a repeated key keeps its last value.
      fields[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    // at throws std::out_of_range when a required field is absent.
    picture.width = std::stoi(fields.at("WIDTH"));
    picture.height = std::stoi(fields.at("HEIGHT"));
    maxval = static_cast<unsigned>(std::stoul(fields.at("MAXVAL")));
    depth = static_cast<unsigned>(std::stoul(fields.at("DEPTH")));
    // operator[] inserts an empty TUPLTYPE when there is none, which reads as no alpha.
    alpha = fields["TUPLTYPE"].ends_with("_ALPHA");
  } else {
    throw std::runtime_error("not a Netpbm picture this reads: " + magic);
  }
  // RGB_ALPHA at depth 4 leaves 3 colour channels, GRAYSCALE_ALPHA at depth 2 leaves 1; an alpha
  // type with depth 0 wraps to a huge count, which the check below refuses.
  const unsigned colourChannels = alpha ? depth - 1 : depth;
  if ((colourChannels != 1 && colourChannels != 3) || maxval == 0 || maxval > 65535) {
    throw std::runtime_error("a Netpbm picture of a kind this does not read");
  }
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  picture.colours.reserve(count);
  picture.alphas.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t channel[3];
    // Samples are interleaved: a pixel's colour channels, then its alpha if any.
    for (unsigned c = 0; c < colourChannels; ++c) {
      channel[c] = eightBits(reader.sample(maxval), maxval);
    }
    if (colourChannels == 1) {
      // A grey sample becomes all three channels.
      channel[1] = channel[2] = channel[0];
    }
    picture.colours.push_back(Colour::fromRgb(channel[0], channel[1], channel[2]));
    picture.alphas.push_back(alpha ? eightBits(reader.sample(maxval), maxval) : 255);
  }
  return picture;
}

// Each colour is written as three bytes at maxval 255; alpha is not written.
std::string ppm(const NetpbmPicture& picture) {
  std::string bytes = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  for (const Colour colour : picture.colours) {
    bytes += static_cast<char>(colour.red());
    bytes += static_cast<char>(colour.green());
    bytes += static_cast<char>(colour.blue());
  }
  return bytes;
}

std::string pam(const NetpbmPicture& picture) {
  std::string bytes = "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " + std::to_string(picture.height) +
                      "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  // alphas is read at the colours' indices, so it must be at least as long as colours.
  for (std::size_t i = 0; i < picture.colours.size(); ++i) {
    bytes += static_cast<char>(picture.colours[i].red());
    bytes += static_cast<char>(picture.colours[i].green());
    bytes += static_cast<char>(picture.colours[i].blue());
    bytes += static_cast<char>(picture.alphas[i]);
  }
  return bytes;
}

std::string netpbm16(const Netpbm16& picture) {
  const std::string size = std::to_string(picture.width) + " " + std::to_string(picture.height);
  std::string bytes = picture.alpha
                          ? "P7\nWIDTH " + std::to_string(picture.width) + "\nHEIGHT " +
                                std::to_string(picture.height) + "\nDEPTH 4\nMAXVAL 65535\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                          : "P6\n" + size + "\n65535\n";
  // Each channel goes out high byte first, in the order given; size is used only by the P6 header.
  for (const std::uint16_t channel : picture.channels) {
    bytes += static_cast<char>(channel >> 8);
    bytes += static_cast<char>(channel & 0xFF);
  }
  return bytes;
}

}  // namespace pixtile::testing
