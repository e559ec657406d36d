/*
 * Builds the error texts and Fail values that the record readers share, so that both views word a
 * fault alike. The offset is passed through as given, and an empty one makes message() leave out
 * line and column.
 */
#include "json/record.h"

#include <charconv>
#include <cmath>

namespace plavo_lib::json {

std::string expected_names(Names names) {
  auto quoted = [](std::string_view n) { return "`" + std::string(n) + "`"; };
  // Three or more names take the "one of" form below, and so does an empty list, which yields just
  // "one of ".
  if (names.size() == 1) return quoted(names[0]);
  if (names.size() == 2) return quoted(names[0]) + " or " + quoted(names[1]);
  std::string out = "one of ";
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k) out += ", ";
    out += quoted(names[k]);
  }
  return out;
}

std::string format_double(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  // Without a precision to_chars writes the shortest text that reads back exactly, at most 24
  // characters for a double.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string out(buf, ec == std::errc() ? end : buf);
  // 3.0 comes out as "3" and becomes "3.0"; "1e+30" has its "e" and stays.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

Fail missing_field(std::string_view key, std::optional<std::size_t> at) {
  return Fail{"missing field `" + std::string(key) + "`", at};
}

Fail duplicate_field(std::string_view key, std::optional<std::size_t> at) {
  return Fail{"duplicate field `" + std::string(key) + "`", at};
}

Fail unknown_variant(std::string_view given, Names names, std::optional<std::size_t> at) {
  return Fail{"unknown variant `" + std::string(given) + "`, expected " + expected_names(names), at};
}

Fail invalid_length(std::size_t found, std::string_view expectation, std::optional<std::size_t> at) {
  return Fail{"invalid length " + std::to_string(found) + ", expected " + std::string(expectation), at};
}

std::string elements(std::size_t count, std::string_view tail) {
  return std::to_string(count) + (count == 1 ? " element" : " elements") + std::string(tail);
}

}  // namespace plavo_lib::json
