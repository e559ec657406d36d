// Recognised text of any bytes: joining, trimming and previewing stay inside the text and keep
// well-formed UTF-8 well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "json/utf8.h"
#include "ocr/join.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  // The bound includes input.size(), so text ending in a newline yields a last empty line: "a\n"
  // gives "a" and "", and empty input gives one empty line. Without it the comparison with the
  // input below would fail.
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    lines.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }

  const std::string kept = plavo_lib::ocr::join_ocr_lines(lines, false);
  // Joining without the flag must undo the split byte for byte.
  if (kept != input) std::abort();
  const std::string joined = plavo_lib::ocr::join_ocr_lines(lines, true);
  // With the flag set the joined text may shrink but not grow.
  if (joined.size() > input.size()) std::abort();
  (void)plavo_lib::ocr::ocr_preview(input);

  std::vector<std::string> valid_lines;
  // Each line is repaired by itself, so the join is tested on pieces that are all well-formed.
  for (const std::string& line : lines) valid_lines.push_back(plavo_lib::json::utf8_lossy(line));
  for (const std::string& line : valid_lines) {
    if (!plavo_lib::json::valid_utf8(line)) std::abort();
  }
  if (!plavo_lib::json::valid_utf8(plavo_lib::ocr::join_ocr_lines(valid_lines, true))) std::abort();
  const std::string valid = plavo_lib::json::utf8_lossy(input);
  if (!plavo_lib::json::valid_utf8(plavo_lib::ocr::ocr_preview(valid))) std::abort();
  return 0;
}
