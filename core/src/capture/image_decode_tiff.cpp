/*
 * Decodes a TIFF from memory to RGBA8 with straight alpha. libtiff moves about the byte span
 * through the read and seek callbacks, which share the position in MemoryFile. decode_tiff sets
 * the allocation cap and quiet handlers before opening, checks the sides before allocating, lets
 * libtiff convert the image to RGBA, and finally divides the colours by alpha.
 */
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstring>
#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

// libtiff reads through these callbacks from a byte span instead of a file.
struct MemoryFile {
  Bytes bytes;
  toff_t position = 0;
};

tsize_t read_proc(thandle_t handle, tdata_t buffer, tsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  // The position may equal the size after a seek to the end, which reads as 0 bytes. Past this
  // test the subtraction below cannot wrap.
  if (size <= 0 || file->position >= file->bytes.size()) return 0;
  const auto count = std::min<toff_t>(static_cast<toff_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<tsize_t>(count);
}

tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }

// A target past the end gives -1 and leaves the position as it was. The end itself is allowed:
// with 100 bytes, SEEK_END and offset 0 give 100.
toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->bytes.size();
  if (offset > file->bytes.size() || base + offset > file->bytes.size()) return static_cast<toff_t>(-1);
  file->position = base + offset;
  return file->position;
}

// The span belongs to the caller, so there is nothing to release.
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

// Returning 1 tells libtiff the message is dealt with, so its global handlers stay silent.
int quiet_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffClose {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

}  // namespace

std::optional<Image> decode_tiff(Bytes bytes) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::nullopt;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxImageBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet_handler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet_handler, nullptr);

  MemoryFile file{bytes};
  // The m in the mode turns off memory mapping, which matches the null map and unmap callbacks.
  // file is declared before tif so that it outlives the handle using it.
  std::unique_ptr<TIFF, TiffClose> tif(TIFFClientOpenExt("memory", "rm", &file, read_proc, write_proc, seek_proc,
                                                         close_proc, size_proc, nullptr, nullptr, options.get()));
  if (!tif) return std::nullopt;

  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::nullopt;
  if (!fits_image_limit(width, height)) return std::nullopt;
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tif.get(), message)) return std::nullopt;

  // The RGBA reader packs R in the lowest byte, which on this little-endian target is RGBA8 in memory.
  // Zeroed: the reader goes on past damaged strips and leaves their rows unwritten.
  Pixels pixels(std::size_t{width} * height * 4, 0);
  static_assert(std::endian::native == std::endian::little);
  if (!TIFFReadRGBAImageOriented(tif.get(), width, height, reinterpret_cast<std::uint32_t*>(pixels.data()),
                                 ORIENTATION_TOPLEFT, 0))
    return std::nullopt;

  // The reader gives premultiplied colours whatever the file holds.
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned alpha = pixels[i + 3];
    // Full alpha needs no change, and zero would divide by zero.
    if (alpha == 255 || alpha == 0) continue;
    // Adding half of alpha rounds to the nearest value: colour 64 at alpha 128 gives (16320 + 64)
    // / 128 = 128. A colour above its alpha would exceed 255, hence the min.
    for (int c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
  }
  return make_image(width, height, std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
