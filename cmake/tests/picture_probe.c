// The picture libraries' own decoders, each called as a reader calls it, on the files
// given: one line a file, with what the library made of it (its size and a digest of
// its pixels) or the library's own words for why it refused it. Built twice, natively
// against Debian's -dev packages and for WebAssembly against the libraries
// scripts/web-libraries builds (run under node), so that the two outputs can be
// compared byte for byte: the same decoder gives the same pixels in both. C, as the
// libraries' own callers are, on 32 and 64 bits alike.
//
//   picture_probe FILE...
//     first line    each library's version, as its headers and its code give it
//     FF D8         libjpeg-turbo, default settings: the whole picture, then every third
//                   row with the rows between skipped (jpeg_skip_scanlines)
//     89 "PNG"      libspng: RGBA8 with tRNS applied, row by row (interlaced too)
//     "GIF8"        giflib: the first frame's rows in file order and its colours
//     "RIFF" "WEBP" libwebp: the first frame through the demux library, as RGBA, and
//                   the EXIF chunk's bytes
// Exit status 0 once every file is read, refused or not; 2 when a file cannot be read.
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gif_lib.h>
#include <jpeglib.h>
#include <spng.h>
#include <webp/decode.h>
#include <webp/demux.h>

// FNV-1a, 64 bits: the same on every platform, and enough to tell two decodes apart.
typedef struct {
  uint64_t value;
} Digest;

static Digest digestStart(void) { return (Digest){14695981039346656037ull}; }

static void digestAdd(Digest* digest, const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) digest->value = (digest->value ^ bytes[i]) * 1099511628211ull;
}

static unsigned long long digestValue(Digest digest) { return (unsigned long long)digest.value; }

// libjpeg's errors end in error_exit, which must not return: it jumps back with the
// message. Its warnings (a file cut short among them) are kept, the first one's words
// with them, and reported after the pixels.
typedef struct {
  struct jpeg_error_mgr manager;
  jmp_buf back;
  char message[JMSG_LENGTH_MAX];
  int warnings;
} JpegErrors;

static void jpegErrorExit(j_common_ptr info) {
  JpegErrors* errors = (JpegErrors*)info->err;
  info->err->format_message(info, errors->message);
  longjmp(errors->back, 1);
}

static void jpegMessage(j_common_ptr info, int level) {
  JpegErrors* errors = (JpegErrors*)info->err;
  if (level >= 0) return;  // trace messages
  if (errors->warnings++ == 0) info->err->format_message(info, errors->message);
}

// One decode: with step 1 every row, with a larger step every step-th row and the rows
// between skipped. The digest covers the rows read.
static void jpegDecode(struct jpeg_decompress_struct* info, const unsigned char* data, size_t size, JDIMENSION step,
                       Digest* digest) {
  jpeg_mem_src(info, data, (unsigned long)size);
  jpeg_read_header(info, TRUE);
  jpeg_start_decompress(info);
  // From libjpeg's own pool, which it frees on every way out, a jump among them.
  JDIMENSION rowBytes = info->output_width * (JDIMENSION)info->output_components;
  JSAMPARRAY rows = info->mem->alloc_sarray((j_common_ptr)info, JPOOL_IMAGE, rowBytes, 1);
  while (info->output_scanline < info->output_height) {
    jpeg_read_scanlines(info, rows, 1);
    digestAdd(digest, rows[0], rowBytes);
    JDIMENSION left = info->output_height - info->output_scanline;
    if (step > 1) jpeg_skip_scanlines(info, left < step - 1 ? left : step - 1);
  }
  jpeg_finish_decompress(info);
}

static void probeJpeg(const unsigned char* data, size_t size) {
  struct jpeg_decompress_struct info;
  JpegErrors errors;
  memset(&errors, 0, sizeof errors);
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegErrorExit;
  errors.manager.emit_message = jpegMessage;
  jpeg_create_decompress(&info);
  Digest whole = digestStart();
  Digest skipped = digestStart();
  if (setjmp(errors.back) != 0) {
    printf("jpeg refused: %s\n", errors.message);
  } else {
    jpegDecode(&info, data, size, 1, &whole);
    jpegDecode(&info, data, size, 3, &skipped);
    printf("jpeg %ux%u components %d colour space %d: %016llx, every third row %016llx", info.output_width,
           info.output_height, info.output_components, (int)info.jpeg_color_space, digestValue(whole),
           digestValue(skipped));
    if (errors.warnings > 0) printf("; %d warnings, the first: %s", errors.warnings, errors.message);
    printf("\n");
  }
  jpeg_destroy_decompress(&info);
}

