#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "capture/image_encoders.h"
#include "capture/png_settings.h"

// An RGBA8 PNG writer whose deflate work is split into horizontal strips compressed at once on
// several cores. Each strip is a raw deflate stream that ends on a byte boundary (sync flush) and
// starts with the previous strip's last 32 KiB as its dictionary, so the strips join into one
// valid zlib stream.
namespace plavo_lib::capture::encoders {
namespace {

constexpr std::size_t kWindow = 32 * 1024;
constexpr int kBpp = 4;

// The loops have no branches that depend on the data, so the compiler vectorises them.
void filter_sub(const std::uint8_t* row, std::size_t n, std::uint8_t* out) {
  std::memcpy(out, row, kBpp);
  for (std::size_t i = kBpp; i < n; ++i) out[i] = std::uint8_t(row[i] - row[i - kBpp]);
}

void filter_up(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(row[i] - above[i]);
}

void filter_average(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < kBpp; ++i) out[i] = std::uint8_t(row[i] - (above[i] >> 1));
  for (std::size_t i = kBpp; i < n; ++i) out[i] = std::uint8_t(row[i] - ((row[i - kBpp] + above[i]) >> 1));
}

void filter_paeth(const std::uint8_t* row, const std::uint8_t* above, std::size_t n, std::uint8_t* out) {
  for (std::size_t i = 0; i < kBpp; ++i) out[i] = std::uint8_t(row[i] - above[i]);
  // 16-bit lanes hold every intermediate value, so eight bytes go through each vector operation.
  for (std::size_t i = kBpp; i < n; ++i) {
    const std::int16_t a = row[i - kBpp], b = above[i], c = above[i - kBpp];
    const std::int16_t to_a = std::int16_t(b - c), to_b = std::int16_t(a - c);
    const std::int16_t pa = std::int16_t(to_a < 0 ? -to_a : to_a), pb = std::int16_t(to_b < 0 ? -to_b : to_b);
    const std::int16_t sum = std::int16_t(to_a + to_b);
    const std::int16_t pc = std::int16_t(sum < 0 ? -sum : sum);
    const std::int16_t predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    out[i] = std::uint8_t(row[i] - predicted);
  }
}

// Writes the filter byte and the filtered row of `row` (with `above` the previous row or null).
// On the first row Up sees zeros, so Average and Paeth reduce to Sub-like forms.
void filter_row(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t n,
                std::uint8_t* out) {
  out[0] = filter;
  ++out;
  if (!above && filter >= 2) {
    if (filter == 3) {
      std::memcpy(out, row, kBpp);
      for (std::size_t i = kBpp; i < n; ++i) out[i] = std::uint8_t(row[i] - (row[i - kBpp] >> 1));
      return;
    }
    if (filter == 2) return void(std::memcpy(out, row, n));
    filter = 1;
  }
  switch (filter) {
    case 0: std::memcpy(out, row, n); break;
    case 1: filter_sub(row, n, out); break;
    case 2: filter_up(row, above, n, out); break;
    case 3: filter_average(row, above, n, out); break;
    default: filter_paeth(row, above, n, out); break;
  }
}

std::uint64_t cost(const std::uint8_t* filtered, std::size_t n) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += std::uint64_t(std::abs(int(std::int8_t(filtered[i]))));
  return sum;
}

// Fills `out` (1 + n bytes) with the row under the filter chosen by `settings`.
void choose_and_filter(const PngSettings& settings, const std::uint8_t* row, const std::uint8_t* above,
                       std::size_t n, std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
  if (settings.filter != PngFilter::Adaptive) {
    filter_row(static_cast<std::uint8_t>(settings.filter), row, above, n, out);
    return;
  }
  scratch.resize(n + 1);
  std::uint64_t best = ~0ull;
  for (std::uint8_t f = 0; f < 5; ++f) {
    std::uint8_t* target = best == ~0ull ? out : scratch.data();
    filter_row(f, row, above, n, target);
    const std::uint64_t c = cost(target + 1, n);
    if (c < best) {
      best = c;
      if (target != out) std::memcpy(out, target, n + 1);
    }
  }
}

struct Strip {
  std::uint32_t first_row = 0, last_row = 0;
  // Left uninitialised: the bound is about the size of the raw rows, and zeroing it (and faulting
  // in every page of it) cost more than the compression itself.
  std::unique_ptr<std::uint8_t[]> deflated;
  std::size_t deflated_size = 0;
  uLong adler = 1;
  std::size_t filtered_size = 0;
  bool ok = false;
};

