// Every kind of picture the readers read, written by real tools and compared, sample by
// sample, with an independent decode of the same file: djpeg, pngtopam, giftopnm,
// dwebp, ImageMagick's own for its BMP files, and Pillow for EXIF's orientations.
#include <gtest/gtest.h>

#include <functional>

#include "testing/netpbm.h"
#include "testing/test_support.h"
#include "tool_pictures.h"

namespace pixtile {
namespace {

using testing::inFolder;
using testing::NetpbmPicture;
using Reference = std::function<NetpbmPicture(const std::filesystem::path& folder)>;

// The picture a tool prints in Netpbm's formats.
Reference printedBy(std::string script) {
  return [script](const std::filesystem::path& folder) { return testing::parseNetpbm(inFolder(folder, script)); };
}

// The count numbers in text that follow marker, whatever stands between them.
std::vector<std::int32_t> numbersAfter(const std::string& text, const std::string& marker, std::size_t count) {
  std::vector<std::int32_t> numbers;
  std::size_t at = text.find(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << marker << " in:\n" << text;
    return std::vector<std::int32_t>(count);
  }
  at += marker.size();
  while (numbers.size() < count && at < text.size()) {
    if (text[at] < '0' || text[at] > '9') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      ++end;
    }
    numbers.push_back(std::stoi(text.substr(at, end - at)));
    at = end;
  }
  numbers.resize(count);
  return numbers;
}

// script with every SIZE in it replaced by size.
std::string withSize(std::string script, const std::string& size) {
  for (std::size_t at = script.find("SIZE"); at != std::string::npos; at = script.find("SIZE", at + size.size())) {
    script.replace(at, 4, size);
  }
  return script;
}

// A first frame of frameWidth x frameHeight at (left, top) on a transparent canvas.
NetpbmPicture onCanvas(const NetpbmPicture& frame, std::int32_t width, std::int32_t height, std::int32_t left,
                       std::int32_t top) {
  NetpbmPicture canvas{width, height, std::vector<Colour>(static_cast<std::size_t>(width * height), Colour(0)),
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), 0)};
  for (std::int32_t y = 0; y < frame.height; ++y) {
    for (std::int32_t x = 0; x < frame.width; ++x) {
      const auto from = static_cast<std::size_t>(y * frame.width + x);
      const auto to = static_cast<std::size_t>((top + y) * width + left + x);
      canvas.colours[to] = frame.colours[from];
      canvas.alphas[to] = frame.alphas[from];
    }
  }
  return canvas;
}

// A GIF's first frame as giftopnm decodes it, with its transparency mask, placed on the
// screen where giftext says it stands.
NetpbmPicture gifReference(const std::filesystem::path& folder) {
  NetpbmPicture frame = testing::parseNetpbm(inFolder(folder, "giftopnm -alphaout=mask.pbm picture"));
  const NetpbmPicture mask = testing::parseNetpbm(inFolder(folder, "cat mask.pbm"));
  for (std::size_t i = 0; i < frame.alphas.size(); ++i) {
    frame.alphas[i] = mask.colours[i].red();
  }
  const std::string text = inFolder(folder, "giftext picture");
  const auto screen = numbersAfter(text, "Screen Size", 2);
  const auto image = numbersAfter(text, "Image Size", 2);
  return onCanvas(frame, screen[0], screen[1], image[0], image[1]);
}

// An animated WebP's first frame, taken out by webpmux and decoded by dwebp, placed on
// the canvas where webpmux says it stands.
NetpbmPicture animatedWebpReference(const std::filesystem::path& folder) {
  const NetpbmPicture frame = testing::parseNetpbm(inFolder(
      folder, "webpmux -get frame 1 picture -o frame.webp >/dev/null 2>&1 && dwebp -quiet -pam frame.webp -o -"));
  const std::string text = inFolder(folder, "webpmux -info picture");
  const auto canvas = numbersAfter(text, "Canvas size:", 2);
  // The first frame's line: its width, height, alpha (a word), and offsets.
  const auto first = numbersAfter(text, "\n  1:", 4);
  return onCanvas(frame, canvas[0], canvas[1], first[2], first[3]);
}