static void probePng(const unsigned char* data, size_t size) {
  spng_ctx* context = spng_ctx_new(0);
  struct spng_ihdr header;
  size_t imageBytes = 0;
  unsigned char* image = NULL;
  int error = spng_set_png_buffer(context, data, size);
  if (error == 0) error = spng_get_ihdr(context, &header);
  if (error == 0) error = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &imageBytes);
  if (error == 0)
    error = spng_decode_image(context, NULL, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
  if (error == 0) {
    image = calloc(imageBytes, 1);
    size_t rowBytes = imageBytes / header.height;
    // An interlaced picture's passes put each row's pixels into their own columns.
    struct spng_row_info row;
    while (image != NULL && (error = spng_get_row_info(context, &row)) == 0 &&
           (error = spng_decode_row(context, image + (size_t)row.row_num * rowBytes, rowBytes)) == 0) {
    }
  }
  if (error == SPNG_EOI && image != NULL) {
    Digest digest = digestStart();
    digestAdd(&digest, image, imageBytes);
    printf("png %ux%u depth %u colour type %u interlace %u: %016llx\n", header.width, header.height, header.bit_depth,
           header.color_type, header.interlace_method, digestValue(digest));
  } else {
    printf("png refused: %s\n", image == NULL && error == 0 ? "out of memory" : spng_strerror(error));
  }
  free(image);
  spng_ctx_free(context);
}

static const char* gifMessage(int error) {
  const char* message = GifErrorString(error);
  return message != NULL ? message : "an error giflib does not name";
}

typedef struct {
  const unsigned char* data;
  size_t size;
  size_t at;
} GifInput;

static int gifRead(GifFileType* file, GifByteType* into, int count) {
  GifInput* input = file->UserData;
  size_t left = input->size - input->at;
  size_t taken = (size_t)count < left ? (size_t)count : left;
  memcpy(into, input->data + input->at, taken);
  input->at += taken;
  return (int)taken;
}

// The first frame: its place on the screen, its transparent index, its rows as the
// file holds them (interlaced rows in their passes' order) and the colours they use.
static int gifFirstFrame(GifFileType* file, Digest* digest, int* transparent) {
  GifRecordType record;
  do {
    if (DGifGetRecordType(file, &record) == GIF_ERROR) return 0;
    if (record == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* block;
      if (DGifGetExtension(file, &code, &block) == GIF_ERROR) return 0;
      if (code == GRAPHICS_EXT_FUNC_CODE && block != NULL) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR) return 0;
        *transparent = control.TransparentColor;
      }
      while (block != NULL)
        if (DGifGetExtensionNext(file, &block) == GIF_ERROR) return 0;
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  if (record == TERMINATE_RECORD_TYPE || DGifGetImageDesc(file) == GIF_ERROR) return 0;
  GifImageDesc* frame = &file->Image;
  ColorMapObject* colours = frame->ColorMap != NULL ? frame->ColorMap : file->SColorMap;
  if (colours != NULL) digestAdd(digest, (const unsigned char*)colours->Colors, (size_t)colours->ColorCount * 3);
  GifPixelType* row = malloc((size_t)frame->Width + 1);
  if (row == NULL) return 0;
  int read = 1;
  for (int y = 0; y < frame->Height && read; ++y) {
    read = DGifGetLine(file, row, frame->Width) != GIF_ERROR;
    digestAdd(digest, row, (size_t)frame->Width);
  }
  free(row);
  return read;
}