// Filters and deflates the strip's rows one at a time, so each row is still in the cache when
// zlib reads it. The dictionary is the filtered end of the rows above, filtered again here.
void encode_strip(const PngSettings& settings, const RgbaImage& image, Strip& strip, bool last) {
  const std::size_t n = std::size_t{image.width} * kBpp;
  auto row_at = [&](std::uint32_t y) { return image.pixels.data() + std::size_t{y} * n; };
  std::vector<std::uint8_t> filtered(n + 1), scratch;
  auto filter = [&](std::uint32_t y, std::uint8_t* out) {
    choose_and_filter(settings, row_at(y), y > 0 ? row_at(y - 1) : nullptr, n, out, scratch);
  };

  z_stream z{};
  if (deflateInit2(&z, settings.level, Z_DEFLATED, -15, 8, settings.strategy) != Z_OK) return;
  if (strip.first_row > 0) {
    const std::uint32_t rows = std::min<std::uint32_t>(strip.first_row, std::uint32_t(kWindow / (n + 1) + 1));
    std::vector<std::uint8_t> before((n + 1) * rows);
    for (std::uint32_t r = 0; r < rows; ++r) filter(strip.first_row - rows + r, before.data() + r * (n + 1));
    const std::size_t size = std::min(kWindow, before.size());
    deflateSetDictionary(&z, before.data() + before.size() - size, static_cast<uInt>(size));
  }

  const std::size_t rows = strip.last_row - strip.first_row;
  strip.filtered_size = (n + 1) * rows;
  const std::size_t bound = deflateBound(&z, strip.filtered_size) + 64;
  strip.deflated = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
  z.next_out = strip.deflated.get();
  z.avail_out = static_cast<uInt>(bound);
  bool ok = true;
  for (std::uint32_t y = strip.first_row; y < strip.last_row && ok; ++y) {
    filter(y, filtered.data());
    strip.adler = adler32(strip.adler, filtered.data(), static_cast<uInt>(n + 1));
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(n + 1);
    const int flush = y + 1 < strip.last_row ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    const int result = deflate(&z, flush);
    ok = z.avail_in == 0 && (flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK);
  }
  strip.ok = ok;
  strip.deflated_size = z.total_out;
  deflateEnd(&z);
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

// One chunk from its type and the given pieces of data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> pieces) {
  std::size_t length = 0;
  for (const auto& piece : pieces) length += piece.second;
  put_be32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  for (const auto& [data, size] : pieces) out.insert(out.end(), data, data + size);
  put_be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::optional<Encoded> encode_png(const RgbaImage& image, const PngSettings& settings) {
  // Each strip's buffers are indexed with 32-bit zlib counts.
  const std::size_t row_bytes = std::size_t{image.width} * kBpp + 1;
  if (row_bytes > 0x3FFFFFFF) return std::nullopt;
  const std::uint32_t rows_per_strip =
      std::max<std::uint32_t>(settings.min_rows_per_strip, std::uint32_t(settings.min_strip_bytes / row_bytes));
  const std::uint32_t strips_wanted = std::max<std::uint32_t>(1, image.height / std::max(1u, rows_per_strip));
  const std::uint32_t count = std::min<std::uint32_t>(strips_wanted, settings.max_strips);
  std::vector<Strip> strips(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    strips[i].first_row = std::uint32_t(std::uint64_t(image.height) * i / count);
    strips[i].last_row = std::uint32_t(std::uint64_t(image.height) * (i + 1) / count);
  }
  if (std::size_t{image.height / count + 1} * row_bytes > 0x7FFFFFFF) return std::nullopt;

  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, std::max(1u, std::min(count, settings.max_threads)));
  auto work = [&](unsigned worker) {
    for (std::uint32_t i = worker; i < count; i += threads) encode_strip(settings, image, strips[i], i + 1 == count);
  };
  {
    std::vector<std::jthread> workers;
    for (unsigned w = 1; w < threads; ++w) workers.emplace_back(work, w);
    work(0);
  }
  if (!std::all_of(strips.begin(), strips.end(), [](const Strip& s) { return s.ok; })) return std::nullopt;

  uLong adler = 1;
  std::size_t total = 0;
  for (const Strip& s : strips) {
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.filtered_size));
    total += s.deflated_size;
  }

  Encoded out;
  out.reserve(total + 128 + 12 * count);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), std::begin(signature), std::end(signature));
  std::array<std::uint8_t, 13> ihdr{};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = std::uint8_t(image.width >> (24 - 8 * i));
    ihdr[4 + i] = std::uint8_t(image.height >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  put_chunk(out, "IHDR", {{ihdr.data(), ihdr.size()}});
  const std::uint8_t zlib_header[] = {0x78, 0x01};
  std::uint8_t trailer[4];
  for (int i = 0; i < 4; ++i) trailer[i] = std::uint8_t(adler >> (24 - 8 * i));
  for (std::uint32_t i = 0; i < count; ++i) {
    const Strip& s = strips[i];
    put_chunk(out, "IDAT",
              {{zlib_header, i == 0 ? sizeof zlib_header : 0},
               {s.deflated.get(), s.deflated_size},
               {trailer, i + 1 == count ? sizeof trailer : 0}});
  }
  put_chunk(out, "IEND", {});
  return out;
}

std::optional<Encoded> encode_png(const RgbaImage& image) { return encode_png(image, kPngSettings); }

}  // namespace plavo_lib::capture::encoders
