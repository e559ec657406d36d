#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "json/text.h"
#include "json/view.h"

// Runs a record reader, written over either view, on JSON text or on a parsed value, and
// turns its failure into the message the caller passes on.
namespace plavo_lib::json {

// The text must hold exactly one value, with only white space around it. `keep` names the
// members the reader looks at (all when null). Of several faults the one that comes first in
// the text is reported: the record is read also from the part before a syntax error, and a
// fault found there wins.
template <class T, class Read>
expected<T, std::string> read_text(std::string_view text, Read&& read, const Keep* keep = nullptr) {
  auto parsed = parse(text, keep);
  expected<T, Fail> record = read(TextView(parsed.root));
  if (parsed.syntax && (record || !record.error().offset || *record.error().offset >= *parsed.syntax->offset))
    return unexpected(message(*parsed.syntax, text));
  if (!record) return unexpected(message(record.error(), text));
  if (parsed.trailing) return unexpected(message(Fail{"trailing characters", parsed.trailing}, text));
  return std::move(*record);
}

template <class T, class Read>
expected<T, std::string> read_value(const nlohmann::json& value, Read&& read) {
  expected<T, Fail> record = read(ValueView(value));
  if (!record) return unexpected(std::move(record.error().what));
  return std::move(*record);
}

}  // namespace plavo_lib::json
