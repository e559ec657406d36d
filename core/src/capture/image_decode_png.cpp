/*
 * Decodes a PNG held in memory to RGBA8 through libspng. decode_png sets the chunk limits before
 * any parsing, then reads the header and checks its sides, so that an oversized image is refused
 * before the pixel buffer is allocated.
 */
#include <spng.h>

#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

// Ancillary chunks (text, profiles) are not needed; this bounds what the decoder keeps of them.
constexpr std::size_t kChunkSizeLimit = 16u * 1024 * 1024;
constexpr std::size_t kChunkCacheLimit = 64u * 1024 * 1024;

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::optional<Image> decode_png(Bytes bytes) {
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(0));
  if (!ctx) return std::nullopt;
  spng_set_chunk_limits(ctx.get(), kChunkSizeLimit, kChunkCacheLimit);
  if (spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) != 0) return std::nullopt;

  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
  if (!fits_image_limit(ihdr.width, ihdr.height)) return std::nullopt;

  std::size_t size = 0;
  // The library's own size must equal the one make_image's sides imply: 3 by 2 pixels need 24
  // bytes.
  if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size) != 0 ||
      size != std::size_t{ihdr.width} * ihdr.height * 4)
    return std::nullopt;
  Pixels pixels(size);
  // SPNG_DECODE_TRNS turns a tRNS chunk into alpha; without it those pixels would come out opaque.
  if (spng_decode_image(ctx.get(), pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
    return std::nullopt;
  return make_image(ihdr.width, ihdr.height, std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
