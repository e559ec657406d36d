/*
 * Looks up a stored page by exact path in a linear scan, unpacks it whole into memory, and picks
 * its content type from the path's ending. The three functions share no state.
 */
#include "framework/assets.h"

#include <array>
#include <utility>

#include <brotli/decode.h>

namespace plavo_lib::framework {

const Asset* find_asset(AssetTable table, std::string_view path) {
  // Only these two spellings are mapped; "/index.html?x=1" would match no row.
  if (path.empty() || path == "/") path = "/index.html";
  for (const auto& row : table)
    if (row.path == path) return &row;
  // A hit points into the table's own rows, so it lives only as long as they do.
  return nullptr;
}

std::optional<std::string> decompress(const Asset& asset) {
  auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::nullopt;
  std::string out;
  std::array<std::uint8_t, 65536> chunk{};
  std::size_t in_left = asset.compressed.size();
  const std::uint8_t* in = asset.compressed.data();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // All input is handed over at the start, so a truncated file stops the loop with "needs more
  // input" and counts as failed.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t out_left = chunk.size();
    std::uint8_t* next = chunk.data();
    result = BrotliDecoderDecompressStream(state, &in_left, &in, &out_left, &next, nullptr);
    // out_left is what the decoder left unused: 65536 - 65000 appends 536 bytes.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - out_left);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

std::string_view content_type(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"}, {".png", "image/png"}, {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"}, {".woff2", "font/woff2"}, {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"}};
  // Case-sensitive; the dot keeps ".mjs" from matching ".js", so row order doesn't matter.
  for (const auto& [ext, type] : kTypes)
    if (path.ends_with(ext)) return type;
  return "application/octet-stream";
}

}  // namespace plavo_lib::framework
