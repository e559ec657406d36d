// The "x-params" reader of the image commands on arbitrary bytes.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_check.h"
#include "settings/wire_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace s = plavo_lib::settings;
  // Held as a string because the checks at the end append to it.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = s::read_scale_params(text);
  if (!read) {
    check_text_error(text, read.error());
    return 0;
  }
  // Checked before the comparison below, where a NaN would be unequal even to itself.
  fuzz_check(std::isfinite(read->scale), "a scale that is not finite");
  const auto value = nlohmann::json::parse(text, nullptr, false);
  fuzz_check(!value.is_discarded(), "accepted text that a generic parser refuses");
  // The scale is the first array element or the member of that name. If it is missing, at() throws
  // and the run stops.
  const auto& scale = value.is_array() ? value.at(0) : value.at("scale");
  fuzz_check(scale.get<double>() == read->scale, "scale read differently");
  // White space may follow the value; anything else may not.
  fuzz_check(s::read_scale_params(text + " \r\n\t").has_value(), "trailing white space refused");
  // Accepted text is a whole array or object, so the "x" cannot extend its last token and must be
  // reported as trailing.
  const auto extra = s::read_scale_params(text + "x");
  fuzz_check(!extra && extra.error().starts_with("trailing characters"), "trailing text accepted");
  return 0;
}
