// The settings file reader on arbitrary bytes.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace s = plavo_lib::settings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = s::read_settings_text(text);
  if (!read) {
    check_text_error(text, read.error());
    return 0;
  }
  // A record that reads back writes in both forms, and both read back to it by either reader.
  for (const auto& written : {s::write_settings_pretty(*read), s::respond_settings(*read)}) {
    fuzz_check(written.has_value(), "a read record could not be written");
    const auto again = s::read_settings_text(*written);
    fuzz_check(again.has_value() && *again == *read, "text round trip changed the record");
    const auto by_value = s::read_settings_value(nlohmann::json::parse(*written));
    fuzz_check(by_value.has_value() && *by_value == *read, "value round trip changed the record");
  }
  // What the text reader accepts, the value reader accepts alike.
  const auto value = nlohmann::json::parse(text, nullptr, false);
  fuzz_check(!value.is_discarded(), "accepted text that a generic parser refuses");
  const auto by_value = s::read_settings_value(value);
  fuzz_check(by_value.has_value() && *by_value == *read, "the readers disagree");
  return 0;
}