static void probeGif(const unsigned char* data, size_t size) {
  GifInput input = {data, size, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&input, gifRead, &error);
  if (file == NULL) {
    printf("gif refused: %s\n", gifMessage(error));
    return;
  }
  Digest digest = digestStart();
  int transparent = NO_TRANSPARENT_COLOR;
  if (gifFirstFrame(file, &digest, &transparent)) {
    printf("gif screen %dx%d frame %dx%d at %d,%d interlaced %d transparent %d: %016llx\n", file->SWidth, file->SHeight,
           file->Image.Width, file->Image.Height, file->Image.Left, file->Image.Top, (int)file->Image.Interlace,
           transparent, digestValue(digest));
  } else {
    printf("gif refused: %s\n", gifMessage(file->Error));
  }
  DGifCloseFile(file, &error);
}

static void probeWebp(const unsigned char* data, size_t size) {
  WebPData whole = {data, size};
  WebPDemuxer* demux = WebPDemux(&whole);
  if (demux == NULL) {
    printf("webp refused: the demux library reads no WebP container\n");
    return;
  }
  WebPIterator frame;
  WebPChunkIterator exif;
  if (WebPDemuxGetFrame(demux, 1, &frame)) {
    int width = 0;
    int height = 0;
    uint8_t* pixels = WebPDecodeRGBA(frame.fragment.bytes, frame.fragment.size, &width, &height);
    Digest digest = digestStart();
    if (pixels != NULL) digestAdd(&digest, pixels, (size_t)width * (size_t)height * 4);
    Digest exifDigest = digestStart();
    size_t exifBytes = 0;
    if (WebPDemuxGetChunk(demux, "EXIF", 1, &exif)) {
      digestAdd(&exifDigest, exif.chunk.bytes, exif.chunk.size);
      exifBytes = exif.chunk.size;
      WebPDemuxReleaseChunkIterator(&exif);
    }
    if (pixels != NULL) {
      printf("webp canvas %ux%u frames %u frame %dx%d alpha %d: %016llx, EXIF %zu bytes %016llx\n",
             WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH), WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT),
             WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT), width, height, frame.has_alpha, digestValue(digest), exifBytes,
             digestValue(exifDigest));
    } else {
      printf("webp refused: the decoder reads no picture in the first frame\n");
    }
    WebPFree(pixels);
    WebPDemuxReleaseIterator(&frame);
  } else {
    printf("webp refused: the container holds no frame\n");
  }
  WebPDemuxDelete(demux);
}

static unsigned char* readWhole(const char* name, size_t* size) {
  FILE* file = fopen(name, "rb");
  if (file == NULL) return NULL;
  unsigned char* data = NULL;
  size_t used = 0;
  size_t room = 0;
  size_t got = 1;
  while (got > 0) {
    if (used == room) {
      room = room * 2 + 4096;
      unsigned char* more = realloc(data, room);
      if (more == NULL) break;
      data = more;
    }
    got = fread(data + used, 1, room - used, file);
    used += got;
  }
  int failed = ferror(file) || got > 0;
  fclose(file);
  if (failed) {
    free(data);
    return NULL;
  }
  *size = used;
  return data;
}

int main(int argc, char** argv) {
  int webp = WebPGetDecoderVersion();
  int demux = WebPGetDemuxVersion();
  printf("libjpeg-turbo %d, libspng %s, giflib %d.%d.%d, libwebp %d.%d.%d, demux %d.%d.%d\n",
         LIBJPEG_TURBO_VERSION_NUMBER, spng_version_string(), GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE, webp >> 16,
         (webp >> 8) & 0xff, webp & 0xff, demux >> 16, (demux >> 8) & 0xff, demux & 0xff);
  for (int i = 1; i < argc; ++i) {
    size_t size = 0;
    unsigned char* data = readWhole(argv[i], &size);
    if (data == NULL) {
      fprintf(stderr, "picture_probe: cannot read %s\n", argv[i]);
      return 2;
    }
    const char* slash = strrchr(argv[i], '/');
    printf("%s: ", slash != NULL ? slash + 1 : argv[i]);
    if (size >= 2 && data[0] == 0xff && data[1] == 0xd8) {
      probeJpeg(data, size);
    } else if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
      probePng(data, size);
    } else if (size >= 4 && memcmp(data, "GIF8", 4) == 0) {
      probeGif(data, size);
    } else if (size >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WEBP", 4) == 0) {
      probeWebp(data, size);
    } else {
      printf("no picture this probe reads\n");
    }
    free(data);
  }
  return 0;
}
