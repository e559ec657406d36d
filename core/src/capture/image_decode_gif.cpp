/*
 * Turns the first frame of an in-memory GIF into RGBA8 pixels. giflib pulls its bytes through
 * read_proc, and the MemoryFile position is the state carried from one read to the next.
 * decode_gif walks the records to the first image descriptor, checks the canvas size before
 * allocating it, then reads rows of palette indices and colours them. The calls must keep this
 * order because giflib reads the stream forwards.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "capture/image_decoders.h"
#include "capture/image_limits.h"

namespace plavo_lib::capture::decoders {
namespace {

struct MemoryFile {
  Bytes bytes;
  std::size_t position = 0;
};

int read_proc(GifFileType* gif, GifByteType* buffer, int size) {
  auto* file = static_cast<MemoryFile*>(gif->UserData);
  if (size <= 0) return 0;
  // position never passes the end, so the subtraction cannot wrap. At the end the count is 0,
  // which giflib takes as a failed read.
  const std::size_t count = std::min(static_cast<std::size_t>(size), file->bytes.size() - file->position);
  std::memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<int>(count);
}

struct GifClose {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// Reads extensions up to the first image and notes the transparent index of its control block.
bool skip_to_first_image(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return true;
    if (record != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    // block[0] is the length of the sub-block and its data starts at block + 1. If several control
    // blocks precede the image, the last one converted decides.
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
      GraphicsControlBlock gcb{};
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    // The remaining sub-blocks must be drained, or the next record type would be read from inside
    // this extension.
    while (block) {
      if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
  }
}

}  // namespace

// The first frame, placed on a transparent canvas of the logical screen's size.
std::optional<Image> decode_gif(Bytes bytes) {
  MemoryFile file{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&file, read_proc, &error));
  if (!gif) return std::nullopt;

  int transparent = NO_TRANSPARENT_COLOR;
  if (!skip_to_first_image(gif.get(), transparent) || DGifGetImageDesc(gif.get()) != GIF_OK) return std::nullopt;
  const GifImageDesc& frame = gif->Image;
  if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) return std::nullopt;
  // A frame may reach past the logical screen, so the canvas grows to hold it: a screen 10 wide
  // with a frame 5 wide at Left 8 gives 13. put_row needs this to stay inside pixels.
  const std::uint64_t width = std::max<std::uint64_t>(gif->SWidth, std::uint64_t(frame.Left) + frame.Width);
  const std::uint64_t height = std::max<std::uint64_t>(gif->SHeight, std::uint64_t(frame.Top) + frame.Height);
  if (!fits_image_limit(width, height)) return std::nullopt;
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors) return std::nullopt;

  Pixels pixels(width * height * 4, 0);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  auto put_row = [&](int row) {
    std::uint8_t* out = pixels.data() + ((std::size_t(frame.Top) + row) * width + frame.Left) * 4;
    for (int i = 0; i < frame.Width; ++i, out += 4) {
      const int index = line[static_cast<std::size_t>(i)];
      // Skipped pixels keep the canvas's zeros; the second test also keeps the palette lookup in
      // bounds.
      if (index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& c = colours->Colors[index];
      out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue, out[3] = 255;
    }
  };
  auto read_row = [&](int row) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) != GIF_OK) return false;
    put_row(row);
    return true;
  };

  if (frame.Interlace) {
    // Interlaced rows arrive in four passes. For a height of 10 they are 0, 8, then 4, then 2, 6,
    // then 1, 3, 5, 7, 9.
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < frame.Height; row += kStep[pass])
        if (!read_row(row)) return std::nullopt;
  } else {
    for (int row = 0; row < frame.Height; ++row)
      if (!read_row(row)) return std::nullopt;
  }
  return make_image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels));
}

}  // namespace plavo_lib::capture::decoders