struct ToolCase {
  std::string name;
  PictureKind kind;
  std::string make;  // writes "picture" from the sources SIZE.ppm, SIZE.pam, ... (tool_pictures.h)
  Reference reference;
};

std::vector<ToolCase> toolCases() {
  const Reference djpeg = printedBy("djpeg -pnm picture");
  const Reference pngtopam = printedBy("pngtopam -alphapam picture");
  const Reference dwebp = printedBy("dwebp -quiet -pam picture -o -");
  const Reference pillow = printedBy("/usr/bin/python3 " PIXTILE_READERS_TESTS_DIR "/pillow_decode.py picture");
  const Reference imagemagick = printedBy("/usr/bin/convert picture -depth 8 PAM:-");
  const auto bmp = PictureKind::bmp;
  const auto jpeg = PictureKind::jpeg;
  const auto png = PictureKind::png;
  const auto gif = PictureKind::gif;
  const auto webp = PictureKind::webp;
  std::vector<ToolCase> cases = {
      // ImageMagick's BMP files as it writes them by default: a 124-byte header, with
      // bit fields and an alpha mask for a picture with alpha; palettes plain and RLE.
      {"bmp_imagemagick", bmp, "convert SIZE.ppm BMP:picture", imagemagick},
      {"bmp_imagemagick_alpha", bmp, "convert SIZE.pam BMP:picture", imagemagick},
      // (Its 16-bit pictures with alpha it decodes again with their alpha's bits
      // unscaled, and Pillow not at all: the BMP fixtures check those.)
      {"bmp_imagemagick_palette8", bmp, "convert SIZE.ppm -colors 200 -compress none BMP:picture", imagemagick},
      {"bmp_imagemagick_palette4_rle", bmp, "convert SIZE.ppm -colors 16 -compress RLE BMP:picture", imagemagick},
      {"bmp_imagemagick_bmp3", bmp, "convert SIZE.ppm BMP3:picture", imagemagick},
      // The 108-byte header, as GIMP writes a picture with alpha: ImageMagick's file
      // with the 124-byte header's last 16 bytes (intent and profile) taken out.
      {"bmp_v4_alpha", bmp,
       "convert SIZE.pam BMP:v5.bmp && /usr/bin/python3 -c \"import struct; d=open('v5.bmp','rb').read(); "
       "h=d[14:14+108]; o=struct.unpack('<I',d[10:14])[0]-16; "
       "open('picture','wb').write(b'BM'+struct.pack('<IiI',len(d)-16,0,o)+struct.pack('<I',108)+h[4:]+d[138:])\"",
       imagemagick},
      {"jpeg_baseline_420", jpeg, "cjpeg -quality 90 SIZE.ppm > picture", djpeg},
      {"jpeg_baseline_444", jpeg, "cjpeg -sample 1x1 SIZE.ppm > picture", djpeg},
      {"jpeg_baseline_422", jpeg, "cjpeg -sample 2x1 SIZE.ppm > picture", djpeg},
      {"jpeg_baseline_440", jpeg, "cjpeg -sample 1x2 SIZE.ppm > picture", djpeg},
      {"jpeg_baseline_411", jpeg, "cjpeg -sample 4x1 SIZE.ppm > picture", djpeg},
      {"jpeg_optimized", jpeg, "cjpeg -optimize SIZE.ppm > picture", djpeg},
      {"jpeg_progressive", jpeg, "cjpeg -progressive SIZE.ppm > picture", djpeg},
      {"jpeg_progressive_444", jpeg, "cjpeg -progressive -sample 1x1 SIZE.ppm > picture", djpeg},
      {"jpeg_restart_every_row", jpeg, "cjpeg -restart 1 SIZE.ppm > picture", djpeg},
      {"jpeg_restart_every_3_blocks", jpeg, "cjpeg -restart 3B SIZE.ppm > picture", djpeg},
      {"jpeg_arithmetic", jpeg, "cjpeg -arithmetic SIZE.ppm > picture", djpeg},
      {"jpeg_arithmetic_progressive", jpeg, "cjpeg -arithmetic -progressive SIZE.ppm > picture", djpeg},
      {"jpeg_grey", jpeg, "cjpeg -grayscale SIZE.ppm > picture", djpeg},
      {"jpeg_grey_progressive", jpeg, "cjpeg -grayscale -progressive SIZE.ppm > picture", djpeg},
      {"jpeg_rgb", jpeg, "cjpeg -rgb SIZE.ppm > picture", djpeg},
      {"jpeg_cmyk", jpeg, "convert SIZE.ppm -colorspace CMYK JPEG:picture", djpeg},
      {"jpeg_ycck", jpeg, "convert SIZE.ppm -colorspace CMYK -define jpeg:colorspace=5 JPEG:picture", djpeg},
      {"jpeg_imagemagick", jpeg, "convert SIZE.ppm JPEG:picture", djpeg},
      {"png_rgb8", png, "pnmtopng SIZE.ppm > picture", pngtopam},
      {"png_rgba8", png, "pamtopng SIZE.pam > picture", pngtopam},
      {"png_rgb16", png, "pnmtopng SIZE16.ppm > picture", pngtopam},
      {"png_rgba16", png, "pamtopng SIZE16.pam > picture", pngtopam},
      {"png_grey8", png, "ppmtopgm SIZE.ppm | pnmtopng > picture", pngtopam},
      {"png_grey16", png, "ppmtopgm SIZE16.ppm | pnmtopng > picture", pngtopam},
      {"png_grey4", png, "ppmtopgm SIZE.ppm | pamdepth 15 | pnmtopng > picture", pngtopam},
      {"png_grey2", png, "ppmtopgm SIZE.ppm | pamdepth 3 | pnmtopng > picture", pngtopam},
      {"png_grey1", png, "ppmtopgm SIZE.ppm | pgmtopbm -threshold | pnmtopng > picture", pngtopam},
      {"png_grey_alpha8", png,
       "/usr/bin/python3 -c \"from PIL import Image; Image.open('SIZE-alpha.png').convert('LA').save('picture', "
       "'PNG')\"",
       pngtopam},
      {"png_grey_alpha16", png, "convert SIZE16.pam -colorspace Gray -depth 16 PNG:picture", pngtopam},
      {"png_palette8", png, "pnmquant 200 SIZE.ppm 2>/dev/null | pnmtopng > picture", pngtopam},
      {"png_palette2", png, "pnmquant 4 SIZE.ppm 2>/dev/null | pnmtopng > picture", pngtopam},
      {"png_palette1", png, "pnmquant 2 SIZE.ppm 2>/dev/null | pnmtopng > picture", pngtopam},
      {"png_palette_with_trns", png,
       "/usr/bin/python3 -c \"from PIL import Image; Image.open('SIZE-alpha.png').quantize(200).save('picture', "
       "'PNG')\"",
       pngtopam},
      // pngtopam leaves a colour key's pixels opaque; Pillow does not.
      {"png_rgb_colour_key", png, "pnmtopng -transparent =rgb:00/00/28 SIZE.ppm > picture", pillow},
      {"png_grey_colour_key", png, "ppmtopgm SIZE.ppm | pnmtopng -transparent =rgb:05/05/05 > picture", pillow},
      {"png_interlaced_rgba8", png, "pamtopng -interlace SIZE.pam > picture", pngtopam},
      {"png_interlaced_rgb16", png, "pnmtopng -interlace SIZE16.ppm > picture", pngtopam},
      {"png_interlaced_palette", png, "pnmquant 200 SIZE.ppm 2>/dev/null | pnmtopng -interlace > picture", pngtopam},
      {"png_interlaced_grey1", png, "ppmtopgm SIZE.ppm | pgmtopbm -threshold | pnmtopng -interlace > picture",
       pngtopam},
      // ImageMagick writes gAMA and cHRM, which are not applied.
      {"png_imagemagick", png, "convert SIZE.pam PNG32:picture", pngtopam},
      {"gif", gif, "convert SIZE.ppm GIF:picture", gifReference},
      {"gif87a", gif, "convert SIZE.ppm GIF87:picture", gifReference},
      {"gif_transparent", gif, "convert SIZE.pam -channel A -threshold 50% +channel GIF:picture", gifReference},
      {"gif_interlaced", gif, "convert SIZE.ppm -interlace GIF GIF:picture", gifReference},
      {"gif_first_frame_inside_its_screen", gif,
       "convert SIZE.ppm -crop 31x23+3+2 +repage -set page \"$(identify -format %wx%h SIZE.ppm)+9+4\" first.gif && "
       "convert SIZE.ppm -negate second.gif && convert first.gif second.gif -loop 0 GIF:picture",
       gifReference},
      {"webp_lossy", webp, "cwebp -quiet -q 80 SIZE.png -o picture", dwebp},
      {"webp_lossy_alpha", webp, "cwebp -quiet -q 80 SIZE-alpha.png -o picture", dwebp},
      {"webp_lossy_alpha_compressed", webp, "cwebp -quiet -q 80 -alpha_q 40 SIZE-alpha.png -o picture", dwebp},
      {"webp_lossless", webp, "cwebp -quiet -lossless SIZE.png -o picture", dwebp},
      {"webp_lossless_alpha", webp, "cwebp -quiet -lossless -exact SIZE-alpha.png -o picture", dwebp},
      {"webp_animated", webp,
       "convert SIZE.pam -channel A -threshold 50% +channel -crop 31x23+3+2 +repage -set page "
       "\"$(identify -format %wx%h SIZE.ppm)+9+4\" first.gif && convert SIZE.ppm -negate second.gif && "
       "convert first.gif second.gif -loop 0 anim.gif && gif2webp -quiet anim.gif -o picture",
       animatedWebpReference},
      {"webp_animated_lossy", webp,
       "convert SIZE.ppm first.gif && convert SIZE.ppm -negate second.gif && convert first.gif second.gif -loop 0 "
       "anim.gif && gif2webp -quiet -lossy anim.gif -o picture",
       animatedWebpReference},
  };
  // Each of EXIF's eight orientations, as Pillow writes them into a JPEG's APP1 and a
  // WebP's EXIF chunk.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string exif = "e=Image.Exif(); e[0x0112]=" + std::to_string(orientation) + "; ";
    cases.push_back({"jpeg_exif_orientation_" + std::to_string(orientation), jpeg,
                     "/usr/bin/python3 -c \"from PIL import Image; " + exif +
                         "Image.open('SIZE.ppm').save('picture', 'JPEG', exif=e.tobytes(), quality=90)\"",
                     pillow});
    cases.push_back({"webp_exif_orientation_" + std::to_string(orientation), webp,
                     "/usr/bin/python3 -c \"from PIL import Image; " + exif +
                         "Image.open('SIZE-alpha.png').save('picture', 'WEBP', exif=e.tobytes(), lossless=True)\"",
                     pillow});
  }
  return cases;
}

struct SizedCase {
  ToolCase tool;
  std::string size;  // "small": every pixel read; "large": a page's samples
};

std::vector<SizedCase> sizedCases() {
  std::vector<SizedCase> cases;
  for (const ToolCase& tool : toolCases()) {
    cases.push_back({tool, "small"});
    cases.push_back({tool, "large"});
  }
  return cases;
}

class ToolPictureTest : public ::testing::TestWithParam<SizedCase> {};

TEST_P(ToolPictureTest, ReadsTheSamplesOfAnIndependentDecode) {
  const SizedCase& sized = GetParam();
  const testing::TempDir dir;
  testing::writeSources(dir.path());
  inFolder(dir.path(), withSize(sized.tool.make, sized.size));
  const testing::ReadPicture read = testing::readPicture(dir.path() / "picture");
  EXPECT_EQ(read.kind, sized.tool.kind);
  EXPECT_EQ(testing::difference(read, sized.tool.reference(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolPictureTest, ::testing::ValuesIn(sizedCases()),
                         [](const auto& test) { return test.param.tool.name + "_" + test.param.size; });

}  // namespace
}  // namespace pixtile
