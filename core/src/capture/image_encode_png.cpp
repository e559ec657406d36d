#include <spng.h>

#include <cstdlib>
#include <memory>

#include "capture/image_encoders.h"

namespace plavo_lib::capture::encoders {
namespace {

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::optional<Encoded> encode_png(const RgbaImage& image) {
  std::unique_ptr<spng_ctx, ContextFree> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) return std::nullopt;
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = image.width;
  ihdr.height = image.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return std::nullopt;
  if (spng_encode_image(ctx.get(), image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0)
    return std::nullopt;
  std::size_t size = 0;
  int error = 0;
  std::unique_ptr<void, void (*)(void*)> buffer(spng_get_png_buffer(ctx.get(), &size, &error), std::free);
  if (!buffer || error != 0) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return Encoded(bytes, bytes + size);
}

}  // namespace plavo_lib::capture::encoders
