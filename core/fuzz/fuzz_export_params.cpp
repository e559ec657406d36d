// The "x-params" reader of export_image on arbitrary bytes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_check.h"
#include "settings/wire_json.h"

// Refused text must yield a positioned error; accepted text is parsed a second time by
// nlohmann::json and compared field by field.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace s = plavo_lib::settings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = s::read_export_params(text);
  if (!read) {
    check_text_error(text, read.error());
    return 0;
  }
  // With exceptions off, a syntax error gives a discarded value instead of a throw.
  const auto value = nlohmann::json::parse(text, nullptr, false);
  fuzz_check(!value.is_discarded(), "accepted text that a generic parser refuses");
  // The target reads alike from text and from the parsed value.
  const auto& target = value.is_array() ? value.at(1) : value.at("target");
  // The parameters come as an array, scale first and target second, or as an object with those
  // names.
  const auto by_value = s::read_export_target_arg(target);
  fuzz_check(by_value.has_value() && *by_value == read->target, "the target readers disagree");
  const auto& scale = value.is_array() ? value.at(0) : value.at("scale");
  fuzz_check(scale.get<double>() == read->scale, "scale read differently");
  return 0;
}
